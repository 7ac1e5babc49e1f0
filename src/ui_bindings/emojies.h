#pragma once
// The loaded project's emoji table (SingleData::Emojies: code point -> item
// URL of the emoji package) in the form text fields draw with. Texts that
// show stored words with emoji (a multi-line input among them) hand this
// table to their field.
#include <memory>

#include "ui/text.h"

struct SharedEmojies {
    // Built from SingleData::Emojies and built again once that changes;
    // nullptr while it is empty.
    static std::shared_ptr<const ui::EmojiTable> Get();
};
