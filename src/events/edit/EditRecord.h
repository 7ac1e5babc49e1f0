#pragma once
// The record an edit screen is given and gives back. The command picker and
// the list's "编辑" push a screen with std::any(shared_ptr<CommandItemModel>)
// (a new record, or a deep copy of the row's); confirm answers with the same
// pointer type, which the picker's result callback inserts.
#include <any>
#include <memory>

#include "data/commands/commands.h"

namespace EditRecord {

// The payload's record when it is an M; null for an empty payload, another
// payload type or another command kind.
template <class M>
std::shared_ptr<M> Take(const std::any& data) {
    if (auto* p = std::any_cast<std::shared_ptr<CommandItemModel>>(&data))
        return std::dynamic_pointer_cast<M>(*p);
    return nullptr;
}

// What a confirm puts into the screen's data.
inline std::any Answer(std::shared_ptr<CommandItemModel> record) { return std::any(std::move(record)); }

}  // namespace EditRecord
