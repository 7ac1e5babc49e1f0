/*
 * Edits one bound command list: puts rows in, replaces them, reshapes branch, choice, route and
 * goods blocks, and copies, cuts, pastes and deletes. InitData binds the shared list, then the
 * four-argument OperateItem stores the cursor that these operations read; none of them moves it.
 * Extents come from CommandBlocks, and new blocks keep two conventions: a body lies one level
 * deeper than its header, while separators and the end row lie at the header's depth. The
 * clipboard, SingleData::commandcopy, lives outside the object and is shared between servers.
 */
#include "data/commands/command_data_server.h"

#include <algorithm>
#include <limits>

#include "data/commands/command_blocks.h"
#include "data/store/single_data.h"
#include "engine/log.h"

namespace {

constexpr std::string_view kElseText = "不符合条件";

bool IsLogicHeader(std::string_view t) { return t == DecideModel::kTypeName || t == OptionModel::kTypeName; }
// Rows that exist only as part of a block or a list.
bool IsStructural(std::string_view t) {
    return t == AddModel::kTypeName || t == ElseModel::kTypeName || t == JudgeEndModel::kTypeName;
}

CommandPtr NewAdd(int depth) { return MakeCommand<AddModel>(depth); }
CommandPtr NewElse(const std::string& text, int depth) {
    auto e = std::make_unique<ElseModel>();
    e->content = text;
    e->layer = depth;
    return CommandPtr(std::move(e));
}
CommandPtr NewEnd(int depth) {
    auto e = std::make_unique<JudgeEndModel>();
    e->layer = depth;
    return CommandPtr(std::move(e));
}

}  // namespace

// Shares the caller's list, so later edits change that list directly. A null list is refused, and
// the earlier binding and event type stay.
void CommandDataServer::InitData(const Info& info) {
    if (!info.CommandList) {
        eng::Log::Error("CommandDataServer: no list to bind");
        return;
    }
    CommandList = info.CommandList;
    CurrentEventType = info.MyType;
}

CommandVec& CommandDataServer::GetData() {
    if (!CommandList) CommandList = std::make_shared<CommandVec>();
    return *CommandList;
}

// ---- helpers ----------------------------------------------------------------

int CommandDataServer::Size() const { return CommandList ? static_cast<int>(CommandList->size()) : 0; }

// Indexes without a check: callers make sure that a list is bound and i is in range. An empty row
// counts as depth 0.
int CommandDataServer::LayerAt(int i) const {
    const auto& row = (*CommandList)[static_cast<size_t>(i)];
    return row ? row->layer : 0;
}

std::string_view CommandDataServer::TypeAt(int i) const {
    const auto& row = (*CommandList)[static_cast<size_t>(i)];
    return row ? row->TypeName() : std::string_view();
}

CommandDataServer::Extent CommandDataServer::LogicBlock(int pos) const {
    // The closed block only: reshaping needs the end row.
    Extent e;
    BlockRows b;
    if (!CommandList || !CommandBlocks::GetLogicRemove(*CommandList, pos, b)) return e;
    e.start = b.removeStart;
    e.count = b.removeCount;
    e.closed = true;
    return e;
}

// Looks up the rows behind pos as if it headed a block of the given class. A class other than the
// row's own goes to the strict queries, and one without blocks finds nothing.
CommandDataServer::Extent CommandDataServer::BlockOf(int pos, std::string_view type) const {
    Extent e;
    if (!InRange(pos)) return e;
    BlockRows b;
    if (type == TypeAt(pos)) {
        // The row's own block, a damaged one included.
        b = CommandBlocks::BlockOf(*CommandList, pos);
    } else if (IsLogicHeader(type)) {
        CommandBlocks::GetLogicRemove(*CommandList, pos, b);
    } else if (type == MoveModel::kTypeName) {
        CommandBlocks::GetMoveRemove(*CommandList, pos, b);
    } else if (type == ShopModel::kTypeName) {
        CommandBlocks::GetShopRemove(*CommandList, pos, b);
    }
    if (b.removeCount > 0) {
        e.start = b.removeStart;
        e.count = b.removeCount;
        // Here closed only says that rows were found; a branch without its end row has it set too,
        // so reshaping asks LogicBlock instead.
        e.closed = true;
    }
    return e;
}

// Cuts a count that runs past the end, and does nothing for a count of zero or less or a start
// outside the list.
void CommandDataServer::Erase(int start, int count) {
    if (!CommandList || count <= 0 || start < 0 || start >= Size()) return;
    const int end = std::min(Size(), start + count);
    CommandList->erase(CommandList->begin() + start, CommandList->begin() + end);
}

bool CommandDataServer::CanInsertAt(int pos) const {
    // Rows go before the cursor row; past the last row (the list's closing
    // add row) there is none, and a row put there would follow the add row.
    return InRange(pos) || (pos == 0 && Size() == 0);
}

void CommandDataServer::Insert(int pos, CommandPtr row) {
    auto& list = GetData();
    pos = std::clamp(pos, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + pos, std::move(row));
}

// ---- cursor and putting in ------------------------------------------------------

void CommandDataServer::OperateItem(int layer, int pos, bool isset, int endpos) {
    // An endpos of -1 means the single row at pos; any other value makes copy, cut and delete work
    // on the range between the two, in either order.
    _prelayer = layer;
    _prepos = pos;
    _set = isset;
    _endpos = endpos;
}

// Returns -2 when nothing was done, -1 after a replacement, and the index behind the new row after
// an insert: a row put in at 4 gives 5.
int CommandDataServer::OperateItem(CommandPtr item) {
    if (!item || !CommandList) return -2;
    item->layer = _prelayer;
    if (_set) {
        if (!InRange(_prepos)) return -2;
        // An add, separator or end row goes only with its whole block.
        const std::string_view old = TypeAt(_prepos);
        if (old == AddModel::kTypeName || old == ElseModel::kTypeName || old == JudgeEndModel::kTypeName) {
            eng::Log::Warning("not replacing a block's add, separator or end row");
            return -2;
        }
        (*CommandList)[static_cast<size_t>(_prepos)] = std::move(item);
        return -1;
    }
    if (!CanInsertAt(_prepos)) return -2;
    Insert(_prepos, std::move(item));
    return _prepos + 1;
}

// Inserts a whole branch or changes the one at the cursor, depending on the stored set flag. An
// edit keeps the first body and only adds or drops the second.
bool CommandDataServer::OperateLogicItem(const DecideModel& elsecom) {
    if (!CommandList) return false;
    const int p = _prepos;
    const bool withElse = ValueAt(elsecom.parm, 5) == 1;
    if (!_set) {
        if (!CanInsertAt(p)) return false;
        const int L = _prelayer;
        auto header = std::make_unique<DecideModel>(elsecom);
        header->layer = L;
        // At cursor 3 with a second body this lays out header 3, add 4, separator 5, add 6 and end
        // 7; without one the end row lands at 5.
        Insert(p, CommandPtr(std::move(header)));
        Insert(p + 1, NewAdd(L + 1));
        int at = p + 2;
        if (withElse) {
            Insert(at++, NewElse(std::string(kElseText), L));
            Insert(at++, NewAdd(L + 1));
        }
        Insert(at, NewEnd(L));
        return true;
    }
    if (!InRange(p) || TypeAt(p) != DecideModel::kTypeName) {
        eng::Log::Warning("branch edit refused: no branch header at the cursor");
        return false;
    }
    const Extent block = LogicBlock(p);
    if (!block.closed) {
        eng::Log::Warning("branch edit refused: the block has no end row");
        return false;
    }
    const int L = LayerAt(p);
    const int E = block.start + block.count - 1;
    int S = -1;
    // Separators of nested branches lie deeper than L and are passed over.
    for (int i = p + 1; i < E; ++i)
        if (LayerAt(i) == L && TypeAt(i) == ElseModel::kTypeName) {
            S = i;
            break;
        }
    if (ValueAt(elsecom.parm, 5) != 0 && S < 0) {
        // Both rows go in before the end row: with the end at 5, the separator takes 5, its add
        // row 6, and the end moves to 7.
        Insert(E, NewElse(std::string(kElseText), L));
        Insert(E + 1, NewAdd(L + 1));
    } else if (ValueAt(elsecom.parm, 5) == 0 && S >= 0) {
        Erase(S, E - S);
    }
    (*CommandList)[static_cast<size_t>(p)] = CommandPtr(std::make_unique<DecideModel>(elsecom));
    return true;
}

// Inserts a choice with one body per option, or fits the one at the cursor to the new options by
// position. Reordering options therefore moves only their texts; the bodies stay where they are.
bool CommandDataServer::OperateOptionItem(const OptionModel& optionSL) {
    if (!CommandList) return false;
    const int p = _prepos;
    const int n = static_cast<int>(optionSL.optionlist.size());
    if (!_set) {
        if (!CanInsertAt(p)) return false;
        const int L = _prelayer;
        auto header = std::make_unique<OptionModel>(optionSL);
        header->layer = L;
        Insert(p, CommandPtr(std::move(header)));
        for (int i = 0; i < n; ++i) {
            // Each option takes two rows, so at cursor 3 two options give separators at 4 and 6,
            // add rows at 5 and 7, and the end row at 3 + 1 + 4 = 8.
            Insert(p + 1 + 2 * i, NewElse(optionSL.optionlist[static_cast<size_t>(i)], L));
            Insert(p + 2 + 2 * i, NewAdd(L + 1));
        }
        Insert(p + 1 + 2 * n, NewEnd(L));
        return true;
    }
    if (!InRange(p) || TypeAt(p) != OptionModel::kTypeName) {
        eng::Log::Warning("choice edit refused: no choice header at the cursor");
        return false;
    }
    const Extent block = LogicBlock(p);
    if (!block.closed) {
        eng::Log::Warning("choice edit refused: the block has no end row");
        return false;
    }
    const int L = LayerAt(p);
    int E = block.start + block.count - 1;
    int k = 0, X = -1;
    for (int i = p + 1; i < E; ++i) {
        if (LayerAt(i) != L || TypeAt(i) != ElseModel::kTypeName) continue;
        if (k < n) {
            static_cast<ElseModel&>(*(*CommandList)[static_cast<size_t>(i)]).content =
                optionSL.optionlist[static_cast<size_t>(k)];
            ++k;
        } else {
            X = i;
            break;
        }
    }
    if (X >= 0) {
        // Drops the surplus options together with their bodies: going from three options to one, X
        // is the second separator and rows X to E - 1 disappear.
        Erase(X, E - X);
    } else {
        for (; k < n; ++k) {
            Insert(E, NewElse(optionSL.optionlist[static_cast<size_t>(k)], L));
            Insert(E + 1, NewAdd(L + 1));
            // The end row moved down by the two rows just put in, and the next option must again
            // go before it.
            E += 2;
        }
    }
    (*CommandList)[static_cast<size_t>(p)] = CommandPtr(std::make_unique<OptionModel>(optionSL));
    return true;
}

// Writes the steps as rows under the move header at the cursor. The header must already be there:
// a new one is put in first with OperateItem(item), which leaves the cursor on it.
bool CommandDataServer::OperateMoveItem(const CommandVec& movelist) {
    const int p = _prepos;
    if (!InRange(p) || TypeAt(p) != MoveModel::kTypeName) {
        eng::Log::Warning("route rows not rebuilt: no move header at the cursor");
        return false;
    }
    const int L = LayerAt(p);
    if (_set) RemoveMoveItem(p);
    int at = p + 1;
    for (const auto& step : movelist) {
        // The route's closing add row is not shown as a step.
        if (!step || step->TypeName() == AddModel::kTypeName) continue;
        CommandPtr row = step;
        // The row is a clone, so the caller's list keeps its own depths.
        row->layer = L + 1;
        Insert(at++, std::move(row));
    }
    return true;
}

bool CommandDataServer::OperateShopItem(const CommandVec& shoplist) {
    const int p = _prepos;
    if (!InRange(p) || TypeAt(p) != ShopModel::kTypeName) {
        eng::Log::Warning("goods rows not rebuilt: no shop header at the cursor");
        return false;
    }
    const int L = LayerAt(p);
    if (_set) RemoveShopItem(p);
    int at = p + 1;
    for (const auto& goods : shoplist) {
        if (!goods) continue;
        CommandPtr row = goods;
        row->layer = L + 1;
        Insert(at++, std::move(row));
    }
    return true;
}

// ---- block queries ---------------------------------------------------------------

bool CommandDataServer::GetLogicRemove(int pos, int& removeStart, int& removeCount) const {
    // The out values are written in every case; they are -1 when no closed block is found or no
    // list is bound.
    BlockRows b;
    const bool found = CommandList && CommandBlocks::GetLogicRemove(*CommandList, pos, b);
    removeStart = b.removeStart;
    removeCount = b.removeCount;
    return found;
}

bool CommandDataServer::GetMoveRemove(int pos, int& removeStart, int& removeCount) const {
    BlockRows b;
    const bool found = CommandList && CommandBlocks::GetMoveRemove(*CommandList, pos, b);
    removeStart = b.removeStart;
    removeCount = b.removeCount;
    return found;
}

bool CommandDataServer::GetShopRemove(int pos, int& removeStart, int& removeCount) const {
    BlockRows b;
    const bool found = CommandList && CommandBlocks::GetShopRemove(*CommandList, pos, b);
    removeStart = b.removeStart;
    removeCount = b.removeCount;
    return found;
}

void CommandDataServer::RemoveLogicItem(int pos) {
    // A branch or choice header is looked up under its own class, so a block without an end row
    // can be removed as well. Any other row gets the strict query, which needs an end row at its
    // depth.
    const Extent e = BlockOf(pos, InRange(pos) && IsLogicHeader(TypeAt(pos)) ? TypeAt(pos) : DecideModel::kTypeName);
    Erase(e.start, e.count);
}

void CommandDataServer::RemoveMoveItem(int pos) {
    const Extent e = BlockOf(pos, MoveModel::kTypeName);
    Erase(e.start, e.count);
}

void CommandDataServer::RemoveShopItem(int pos) {
    const Extent e = BlockOf(pos, ShopModel::kTypeName);
    Erase(e.start, e.count);
}

int CommandDataServer::GetEndPos(int min, int max) const {
    if (!CommandList) return min;
    return CommandBlocks::GetEndPos(*CommandList, min, max);
}

// ---- clipboard and deletion --------------------------------------------------------

void CommandDataServer::CopyItem() {
    // Cleared before any check, so a refused copy leaves an empty clipboard and not the former
    // rows.
    SingleData::commandcopy = CommandVec{};
    if (_endpos == -1) {
        CopyOneItem(_prepos);
        return;
    }
    const int lo = std::min(_prepos, _endpos), hi = std::max(_prepos, _endpos);
    if (!InRange(lo) || IsStructural(TypeAt(lo))) return;
    const int end = GetEndPos(lo, hi);
    for (int i = lo; i < end; ++i) SingleData::commandcopy->push_back((*CommandList)[static_cast<size_t>(i)]);
}

void CommandDataServer::CopyOneItem(int pos) {
    if (!InRange(pos)) return;
    const auto t = TypeAt(pos);
    if (IsStructural(t)) {
        eng::Log::Warning("an add, separator or end row is not copied on its own");
        return;
    }
    if (!SingleData::commandcopy) SingleData::commandcopy = CommandVec{};
    auto& clip = *SingleData::commandcopy;
    clip.push_back((*CommandList)[static_cast<size_t>(pos)]);  // DeepPtr copies clone
    const Extent e = BlockOf(pos, t);
    for (int i = e.start; e.count > 0 && i < e.start + e.count; ++i) clip.push_back((*CommandList)[static_cast<size_t>(i)]);
}

bool CommandDataServer::PasteItem() {
    if (!SingleData::commandcopy || SingleData::commandcopy->empty()) return false;
    if (!InRange(_prepos)) return false;
    CommandVec rows = *SingleData::commandcopy;  // fresh clones; the clipboard stays
    // The first row lands at the cursor row's depth and the others keep their distance: rows at
    // depths 2, 3, 2 pasted at depth 0 shift by -2 to 0, 1, 0.
    const int shift = LayerAt(_prepos) - (rows.front() ? rows.front()->layer : 0);
    bool clamped = false;
    for (auto& r : rows) {
        if (!r) continue;
        long long l = static_cast<long long>(r->layer) + shift;
        if (l < 0) {
            l = 0;
            clamped = true;
        }
        r->layer = static_cast<int>(std::min<long long>(l, std::numeric_limits<int>::max()));
    }
    // A clipboard gathered from several depths can shift below the top level.
    if (clamped) eng::Log::Warning("pasted rows below depth 0 were put at depth 0");
    auto& list = *CommandList;
    list.insert(list.begin() + _prepos, std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    return true;
}

void CommandDataServer::CutItem() {
    // Copying comes first, while the rows are still there. Both steps apply the same start and
    // range rules, so what is removed is what was copied.
    CopyItem();
    RemoveEventItem();
}

void CommandDataServer::RemoveEventItem() {
    if (_endpos == -1) {
        if (InRange(_prepos)) RemoveEventItem(_prepos, TypeAt(_prepos));
        return;
    }
    const int lo = std::min(_prepos, _endpos), hi = std::max(_prepos, _endpos);
    if (!InRange(lo) || IsStructural(TypeAt(lo))) return;
    Erase(lo, GetEndPos(lo, hi) - lo);
}

void CommandDataServer::RemoveEventItem(int pos, std::string_view type) {
    if (!InRange(pos)) return;
    if (IsStructural(TypeAt(pos))) {
        eng::Log::Warning("an add, separator or end row is not deleted on its own");
        return;
    }
    // The block is found and erased while its header is still in place; its rows lie behind pos,
    // so pos still names the header for the last Erase.
    const Extent e = BlockOf(pos, type);
    Erase(e.start, e.count);
    Erase(pos, 1);
}

void CommandDataServer::RemoveEventItem(int index) {
    if (InRange(index)) RemoveEventItem(index, TypeAt(index));
}

// ---- plain list access ---------------------------------------------------------------

void CommandDataServer::AddEventItemAt(CommandPtr item, int pos) {
    // Here pos may equal the size, which the cursor inserts refuse for a filled list, so a row can
    // be put behind the closing add row.
    if (!item || !CommandList || pos < 0 || pos > Size()) return;
    Insert(pos, std::move(item));
}

void CommandDataServer::AddEventItem(CommandPtr item) {
    if (item && CommandList) CommandList->push_back(std::move(item));
}

void CommandDataServer::AddEventRange(int start, const CommandVec& com) {
    if (!CommandList || start < 0 || start > Size()) return;
    // Copies the rows in with their depths unchanged. com must not be the bound list itself, as a
    // vector cannot insert a range of its own elements.
    CommandList->insert(CommandList->begin() + start, com.begin(), com.end());
}

// Removes just the rows asked for without widening to whole blocks, so the caller must keep
// headers and end rows together.
void CommandDataServer::RemoveEventRange(int start, int count) { Erase(start, count); }
