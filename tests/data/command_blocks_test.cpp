// Block queries on flat lists, written as compact strings: a letter per row
// and its depth (the letters of support/commands_builder.h).
#include <gtest/gtest.h>

#include "data/commands/command_blocks.h"
#include "data/commands/commands.h"
#include "support/commands_builder.h"

namespace {

CommandVec List(const std::string& shape) { return qtest::Commands(shape); }

struct BlockCase {
    const char* shape;
    int pos;
    bool closed;  // GetLogicRemove / GetMoveRemove / GetShopRemove
    int start, count;  // BlockOf
};

class Blocks : public ::testing::TestWithParam<BlockCase> {};

TEST_P(Blocks, Rows) {
    const auto& c = GetParam();
    CommandVec l = List(c.shape);
    BlockRows q;
    bool found = false;
    auto t = l[c.pos]->TypeName();
    if (t == "MoveModel") found = CommandBlocks::GetMoveRemove(l, c.pos, q);
    else if (t == "ShopModel") found = CommandBlocks::GetShopRemove(l, c.pos, q);
    else found = CommandBlocks::GetLogicRemove(l, c.pos, q);
    EXPECT_EQ(found, c.closed);
    if (!found) {
        EXPECT_EQ(q.removeStart, -1);
        EXPECT_EQ(q.removeCount, -1);
    }
    BlockRows b = CommandBlocks::BlockOf(l, c.pos);
    EXPECT_EQ(b.removeStart, c.start);
    EXPECT_EQ(b.removeCount, c.count);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Blocks,
    ::testing::Values(BlockCase{"D0 A1 E0 A1 J0 A0", 0, true, 1, 4},
                      BlockCase{"O0 E0 T1 A1 E0 A1 J0 A0", 0, true, 1, 6},
                      BlockCase{"T0 D1 T2 A2 J1 A1 A0", 1, true, 2, 3},
                      // Without an end row: up to the next shallower row, or
                      // the add row of the body holding the header.
                      BlockCase{"D0 A1 E0 A1 A0", 0, false, 1, 3},
                      BlockCase{"D1 T2 A2 T0 A0", 0, false, 1, 2},
                      BlockCase{"D0 T1 A1", 0, false, 1, 2},
                      BlockCase{"D0", 0, false, -1, -1},
                      BlockCase{"M0 S1 U1 T0 A0", 0, true, 1, 2},
                      BlockCase{"M0 S1 U1", 0, true, 1, 2},  // steps run to the end
                      BlockCase{"M0 A0", 0, false, -1, -1},
                      BlockCase{"H0 G1 G1 G1", 0, true, 1, 3},
                      BlockCase{"H0 T0", 0, false, -1, -1}));

struct EndCase {
    const char* shape;
    int min, max, end;
};

TEST(CommandBlocks, GetEndPosWidensToWholeBlocks) {
    const EndCase cases[] = {
        {"T0 T0 A0", 2, 0, 2},                      // max before min
        {"T0 D0 T1 A1 J0 A0", 0, 1, 5},             // a trailing header takes its block
        {"D0 T1 T1 A1 J0 A0", 1, 2, 3},             // stops before the body's add row
        {"D0 T1 T1 A1 J0 A0", 1, 9, 3},
        {"T1 T1 T0 A0", 0, 3, 2},                   // never leaves the starting depth
        {"M0 S1 S1 T0 A0", 0, 0, 3},
        {"M0 S1 S1", 0, 0, 3},                      // steps to the end of the list
        {"D0 A1 E0 A1 A0", 0, 0, 4},                // a branch without its end row
        {"O1 E1 T2 A2 T0 A0", 0, 0, 4},
        {"T0 A0", 5, 7, 2},                         // outside the list
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommandBlocks::GetEndPos(List(c.shape), c.min, c.max), c.end) << c.shape << " " << c.min << ".." << c.max;
}

}  // namespace
