// The map-file and common-event reader: every command class, the upgrade of
// the six older formats, repairs of short lists, and refused input.
#include <gtest/gtest.h>

#include <thread>

#include "data/commands/command_factory.h"
#include "data/records/common_event.h"
#include "data/records/map_records.h"
#include "data/verel_extend.h"
#include "engine/files.h"
#include "support/harness.h"

namespace {

// A missing fixture is recorded with its name and read as empty text, so the failure is reported
// before the reader rejects that text.
std::string Fixture(const char* name) {
    auto text = eng::files::ReadFile(qtest::FixturePath(std::string("data/") + name));
    EXPECT_TRUE(text) << name;
    return text.value_or("");
}

// A map whose only page holds the given command rows (JSON text).
std::string MapWithRows(const std::string& rows) {
    // The rows go in unchecked, so the refused cases below can pass a bare number or a broken row.
    // Several rows must come with their commas.
    return R"({"MapID":1,"MapEventList":[{"Id":1,"Pos":0,"PageList":[{"CommandList":[)" + rows + "]}]}]}";
}
// Returns a reference into the map, so the map has to outlive it. at() throws if the event or page
// is missing instead of reading past the list.
const CommandVec& Rows(const MapInfoModel& m) { return m.MapEventList.at(0).PageList.at(0).CommandList; }
// Reads one row without a page around it, so the result shows the row's own upgrade and padding
// without the closing row that lists receive.
CommandPtr ReadRow(const std::string& row) { return VerelExtend::DataToInstant1(jsontext::Parse(row)); }

// The int list of a row (parm, or para of a goods row); empty for others.
std::vector<int> IntsOf(const CommandPtr& row) {
    // As gives null for another class, so the first match decides. An AddModel row matches none of
    // them and yields the empty list that the upgrade table expects for it.
    if (auto* v = row.As<VariableModel>()) return v->parm;
    if (auto* v = row.As<DecideModel>()) return v->parm;
    if (auto* v = row.As<JumpModel>()) return v->parm;
    if (auto* v = row.As<PictureModel>()) return v->parm;
    if (auto* v = row.As<AttrModel>()) return v->parm;
    if (auto* v = row.As<MoreModel>()) return v->parm;
    if (auto* v = row.As<JumpItemModel>()) return v->parm;
    if (auto* v = row.As<ShopItemModel>()) return v->para;
    if (auto* v = row.As<PhotoModel>()) return v->parm;
    return {};
}

TEST(MapFileReader, EveryCommandClassRoundTrips) {
    const std::string text = Fixture("every_command_map.json");
    MapInfoModel m = VerelExtend::ToMapInfoModel(text);

    // Every current class occurs in the fixture's first page.
    std::set<std::string> seen;
    for (const auto& row : Rows(m)) seen.insert(std::string(row->TypeName()));
    // Driven by the factory's own list: a command class added there fails here until the fixture
    // has a row of it.
    for (auto t : CommandFactory::CurrentTypes()) EXPECT_EQ(seen.count(std::string(t)), 1u) << t;

    const auto& page = m.MapEventList[0].PageList[0];
    // The text mixes Chinese, an emoji, quotes and control characters. The doubled backslash
    // stands for a real backslash followed by u0041, which must stay text and not turn into the
    // letter A.
    EXPECT_EQ(Rows(m)[0].As<DialogModel>()->content, "你好，勇者 😀\n\"quote\" \\u0041 tab\there");
    EXPECT_EQ(page.MoveRout.moveList.size(), 3u);
    EXPECT_EQ(page.MoveRout.moveList[1]->TypeName(), "MoveItemModel");
    EXPECT_EQ(m.MapEventList[1].Name, "");
    EXPECT_EQ(m.MapTileList[2][1], 7);

    // The mapper writes the same text back (keys in field order, unset texts
    // as null, upper-case escapes), and reading that gives equal records.
    std::string written = JsonMapper::ToJson(m);
    // Compares the values first, without regard to key order or spacing. If this holds and the
    // next check fails, the difference lies in the form of the text alone.
    EXPECT_EQ(nlohmann::json::parse(written), nlohmann::json::parse(text));
    EXPECT_EQ(written, text);
    EXPECT_TRUE(VerelExtend::ToMapInfoModel(written) == m);
}

TEST(MapFileReader, IsReentrant) {
    const std::string text = Fixture("every_command_map.json");
    const MapInfoModel expected = VerelExtend::ToMapInfoModel(text);
    // One int per thread, sized before the threads start, so they write to separate elements and
    // the vector does not move.
    std::vector<int> equal(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Adds 1 for each read that equals the expected map, which was decoded before the
            // threads began. Twenty equal reads give the 20 checked below.
            for (int i = 0; i < 20; ++i) equal[t] += VerelExtend::ToMapInfoModel(text) == expected;
        });
    for (auto& th : threads) th.join();
    for (int e : equal) EXPECT_EQ(e, 20);
}

TEST(MapFileReader, OldFormatsAreUpgraded) {
    MapInfoModel m = VerelExtend::ToMapInfoModel(Fixture("old_format_map.json"));
    const auto& rows = Rows(m);
    struct Expect {
        const char* type;
        int layer;
        std::vector<int> parm;
    };
    // Rows stand in the order of the fixture. A missing old field has its own result: no mapid
    // gives -1 in the fourth place, and a wait without data starts with 1, where one with data
    // starts with 0.
    const Expect want[] = {
        {"VariableModel", 0, {0, 1, 5, 0, 7, 0}},                     // OperateModel op 3
        {"DecideModel", 1, {0, 4, 2, 9, 0, 1}},                       // JudgeModel op 2 (equal)
        {"JumpModel", 2, {0, 0, 17, -1, 0}},                          // GotoModel without mapid
        {"MoreModel", 0, {1, 1, 0}},                                  // WaitModel without data
        {"PictureModel", 3, {2, -2, 6, 8, 1, 15}},                    // CameraModel
        {"PhotoModel", 0, {1, 2, 10, 20, 50, 60, 0, 12, 0, 0, 0, 0}}, // ImageModel
        {"PhotoModel", 0, {0, 1, 2, 3, 4, 5, 6, 7, 0, 0, 0, 0}},      // 8 slots padded
        {"AddModel", 0, {}},
    };
    // The count is asserted first, because the loop indexes both lists with the same i.
    ASSERT_EQ(rows.size(), std::size(want));
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->TypeName(), want[i].type) << i;
        EXPECT_EQ(rows[i]->layer, want[i].layer) << i;
        EXPECT_EQ(IntsOf(rows[i]), want[i].parm) << i;
    }
    EXPECT_EQ(rows[5].As<PhotoModel>()->path, "old.png");
    // The next save writes the current form only.
    std::string written = JsonMapper::ToJson(m);
    // The quotes are part of the search, so a whole type name is looked for and not a piece of a
    // longer one.
    for (auto old : CommandFactory::OldTypes())
        EXPECT_EQ(written.find("\"" + std::string(old) + "\""), std::string::npos) << old;
}

struct OpCase {
    int operation;
    std::vector<int> parm;
};

TEST(MapFileReader, ConvertOperateBands) {
    // The input has target 5 and data 7, and the operation picks a band tested at its edges. 2 to
    // 7 give {0, operation - 2, 5, 0, 7, 0}, so 3 yields 1 in the second place. 8 to 11 give {2,
    // 7, operation - 8}, and 23 to 27 put operation - 23 in the fifth place. 28 writes the target
    // twice, and from 29 on the row is all zeros.
    const OpCase cases[] = {
        {-1, {1, -1, 5, 0, 0, 0}}, {0, {1, 0, 5, 0, 0, 0}},  {1, {1, 1, 5, 0, 0, 0}},  {2, {0, 0, 5, 0, 7, 0}},
        {3, {0, 1, 5, 0, 7, 0}},   {7, {0, 5, 5, 0, 7, 0}},  {8, {2, 7, 0, 0, 0, 0}},  {11, {2, 7, 3, 0, 0, 0}},
        {12, {3, 0, 0, 0, 0, 0}},  {13, {3, 1, 7, 0, 0, 0}}, {14, {4, 0, 5, 7, 0, 0}}, {15, {4, 1, 5, 7, 0, 0}},
        {16, {5, 0, 5, 7, 0, 0}},  {17, {5, 1, 5, 7, 0, 0}}, {18, {6, 0, 5, 7, 0, 0}}, {19, {6, 1, 5, 7, 0, 0}},
        {20, {7, 0, 7, 0, 0, 0}},  {21, {7, 1, 7, 0, 0, 0}}, {22, {8, 5, 0, 0, 0, 0}}, {23, {0, 0, 5, 7, 0, 0}},
        {27, {0, 0, 5, 7, 4, 0}},  {28, {0, 0, 5, 5, 0, 0}}, {29, {0, 0, 0, 0, 0, 0}}, {100, {0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        CommandPtr row = ReadRow(R"({"layer":4,"type":"OperateModel","targetID":5,"data":7,"operation":)" +
                                 std::to_string(c.operation) + "}");
        ASSERT_EQ(row->TypeName(), "VariableModel");
        EXPECT_EQ(row->layer, 4);
        EXPECT_EQ(row.As<VariableModel>()->parm, c.parm) << "operation " << c.operation;
    }
}

TEST(MapFileReader, ConvertDecideBands) {
    // Here target is 4, data 9, and elseCond lands in the last place. Operations 2 to 7 do not map
    // in order: they give 2, 0, 1, 3, 4, 5 in the third place. 8 to 11 store operation - 8 in the
    // second place, so 11 yields 3. From 22 on the result stays the same, as 40 shows.
    const OpCase cases[] = {
        {0, {1, 4, 0, 0, 0, 1}},  {1, {1, 4, 1, 0, 0, 1}},  {2, {0, 4, 2, 9, 0, 1}},  {3, {0, 4, 0, 9, 0, 1}},
        {4, {0, 4, 1, 9, 0, 1}},  {5, {0, 4, 3, 9, 0, 1}},  {6, {0, 4, 4, 9, 0, 1}},  {7, {0, 4, 5, 9, 0, 1}},
        {8, {2, 0, 9, 0, 0, 1}},  {11, {2, 3, 9, 0, 0, 1}}, {12, {3, 0, 0, 9, 0, 1}}, {13, {3, 0, 1, 9, 0, 1}},
        {14, {4, 4, 0, 9, 0, 1}}, {15, {4, 4, 1, 9, 0, 1}}, {16, {5, 4, 0, 9, 0, 1}}, {17, {5, 4, 1, 9, 0, 1}},
        {18, {6, 4, 0, 9, 0, 1}}, {19, {6, 4, 1, 9, 0, 1}}, {20, {7, 0, 0, 9, 0, 1}}, {21, {7, 0, 1, 9, 0, 1}},
        {22, {8, 4, 0, 0, 0, 1}}, {40, {8, 4, 0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        CommandPtr row = ReadRow(R"({"layer":2,"type":"JudgeModel","targetID":4,"data":9,"elseCond":1,"operation":)" +
                                 std::to_string(c.operation) + "}");
        ASSERT_EQ(row->TypeName(), "DecideModel");
        EXPECT_EQ(row->layer, 2);
        EXPECT_EQ(row.As<DecideModel>()->parm, c.parm) << "operation " << c.operation;
    }
    // Without elseCond the last place is 0.
    EXPECT_EQ(ReadRow(R"({"type":"JudgeModel","operation":2})").As<DecideModel>()->parm[5], 0);
}

TEST(MapFileReader, OtherUpgrades) {
    // The map id is stored as text and becomes the number 8 in the fourth place, which holds -1
    // when the key is missing.
    EXPECT_EQ(ReadRow(R"({"type":"GotoModel","pos":3,"mapid":"8"})").As<JumpModel>()->parm,
              (std::vector<int>{0, 0, 3, 8, 0}));
    EXPECT_EQ(ReadRow(R"({"type":"WaitModel","data":30})").As<MoreModel>()->parm, (std::vector<int>{0, 30, 0}));
    EXPECT_EQ(ReadRow(R"({"type":"CameraModel","operation":1,"data":2,"smooth":0})").As<PictureModel>()->parm,
              (std::vector<int>{1, 2, 0, 0, 0, 0}));
    auto photo = ReadRow(R"({"type":"ImageModel","no":3})");
    // The picture number 3 goes to the second place. The fifth and sixth default to 100 and not 0,
    // so a row without those fields does not end up with zeros there.
    EXPECT_EQ(photo.As<PhotoModel>()->parm, (std::vector<int>{0, 3, 0, 0, 100, 100, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(photo.As<PhotoModel>()->path, "");
}

struct PadCase {
    const char* row;
    std::vector<int> parm;
};

TEST(MapFileReader, ShortFixedListsArePadded) {
    // The target length belongs to the class: 6 for VariableModel, 5 for JumpModel, 2 for
    // JumpItemModel, 12 for PhotoModel. Stored values keep their places and zeros follow, so
    // [1,1,3] becomes {1,1,3,0,0,0}. A PhotoModel without a list gets 100 in two places, as in the
    // upgrade.
    const PadCase cases[] = {
        {R"({"type":"VariableModel","parm":[1,1,3]})", {1, 1, 3, 0, 0, 0}},
        {R"({"type":"DecideModel","parm":[8]})", {8, 0, 0, 0, 0, 0}},
        {R"({"type":"JumpModel","parm":[]})", {0, 0, 0, 0, 0}},
        {R"({"type":"PictureModel","parm":[3,1]})", {3, 1, 0, 0, 0, 0}},
        {R"({"type":"AttrModel","parm":[5]})", {5, 0, 0, 0, 0}},
        {R"({"type":"MoreModel","parm":[0]})", {0, 0, 0}},
        {R"({"type":"JumpItemModel","code":29,"parm":[4]})", {4, 0}},
        {R"({"type":"ShopItemModel","para":[2]})", {2, 0, 0}},
        {R"({"type":"PhotoModel"})", {0, 0, 0, 0, 100, 100, 0, 0, 0, 0, 0, 0}},
        // Longer lists are kept as stored.
        {R"({"type":"MoreModel","parm":[1,2,3,4]})", {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IntsOf(ReadRow(c.row)), c.parm) << c.row;
    }
}

TEST(MapFileReader, TileLayersAndSizesAreMadeSafe) {
    // The width arrives as text and is still read as 3. With 3 x 2 = 6 cells, the second layer is
    // filled up from one entry with -1 for empty, and the absent third layer is created.
    MapInfoModel m = VerelExtend::ToMapInfoModel(R"({"Width":"3","Height":2,"MapTileList":[[1,2,3,4,5,6],[9]]})");
    EXPECT_EQ(m.Width, 3);
    ASSERT_EQ(m.MapTileList.size(), 3u);
    EXPECT_EQ(m.MapTileList[1], (std::vector<int>{9, -1, -1, -1, -1, -1}));
    EXPECT_EQ(m.MapTileList[2], std::vector<int>(6, -1));
    // Cells are counted row by row: column 2 in row 1 is 1 * 3 + 2 = 5, and entry 5 of the first
    // layer is 6.
    EXPECT_EQ(m.GetMapTile(2, 1, 0), 6);

    MapInfoModel big = VerelExtend::ToMapInfoModel(R"({"Width":100000,"Height":0,"MapTileList":[]})");
    // Sizes are limited to 96 at the top and raised to 1 at the bottom, before the layers are
    // built. The layers so hold 96 * 1 cells and not a number taken from the file.
    EXPECT_EQ(big.Width, 96);
    EXPECT_EQ(big.Height, 1);
    EXPECT_EQ(big.MapTileList[0].size(), 96u);

    // Without the key the constructor's three layers of 10 x 10 stay.
    MapInfoModel none = VerelExtend::ToMapInfoModel(R"({"MapID":"2"})");
    EXPECT_EQ(none.MapID, 2);
    EXPECT_EQ(none.MapTileList, std::vector<std::vector<int>>(3, std::vector<int>(100, -1)));
}

TEST(MapFileReader, ListsKeepOrRegainTheirAddRow) {
    MapInfoModel m = VerelExtend::ToMapInfoModel(
        R"({"MapEventList":[{"PageList":[{},{"CommandList":[]},{"CommandList":[{"type":"DialogModel"}],
            "MoveRout":{"type":"MoveModel","moveList":[]}}]}]})");
    const auto& pages = m.MapEventList[0].PageList;
    // The pages cover a missing list, an empty one and one whose last row is a real command. Each
    // must end in an AddModel row at layer 0, and the route lists must hold one as well.
    for (const auto& p : pages) {
        ASSERT_FALSE(p.CommandList.empty());
        EXPECT_EQ(p.CommandList.back()->TypeName(), "AddModel");
        EXPECT_EQ(p.CommandList.back()->layer, 0);
        ASSERT_EQ(p.MoveRout.moveList.size(), 1u);
        EXPECT_EQ(p.MoveRout.moveList[0]->TypeName(), "AddModel");
    }
    EXPECT_EQ(pages[0].CommandList.size(), 1u);
    // The dialog row stays and the closing row is added behind it.
    EXPECT_EQ(pages[2].CommandList.size(), 2u);
    // Keys that are absent from the file leave the defaults: speed 2, and -1 for no switch and no
    // enemy.
    EXPECT_EQ(pages[0].MoveSpeed, 2);
    EXPECT_EQ(pages[0].TriggerSwitch, -1);
    EXPECT_EQ(m.MapEventList[0].tag, -1);
}

TEST(MapFileReader, RouteRowsAreReadThroughTheirOwnType) {
    MapInfoModel m = VerelExtend::ToMapInfoModel(R"({"MapEventList":[{"PageList":[{"MoveRout":
        {"type":"MoveModel","targetID":3,"moveList":[{"type":"JumpItemModel","code":29,"parm":[1,2]},
        {"type":"MoveItemModel","code":5},{"type":"AddModel"}]}}]}]})");
    const auto& r = m.MapEventList[0].PageList[0].MoveRout;
    EXPECT_EQ(r.targetID, 3);
    // This route already ends in an AddModel row, so the count stays at three and no second one is
    // added.
    ASSERT_EQ(r.moveList.size(), 3u);
    EXPECT_EQ(r.moveList[0].As<JumpItemModel>()->parm, (std::vector<int>{1, 2}));
    EXPECT_EQ(r.moveList[1].As<MoveItemModel>()->code, 5);
}

TEST(MapFileReader, CommonEvents) {
    CommonEvListModel l = VerelExtend::ToCommonEvListModel(
        R"({"CommonevList":[{"id":10000,"name":"\u5F00\u573A","commandList":[]},
            {"id":"10001","execute":2,"commandList":[{"type":"WaitModel","data":5},{"type":"AddModel"}]}]})");
    ASSERT_EQ(l.CommonevList.size(), 2u);
    // The raw string leaves the escapes to the JSON reader, which must turn them into the two
    // characters.
    EXPECT_EQ(l.CommonevList[0].name, "开场");
    ASSERT_EQ(l.CommonevList[0].commandList.size(), 1u);
    EXPECT_EQ(l.CommonevList[0].commandList[0]->TypeName(), "AddModel");
    // Ids stored as text are accepted here too, and the old wait row below is upgraded in common
    // events just as on a map page.
    EXPECT_EQ(l.CommonevList[1].id, 10001);
    EXPECT_EQ(l.CommonevList[1].triggerSwitch, -1);
    EXPECT_EQ(l.CommonevList[1].commandList[0].As<MoreModel>()->parm, (std::vector<int>{0, 5, 0}));
    // An empty list stays empty, while a missing key leaves the default list with event 10000. The
    // two inputs must not be treated alike.
    EXPECT_TRUE(VerelExtend::ToCommonEvListModel(R"({"CommonevList":[]})").CommonevList.empty());
    EXPECT_EQ(VerelExtend::ToCommonEvListModel("{}").CommonevList.at(0).id, 10000);
    std::string written = JsonMapper::ToJson(l);
    // Text outside ASCII is written as escapes with upper-case hex digits, the form in which the
    // input above came.
    EXPECT_NE(written.find(R"("name":"\u5F00\u573A")"), std::string::npos);
    EXPECT_TRUE(VerelExtend::ToCommonEvListModel(written) == l);
}

// The name becomes part of the test's name, so it must be unique in the table and use letters,
// digits and underscores, as GoogleTest requires.
struct Refused {
    const char* name;
    std::string text;
};

class RefusedMap : public ::testing::TestWithParam<Refused> {};

// Another exception type also fails the test, so a parser or range error has to reach the caller
// as DecodeError.
TEST_P(RefusedMap, IsADecodeError) { EXPECT_THROW(VerelExtend::ToMapInfoModel(GetParam().text), DecodeError); }

// Takes the page's keys as text. MapWithRows fills the command list alone, so the wrong MoveRout
// cases need this one.
std::string PageWith(const std::string& pageBody) {
    return R"({"MapEventList":[{"PageList":[{)" + pageBody + "}]}]}";
}

// The truncated case keeps 80 characters: 71 come before the first row, so the cut falls right
// after the opening quote of the type's value. 2147483648 is one above the largest int, and 3.0 is
// refused although it is a whole number. A row whose class exists is still refused in the wrong
// list, such as a branch in a route or a dialog in a shop.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedMap,
    ::testing::Values(
        Refused{"not_json", "MapID=1"},
        Refused{"truncated", MapWithRows(R"({"type":"DialogModel","content":"x"})").substr(0, 80)},
        Refused{"row_without_type", MapWithRows(R"({"layer":0,"content":"x"})")},
        Refused{"row_with_null_type", MapWithRows(R"({"type":null})")},
        Refused{"unknown_type", MapWithRows(R"({"type":"TeleportModel"})")},
        Refused{"record_that_is_no_command", MapWithRows(R"({"type":"SystemModel"})")},
        Refused{"base_class_name", MapWithRows(R"({"type":"CommandItemModel"})")},
        Refused{"row_is_a_number", MapWithRows("3")},
        Refused{"float_in_int", MapWithRows(R"({"type":"SysEveModel","operate":3.0})")},
        Refused{"int_out_of_range", MapWithRows(R"({"type":"SysEveModel","operate":2147483648})")},
        Refused{"int_text_garbage", R"({"Width":"ten"})"},
        Refused{"branch_in_route", MapWithRows(R"({"type":"MoveModel","moveList":[{"type":"DecideModel"}]})")},
        Refused{"route_in_route", MapWithRows(R"({"type":"MoveModel","moveList":[{"type":"MoveModel"}]})")},
        Refused{"old_goto_in_route", MapWithRows(R"({"type":"MoveModel","moveList":[{"type":"GotoModel"}]})")},
        Refused{"text_in_shop", MapWithRows(R"({"type":"ShopModel","stuffs":[{"type":"DialogModel"}]})")},
        Refused{"wrong_class_as_route", PageWith(R"("MoveRout":{"type":"DialogModel"})")},
        Refused{"route_without_type", PageWith(R"("MoveRout":{"loop":1})")},
        Refused{"route_is_a_list", PageWith(R"("MoveRout":[])")},
        Refused{"pages_not_a_list", R"({"MapEventList":[{"PageList":{}}]})"},
        Refused{"tiles_not_numbers", R"({"MapTileList":[["a"]]})"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
