#pragma once
// The one object that changes a command list while it is edited.
//
// A list is flat: a row's nesting is its `layer`. Blocks, with L the
// header's depth:
//   branch  [DecideModel L][body][AddModel L+1]
//           ([ElseModel "不符合条件" L][else body][AddModel L+1] when parm[5] is 1)
//           [JudgeEndModel L]
//   choices [OptionModel L] then per choice [ElseModel text L][body][AddModel L+1],
//           then [JudgeEndModel L]
//   move    [MoveModel L][MoveItemModel or JumpItemModel L+1]...
//   shop    [ShopModel L][ShopItemModel L+1]...
// Every list and every body ends with an AddModel; nothing here removes or
// copies an add, separator or end row except as part of its whole block.
//
// The server edits the page's or common event's own list (a shared_ptr that
// aliases its owner, so the list outlives neither). It keeps a cursor that
// the list view sets before each operation and reads or writes no file.
//
// Which rows belong to a header is read by CommandBlocks, as the interpreter
// reads it. A damaged branch or choice block (a header without its end row)
// is never reshaped; deleting, copying or widening over it takes the rows up
// to the next shallower row or the add row that ends its body.
#include <memory>
#include <string_view>

#include "data/commands/commands.h"
#include "data/core/data_manager.h"

class CommandDataServer : public IData {
public:
    enum class EventType { Global = 0, Local = 1 };

    struct Info {
        std::shared_ptr<CommandVec> CommandList;
        EventType MyType = EventType::Local;
        Info(std::shared_ptr<CommandVec> list, EventType type) : CommandList(std::move(list)), MyType(type) {}
    };

    // The list being edited (nullptr until bound).
    std::shared_ptr<CommandVec> CommandList;
    EventType CurrentEventType = EventType::Local;

    // Binds the server to info's list; a null list binds nothing (logged).
    void InitData(const Info& info);
    // There is no file: the list is saved with its page or common event.
    bool SaveData() override { return true; }
    CommandVec& GetData();

    // ---- cursor ----
    void OperateItem(int layer, int pos, bool isset, int endpos);
    void isSet(bool isset) { _set = isset; }
    int GetPos() const { return _prepos; }
    int GetLayer() const { return _prelayer; }
    // True when the cursor holds one row (no range).
    bool IsMutiChoice() const { return _endpos == -1; }

    // ---- putting a command in ----
    // item's layer becomes the cursor's depth; with `set` it replaces the
    // cursor row (result -1), otherwise it is inserted before it (result
    // cursor + 1). -2 when the cursor is on no row of the list, or when `set`
    // would replace an add, separator or end row.
    int OperateItem(CommandPtr item);
    // Builds a branch block at the cursor, or reshapes the one there (adds or
    // removes its else part); false when refused (see above).
    bool OperateLogicItem(const DecideModel& elsecom);
    // Builds a choice block at the cursor, or reshapes the one there; choice
    // rows are matched by position, surplus ones go with their bodies.
    bool OperateOptionItem(const OptionModel& optionSL);
    // Rebuilds the step rows after the move header at the cursor from its
    // route (every entry but its add rows).
    bool OperateMoveItem(const CommandVec& movelist);
    // Rebuilds the goods rows after the shop header at the cursor.
    bool OperateShopItem(const CommandVec& shoplist);

    // ---- block queries (removeStart and removeCount are -1 when false) ----
    // The rows after a branch or choice header up to and including its end
    // row; false when the block has no end row.
    bool GetLogicRemove(int pos, int& removeStart, int& removeCount) const;
    // The step rows directly after pos (to the end of the list at most).
    bool GetMoveRemove(int pos, int& removeStart, int& removeCount) const;
    // The goods rows directly after pos.
    bool GetShopRemove(int pos, int& removeStart, int& removeCount) const;
    // Remove those rows (the header stays).
    void RemoveLogicItem(int pos);
    void RemoveMoveItem(int pos);
    void RemoveShopItem(int pos);
    // Exclusive end of min..max widened to whole blocks; never takes the add
    // row that ends a body or the list, never leaves the starting depth.
    int GetEndPos(int min, int max) const;

    // ---- clipboard (SingleData::commandcopy) and deletion ----
    // The clipboard becomes clones of the cursor row with its block, or of
    // the widened range.
    void CopyItem();
    // Appends clones of the row at pos and its block to the clipboard.
    void CopyOneItem(int pos);
    // Inserts clones of the clipboard before the cursor row, shifted so the
    // first lands at the cursor row's depth (no depth below 0). False with
    // an unset or empty clipboard or a cursor outside the list.
    bool PasteItem();
    void CutItem();
    // Deletes the cursor row with its block, or the widened range.
    void RemoveEventItem();
    // Deletes the block rows after pos by `type`, then the row at pos.
    void RemoveEventItem(int pos, std::string_view type);
    void RemoveEventItem(int index);

    // ---- plain list access (positions outside the list do nothing) ----
    void AddEventItemAt(CommandPtr item, int pos);
    void AddEventItem(CommandPtr item);
    void AddEventRange(int start, const CommandVec& com);
    void RemoveEventRange(int start, int count);

private:
    struct Extent {
        int start = -1;
        int count = 0;
        bool closed = false;  // branch and choice blocks: the end row was found
    };
    int Size() const;
    int LayerAt(int i) const;
    std::string_view TypeAt(int i) const;
    bool InRange(int i) const { return i >= 0 && i < Size(); }
    // Where the cursor may put a new row or block.
    bool CanInsertAt(int pos) const;
    // The closed branch or choice block after pos.
    Extent LogicBlock(int pos) const;
    // The rows a header's block spans after it, read as a header of `type`
    // (the row's own type takes a damaged block too).
    Extent BlockOf(int pos, std::string_view type) const;
    void Erase(int start, int count);
    void Insert(int pos, CommandPtr row);

    int _endpos = -1;
    int _prepos = 0;
    int _prelayer = 0;
    bool _set = false;
};
