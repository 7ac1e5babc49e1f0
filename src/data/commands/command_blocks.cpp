/*
 * Answers which rows of a flat command list belong to the header above them, going by each row's
 * class and depth. Logic blocks are found by their end row, route and goods blocks by the unbroken
 * run of step rows behind the header. BlockOf picks the query by the header's class, and GetEndPos
 * calls it row by row to widen a range. A missing block is {-1, -1}, so test the count for being
 * above zero.
 */
#include "data/commands/command_blocks.h"

#include <algorithm>

#include "data/commands/commands.h"
#include "engine/log.h"

namespace {

// False for an empty row too, so the queries may dereference list[pos] after it.
bool Valid(const CommandVec& list, int pos) { return pos >= 0 && static_cast<size_t>(pos) < list.size() && list[pos]; }

bool Is(const CommandPtr& row, std::string_view type) { return row && row->TypeName() == type; }

bool RunOf(const CommandVec& list, int pos, bool (*step)(const CommandPtr&), BlockRows& out) {
    out = BlockRows{};
    if (!Valid(list, pos)) return false;
    const int n = static_cast<int>(list.size());
    int i = pos + 1;
    while (i < n && step(list[i])) ++i;
    if (i == pos + 1) return false;
    out.removeStart = pos + 1;
    out.removeCount = i - (pos + 1);
    return true;
}

bool IsRouteStep(const CommandPtr& r) { return Is(r, MoveItemModel::kTypeName) || Is(r, JumpItemModel::kTypeName); }
bool IsGoodsRow(const CommandPtr& r) { return Is(r, ShopItemModel::kTypeName); }

bool IsLogicHeader(const CommandPtr& r) { return Is(r, DecideModel::kTypeName) || Is(r, OptionModel::kTypeName); }

}  // namespace

bool CommandBlocks::GetLogicRemove(const CommandVec& list, int pos, BlockRows& out) {
    out = BlockRows{};
    if (!Valid(list, pos)) return false;
    const int depth = list[pos]->layer;
    for (size_t i = static_cast<size_t>(pos) + 1; i < list.size(); ++i) {
        const auto& row = list[i];
        // The depth test passes over the end rows of nested blocks. A header at 2 whose own end
        // row is at 8 gives start 3 and count 8 + 1 - 3 = 6.
        if (row && row->layer == depth && Is(row, JudgeEndModel::kTypeName)) {
            out.removeStart = pos + 1;
            out.removeCount = static_cast<int>(i) + 1 - out.removeStart;
            return true;
        }
    }
    return false;
}

bool CommandBlocks::GetMoveRemove(const CommandVec& list, int pos, BlockRows& out) {
    return RunOf(list, pos, &IsRouteStep, out);
}

bool CommandBlocks::GetShopRemove(const CommandVec& list, int pos, BlockRows& out) {
    return RunOf(list, pos, &IsGoodsRow, out);
}

BlockRows CommandBlocks::BlockOf(const CommandVec& list, int pos) {
    BlockRows r;
    if (!Valid(list, pos)) return r;
    const auto& head = list[pos];
    if (Is(head, MoveModel::kTypeName)) {
        GetMoveRemove(list, pos, r);
        return r;
    }
    if (Is(head, ShopModel::kTypeName)) {
        GetShopRemove(list, pos, r);
        return r;
    }
    if (!IsLogicHeader(head)) return r;
    if (GetLogicRemove(list, pos, r)) return r;
    // No end row: the block runs as far as its depth does.
    const int depth = head->layer;
    size_t i = static_cast<size_t>(pos) + 1;
    while (i < list.size()) {
        const auto& row = list[i];
        // An add row one level deeper closes a body inside this block and is taken; one at the
        // header's own depth closes the body around it and stays.
        if (!row || row->layer < depth || (row->layer == depth && Is(row, AddModel::kTypeName))) break;
        ++i;
    }
    eng::Log::Warning("command list: a block at row " + std::to_string(pos) + " has no end row");
    if (i == static_cast<size_t>(pos) + 1) return BlockRows{};
    return BlockRows{pos + 1, static_cast<int>(i) - (pos + 1)};
}

int CommandBlocks::GetEndPos(const CommandVec& list, int min, int max) {
    if (max < min) return min;
    const int n = static_cast<int>(list.size());
    if (!Valid(list, min)) return std::clamp(min, 0, n);
    const int depth = list[min]->layer;
    int a = min;
    for (; a <= max && a < n; ++a) {
        const auto& row = list[a];
        BlockRows b = BlockOf(list, a);
        if (b.removeCount > 0) {
            // Moves to the block's last row, so the loop's ++a lands just behind it, even past
            // max: a header at 2 with rows 3..6 and max 2 ends at 7.
            a = std::max(a, b.removeStart + b.removeCount - 1);
            continue;
        }
        if (!row || Is(row, AddModel::kTypeName) || row->layer < depth) break;
    }
    return std::min(a, n);
}
