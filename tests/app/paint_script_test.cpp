// The painting tool in the real program, driven by a script: opened from the
// settings list's "涂鸦" row, a stroke painted, a colour and the transparency
// changed, the screen's pages flipped, and the canvas saved under a typed
// name; the PNG under "Painting/" shows the strokes.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "engine/files.h"
#include "engine/image.h"
#include "support/harness.h"
#include "support/pixel_probes.h"
#include "support/scripted_run.h"

namespace fs = std::filesystem;

namespace {

class PaintScript : public ::testing::Test {
public:
    // The template project as the only project of the list.
    void AddProject() {
        const std::string project = tmp.path() + "/sdcard/Quillora/勇者";
        fs::create_directories(project);
        fs::copy(std::string(QUILLORA_SOURCE_ROOT) + "/assets/NewProject", project, fs::copy_options::recursive);
        ASSERT_TRUE(eng::files::WriteFileAtomic(
            tmp.path() + "/projectlist",
            "{\"list\":[{\"Name\":\"勇者的冒险\",\"Path\":\"" + project + "\",\"Create\":\"1766750400\",\"Timer\":0}]}"));
    }
    int Run(const std::string& script) { return qtest::RunScripted(QUILLORA_BINARY, tmp, script, &err); }
    std::optional<eng::Image> Shot(const std::string& name) const { return eng::Image::Load(tmp / name); }
    std::string Painting() const { return tmp.path() + "/sdcard/Quillora/Painting/"; }

    qtest::TempDir tmp;
    std::string err;
};

TEST_F(PaintScript, PaintsAStrokeAndSavesItUnderThePaintingFolder) {
    std::ostringstream s;
    s << "20 tap 672 49\n"                  // the home screen's "…": the settings list
      << "40 tap 360 1050\n"                // 涂鸦
      << "60 screenshot @/open.png\n"
      << "62 drag 100 400 620 400 12\n"     // a red stroke
      << "80 tap 355 1148\n"                // the seventh colour (blue)
      << "84 press 612 1064\n"              // the transparency grip, held
      << "88 move 528 1064\n"               // to half
      << "92 screenshot @/slider.png\n"
      << "93 release\n"
      << "96 drag 100 600 620 600 12\n"     // a half-transparent blue stroke
      << "112 tap 360 800\n"                // a tap: the canvas alone
      << "116 screenshot @/alone.png\n"
      << "118 tap 360 800\n"                // and back
      << "122 tap 672 49\n"                 // save
      << "140 screenshot @/name.png\n"
      << "142 tap 360 624\n";               // the name field, holding the time stamp
    int f = 144;
    for (int i = 0; i < 16; ++i) s << f++ << " key backspace\n";
    s << f++ << " text 测试\n";
    s << f + 2 << " tap 360 724\n"          // its confirm
      << f + 12 << " screenshot @/saved.png\n"
      << f + 14 << " key back\n"
      << f + 30 << " screenshot @/quit.png\n"
      << f + 32 << " quit\n";
    ASSERT_EQ(Run(s.str()), 0) << err;

    // The file is under the painting folder and nowhere else.
    ASSERT_TRUE(fs::exists(Painting() + "测试.png")) << err;
    int files = 0;
    for (auto& e : fs::directory_iterator(Painting())) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
    auto png = eng::Image::Load(Painting() + "测试.png");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 720);
    EXPECT_EQ(png->height, 1100);
    // Rows from the top as on the screen: the red stroke at 400, the blue one
    // at half opacity at 600, nothing between.
    const eng::Color red = png->GetPixel(400, 400), blue = png->GetPixel(400, 600), none = png->GetPixel(400, 500);
    EXPECT_TRUE(qtest::Near(red, 255, 0, 0, 2));
    EXPECT_EQ(red.A8(), 255);
    EXPECT_TRUE(qtest::Near(blue, 27, 160, 239, 3));
    EXPECT_NEAR(blue.A8(), 128, 8);
    EXPECT_EQ(none.A8(), 0);

    auto open = Shot("open.png"), slider = Shot("slider.png"), alone = Shot("alone.png"), name = Shot("name.png"),
         saved = Shot("saved.png"), quit = Shot("quit.png");
    ASSERT_TRUE(open && slider && alone && name && saved && quit);
    // Open: the bar over a white canvas, the tool panel with the palette.
    EXPECT_TRUE(qtest::Near(open->GetPixel(300, 49), qtest::kBar));
    EXPECT_TRUE(qtest::Near(open->GetPixel(360, 500), qtest::kWhite));
    EXPECT_TRUE(qtest::Near(open->GetPixel(360, 1030), qtest::kBar));
    EXPECT_TRUE(qtest::Near(open->GetPixel(49, 1148), 255, 0, 0, 4));    // the first swatch
    EXPECT_TRUE(qtest::Near(open->GetPixel(661, 1148), 255, 255, 255, 4));  // the last, white
    EXPECT_TRUE(qtest::Near(open->GetPixel(670, 1232), 255, 0, 0, 4));   // the current colour
    // Holding the grip shows the brush preview in the chosen blue.
    EXPECT_TRUE(qtest::Near(slider->GetPixel(360, 520), 141, 208, 247, 24));
    EXPECT_TRUE(qtest::Near(slider->GetPixel(250, 410), qtest::kWhite));
    EXPECT_TRUE(qtest::Near(slider->GetPixel(670, 1232), 27, 160, 239, 4));
    // The canvas alone: no bar, the strokes to the top and bottom.
    EXPECT_TRUE(qtest::Near(alone->GetPixel(300, 49), qtest::kWhite));
    EXPECT_TRUE(qtest::Near(alone->GetPixel(400, 400), 255, 0, 0, 4));
    EXPECT_TRUE(qtest::Near(alone->GetPixel(360, 1200), qtest::kPage));
    // The name dialog over a dark backdrop, then the path toast.
    EXPECT_LT(name->GetPixel(360, 300).R8(), 130);
    EXPECT_GT(qtest::Inked(*saved, 60, 900, 660, 1100, qtest::kWhite), 0);
    // Back asks first; the question is over the tool.
    EXPECT_LT(quit->GetPixel(360, 200).R8(), 130);
}

// Reached from the tileset editor's image picker, leaving the painting tool
// opens the clipping tool in its place, in tileset mode, with no question
// and nothing saved.
TEST_F(PaintScript, FromTheTilesetEditorsPickerLeavingOpensTheClippingToolInTilesetMode) {
    AddProject();
    const std::string script =
        "20 tap 360 142\n"    // the project
        "45 tap 300 142\n"    // its first map
        "75 tap 572 690\n"    // the map editor's settings: the tileset editor
        "100 tap 124 406\n"   // its picture button: the image picker
        "130 tap 404 1208\n"  // the picker's paint button
        "150 screenshot @/paint.png\n"
        "152 drag 100 400 620 400 12\n"
        "170 key back\n"
        "190 screenshot @/clip.png\n"
        "192 quit\n";
    ASSERT_EQ(Run(script), 0) << err;
    const size_t draw = err.find("page start DrawUIController");
    ASSERT_NE(draw, std::string::npos) << err;
    EXPECT_NE(err.find("page start ClippingUIController", draw), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(Painting()));
    auto paint = Shot("paint.png"), clip = Shot("clip.png");
    ASSERT_TRUE(paint && clip);
    EXPECT_TRUE(qtest::Near(paint->GetPixel(300, 49), qtest::kBar));
    EXPECT_TRUE(qtest::Near(paint->GetPixel(360, 1030), qtest::kBar));
    // The clipping tool: its titled bar, the picture card, and the tileset
    // check box ticked and held (the pale orange of a disabled switch).
    EXPECT_TRUE(qtest::Near(clip->GetPixel(200, 49), qtest::kBar));
    EXPECT_GT(qtest::Lit(*clip, 280, 25, 440, 73), 100);
    EXPECT_TRUE(qtest::Near(clip->GetPixel(360, 600), qtest::kWhite));
    EXPECT_TRUE(qtest::Near(clip->GetPixel(36, 1094), 253, 182, 136, 20));
    // No question over it.
    EXPECT_GT(clip->GetPixel(360, 300).R8(), 200);
}

}  // namespace
