// Database records: the experience curve, the repairs, and what the
// database servers make of empty, missing and short files.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "data/core/codec.h"
#include "data/project_fixture.h"
#include "data/servers/database_servers.h"

namespace {

// exps is a vector and not three numbers, so that rows can also pass lists that are too short or
// empty.
struct ExpCase {
    std::vector<int> exps;
    int level;
    int expected;
};

// Expected values are exact, so a change of precision or rounding inside ExpForLevel shows up
// here. In both rows for level 2 that use valid parameters, the result equals the first parameter:
// 10 and 30.
TEST(ExpForLevel, Table) {
    const ExpCase cases[] = {
        {{10, 10, 10}, 1, 0},       {{10, 10, 10}, 2, 10},      {{10, 10, 10}, 3, 38},
        {{10, 10, 10}, 4, 93},      {{10, 10, 10}, 5, 183},     {{10, 10, 10}, 10, 1400},
        {{10, 10, 10}, 99, 287815}, {{30, 20, 20}, 2, 30},      {{50, 50, 50}, 3, 214},
        // 290.5 exactly in single precision: half to even gives 290 (plain
        // rounding would give 291 and move this level-up by one point).
        {{14, 33, 11}, 5, 290},
        // Levels of 1 or below give 0 whatever the parameters.
        {{50, 50, 50}, 0, 0},       {{50, 50, 50}, -7, 0},      {{50, 50, 50}, INT_MIN, 0},
        // Short or zero parameters (a game reads careers as stored) give 0,
        // never a division by zero; huge levels saturate.
        {{10, 10}, 5, 0},           {{}, 5, 0},                 {{10, 10, 0}, 5, 0},
        {{50, 50, 50}, INT_MAX, INT_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CareerModel::ExpForLevel(c.exps, c.level), c.expected)
            << "exps size " << c.exps.size() << " level " << c.level;
}

// Runs a repair on a record read from JSON and compares the result's tree.
struct RepairCase {
    const char* what;
    // Wrapping each call in a function that returns a tree hides the record type, so enemies,
    // weapons, armors, careers, roles and animations can share one table.
    std::function<Json()> run;
    const char* expected;  // fragment of the repaired record, as JSON
};

// The repair is passed as a member pointer because its name differs between records: CheckData for
// some, CheckDate for others. Reading and writing both use the mapper form, so the result can be
// compared with plain JSON.
template <class T>
Json Repaired(const char* json, void (T::*repair)()) {
    T rec = JsonMapper::FromJson<T>(json);
    (rec.*repair)();
    return ToTree(rec, Codec::Mapper);
}

TEST(DatabaseRepairs, Table) {
    // Each list has its own rule. An enemy's empty drop list gets two blank entries, but a list
    // with one entry is left at one. A modifier list shorter than five becomes [1,0,0,0,0], so
    // [5,3] loses its 5, while a list of six is not cut.
    const RepairCase cases[] = {
        {"enemy without drops, short parm",
         [] { return Repaired<EnemyModel>(R"({"id":0,"dropItems":[],"parm":[5,3]})", &EnemyModel::CheckData); },
         R"({"dropItems":[{"kind":0,"id":-1,"denominator":1},{"kind":0,"id":-1,"denominator":1}],"parm":[1,0,0,0,0]})"},
        {"enemy with a longer parm keeps it",
         [] { return Repaired<EnemyModel>(R"({"dropItems":[{"kind":1,"id":2,"denominator":3}],"parm":[9,8,7,6,5,4]})",
                                          &EnemyModel::CheckData); },
         R"({"dropItems":[{"kind":1,"id":2,"denominator":3}],"parm":[9,8,7,6,5,4]})"},
        // Short lists are replaced wholesale, not padded: a weapon whose
        // modifiers were [0,5,0,0] loses its attack bonus once an editor
        // shows it.
        {"weapon with four modifiers",
         [] { return Repaired<WeaponModel>(R"({"parm":[0,5,0,0]})", &WeaponModel::CheckData); },
         R"({"parm":[1,0,0,0,0]})"},
        {"armor without modifiers", [] { return Repaired<ArmorModel>(R"({"part":3})", &ArmorModel::CheckDate); },
         R"({"part":3,"parm":[1,0,0,0,0]})"},
        {"career with two exps keeps five curves",
         [] {
             // The two lists are judged separately: two exps are too few and become [10,10,10],
             // while five curves are enough to be kept, even though each holds a single value.
             return Repaired<CareerModel>(R"({"param":[[7],[7],[7],[7],[7]],"exps":[30,40]})", &CareerModel::CheckData);
         },
         R"({"param":[[7],[7],[7],[7],[7]],"exps":[10,10,10]})"},
        {"role without equips",
         [] { return Repaired<RoleModel>(R"({"id":3,"name":"R"})", &RoleModel::CheckData); },
         R"({"equips":[{"freeze":0,"id":-1},{"freeze":0,"id":-1},{"freeze":0,"id":-1},{"freeze":0,"id":-1},{"freeze":0,"id":-1}]})"},
        {"role with two equips keeps them",
         [] { return Repaired<RoleModel>(R"({"equips":[{"freeze":1,"id":2},{"freeze":0,"id":0}]})", &RoleModel::CheckData); },
         R"({"equips":[{"freeze":1,"id":2},{"freeze":0,"id":0}]})"},
        {"animation without frames",
         [] { return Repaired<AnimationModel>(R"({"frames":[]})", &AnimationModel::CheckDate); }, R"({"frames":[[]]})"},
    };
    for (const auto& c : cases) {
        Json got = c.run();
        Json want = Json::parse(c.expected);
        // Only the keys named in the expected fragment are compared. A repair that changes some
        // other field will not fail here unless that field is added to the row.
        for (auto it = want.begin(); it != want.end(); ++it) EXPECT_EQ(got[it.key()], it.value()) << c.what << ": " << it.key();
    }
}

// The number of curves decides. Four is one too few, so all five are rebuilt with 99 ones each and
// the stored fives are lost. The three exps are complete and stay.
TEST(DatabaseRepairs, CareerWithFourCurvesGetsFiveCurvesOfOnes) {
    CareerModel c = JsonMapper::FromJson<CareerModel>(R"({"param":[[5],[5],[5],[5]],"exps":[20,20,20]})");
    c.CheckData();
    ASSERT_EQ(c.param.size(), 5u);
    for (const auto& curve : c.param) EXPECT_EQ(curve, std::vector<int>(99, 1));
    EXPECT_EQ(c.exps, (std::vector<int>{20, 20, 20}));
}

TEST(DatabaseRecords, CurveReadsClampTheLevelAndMissingCurvesReadZero) {
    CareerModel c;
    // Curve 1 gets three distinct values so that each clamped read shows which end it landed on:
    // level index -4 gives the first value, 3, and 120 gives the last, 5.
    c.param[1] = {3, 4, 5};
    EXPECT_EQ(c.CurveAt(1, 0), 3);
    EXPECT_EQ(c.CurveAt(1, 2), 5);
    EXPECT_EQ(c.CurveAt(1, 120), 5);  // past the end: the last value
    EXPECT_EQ(c.CurveAt(1, -4), 3);
    // A new career's curve has its last value at index 98, so 99 is the first index that needs
    // clamping.
    EXPECT_EQ(c.CurveAt(0, 98), 1);
    EXPECT_EQ(c.CurveAt(0, 99), 1);
    // A curve index with no curve behind it reads 0. The emptied curve below reads 0 too, since it
    // has no last value to clamp to.
    EXPECT_EQ(c.CurveAt(7, 0), 0);
    c.param[2].clear();
    EXPECT_EQ(c.CurveAt(2, 0), 0);
}

TEST(DatabaseRecords, MapperTextPutsIdAndNameFirstWithUpperCaseEscapes) {
    GoodsListModel list;
    GoodsModel g;
    g.id = 0;
    g.name = "药草";
    g.prince = 10;
    list.goodslist.push_back(g);
    EXPECT_EQ(JsonMapper::ToJson(list),
              R"({"goodslist":[{"id":0,"name":"\u836F\u8349","describe":null,"icon":0,"prince":10,)"
              R"("eventid":-1,"useup":1,"hpper":0,"hpcount":0,"up":0,"upcount":0,"audio":null}]})");
    WeaponModel w;
    // The keys are collected in the order the tree holds them, so this fails if a field moves,
    // even when every field is still present.
    Json t = ToTree(w, Codec::Mapper);
    std::vector<std::string> keys;
    for (auto it = t.begin(); it != t.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "describe", "icon", "prince", "angle", "people", "distance",
                                              "variance", "ani", "parm"}));
}

class DatabaseServerTest : public qtest::ProjectTest {};

// Two ways to have no records are covered: a file with an empty list, and a file with no text,
// being either zero bytes or only white space. Both must leave one record, so that code using
// index 0 has something to read.
TEST_F(DatabaseServerTest, EmptyListsAndEmptyFilesLoadAsOneDefaultRecord) {
    const std::string d = Config::DataLibFolder();
    Write(d + "items.json", R"({"goodslist":[]})");
    Write(d + "weapons.json", R"({"weapons":[]})");
    Write(d + "armors.json", R"({"armors":[]})");
    Write(d + "careers.json", R"({"careers":[]})");
    Write(d + "enemies.json", "");  // no bytes at all: no text
    Write(d + "rolelist.json", R"({"roleList":[]})");
    Write(d + "animations.json", "  \n");
    auto goods = DataManager::Make<GoodsDataServer>(d + "items.json");
    auto weapons = DataManager::Make<WeaponDataServer>(d + "weapons.json");
    auto armors = DataManager::Make<ArmorDataServer>(d + "armors.json");
    auto careers = DataManager::Make<CareerDataServer>(d + "careers.json");
    auto enemies = DataManager::Make<EnemyDataServer>(d + "enemies.json");
    auto roles = DataManager::Make<RoleDataServer>(d + "rolelist.json");
    auto anims = DataManager::Make<AnimaDataServer>(d + "animations.json");
    ASSERT_EQ(goods->Data().size(), 1u);
    EXPECT_EQ(goods->Data()[0], GoodsModel{});
    ASSERT_EQ(weapons->Data().size(), 1u);
    EXPECT_EQ(weapons->Data()[0].id, 0);
    // Loading adds the record but does not run CheckData on it, so the modifier list is still
    // empty here.
    EXPECT_TRUE(weapons->Data()[0].parm.empty());  // record repairs wait for the editor
    ASSERT_EQ(armors->Data().size(), 1u);
    ASSERT_EQ(careers->Data().size(), 1u);
    // A named record: GCC 12 at -O3 takes the strings of a temporary with a
    // base class inside the comparison macro for uninitialised.
    const CareerModel freshCareer;
    EXPECT_EQ(careers->Data()[0], freshCareer);
    ASSERT_EQ(enemies->Data().size(), 1u);
    // The file exists, but with no text in it the status is missing, not failed.
    EXPECT_TRUE(enemies->Status().missing());
    ASSERT_EQ(roles->Data().size(), 1u);
    // Roles differ from weapons: their equip slots are already filled in by loading, with no
    // CheckData call.
    EXPECT_EQ(roles->Data()[0].equips.size(), 5u);
    ASSERT_EQ(anims->Data().size(), 1u);
}

TEST_F(DatabaseServerTest, CommonEventsAlwaysHaveOneEventAndEveryListItsAddRow) {
    const std::string path = Config::CommonEvPath();
    Write(path, R"({"CommonevList":[]})");
    auto ce = DataManager::Make<CommonEvDataServer>(path);
    ASSERT_EQ(ce->Data().size(), 1u);
    // Numbering of common events starts at 10000, not 0. The default event also carries one
    // AddModel command, the row from which an empty list can be extended.
    EXPECT_EQ(ce->Data()[0].id, 10000);
    ASSERT_EQ(ce->Data()[0].commandList.size(), 1u);
    EXPECT_EQ(ce->Data()[0].commandList[0]->TypeName(), "AddModel");

    Write(path, "");  // an empty file reads the same
    ce = DataManager::Make<CommonEvDataServer>(path);
    ASSERT_EQ(ce->Data().size(), 1u);
    EXPECT_EQ(ce->Data()[0].id, 10000);
    EXPECT_EQ(ce->Data()[0].commandList.size(), 1u);

    // Not only the first event: any list read as [] gets its add row back.
    Write(path, R"({"CommonevList":[{"id":10000,"name":"A","commandList":[{"layer":0,"type":"AddModel"}]},)"
                R"({"id":10001,"name":"B","commandList":[]}]})");
    // The first event already has its row and must keep just that one event record beside it; the
    // second has none, which shows that the fill runs for each event and not just for a newly made
    // one.
    ce = DataManager::Make<CommonEvDataServer>(path);
    ASSERT_EQ(ce->Data().size(), 2u);
    ASSERT_EQ(ce->Data()[1].commandList.size(), 1u);
    EXPECT_EQ(ce->Data()[1].commandList[0]->TypeName(), "AddModel");
}

TEST_F(DatabaseServerTest, RoleFileWithoutEquipsLoadsFiveEmptySlotsInBothModes) {
    const std::string text = R"({"roleList":[{"id":0,"name":"A"},{"id":1,"name":"B","equips":[{"freeze":1,"id":4}]}]})";
    for (bool game : {false, true}) {
        // The mode has to be set before RolesPath is called, because the path is worked out from
        // it and from ProjectPath.
        Config::isGame = game;
        std::string path;
        if (game) {
            Config::ProjectPath.clear();
            path = Config::RolesPath();  // "/data/rolelist.json", an asset
            // The file goes under the test's asset folder, but the server is given the path
            // without that prefix, as a game would pass it.
            Write(assets_ + path, text);
        } else {
            path = Config::RolesPath();
            Write(path, text);
        }
        auto roles = DataManager::Make<RoleDataServer>(path);
        ASSERT_EQ(roles->Count(), 2) << game;
        ASSERT_EQ(roles->Data()[0].equips.size(), 5u);
        for (const auto& e : roles->Data()[0].equips) EXPECT_EQ(e.id, -1);
        // One equip is not extended to five; only a role with no list gets the five empty slots,
        // each with id -1.
        EXPECT_EQ(roles->Data()[1].equips.size(), 1u);  // a list that is there is kept
    }
}

TEST_F(DatabaseServerTest, ListOperations) {
    // No file has been written, so the count of 1 is the default record. Adding makes two, and the
    // third Remove meets an empty list.
    auto goods = DataManager::Make<GoodsDataServer>(Config::GoodsPath());
    EXPECT_EQ(goods->Count(), 1);
    GoodsModel g;
    g.id = 1;
    goods->Add(g);
    EXPECT_EQ(goods->Count(), 2);
    goods->Remove();
    goods->Remove();
    goods->Remove();  // nothing left: no change, no failure
    EXPECT_EQ(goods->Count(), 0);

    auto roles = DataManager::Make<RoleDataServer>(Config::RolesPath());
    RoleModel r;
    r.id = 1;
    r.name = "B";
    roles->Add(r);
    // The lookup goes by the id stored in the record and gives null when no record has it.
    ASSERT_NE(roles->GetRoleByID(1), nullptr);
    EXPECT_EQ(roles->GetRoleByID(1)->name, "B");
    EXPECT_EQ(roles->GetRoleByID(5), nullptr);
    // Remove takes no index and drops the last record, here the one just added.
    roles->Remove();
    EXPECT_EQ(roles->GetRoleByID(1), nullptr);
}

TEST_F(DatabaseServerTest, EditsSaveAndReadBack) {
    auto weapons = DataManager::Make<WeaponDataServer>(Config::WeaponPath());
    // The name holds both characters outside ASCII and quotation marks, so one save exercises both
    // kinds of escape.
    weapons->Data()[0].name = "短剑 \"x\"";
    // Fills the default weapon's empty modifier list before saving, so the file holds a repaired
    // record.
    weapons->Data()[0].CheckData();
    ASSERT_TRUE(weapons->SaveData());
    // The raw text is checked as well as the reloaded data, because a reload alone would also
    // succeed with the characters written unescaped.
    EXPECT_NE(Read(Config::WeaponPath()).find(R"("name":"\u77ED\u5251 \"x\"")"), std::string::npos);
    auto again = DataManager::Make<WeaponDataServer>(Config::WeaponPath());
    EXPECT_EQ(again->Data(), weapons->Data());
}

}  // namespace
