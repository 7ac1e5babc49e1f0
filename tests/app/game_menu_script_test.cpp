// The game menu, the save slots and the value inspector in a test play of the
// real program, driven by a script as a person plays it: the menu button, the
// save entry, slot 2, the menu again, the load entry, slot 2 again, then the
// inspector button, a switch row, its popup and the button once more.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "data/core/codec.h"
#include "data/records/archive.h"
#include "engine/files.h"
#include "engine/image.h"
#include "support/harness.h"
#include "support/pixel_probes.h"
#include "support/scripted_run.h"

namespace fs = std::filesystem;

namespace {

using qtest::Lit;

class GameMenuScript : public ::testing::Test {
public:
    void SetUp() override {
        const std::string project = tmp.path() + "/sdcard/Quillora/Demo";
        fs::create_directories(fs::path(project).parent_path());
        fs::copy(fs::path(QUILLORA_SOURCE_ROOT) / "assets" / "NewProject", project, fs::copy_options::recursive);
        const std::string map = project + "/data/map0.json";
        std::string text = eng::files::ReadFile(map).value_or("");
        ASSERT_FALSE(text.empty());
        for (const char* moving : {"\"MoveType\":1", "\"MoveType\":2"})
            for (size_t at = text.find(moving); at != std::string::npos; at = text.find(moving, at))
                text.replace(at, std::string(moving).size(), "\"MoveType\":0");
        ASSERT_TRUE(eng::files::WriteFileAtomic(map, text));
        ASSERT_TRUE(eng::files::WriteFileAtomic(
            tmp / "projectlist",
            "{\"list\":[{\"Name\":\"Demo\",\"Path\":\"" + project + "\",\"Create\":\"1766750400\",\"Timer\":3700}]}"));
    }
    int Run(std::string script) { return qtest::RunScripted(QUILLORA_BINARY, tmp, std::move(script), &err); }
    std::optional<eng::Image> Shot(const std::string& name) const { return eng::Image::Load(tmp / name); }
    // The file of that name anywhere under the home folder.
    std::optional<std::string> Find(const std::string& name) const {
        for (const auto& f : fs::recursive_directory_iterator(tmp.path()))
            if (f.path().filename() == name) return f.path().string();
        return std::nullopt;
    }

    qtest::TempDir tmp;
    std::string err;
};

// Menu rows from (260, 340), 72 high; save slots from y 232, 88 high, 8 apart;
// inspector rows from y 248, 72 high, 8 apart.
constexpr const char* kScript = R"(# project list, map list, run, start
12 tap 360 142
40 tap 300 142
80 tap 52 690
120 tap 360 896
# the menu, its save entry, slot 2
172 key back
182 screenshot @/menu.png
183 tap 360 520
195 screenshot @/save.png
196 tap 360 372
206 screenshot @/saved.png
# the menu again, the load entry, slot 2
240 key back
250 tap 360 592
262 screenshot @/load.png
263 tap 360 372
280 screenshot @/loaded.png
# the inspector, switch 1, its popup, the backdrop, the button again
282 tap 496 84
292 screenshot @/values.png
293 tap 360 284
303 screenshot @/popup.png
304 tap 360 1200
310 tap 496 84
320 screenshot @/closed.png
321 quit
)";

TEST_F(GameMenuScript, SavesIntoSlotTwoLoadsItBackAndInspectsTheSwitches) {
    ASSERT_EQ(Run(kScript), 0) << err;
    auto slot = Find("save11");
    ASSERT_TRUE(slot) << "no slot file written";
    auto captions = Find("save.json");
    ASSERT_TRUE(captions);
    auto list = JsonUtil::FromJson<SaveListModel>(eng::files::ReadFile(*captions).value_or(""));
    ASSERT_EQ(list.timelist.size(), 6u);
    EXPECT_EQ(list.timelist[0], "空");
    EXPECT_NE(list.timelist[1], "空");
    EXPECT_EQ(list.timelist[2], "空");
    auto game = JsonUtil::FromJson<ArchiveModel>(eng::files::ReadFile(*slot).value_or(""));
    EXPECT_EQ(game.mapID, 0);
    EXPECT_EQ(game.pos, 9 + 7 * 20);

    auto menu = Shot("menu.png"), save = Shot("save.png"), load = Shot("load.png"), values = Shot("values.png"),
         popup = Shot("popup.png");
    ASSERT_TRUE(menu && save && load && values && popup);
    // The menu: five captions in its window.
    for (int i = 0; i < 5; ++i) EXPECT_GT(Lit(*menu, 290, 350 + 72 * i, 430, 400 + 72 * i), 20) << "menu row " << i;
    // The save screen: the heading and six slot titles with captions.
    EXPECT_GT(Lit(*save, 200, 166, 520, 212), 20);
    for (int i = 0; i < 6; ++i) EXPECT_GT(Lit(*save, 24, 246 + 96 * i, 200, 306 + 96 * i), 20) << "slot " << i;
    // Slot 2's caption is a time, longer than the "空" of the others.
    EXPECT_GT(Lit(*load, 240, 342, 696, 402), 2 * Lit(*load, 240, 246, 696, 306));
    // The inspector: two tabs and the template's five switches.
    EXPECT_GT(Lit(*values, 24, 160, 224, 232), 20);
    EXPECT_GT(Lit(*values, 234, 160, 434, 232), 20);
    for (int i = 0; i < 5; ++i) EXPECT_GT(Lit(*values, 48, 248 + 80 * i, 400, 320 + 80 * i), 20) << "value " << i;
    // The slot loads back into the project it came from.
    EXPECT_EQ(err.find("refused"), std::string::npos) << err;
    EXPECT_NE(err.find("map screen left"), std::string::npos) << err;
}

}  // namespace
