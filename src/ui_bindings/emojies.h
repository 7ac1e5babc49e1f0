#pragma once
// The emoji table that stored texts are shown with: code point -> picture of
// the emoji package. Start-up fills it once the emoji package is loaded; it
// is the loaded project's shared table, so every text that shows stored
// words (a multi-line input among them) hands this one to its field.
#include <memory>

#include "ui/text.h"

struct SharedEmojies {
    static const std::shared_ptr<const ui::EmojiTable>& Get();
    static void Set(std::shared_ptr<const ui::EmojiTable> table);
};
