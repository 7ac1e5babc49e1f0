// The clipping tool in the real program, from the settings list, driven by a
// script: a picture picked through the path the headless program asks for,
// the horizontal scale typed, a quarter turn chosen from the list, the file
// written; then tileset mode switched on and a second file re-laid. The
// files' pixels and the screens are checked.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "engine/image.h"
#include "support/harness.h"
#include "support/pixel_probes.h"
#include "support/scripted_run.h"

namespace {

using qtest::Near;

TEST(ClipScript, PicksScalesTurnsAndWritesThePicture) {
    qtest::TempDir home;
    // 200 x 100: the left half red, the right half blue, the top-left white.
    const std::string source = home / "album/sunset.png";
    eng::Image pic(200, 100, {1, 0, 0, 1});
    for (int y = 0; y < 100; ++y)
        for (int x = 100; x < 200; ++x) pic.SetPixel(x, y, {0, 0, 1, 1});
    pic.SetPixel(0, 0, {1, 1, 1, 1});
    ASSERT_TRUE(pic.SavePNG(source));
    std::ostringstream s;
    s << "20 tap 672 49\n"         // the home screen's "…"
      << "40 tap 360 1226\n"       // 裁剪工具
      << "60 screenshot @/open.png\n"
      << "61 tap 360 450\n"        // the preview box: the picker
      << "81 tap 360 624\n"        // the path field of the question
      << "83 text " << source << "\n"
      << "85 tap 360 724\n"        // its confirm
      << "110 screenshot @/loaded.png\n"
      << "111 tap 332 838\n"       // the horizontal scale
      << "114 key backspace\n116 key backspace\n118 key backspace\n"
      << "120 text 50\n"
      << "124 tap 600 1150\n"      // a tap elsewhere ends the typing
      << "135 tap 382 1014\n"      // the angle list
      << "150 screenshot @/angles.png\n"
      << "152 tap 300 768\n"       // 90°
      << "165 screenshot @/turned.png\n"
      << "167 tap 360 1212\n"      // 生成图片
      << "175 screenshot @/written.png\n"
      << "180 tap 48 1102\n"       // tileset mode
      << "190 screenshot @/tileset.png\n"
      << "192 tap 360 1212\n"
      << "200 quit\n";
    std::string err;
    ASSERT_EQ(qtest::RunScripted(QUILLORA_BINARY, home, s.str(), &err), 0) << err;

    // Half as wide, then turned clockwise: 100 x 100, red above blue, the
    // white corner at the top right.
    auto out = eng::Image::Load(home / "sdcard/Quillora/Painting/sunset.png");
    ASSERT_TRUE(out) << err;
    EXPECT_EQ(out->width, 100);
    EXPECT_EQ(out->height, 100);
    EXPECT_TRUE(Near(out->GetPixel(50, 20), 255, 0, 0, 2));
    EXPECT_TRUE(Near(out->GetPixel(50, 80), 0, 0, 255, 2));
    EXPECT_GT(out->GetPixel(99, 0).G8(), 100);
    EXPECT_EQ(out->GetPixel(0, 0).G8(), 0);
    // The same picture re-laid as a tileset: 256 wide, ceil(100 / 32) rows of
    // 32, the picture at the top and nothing under it.
    auto tiles = eng::Image::Load(home / "sdcard/Quillora/Painting/Tile/sunset.png");
    ASSERT_TRUE(tiles) << err;
    EXPECT_EQ(tiles->width, 256);
    EXPECT_EQ(tiles->height, 128);
    EXPECT_TRUE(Near(tiles->GetPixel(50, 20), 255, 0, 0, 2));
    EXPECT_EQ(tiles->GetPixel(50, 110).A8(), 0);
    EXPECT_EQ(tiles->GetPixel(150, 20).A8(), 0);

    auto open = eng::Image::Load(home / "open.png"), loaded = eng::Image::Load(home / "loaded.png"),
         angles = eng::Image::Load(home / "angles.png"), turned = eng::Image::Load(home / "turned.png"),
         written = eng::Image::Load(home / "written.png"), tileset = eng::Image::Load(home / "tileset.png");
    ASSERT_TRUE(open && loaded && angles && turned && written && tileset);
    EXPECT_TRUE(Near(open->GetPixel(200, 8), qtest::kBar));
    EXPECT_GT(qtest::Inked(*open, 330, 425, 390, 475), 300);             // the empty box's glyph
    EXPECT_TRUE(Near(open->GetPixel(420, 1102), qtest::kPage, 3));       // no size yet
    EXPECT_GT(qtest::Inked(*open, 470, 866, 512, 898), 20);              // the link, dark on the page
    // Loaded: fitted to 648 wide, red left, blue right; the size shown.
    EXPECT_TRUE(Near(loaded->GetPixel(100, 450), 255, 0, 0, 4));
    EXPECT_TRUE(Near(loaded->GetPixel(620, 450), 0, 0, 255, 4));
    EXPECT_TRUE(Near(loaded->GetPixel(360, 200), qtest::kWhite, 3));
    EXPECT_GT(qtest::Inked(*loaded, 344, 1082, 464, 1122), 60);          // 200
    // The angle list open, four rows.
    for (int y : {688, 768, 848, 928}) EXPECT_GT(qtest::Inked(*angles, 262, y - 20, 330, y + 20), 30) << y;
    // Half as wide and turned: red above blue in a square.
    EXPECT_TRUE(Near(turned->GetPixel(360, 330), 255, 0, 0, 4));
    EXPECT_TRUE(Near(turned->GetPixel(360, 570), 0, 0, 255, 4));
    EXPECT_TRUE(Near(turned->GetPixel(150, 450), qtest::kWhite, 3));
    // The written path as a toast; the tileset size shown after the switch.
    EXPECT_LT(written->GetPixel(80, 1058).R8(), 90);
    EXPECT_GT(qtest::Lit(*written, 100, 1040, 620, 1076), 200);
    EXPECT_TRUE(Near(tileset->GetPixel(48, 1102), qtest::kOrange, 40) ||
                qtest::Count(*tileset, 28, 1082, 68, 1122, 0xFF, 0x8A, 0x3D, 40) > 50);
}

}  // namespace
