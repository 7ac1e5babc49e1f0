#pragma once
// Block queries over a flat command list: which rows belong to a branch,
// choice, move or shop header. Pure functions of the list, so the editing
// server and the interpreter share one reading of a block.
//
// A list read from a file may hold a header without its end row, or step rows
// that run to the end of the list; every query here still ends, and none
// reports a negative count.
#include "data/commands/command_item.h"

struct BlockRows {
    int removeStart = -1;
    int removeCount = -1;
};

class CommandBlocks {
public:
    // Rows after the branch or choice header at pos, up to and including its
    // end row (the first JudgeEndModel at the header's depth). False, and
    // {-1, -1}, when the header has no end row: such a block cannot be
    // reshaped.
    static bool GetLogicRemove(const CommandVec& list, int pos, BlockRows& out);
    // The run of route steps (MoveItemModel, JumpItemModel) directly after
    // pos, counted to the end of the list when they run to it. False when
    // there is none.
    static bool GetMoveRemove(const CommandVec& list, int pos, BlockRows& out);
    // The same for goods rows (ShopItemModel).
    static bool GetShopRemove(const CommandVec& list, int pos, BlockRows& out);

    // The rows that go with the header at pos when it is deleted or copied:
    // the block query of its class; a branch or choice without its end row
    // runs up to the row before the next row shallower than the header, or
    // before the add row that ends the body holding it. {-1, -1} for a row
    // that heads no block, or a block without rows.
    static BlockRows BlockOf(const CommandVec& list, int pos);

    // Exclusive end of the range min..max widened to whole blocks; it never
    // takes an add row that ends a body or the list, never leaves the depth
    // of row min, and always advances past every block it touches.
    static int GetEndPos(const CommandVec& list, int min, int max);
};
