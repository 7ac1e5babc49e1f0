// The variable and condition screens in the real program, driven by a script
// on a project made from the new-project template: a new event on the
// village map gets "variable 0 += 5" and a condition with an else branch
// through the command picker and their screens; the saved map holds the
// rows of both, and their list texts read as the list shows them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/commands/commands.h"
#include "data/store/single_data.h"
#include "data/verel_extend.h"
#include "engine/files.h"
#include "engine/image.h"
#include "support/harness.h"
#include "support/scripted_run.h"
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

bool Near(eng::Color c, int r, int g, int b, int tol = 16) {
    return std::abs(c.R8() - r) <= tol && std::abs(c.G8() - g) <= tol && std::abs(c.B8() - b) <= tol;
}

class CmdLogicScript : public ::testing::Test {
public:
    void SetUp() override {
        project = tmp.path() + "/sdcard/Quillora/游戏";
        fs::create_directories(project);
        fs::copy(std::string(QUILLORA_SOURCE_ROOT) + "/assets/NewProject", project, fs::copy_options::recursive);
        ASSERT_TRUE(eng::files::WriteFileAtomic(
            tmp.path() + "/projectlist",
            "{\"list\":[{\"Name\":\"游戏\",\"Path\":\"" + project + "\",\"Create\":\"1766750400\",\"Timer\":0}]}"));
    }
    void TearDown() override { SingleData::ResetForTest(); }
    int Run(const std::string& script) { return qtest::RunScripted(QUILLORA_BINARY, tmp, script, &err); }
    std::optional<eng::Image> Shot(const std::string& name) const { return eng::Image::Load(tmp / name); }

    qtest::TempDir tmp;
    std::string project, err;
};

TEST_F(CmdLogicScript, AVariableCommandAndATwoWayConditionAreInsertedThroughTheirScreens) {
    // The map editor on the village map, the event layer, the camera panned
    // so that cell (12, 8) shows at (571, 498) (the event editor's script
    // test goes the same way); a tap there makes a new event.
    const std::string script =
        "12 tap 360 142\n"
        "40 tap 300 142\n"
        "70 drag 600 622 600 762 6\n"
        "90 tap 472 1232\n"
        "110 drag 600 1000 71 419 20 middle\n"
        "140 tap 571 498\n"    // the free cell: a new event
        "170 tap 360 758\n"    // its add row: the picker
        "190 tap 360 300\n"    // 变量
        "210 screenshot @/variable.png\n"
        "212 tap 174 494\n"    // the operator
        "230 screenshot @/operators.png\n"
        "232 tap 174 660\n"    // +=
        "250 tap 174 582\n"    // the constant: the keyboard opens
        "260 key backspace\n"
        "261 text 5\n"
        "270 tap 560 1000\n"   // a tap elsewhere ends the typing
        "280 screenshot @/variable_set.png\n"
        "282 tap 672 49\n"     // confirm
        "310 screenshot @/one.png\n"
        "312 tap 360 846\n"    // the add row, now second: the picker
        "330 tap 360 372\n"    // 分歧
        "350 screenshot @/condition.png\n"
        "352 tap 100 686\n"    // the else branch
        "370 screenshot @/condition_else.png\n"
        "372 tap 672 49\n"
        "400 screenshot @/rows.png\n"
        "402 tap 672 49\n"     // the event editor's confirm
        "430 tap 668 1232\n"   // the map editor's done button: the map is saved
        "460 quit\n";
    ASSERT_EQ(Run(script), 0) << err;
    // The screenshots, kept for a look when asked for.
    if (const char* dump = std::getenv("QUILLORA_TEST_DUMP"); dump && *dump)
        for (const char* shot : {"variable", "operators", "variable_set", "one", "condition", "condition_else", "rows"})
            fs::copy_file(tmp / (std::string(shot) + ".png"), fs::path(dump) / ("cmd_logic_" + std::string(shot) + ".png"),
                          fs::copy_options::overwrite_existing);

    auto variable = Shot("variable.png"), set = Shot("variable_set.png"), condition = Shot("condition.png"),
         withElse = Shot("condition_else.png"), rowsShot = Shot("rows.png");
    ASSERT_TRUE(variable && set && condition && withElse && rowsShot);
    // The variable screen on its first kind, the condition screen on its own.
    EXPECT_TRUE(Near(variable->GetPixel(38, 150), 0xFF, 0xE8, 0xD6));
    EXPECT_TRUE(Near(condition->GetPixel(38, 150), 0xFF, 0xE8, 0xD6));
    // The else check: empty, then ticked.
    EXPECT_TRUE(Near(condition->GetPixel(48, 686), 0xFF, 0xFF, 0xFF));
    EXPECT_FALSE(Near(withElse->GetPixel(48, 686), 0xFF, 0xFF, 0xFF));

    // The saved map: the new event's first page holds the two commands,
    // the condition's block with its else branch, and the closing add row.
    auto text = eng::files::ReadFile(project + "/data/map0.json");
    ASSERT_TRUE(text);
    MapInfoModel map = VerelExtend::ToMapInfoModel(*text);
    const MapElementModel* ev = nullptr;
    for (const auto& e : map.MapEventList)
        if (e.Pos == 8 * 20 + 12) ev = &e;
    ASSERT_NE(ev, nullptr);
    ASSERT_FALSE(ev->PageList.empty());
    const CommandVec& rows = ev->PageList[0].CommandList;
    struct Row {
        const char* type;
        int layer;
    };
    const std::vector<Row> want = {{"VariableModel", 0}, {"DecideModel", 0}, {"AddModel", 1}, {"ElseModel", 0},
                                   {"AddModel", 1},      {"JudgeEndModel", 0}, {"AddModel", 0}};
    ASSERT_EQ(rows.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i]->TypeName(), want[i].type);
        EXPECT_EQ(rows[i]->layer, want[i].layer);
    }
    const auto* v = dynamic_cast<const VariableModel*>(rows[0].get());
    const auto* d = dynamic_cast<const DecideModel*>(rows[1].get());
    ASSERT_TRUE(v && d);
    EXPECT_EQ(v->parm, (std::vector<int>{0, 1, 0, 0, 5, 0}));
    EXPECT_EQ(d->parm, (std::vector<int>{0, 0, 0, 0, 0, 1}));
    // The list texts, with the project's variable names.
    auto system = nlohmann::json::parse(eng::files::ReadFile(project + "/data/system.json").value_or("{}"));
    ASSERT_TRUE(system.contains("Variables"));
    *SingleData::variables = system["Variables"].get<std::vector<std::string>>();
    const std::string var0 = (*SingleData::variables)[0];
    EXPECT_EQ(rows[0]->Text(), "变量[" + var0 + "] += 5 ");
    EXPECT_EQ(rows[1]->Text(), "判断变量[" + var0 + "] 大于 0");
    const auto* otherwise = dynamic_cast<const ElseModel*>(rows[3].get());
    ASSERT_NE(otherwise, nullptr);
    EXPECT_EQ(otherwise->content, "不符合条件");
}

}  // namespace
