#include "ui_bindings/emojies.h"

#include <cstdint>
#include <map>
#include <string>

#include "data/store/single_data.h"

std::shared_ptr<const ui::EmojiTable> SharedEmojies::Get() {
    // Start-up fills the store's table once; the copy keeps every text on
    // the same table until the store's changes.
    static auto* source = new std::map<uint32_t, std::string>();
    static auto* table = new std::shared_ptr<const ui::EmojiTable>();
    if (*source != SingleData::Emojies || (!*table && !source->empty())) {
        *source = SingleData::Emojies;
        auto t = std::make_shared<ui::EmojiTable>();
        for (const auto& [cp, url] : *source) (*t)[cp] = ui::Emoji{url};
        *table = t->empty() ? nullptr : std::shared_ptr<const ui::EmojiTable>(std::move(t));
    }
    return *table;
}
