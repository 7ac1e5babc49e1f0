// A test play of the real program, driven by a script as a person plays it:
// the project list, the map list, the map editor's run button, the title's
// start button, three steps down the village path with the keyboard, and the
// test play's quit button back to the map editor. The project is the template
// with its events standing still, so nothing random stands in the hero's way.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/files.h"
#include "engine/image.h"
#include "support/harness.h"
#include "support/scripted_run.h"

namespace fs = std::filesystem;

namespace {

bool Near(eng::Color c, int r, int g, int b, int tol = 16) {
    return std::abs(c.R8() - r) <= tol && std::abs(c.G8() - g) <= tol && std::abs(c.B8() - b) <= tol;
}
// The hero's blue shirt on the template's character sheet.
bool Shirt(eng::Color c) { return Near(c, 50, 90, 190); }
// The village path's dirt.
bool Dirt(eng::Color c) { return Near(c, 205, 175, 120, 12) || Near(c, 197, 167, 112, 12); }

class TestPlayScript : public ::testing::Test {
public:
    void SetUp() override {
        const std::string project = tmp.path() + "/sdcard/Quillora/Demo";
        fs::create_directories(fs::path(project).parent_path());
        fs::copy(fs::path(QUILLORA_SOURCE_ROOT) / "assets" / "NewProject", project, fs::copy_options::recursive);
        // Events that walk at random or approach the hero stand still here.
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

    qtest::TempDir tmp;
    std::string err;
};

// Where things are on the 720 x 1280 screen.
constexpr const char* kScript = R"(# project list: the project's row; map list: the map's row
12 tap 360 142
40 tap 300 142
# the map editor's run button, then the title's start button
80 tap 52 690
120 tap 360 896
170 screenshot @/start.png
# three steps down the path from the start cell (9,7)
171 key down
201 key down
231 key down
270 screenshot @/walked.png
# the test play's quit button
272 tap 356 84
320 screenshot @/editor.png
321 quit
)";

TEST_F(TestPlayScript, WalksThreeCellsAndQuitsBackToTheMapEditor) {
    ASSERT_EQ(Run(kScript), 0) << err;
    // The play started on the map editor's map and ended where the hero walked to.
    EXPECT_NE(err.find("page start MapEditorUIController"), std::string::npos) << err;
    EXPECT_NE(err.find("map screen left: map 0, hero on cell 9,10"), std::string::npos) << err;
    // The map editor is entered again after the play, and nothing failed.
    size_t left = err.find("map screen left");
    ASSERT_NE(left, std::string::npos);
    EXPECT_NE(err.find("page start MapEditorUIController", left), std::string::npos) << err;
    EXPECT_EQ(err.find("[error]"), std::string::npos) << err;

    auto start = Shot("start.png");
    auto walked = Shot("walked.png");
    auto editor = Shot("editor.png");
    ASSERT_TRUE(start && walked && editor);
    ASSERT_EQ(start->width, 720);
    ASSERT_EQ(start->height, 1280);
    // The HUD over the map: the hero's HP bar at the top left.
    EXPECT_TRUE(Near(start->GetPixel(100, 74), 0xE5, 0x48, 0x4D));
    // The hero on its start cell under the house, then a cell lower on the
    // screen (the camera follows the rest of the way and stops at the map's
    // edge), standing on the path again.
    EXPECT_TRUE(Shirt(start->GetPixel(360, 512)));
    EXPECT_TRUE(Dirt(start->GetPixel(360, 584)));
    EXPECT_TRUE(Shirt(walked->GetPixel(360, 584)));
    EXPECT_TRUE(Dirt(walked->GetPixel(360, 512)));
    // Back in the editor: its map name bar and palette, no HUD.
    EXPECT_TRUE(Near(editor->GetPixel(360, 610), 0x2D, 0x31, 0x42, 8));
    EXPECT_FALSE(Near(editor->GetPixel(100, 74), 0xE5, 0x48, 0x4D));
    EXPECT_FALSE(Shirt(editor->GetPixel(360, 584)));
}

}  // namespace
