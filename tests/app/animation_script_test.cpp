// The animation section in the real program, driven by a script on a project
// made from the new-project template, as a new user makes an animation: the
// section list of the map editor's settings, 动画, a new record named, its
// settings (a sheet picked in the image picker, a position, three frames), a
// cell of the sheet dragged from the palette onto the stage for each frame,
// the whole animation played on the stage, a cell selected for its
// properties, and the section left. The pictures of the run and the saved
// animation file are checked.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "engine/files.h"
#include "engine/image.h"
#include "support/harness.h"
#include "support/pixel_probes.h"
#include "support/scripted_run.h"
#include "support/template_project.h"
#include <nlohmann/json.hpp>

namespace {

using qtest::Lit;
using qtest::Near;
using qtest::kBar;

// Cell c of the test sheet (5 across, 3 down, 192 pixels each) is one flat colour.
qtest::Rgb CellRgb(int c) { return {30 + 40 * (c % 5), 220 - 30 * (c / 5), 60 + 10 * c}; }

// The frame editor: the stage picture lies 1:1 under the strip, its centre
// at (360, 553) and 125 pixels a unit; the palette's cells are 144 pixels
// from y 928; the frame strip's rows are 128 apart from x 72.
constexpr int kStageX = 360, kStageY = 553;
constexpr int kRightX = 548, kLeftX = 172;  // 1.5 units right and left of the centre
int PaletteX(int c) { return 72 + 144 * c; }
constexpr int kPaletteY = 1000;
int FrameX(int f) { return 72 + 128 * f; }
constexpr int kFrameY = 138;

class AnimationScript : public qtest::TemplateProjectTest {
public:
    void SetUp() override {
        TemplateProjectTest::SetUp();
        eng::Image sheet(960, 576);
        for (int y = 0; y < sheet.height; ++y)
            for (int x = 0; x < sheet.width; ++x) {
                const qtest::Rgb c = CellRgb((y / 192) * 5 + x / 192);
                sheet.SetPixel(x, y, eng::Color::FromRGBA8(static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g),
                                                           static_cast<uint8_t>(c.b), 255));
            }
        // Listed before the template's Slash.png.
        ASSERT_TRUE(sheet.SavePNG(project + "/image/animation/Blocks.png"));
    }
    nlohmann::ordered_json Animations() const {
        auto text = eng::files::ReadFile(project + "/data/animations.json");
        EXPECT_TRUE(text);
        return nlohmann::ordered_json::parse(text.value_or("{}"), nullptr, false);
    }
};

TEST_F(AnimationScript, ThreeFramesMadeThroughTheScreensPlayOnTheStageAndAreSaved) {
    std::ostringstream s;
    s << "20 tap 360 142\n"    // the project
      << "45 tap 300 142\n"    // its first map
      << "75 tap 572 690\n"    // settings: the tileset section
      << "105 tap 672 49\n"    // the section list
      << "120 tap 360 934\n"   // 动画
      << "150 screenshot @/list.png\n"
      << "155 tap 596 142\n"   // 新增
      << "165 tap 240 230\n"   // its row
      << "170 tap 350 476\n"   // the name
      << "172 text 光球\n"
      << "174 tap 360 300\n"   // elsewhere
      << "180 tap 596 1216\n"  // 编辑: one frame, so the settings first
      << "205 screenshot @/settings.png\n"
      << "210 tap 234 200\n"   // the sheet: the image picker
      << "240 tap 300 150\n"   // Blocks.png
      << "250 tap 671 49\n"    // its confirm
      << "275 tap 174 464\n"   // the position list
      << "290 tap 174 630\n"   // 头顶
      << "300 tap 174 596\n"   // the frame count
      << "302 key backspace\n"
      << "304 text 3\n"
      << "306 tap 600 1000\n"
      << "315 screenshot @/set.png\n"
      << "320 tap 671 49\n"    // confirm: the frame editor
      << "350 screenshot @/editor.png\n"
      // Frame 1: cell 0 at the centre; frame 2: cell 1 right; frame 3: cell 2 left.
      << "360 drag " << PaletteX(0) << " " << kPaletteY << " " << kStageX << " " << kStageY << " 10\n"
      << "366 screenshot @/dragging.png\n"
      << "385 tap " << FrameX(1) << " " << kFrameY << "\n"
      << "395 drag " << PaletteX(1) << " " << kPaletteY << " " << kRightX << " " << kStageY << " 10\n"
      << "415 screenshot @/second.png\n"
      << "420 tap " << FrameX(2) << " " << kFrameY << "\n"
      << "430 drag " << PaletteX(2) << " " << kPaletteY << " " << kLeftX << " " << kStageY << " 10\n"
      << "455 tap 512 49\n"    // play
      << "457 screenshot @/play1.png\n"
      << "459 screenshot @/play2.png\n"
      << "500 screenshot @/played.png\n"
      << "502 tap " << kLeftX << " " << kStageY << "\n"  // the cell of frame 3: its properties
      << "510 screenshot @/props.png\n"
      << "515 tap 672 49\n"    // done: the list
      << "540 screenshot @/back.png\n"
      << "545 tap 48 49\n"     // back: the section is left and written
      << "580 quit\n";
    ASSERT_EQ(Run(s.str()), 0) << err;

    const nlohmann::ordered_json all = Animations();
    ASSERT_EQ(all["animations"].size(), 2u) << all.dump();
    const nlohmann::ordered_json& a = all["animations"][1];
    EXPECT_EQ(a["id"], 1);
    EXPECT_EQ(a["name"], "光球");
    EXPECT_EQ(a["image"], "Blocks.png");
    EXPECT_EQ(a["pos"], 1) << "头顶";
    EXPECT_EQ(a["frames"], nlohmann::ordered_json::parse("[[[0,0,0,100,100,0]],[[1,150,0,100,100,0]],[[2,-150,0,100,100,0]]]"))
        << a["frames"].dump();
    EXPECT_EQ(all["animations"][0]["name"], "斩击") << "the template's record stays";

    // The list marks the record shown, as the other sections do.
    auto list = Shot("list.png");
    ASSERT_TRUE(list);
    EXPECT_TRUE(Near(list->GetPixel(300, 160), qtest::kPressed)) << "斩击, shown";
    EXPECT_TRUE(Near(list->GetPixel(240, 840), kBar)) << "the stage";

    auto settings = Shot("settings.png");
    ASSERT_TRUE(settings);
    EXPECT_GT(Lit(*settings, 290, 25, 430, 75), 100) << "动画设置";
    auto set = Shot("set.png");
    ASSERT_TRUE(set);
    EXPECT_GT(qtest::Inked(*set, 40, 180, 180, 220), 60) << "Blocks.png";
    EXPECT_GT(qtest::Inked(*set, 40, 444, 110, 484), 40) << "头顶";
    EXPECT_GT(qtest::Inked(*set, 160, 576, 190, 616), 10) << "3";

    // The cell being dragged follows the finger over the stage (six of ten moves).
    auto dragging = Shot("dragging.png");
    ASSERT_TRUE(dragging);
    const int fx = PaletteX(0) + (kStageX - PaletteX(0)) * 6 / 10, fy = kPaletteY + (kStageY - kPaletteY) * 6 / 10;
    EXPECT_TRUE(Near(dragging->GetPixel(fx, fy), CellRgb(0), 6));
    EXPECT_TRUE(Near(dragging->GetPixel(fx + 60, fy), CellRgb(0), 6)) << "a 144-pixel picture";
    EXPECT_TRUE(Near(dragging->GetPixel(fx + 80, fy), kBar, 6)) << "and no larger";

    // Frame 2 with frame 1 faintly behind it, the new cell outlined brightly.
    auto second = Shot("second.png");
    ASSERT_TRUE(second);
    EXPECT_TRUE(Near(second->GetPixel(kRightX + 60, kStageY), CellRgb(1), 6));
    const eng::Color onion = second->GetPixel(kStageX - 60, kStageY);
    EXPECT_FALSE(Near(onion, kBar, 6)) << "the previous frame shows";
    EXPECT_FALSE(Near(onion, CellRgb(0), 40)) << "only faintly";
    EXPECT_GT(Lit(*second, kRightX + 116, kStageY - 60, kRightX + 124, kStageY + 60), 100) << "the bright outline";

    // Playing at 15 frames a second, two of the program's frames each: frame 2
    // (cell 1 on the right), then frame 3 (cell 2 on the left) alone, without
    // the faint copy of frame 2 the editor shows behind frame 3.
    auto play1 = Shot("play1.png"), play2 = Shot("play2.png");
    ASSERT_TRUE(play1 && play2);
    EXPECT_TRUE(Near(play1->GetPixel(kRightX + 30, kStageY), CellRgb(1), 6));
    EXPECT_TRUE(Near(play1->GetPixel(kLeftX - 30, kStageY), kBar, 6));
    EXPECT_TRUE(Near(play2->GetPixel(kLeftX - 30, kStageY), CellRgb(2), 6));
    EXPECT_TRUE(Near(play2->GetPixel(kRightX + 30, kStageY), kBar, 6)) << "no onion skin while playing";
    // After the end the edited frame 3 shows again with frame 2 faintly behind.
    auto played = Shot("played.png");
    ASSERT_TRUE(played);
    EXPECT_TRUE(Near(played->GetPixel(kLeftX - 30, kStageY), CellRgb(2), 6));
    EXPECT_FALSE(Near(played->GetPixel(kRightX + 30, kStageY), kBar, 6));

    // The properties of the tapped cell: its number and position, the red
    // trash and the dark return button with their white glyphs.
    auto props = Shot("props.png");
    ASSERT_TRUE(props);
    EXPECT_GT(qtest::Inked(*props, 108, 950, 140, 994), 20) << "cell 2";
    EXPECT_GT(qtest::Inked(*props, 200, 1024, 290, 1064), 40) << "-150";
    EXPECT_TRUE(Near(props->GetPixel(410, 1160), {0xE5, 0x48, 0x4D}, 10));
    EXPECT_GT(Lit(*props, 416, 1160, 464, 1208), 80) << "the trash glyph";
    EXPECT_TRUE(Near(props->GetPixel(486, 1184), kBar, 30));
    EXPECT_GT(Lit(*props, 492, 1160, 540, 1208), 60) << "the return glyph";

    // The list's stage shows the new record's first frame.
    auto back = Shot("back.png");
    ASSERT_TRUE(back);
    EXPECT_TRUE(Near(back->GetPixel(360, 842), CellRgb(0), 6));
    EXPECT_TRUE(Near(back->GetPixel(100, 600), kBar, 6));
    EXPECT_TRUE(Near(back->GetPixel(300, 250), qtest::kPressed)) << "the new record's row";
    EXPECT_TRUE(Near(back->GetPixel(300, 160), qtest::kWhite));
}

}  // namespace
