// The flat command list: building and reshaping blocks, widened ranges, the
// clipboard, and lists whose blocks are damaged.
//
// Lists are written as shapes: one letter per row and its depth, e.g.
// "D0 A1 E0 A1 J0 A0" (the letters of support/commands_builder.h).
#include <gtest/gtest.h>


#include "data/commands/command_data_server.h"
#include "data/store/single_data.h"
#include "support/commands_builder.h"

namespace {

using qtest::Shape;

CommandPtr Make(char letter, int depth) { return qtest::CommandRow(letter, depth); }
std::shared_ptr<CommandVec> List(const std::string& shape) { return qtest::SharedCommands(shape); }

class CommandListTest : public ::testing::Test {
protected:
    void SetUp() override { SingleData::commandcopy.reset(); }
    void TearDown() override { SingleData::commandcopy.reset(); }

    CommandDataServer& Bind(const std::string& shape) {
        list = List(shape);
        return DataManager::Inst().Init<CommandDataServer>(
            CommandDataServer::Info(list, CommandDataServer::EventType::Local));
    }
    std::string Now() const { return Shape(*list); }
    std::string Clip() const { return SingleData::commandcopy ? Shape(*SingleData::commandcopy) : "unset"; }
    std::string ContentAt(int i) const { return static_cast<const ElseModel&>(*(*list)[static_cast<size_t>(i)]).content; }
    static DecideModel Branch(bool withElse) {
        DecideModel d;
        d.parm[5] = withElse ? 1 : 0;
        return d;
    }
    static OptionModel Choices(std::vector<std::string> texts) {
        OptionModel o;
        o.optionlist = std::move(texts);
        return o;
    }

    std::shared_ptr<CommandVec> list;
};

TEST_F(CommandListTest, BindingToTheListBeingEdited) {
    auto& s = Bind("A0");
    EXPECT_EQ(DataManager::Inst().Find<CommandDataServer>(), &s);
    EXPECT_EQ(&s.GetData(), list.get());  // the page's own list, not a copy
    EXPECT_EQ(s.CurrentEventType, CommandDataServer::EventType::Local);
    EXPECT_TRUE(s.SaveData());
    s.OperateItem(0, 0, false, 3);
    EXPECT_FALSE(s.IsMutiChoice());
    s.OperateItem(0, 0, false, -1);
    EXPECT_TRUE(s.IsMutiChoice());

    CommandDataServer unbound;
    unbound.InitData(CommandDataServer::Info(nullptr, CommandDataServer::EventType::Global));
    EXPECT_EQ(unbound.CommandList, nullptr);
    EXPECT_EQ(unbound.OperateItem(MakeCommand<DialogModel>()), -2);
    EXPECT_FALSE(unbound.PasteItem());
}

TEST_F(CommandListTest, PuttingACommandIn) {
    auto& s = Bind("T0 A0");
    s.OperateItem(0, 1, false, -1);
    EXPECT_EQ(s.OperateItem(MakeCommand<VariableModel>()), 2);
    EXPECT_EQ(Now(), "T0 V0 A0");
    s.OperateItem(0, 0, true, -1);
    EXPECT_EQ(s.OperateItem(MakeCommand<SysEveModel>()), -1);
    EXPECT_EQ((*list)[0]->TypeName(), "SysEveModel");
    s.OperateItem(0, 9, false, -1);
    EXPECT_EQ(s.OperateItem(MakeCommand<DialogModel>()), -2);  // outside the list
    EXPECT_EQ(list->size(), 3u);
}

TEST_F(CommandListTest, BranchBlocksAreBuiltWithAndWithoutElse) {
    auto& s = Bind("A0");
    s.OperateItem(0, 0, false, -1);
    ASSERT_TRUE(s.OperateLogicItem(Branch(true)));
    EXPECT_EQ(Now(), "D0 A1 E0 A1 J0 A0");
    EXPECT_EQ(ContentAt(2), "不符合条件");
    s.OperateItem(1, 1, false, -1);  // inside the then-body
    ASSERT_TRUE(s.OperateLogicItem(Branch(false)));
    EXPECT_EQ(Now(), "D0 D1 A2 J1 A1 E0 A1 J0 A0");
}

TEST_F(CommandListTest, EditingABranchAddsOrRemovesOnlyItsElsePart) {
    auto& s = Bind("D0 T1 A1 E0 T1 T1 A1 J0 A0");
    s.OperateItem(0, 0, true, -1);
    ASSERT_TRUE(s.OperateLogicItem(Branch(false)));
    EXPECT_EQ(Now(), "D0 T1 A1 J0 A0");  // the then-body stays
    ASSERT_TRUE(s.OperateLogicItem(Branch(true)));
    EXPECT_EQ(Now(), "D0 T1 A1 E0 A1 J0 A0");
    ASSERT_TRUE(s.OperateLogicItem(Branch(true)));  // nothing to reshape
    EXPECT_EQ(Now(), "D0 T1 A1 E0 A1 J0 A0");
    EXPECT_EQ(ValueAt(static_cast<const DecideModel&>(*(*list)[0]).parm, 5), 1);
}

TEST_F(CommandListTest, ChoiceBlocksAreBuiltAndReshapedByPosition) {
    auto& s = Bind("T0 A0");
    s.OperateItem(0, 1, false, -1);
    ASSERT_TRUE(s.OperateOptionItem(Choices({"a", "b", "c"})));
    EXPECT_EQ(Now(), "T0 O0 E0 A1 E0 A1 E0 A1 J0 A0");  // 8 rows, the end row at p + 7
    EXPECT_EQ((*list)[1 + 7]->TypeName(), "JudgeEndModel");
    // Give the bodies something to keep.
    list = List("O0 E0 T1 A1 E0 V1 A1 E0 T1 T1 A1 J0 A0");
    auto& r = DataManager::Inst().Init<CommandDataServer>(CommandDataServer::Info(list, CommandDataServer::EventType::Global));
    r.OperateItem(0, 0, true, -1);
    ASSERT_TRUE(r.OperateOptionItem(Choices({"x", "y"})));
    EXPECT_EQ(Now(), "O0 E0 T1 A1 E0 V1 A1 J0 A0");  // the third choice goes with its body
    EXPECT_EQ(ContentAt(1), "x");
    EXPECT_EQ(ContentAt(4), "y");
    ASSERT_TRUE(r.OperateOptionItem(Choices({"x", "y", "z"})));
    EXPECT_EQ(Now(), "O0 E0 T1 A1 E0 V1 A1 E0 A1 J0 A0");  // back with an empty body
    EXPECT_EQ(ContentAt(7), "z");
    EXPECT_EQ(static_cast<const OptionModel&>(*(*list)[0]).optionlist.size(), 3u);
}

TEST_F(CommandListTest, MoveAndShopRowsAreRebuiltFromTheHeader) {
    auto& s = Bind("M0 S1 S1 A0");
    MoveModel route;
    route.moveList.clear();
    route.moveList.push_back(MakeCommand<MoveItemModel>(3));
    route.moveList.push_back(MakeCommand<JumpItemModel>(1, 2));
    route.moveList.push_back(MakeCommand<AddModel>());
    s.OperateItem(0, 0, true, -1);
    ASSERT_TRUE(s.OperateMoveItem(route.moveList));
    EXPECT_EQ(Now(), "M0 S1 U1 A0");
    EXPECT_EQ(static_cast<const MoveItemModel&>(*(*list)[1]).code, 3);
    EXPECT_NE((*list)[1].get(), route.moveList[0].get());  // clones, not the route's rows

    auto& h = Bind("T0 A0");
    ShopModel shop;
    shop.stuffs.push_back(MakeCommand<ShopItemModel>(0, 1, -1));
    shop.stuffs.push_back(MakeCommand<ShopItemModel>(1, 0, 50));
    h.OperateItem(0, 1, false, -1);
    h.OperateItem(MakeCommand<ShopModel>(shop));
    ASSERT_TRUE(h.OperateShopItem(shop.stuffs));
    EXPECT_EQ(Now(), "T0 H0 G1 G1 A0");
    h.OperateItem(0, 0, false, -1);
    EXPECT_FALSE(h.OperateShopItem(shop.stuffs));  // no shop header at the cursor
}

TEST_F(CommandListTest, DeletingAMoveHeaderTakesExactlyItsSteps) {
    auto& s = Bind("T0 M0 S1 U1 S1 M0 S1 A0");
    s.OperateItem(0, 1, false, -1);
    s.RemoveEventItem();
    EXPECT_EQ(Now(), "T0 M0 S1 A0");
    auto& h = Bind("H0 G1 G1 T0 A0");
    h.OperateItem(0, 0, false, -1);
    h.RemoveEventItem();
    EXPECT_EQ(Now(), "T0 A0");
}

TEST_F(CommandListTest, RangesStopBeforeTheBodysAddRow) {
    auto& s = Bind("D0 T1 T1 T1 A1 J0 A0");
    s.OperateItem(1, 1, false, 3);
    EXPECT_EQ(s.GetEndPos(1, 3), 4);
    EXPECT_EQ(s.GetEndPos(1, 4), 4);  // the add row is never taken
    EXPECT_EQ(s.GetEndPos(3, 1), 3);
    s.RemoveEventItem();
    EXPECT_EQ(Now(), "D0 A1 J0 A0");
}

TEST_F(CommandListTest, RangesWidenOverATrailingHeader) {
    struct Case {
        const char* shape;
        int min, max;
        const char* after;
    };
    const Case cases[] = {
        {"T0 T0 D0 T1 A1 E0 A1 J0 A0", 0, 2, "A0"},
        {"T0 O0 E0 A1 E0 T1 A1 J0 T0 A0", 0, 1, "T0 A0"},
        {"T0 M0 S1 S1 T0 A0", 0, 1, "T0 A0"},
        {"T0 H0 G1 A0", 0, 1, "A0"},
        // Started at the end of the range (drag upwards): the same rows.
        {"T0 T0 D0 T1 A1 J0 A0", 2, 0, "A0"},
    };
    for (const auto& c : cases) {
        auto& s = Bind(c.shape);
        s.OperateItem(0, c.min, false, c.max);
        s.RemoveEventItem();
        EXPECT_EQ(Now(), c.after) << c.shape;
    }
}

TEST_F(CommandListTest, CopyAtDepthTwoPastesAtDepthZero) {
    auto& s = Bind("D0 D1 D2 T3 A3 J2 A2 J1 A1 J0 A0");
    s.OperateItem(2, 2, false, -1);
    s.CopyItem();
    EXPECT_EQ(Clip(), "D2 T3 A3 J2");
    s.OperateItem(0, 10, false, -1);
    ASSERT_TRUE(s.PasteItem());
    EXPECT_EQ(Now(), "D0 D1 D2 T3 A3 J2 A2 J1 A1 J0 D0 T1 A1 J0 A0");
    EXPECT_EQ(Clip(), "D2 T3 A3 J2");  // the clipboard stays for the next paste
    ASSERT_TRUE(s.PasteItem());
    EXPECT_EQ(list->size(), 19u);
    EXPECT_NE((*list)[10].get(), (*list)[14].get());
}

TEST_F(CommandListTest, AClipboardGatheredAtSeveralDepthsNeverGoesBelowZero) {
    auto& s = Bind("T0 D0 T1 T1 A1 J0 A0");
    SingleData::commandcopy = CommandVec{};
    s.CopyOneItem(2);  // depth 1
    s.CopyOneItem(0);  // depth 0
    EXPECT_EQ(Clip(), "T1 T0");
    s.OperateItem(0, 0, false, -1);
    ASSERT_TRUE(s.PasteItem());  // shift -1: the depth-0 row would go to -1
    EXPECT_EQ(Now(), "T0 T0 T0 D0 T1 T1 A1 J0 A0");
}

TEST_F(CommandListTest, CutLeavesTheBlockInTheClipboard) {
    auto& s = Bind("T0 D0 T1 A1 E0 A1 J0 A0");
    s.OperateItem(0, 1, false, -1);
    s.CutItem();
    EXPECT_EQ(Now(), "T0 A0");
    EXPECT_EQ(Clip(), "D0 T1 A1 E0 A1 J0");
    s.OperateItem(0, 1, false, -1);
    ASSERT_TRUE(s.PasteItem());
    EXPECT_EQ(Now(), "T0 D0 T1 A1 E0 A1 J0 A0");
}

TEST_F(CommandListTest, StructuralRowsAreNeverCopiedOrDeletedAlone) {
    auto& s = Bind("D0 T1 A1 E0 A1 J0 A0");
    for (int pos : {2, 3, 5, 6}) {
        s.OperateItem(0, pos, false, -1);
        s.RemoveEventItem();
        s.CopyItem();
        EXPECT_EQ(Clip(), "") << pos;
        s.OperateItem(0, pos, false, pos + 1);
        s.RemoveEventItem();
    }
    EXPECT_EQ(Now(), "D0 T1 A1 E0 A1 J0 A0");
    SingleData::commandcopy.reset();
    s.OperateItem(0, 0, false, -1);
    EXPECT_FALSE(s.PasteItem());  // nothing copied yet
    SingleData::commandcopy = CommandVec{};
    EXPECT_FALSE(s.PasteItem());
    EXPECT_EQ(list->size(), 7u);
}

// A header without its end row does not come from the editor, but a file
// can hold one; no operation may hang, crash or eat the rows around it.
TEST_F(CommandListTest, AHeaderWithoutItsEndRowNeitherHangsNorCrashes) {
    auto& s = Bind("T0 D0 T1 A1 E0 T1 A1 T0 A0");
    int start = 0, count = 0;
    EXPECT_FALSE(s.GetLogicRemove(1, start, count));
    EXPECT_EQ(start, -1);
    EXPECT_EQ(count, -1);
    s.OperateItem(0, 1, true, -1);
    EXPECT_FALSE(s.OperateLogicItem(Branch(false)));  // reshaping needs the end row
    EXPECT_EQ(Now(), "T0 D0 T1 A1 E0 T1 A1 T0 A0");
    // The block runs to the add row that ends the list, never over it.
    EXPECT_EQ(s.GetEndPos(1, 1), 8);
    EXPECT_EQ(s.GetEndPos(0, 8), 8);
    s.OperateItem(0, 1, false, -1);
    s.CopyItem();
    EXPECT_EQ(Clip(), "D0 T1 A1 E0 T1 A1 T0");
    s.RemoveEventItem();
    EXPECT_EQ(Now(), "T0 A0");

    auto& nested = Bind("D0 D1 T2 A2 T1 A1 J0 A0");  // the inner header lost its end row
    nested.OperateItem(1, 1, false, -1);
    nested.RemoveEventItem();
    EXPECT_EQ(Now(), "D0 A1 J0 A0");

    auto& o = Bind("O0 E0 A1 E0 A1");  // nor the list's own add row
    o.OperateItem(0, 0, true, -1);
    EXPECT_FALSE(o.OperateOptionItem(Choices({"a"})));
    o.OperateItem(0, 0, false, -1);
    o.RemoveEventItem();
    EXPECT_EQ(Now(), "");

    auto& m = Bind("T0 M0 S1 S1");  // steps running to the end of the list
    EXPECT_TRUE(m.GetMoveRemove(1, start, count));
    EXPECT_EQ(start, 2);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(m.GetEndPos(0, 3), 4);
    m.OperateItem(0, 1, false, -1);
    m.RemoveEventItem();
    EXPECT_EQ(Now(), "T0");

    auto& n = Bind("D0 J0 A0");  // a branch with no rows at all between
    EXPECT_TRUE(n.GetLogicRemove(0, start, count));
    EXPECT_EQ(start, 1);
    EXPECT_EQ(count, 1);
}

TEST_F(CommandListTest, PlainListAccess) {
    auto& s = Bind("A0");
    s.AddEventItemAt(Make('T', 0), 0);
    s.AddEventItem(Make('V', 0));
    s.AddEventItemAt(Make('T', 0), 7);  // outside: nothing
    EXPECT_EQ(Now(), "T0 A0 V0");
    CommandVec two;
    two.push_back(Make('S', 1));
    two.push_back(Make('S', 1));
    s.AddEventRange(1, two);
    EXPECT_EQ(Now(), "T0 S1 S1 A0 V0");
    s.RemoveEventRange(3, 10);
    EXPECT_EQ(Now(), "T0 S1 S1");
    s.RemoveEventItem(1);
    EXPECT_EQ(Now(), "T0 S1");
}

}  // namespace
