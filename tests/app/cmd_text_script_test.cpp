// The text and choice screens in the real program, driven by a script on a
// project made from the new-project template: a new event gets a text with
// Chinese words and an emoji, typed on the text screen, and a three-way
// choice, typed on the choice screen; the saved map file holds those rows,
// and their list texts are the ones the command list shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/commands/list_text.h"
#include "data/core/codec.h"
#include "engine/files.h"
#include "engine/image.h"
#include "support/harness.h"
#include "support/pixel_probes.h"
#include "support/scripted_run.h"
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

using qtest::Near;
using qtest::Rgb;

class CmdTextScript : public ::testing::Test {
public:
    void SetUp() override {
        project = tmp.path() + "/sdcard/Quillora/游戏";
        fs::create_directories(project);
        fs::copy(std::string(QUILLORA_SOURCE_ROOT) + "/assets/NewProject", project, fs::copy_options::recursive);
        ASSERT_TRUE(eng::files::WriteFileAtomic(
            tmp.path() + "/projectlist",
            "{\"list\":[{\"Name\":\"游戏\",\"Path\":\"" + project + "\",\"Create\":\"1766750400\",\"Timer\":0}]}"));
    }
    int Run(const std::string& script) { return qtest::RunScripted(QUILLORA_BINARY, tmp, script, &err); }
    std::optional<eng::Image> Shot(const std::string& name) const { return eng::Image::Load(tmp / name); }
    Json Map() const {
        auto text = eng::files::ReadFile(project + "/data/map0.json");
        EXPECT_TRUE(text);
        return Json::parse(text.value_or("{}"), nullptr, false);
    }

    qtest::TempDir tmp;
    std::string project, err;
};

TEST_F(CmdTextScript, ATextWithAnEmojiAndAThreeWayChoiceReachTheMapFile) {
    const std::string said = "你好😀世界";
    // The map editor's event layer as in the event editor's own script: the
    // camera panned so that the free cell (12, 8) shows at (571, 498).
    const std::string script =
        "12 tap 360 142\n"     // the project
        "40 tap 300 142\n"     // its first map
        "70 drag 600 622 600 762 6\n"
        "90 tap 472 1232\n"    // the event layer
        "110 drag 600 1000 71 419 20 middle\n"
        "140 tap 571 498\n"    // a new event
        "170 tap 360 758\n"    // its add row: the picker
        "190 tap 360 156\n"    // 文字
        "210 tap 264 538\n"    // the text field
        "212 text " + said + "\n"
        "220 screenshot @/dialog.png\n"
        "222 tap 671 49\n"     // confirm
        "250 tap 360 846\n"    // the add row, now second
        "270 tap 360 228\n"    // 选项
        "290 tap 416 158\n"
        "292 text 是\n"
        "294 tap 416 246\n"
        "296 text 否\n"
        "298 tap 416 334\n"
        "300 text 再想想\n"
        "310 screenshot @/option.png\n"
        "312 tap 671 49\n"     // confirm
        "340 screenshot @/rows.png\n"
        "342 tap 672 49\n"     // the event editor's confirm
        "370 tap 668 1232\n"   // the map editor's done button: the map is saved
        "400 quit\n";
    ASSERT_EQ(Run(script), 0) << err;

    const Json map = Map();
    ASSERT_FALSE(map.is_discarded());
    const Json* ev = nullptr;
    for (const auto& e : map["MapEventList"])
        if (e["Pos"] == 8 * 20 + 12) ev = &e;
    ASSERT_NE(ev, nullptr);
    const Json& rows = (*ev)["PageList"][0]["CommandList"];
    // The rows as the list shows them: the text, the choice with one branch
    // per choice, each with its add row, the end of the choice, the add row.
    struct Row {
        int layer;
        const char* type;
        const char* text;  // nullptr: not checked
    };
    const std::string dialogText = "[主角]说 “" + said + "”";
    const std::vector<Row> expected = {
        {0, "DialogModel", dialogText.c_str()},
        {0, "OptionModel", "选项 [是,否,再想想]"},
        {0, "ElseModel", ":是 的情况下"},
        {1, "AddModel", nullptr},
        {0, "ElseModel", ":否 的情况下"},
        {1, "AddModel", nullptr},
        {0, "ElseModel", ":再想想 的情况下"},
        {1, "AddModel", nullptr},
        {0, "JudgeEndModel", nullptr},
        {0, "AddModel", nullptr},
    };
    ASSERT_EQ(rows.size(), expected.size()) << rows.dump();
    JsonReader reader(Codec::Mapper);
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i]["layer"], expected[i].layer);
        EXPECT_EQ(rows[i]["type"], expected[i].type);
        auto row = ReadCommandRecord(rows[i], reader);
        ASSERT_TRUE(row);
        if (expected[i].text) {
            EXPECT_EQ(ListText(*row, ProjectNames()), expected[i].text);
        }
    }
    EXPECT_EQ(rows[0]["content"], said);
    EXPECT_EQ(rows[0]["place"], 0);
    EXPECT_EQ(rows[0]["targetID"], 0);

    auto dialog = Shot("dialog.png"), option = Shot("option.png"), shown = Shot("rows.png");
    ASSERT_TRUE(dialog && option && shown);
    // The text screen: a bubble over the hero, the typed text with its
    // emoji drawn as a picture in the focused field.
    EXPECT_TRUE(Near(dialog->GetPixel(600, 150), qtest::kOrange, 16));
    EXPECT_TRUE(Near(dialog->GetPixel(24, 600), qtest::kOrange, 40));  // the focus frame
    int yellow = 0;
    for (int y = 456; y < 504; ++y)
        for (int x = 90; x < 130; ++x) {
            eng::Color p = dialog->GetPixel(x, y);
            yellow += p.R8() > 200 && p.G8() > 150 && p.B8() < 120;
        }
    EXPECT_GT(yellow, 100);
    // The choice screen: the three typed rows above three empty ones.
    for (int i = 0; i < 6; ++i) {
        int dark = 0;
        for (int y = 134; y < 182; ++y)
            for (int x = 150; x < 200; ++x) {
                eng::Color p = option->GetPixel(x, y + 88 * i);
                dark += p.R8() < 80 && p.G8() < 80;
            }
        EXPECT_EQ(dark > 20, i < 3) << i;
    }
    // The event editor's list: orange bars of command rows, the grey one of
    // the branch's add row, indented.
    for (int y : {758, 846, 934}) EXPECT_TRUE(Near(shown->GetPixel(28, y), Rgb{0xFF, 0x80, 0x00}, 16)) << y;
    EXPECT_TRUE(Near(shown->GetPixel(48, 1022), qtest::kBorder, 16)) << "add row";
    // The text row shows its emoji as a picture too, not as a missing glyph.
    int rowYellow = 0;
    for (int y = 734; y < 782; ++y)
        for (int x = 100; x < 450; ++x) {
            eng::Color p = shown->GetPixel(x, y);
            rowYellow += p.R8() > 200 && p.G8() > 150 && p.B8() < 120;
        }
    EXPECT_GT(rowYellow, 60);
}

}  // namespace
