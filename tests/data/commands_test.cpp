// Command records: names, defaults, the factory and deep copies.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "data/commands/command_factory.h"
#include "data/commands/commands.h"
#include "data/core/deep_copy.h"
#include "data/records/map_records.h"

namespace {

// The list a row holds (parm, para), or nothing.
const std::vector<int>* IntList(const CommandItemModel& c) {
    // Returns a pointer into the row itself, valid only while that row lives. A new class with an
    // integer list needs a branch here, otherwise it gives nullptr and the defaults test skips its
    // list without failing.
    if (auto* m = dynamic_cast<const VariableModel*>(&c)) return &m->parm;
    if (auto* m = dynamic_cast<const DecideModel*>(&c)) return &m->parm;
    if (auto* m = dynamic_cast<const PhotoModel*>(&c)) return &m->parm;
    if (auto* m = dynamic_cast<const JumpModel*>(&c)) return &m->parm;
    if (auto* m = dynamic_cast<const PictureModel*>(&c)) return &m->parm;
    if (auto* m = dynamic_cast<const AttrModel*>(&c)) return &m->parm;
    if (auto* m = dynamic_cast<const MoreModel*>(&c)) return &m->parm;
    if (auto* m = dynamic_cast<const JumpItemModel*>(&c)) return &m->parm;
    if (auto* m = dynamic_cast<const ShopItemModel*>(&c)) return &m->para;
    return nullptr;
}

// One row of the defaults table. The type string is at once the factory key, the expected TypeName
// and the name of the generated test.
struct DefaultCase {
    const char* type;
    std::vector<int> list;  // expected default parm / para, if the class has one
    const char* json;       // the default row as the mapper writes it
};

class CommandDefaults : public ::testing::TestWithParam<DefaultCase> {};

TEST_P(CommandDefaults, FactoryBuildsTheClassWithItsDefaults) {
    const auto& c = GetParam();
    CommandPtr row = CommandFactory::Create(c.type);
    // Stops the test here if the factory knows no such name, since the lines below dereference the
    // row.
    ASSERT_TRUE(row) << c.type;
    EXPECT_EQ(row->TypeName(), c.type);
    EXPECT_EQ(row->layer, 0);
    // The expected list is compared only for classes that have one. Elsewhere the {} in the table
    // means nothing, but for ShopItemModel it asserts that a new row starts with an empty list.
    if (const auto* l = IntList(*row)) {
        EXPECT_EQ(*l, c.list);
    }
    // Compared as text, so the order of the keys and null for an unset string are part of what is
    // checked, not only the values.
    EXPECT_EQ(jsontext::DumpMapper(CommandToTree(*row, Codec::Mapper)), c.json);
    // Reading the default text back gives an equal row (old rows come back
    // converted; a goods row read from a file always has its three slots).
    JsonReader r(Codec::Verel);
    // The text was written with the Mapper codec but is read with the Verel one, so the default
    // rows must be readable across both.
    CommandPtr back = ReadCommandRecord(jsontext::Parse(c.json), r);
    if (c.type == std::string_view("ShopItemModel")) {
        // An empty para comes back as three zeros, so the row read back can't equal the one built
        // above and its list is checked instead.
        EXPECT_EQ(back.As<ShopItemModel>()->para, (std::vector<int>{0, 0, 0}));
    } else if (!CommandFactory::IsOld(c.type)) {
        EXPECT_TRUE(back == row);
    }
}

// The last argument names each generated test after its type, which gtest accepts only if the
// names are unique and made of letters, digits and underscores. Defaults that are easy to miss: a
// new MoveModel already holds one AddModel row, PhotoModel and ImageModel start at scale 100, and
// JumpItemModel starts with code 29.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandDefaults,
    ::testing::Values(
        DefaultCase{"DialogModel", {}, R"({"layer":0,"type":"DialogModel","place":0,"targetID":0,"showBg":0,"content":null})"},
        DefaultCase{"OptionModel", {}, R"({"layer":0,"type":"OptionModel","optionlist":[]})"},
        DefaultCase{"VariableModel", {0, 0, 0, 0, 0, 0}, R"({"layer":0,"type":"VariableModel","parm":[0,0,0,0,0,0]})"},
        DefaultCase{"DecideModel", {0, 0, 0, 0, 0, 0}, R"({"layer":0,"type":"DecideModel","parm":[0,0,0,0,0,0]})"},
        DefaultCase{"PhotoModel", {0, 0, 0, 0, 100, 100, 0, 0, 0, 0, 0, 0},
                    R"({"layer":0,"type":"PhotoModel","parm":[0,0,0,0,100,100,0,0,0,0,0,0],"path":null})"},
        DefaultCase{"AudioModel", {}, R"({"layer":0,"type":"AudioModel","path":null,"optiontype":0,"loop":0})"},
        DefaultCase{"MoveModel", {},
                    R"({"layer":0,"type":"MoveModel","targetID":-1,"loop":0,"wait":0,"moveList":[{"layer":0,"type":"AddModel"}]})"},
        DefaultCase{"JumpModel", {0, 0, 0, 0, 0}, R"({"layer":0,"type":"JumpModel","parm":[0,0,0,0,0]})"},
        DefaultCase{"PictureModel", {0, 0, 0, 0, 0, 0}, R"({"layer":0,"type":"PictureModel","parm":[0,0,0,0,0,0]})"},
        DefaultCase{"SysEveModel", {}, R"({"layer":0,"type":"SysEveModel","operate":0})"},
        DefaultCase{"ShopModel", {}, R"({"layer":0,"type":"ShopModel","sele":0,"stuffs":[]})"},
        DefaultCase{"AttrModel", {0, 0, 0, 0, 0}, R"({"layer":0,"type":"AttrModel","parm":[0,0,0,0,0]})"},
        DefaultCase{"MoreModel", {0, 0, 0}, R"({"layer":0,"type":"MoreModel","parm":[0,0,0]})"},
        DefaultCase{"MoveItemModel", {}, R"({"layer":0,"type":"MoveItemModel","code":0})"},
        DefaultCase{"JumpItemModel", {0, 0}, R"({"layer":0,"type":"JumpItemModel","code":29,"parm":[0,0]})"},
        DefaultCase{"ShopItemModel", {}, R"({"layer":0,"type":"ShopItemModel","para":[]})"},
        DefaultCase{"ElseModel", {}, R"({"layer":0,"type":"ElseModel","content":null})"},
        DefaultCase{"JudgeEndModel", {}, R"({"layer":0,"type":"JudgeEndModel"})"},
        DefaultCase{"AddModel", {}, R"({"layer":0,"type":"AddModel"})"},
        DefaultCase{"GotoModel", {}, R"({"layer":0,"type":"GotoModel","pos":0,"mapid":-1})"},
        DefaultCase{"ImageModel", {},
                    R"({"layer":0,"type":"ImageModel","posx":0,"posy":0,"sclx":100,"scly":100,"path":null,"no":0,"timer":0,"optiontype":0})"},
        DefaultCase{"OperateModel", {}, R"({"layer":0,"type":"OperateModel","targetID":0,"operation":0,"data":0})"},
        DefaultCase{"JudgeModel", {}, R"({"layer":0,"type":"JudgeModel","targetID":0,"operation":0,"data":0,"elseCond":0})"},
        DefaultCase{"WaitModel", {}, R"({"layer":0,"type":"WaitModel","data":1,"operate":0})"},
        DefaultCase{"CameraModel", {},
                    R"({"layer":0,"type":"CameraModel","operation":0,"smooth":0,"wait":0,"data":0,"X":0,"Y":0})"}),
    [](const auto& info) { return std::string(info.param.type); });

// The counts add up to the 25 rows of the table above, so a new command class needs a new count
// here and a new case there. Lookup is case-sensitive, and the base class itself can't be created.
TEST(CommandFactory, HoldsExactlyTheCommandClasses) {
    EXPECT_EQ(CommandFactory::CurrentTypes().size(), 19u);
    EXPECT_EQ(CommandFactory::OldTypes().size(), 6u);
    for (auto name : {"SystemModel", "CommandItemModel", "MapInfoModel", "dialogmodel", ""})
        EXPECT_FALSE(CommandFactory::Create(name)) << name;
    EXPECT_TRUE(CommandFactory::IsOld("WaitModel"));
    EXPECT_FALSE(CommandFactory::IsOld("MoreModel"));
}

TEST(Commands, JumpItemIsAMoveStepWithItsOwnType) {
    JumpItemModel j(3, -2);
    // Read through the base reference, TypeName still gives the derived name, which is what tells
    // a jump from a plain step in a route list.
    const MoveItemModel& asStep = j;
    EXPECT_EQ(asStep.TypeName(), "JumpItemModel");
    EXPECT_EQ(asStep.code, 29);
    EXPECT_EQ(j.parm, (std::vector<int>{3, -2}));
    EXPECT_TRUE(IsRouteRow(j));
    EXPECT_EQ(MoveItemModel(7).code, 7);
    EXPECT_EQ(ShopItemModel(2, 5, -1).para, (std::vector<int>{2, 5, -1}));
}

TEST(Commands, PhotoCheckPadsWithZeros) {
    PhotoModel p;
    p.parm = {1, 2, 3};
    p.check();
    // The padding is zero everywhere, also in entries 4 and 5, where a newly built PhotoModel has
    // 100.
    EXPECT_EQ(p.parm, (std::vector<int>{1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(Commands, EqualityComparesClassAndFields) {
    DialogModel a, b;
    a.content = "x";
    EXPECT_FALSE(a == b);
    b.content = "x";
    EXPECT_TRUE(a == b);
    ElseModel e;
    e.content = "x";
    // Both rows have layer 0 and content "x", so only the class can make them differ. The casts
    // send the comparison through the base type, as happens for rows in a list.
    EXPECT_FALSE(static_cast<const CommandItemModel&>(e) == static_cast<const CommandItemModel&>(a));
    EXPECT_FALSE(MakeCommand<AddModel>() == MakeCommand<JudgeEndModel>());
}

// Every command row reachable from an event, with the lists holding them.
void Walk(const MapElementModel& ev, const std::function<void(const void*)>& seen) {
    // Held in a std::function so that the lambda can call itself for the lists nested in move and
    // shop rows. It reports the address of each list as well as of each row, so a shared list
    // would be noticed even if it were empty.
    std::function<void(const CommandVec&)> list = [&](const CommandVec& l) {
        seen(&l);
        for (const auto& row : l) {
            seen(row.get());
            if (auto* m = row.As<MoveModel>()) list(m->moveList);
            if (auto* s = row.As<ShopModel>()) list(s->stuffs);
        }
    };
    for (const auto& p : ev.PageList) {
        list(p.CommandList);
        // The page's own route is a member, not a row in CommandList, so it needs a separate
        // visit.
        seen(&p.MoveRout);
        list(p.MoveRout.moveList);
    }
}

TEST(DeepCopy, AnEventCopySharesNoCommand) {
    MapElementModel ev;
    ev.Name = "E";
    EventPageModel page;
    // Drops whatever a new page starts with, so that indexes 0 to 5 below are exactly the rows
    // pushed here.
    page.CommandList.clear();
    DecideModel d;
    d.parm[5] = 0;
    page.CommandList.push_back(MakeCommand<DecideModel>(d));
    DialogModel text;
    text.layer = 1;
    text.content = "inside";
    page.CommandList.push_back(MakeCommand<DialogModel>(text));
    page.CommandList.push_back(MakeCommand<AddModel>(1));
    page.CommandList.push_back(MakeCommand<JudgeEndModel>());
    MoveModel route;
    // Goes in front of the AddModel that a new route already holds, giving a route of two rows
    // with the jump at index 0.
    route.moveList.insert(route.moveList.begin(), MakeCommand<JumpItemModel>(1, 1));
    page.CommandList.push_back(MakeCommand<MoveModel>(route));
    page.CommandList.push_back(MakeCommand<AddModel>());
    page.MoveRout = route;
    ev.PageList.push_back(page);

    MapElementModel copy = DeepCopy::DeepClone(ev);
    EXPECT_TRUE(copy == ev);
    // Must hold before the loop, which indexes six rows in both lists.
    ASSERT_EQ(copy.PageList[0].CommandList.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(copy.PageList[0].CommandList[i]->TypeName(), ev.PageList[0].CommandList[i]->TypeName());

    // Compares addresses, which works because ev stays alive while the copy is walked: no node of
    // the copy can reuse the memory of an original one.
    std::set<const void*> original;
    Walk(ev, [&](const void* p) { original.insert(p); });
    size_t count = 0;
    Walk(copy, [&](const void* p) {
        ++count;
        EXPECT_EQ(original.count(p), 0u) << "shared node";
    });
    // Shows that the copy is complete and that no node in it is visited twice. Here both sides are
    // 14: the command list and its 6 rows, 3 for the route inside the move row, and 4 for the
    // page's own route.
    EXPECT_EQ(count, original.size());

    copy.PageList[0].CommandList[1].As<DialogModel>()->content = "changed";
    // Equality and distinct addresses say nothing about later writes, so one text is changed in
    // the copy and the source must keep its own.
    EXPECT_EQ(ev.PageList[0].CommandList[1].As<DialogModel>()->content, "inside");
    EXPECT_FALSE(copy == ev);

    // Clones a single row through its base reference. The result must still be a MoveModel with
    // its nested route, not just the base part.
    CommandPtr row = DeepCopy::DeepClone(*ev.PageList[0].CommandList[4]);
    EXPECT_EQ(row->TypeName(), "MoveModel");
    EXPECT_NE(row.As<MoveModel>()->moveList[0].get(), route.moveList[0].get());
}

TEST(DeepCopy, AMapListEntryCopyIsIndependent) {
    MapListItemModel e{2, 7, "Town", "map7.json"};
    MapListItemModel c = DeepCopy::CopyOjbect(e);
    EXPECT_TRUE(c == e);
    c.MapName = "Other";
    EXPECT_EQ(e.MapName, "Town");
    // The overload for optional values passes an empty one through as empty instead of building a
    // default entry.
    EXPECT_FALSE(DeepCopy::CopyOjbect(std::optional<MapListItemModel>()).has_value());
}

}  // namespace
