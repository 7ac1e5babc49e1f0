#include "ui_bindings/emojies.h"

namespace {
std::shared_ptr<const ui::EmojiTable>& Table() {
    static auto* t = new std::shared_ptr<const ui::EmojiTable>();
    return *t;
}
}  // namespace

const std::shared_ptr<const ui::EmojiTable>& SharedEmojies::Get() { return Table(); }

void SharedEmojies::Set(std::shared_ptr<const ui::EmojiTable> table) { Table() = std::move(table); }
