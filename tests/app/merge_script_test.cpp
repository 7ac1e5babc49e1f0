// The merging tool in the real program, from the settings list, driven by a
// script: the first slot given a file ending in D1 fills every slot whose
// sibling file exists, the size page opens with its default size, and the
// sheet is written under Painting/Char/; a second merge at another size gets
// the next free name. The sheet's cells and the screens are checked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

#include "engine/image.h"
#include "support/harness.h"
#include "support/pixel_probes.h"
#include "support/scripted_run.h"

namespace {

using qtest::Near;

TEST(MergeScript, AutoFillsTheSlotsAndWritesTheSheet) {
    qtest::TempDir home;
    struct Frame {
        const char* ending;
        int r, g, b;
    } frames[] = {{"D1", 255, 0, 0},  {"D2", 0, 200, 0},  {"D3", 0, 0, 255}, {"D4", 255, 200, 0},
                  {"L1", 128, 0, 128}, {"L2", 0, 128, 128}, {"U1", 40, 40, 40}};
    for (const Frame& f : frames) {
        eng::Image img(32, 48, eng::Color::FromRGBA8(f.r, f.g, f.b));
        img.SetPixel(0, 0, {1, 1, 1, 1});  // a marker at the top-left
        ASSERT_TRUE(img.SavePNG(home / (std::string("album/cat_") + f.ending + ".png")));
    }
    std::ostringstream s;
    s << "20 tap 672 49\n"          // the home screen's "…"
      << "40 tap 360 1138\n"        // 融合工具
      << "50 wheel 360 600 -3\n"    // the cells stay where they are
      << "60 screenshot @/open.png\n"
      << "61 tap 102 228\n"         // the first slot: the picker
      << "81 tap 360 624\n"
      << "83 text " << home / "album/cat_D1.png" << "\n"
      << "85 tap 360 724\n"
      << "110 screenshot @/filled.png\n"
      << "112 tap 360 1212\n"       // 合成: the size page
      << "125 screenshot @/size.png\n"
      << "127 tap 498 832\n"        // confirm
      << "140 screenshot @/written.png\n"
      << "150 tap 360 1212\n"
      << "160 tap 360 572\n"        // the width: 64
      << "163 key backspace\n165 key backspace\n167 key backspace\n"
      << "169 text 64\n"
      << "172 tap 360 704\n"        // the height: 96
      << "175 key backspace\n177 key backspace\n179 key backspace\n"
      << "181 text 96\n"
      << "185 tap 498 832\n"
      << "200 quit\n";
    std::string err;
    ASSERT_EQ(qtest::RunScripted(QUILLORA_BINARY, home, s.str(), &err), 0) << err;

    auto sheet = eng::Image::Load(home / "sdcard/Quillora/Painting/Char/cat_.png");
    ASSERT_TRUE(sheet) << err;
    ASSERT_EQ(sheet->width, 128);
    ASSERT_EQ(sheet->height, 192);
    // Cell centres, rows from the top of the file: down, left, right, up.
    struct Cell {
        int col, row, r, g, b, a;
    } cells[] = {
        {0, 0, 255, 0, 0, 255},   {1, 0, 0, 200, 0, 255},   {2, 0, 0, 0, 255, 255},  {3, 0, 255, 200, 0, 255},
        {0, 1, 128, 0, 128, 255}, {1, 1, 0, 128, 128, 255}, {2, 1, 128, 0, 128, 255}, {3, 1, 0, 0, 0, 0},
        {0, 2, 128, 0, 128, 255}, {1, 2, 0, 128, 128, 255}, {2, 2, 128, 0, 128, 255}, {3, 2, 0, 0, 0, 0},
        {0, 3, 40, 40, 40, 255},  {1, 3, 0, 0, 0, 0},       {2, 3, 40, 40, 40, 255},  {3, 3, 0, 0, 0, 0},
    };
    for (const Cell& c : cells) {
        const eng::Color p = sheet->GetPixel(16 + 32 * c.col, 24 + 48 * c.row);
        EXPECT_EQ(p.A8(), c.a) << c.col << "," << c.row;
        if (c.a) {
            EXPECT_TRUE(Near(p, c.r, c.g, c.b, 2)) << c.col << "," << c.row;
        }
    }
    // The right row is the left row mirrored: the marker at the top-right.
    EXPECT_EQ(sheet->GetPixel(0, 48).G8(), 255);
    EXPECT_EQ(sheet->GetPixel(31, 96).G8(), 255);
    EXPECT_EQ(sheet->GetPixel(0, 96).G8(), 0);
    auto second = eng::Image::Load(home / "sdcard/Quillora/Painting/Char/cat_1.png");
    ASSERT_TRUE(second) << err;
    EXPECT_EQ(second->width, 64);
    EXPECT_EQ(second->height, 96);
    EXPECT_TRUE(Near(second->GetPixel(8, 12), 255, 0, 0, 2));

    auto open = eng::Image::Load(home / "open.png"), filled = eng::Image::Load(home / "filled.png"),
         size = eng::Image::Load(home / "size.png"), written = eng::Image::Load(home / "written.png");
    ASSERT_TRUE(open && filled && size && written);
    // Sixteen empty cards with their captions, four to a row.
    for (int k = 0; k < 16; ++k) {
        const int x = 24 + 172 * (k % 4), y = 130 + 212 * (k / 4);
        EXPECT_TRUE(Near(open->GetPixel(x + 78, y + 80), qtest::kWhite, 3)) << k;
        EXPECT_GT(qtest::Inked(*open, x + 30, y + 156, x + 126, y + 192), 40) << k;
    }
    EXPECT_TRUE(Near(open->GetPixel(360, 1190), qtest::kGreen, 20));
    // Filled: the slots show their pictures, the empty ones stay white.
    EXPECT_TRUE(Near(filled->GetPixel(102, 200), 255, 0, 0, 4));
    EXPECT_TRUE(Near(filled->GetPixel(274 + 172, 200), 0, 0, 255, 4));
    EXPECT_TRUE(Near(filled->GetPixel(102, 200 + 212), 128, 0, 128, 4));
    EXPECT_TRUE(Near(filled->GetPixel(102, 200 + 424), qtest::kWhite, 3));
    EXPECT_LT(filled->GetPixel(120, 1058).R8(), 90);  // the "触发机关" toast
    // The size page with its default size, then back to the slots.
    EXPECT_LT(size->GetPixel(360, 200).R8(), 140);
    EXPECT_GT(qtest::Inked(*size, 112, 552, 200, 592), 40);  // 128
    EXPECT_GT(qtest::Inked(*size, 112, 684, 200, 724), 40);  // 192
    EXPECT_TRUE(Near(written->GetPixel(102, 200), 255, 0, 0, 4));
    EXPECT_TRUE(Near(written->GetPixel(360, 1130), qtest::kPage, 3));  // the size page has gone

    // The character picker takes the sheet in: imported from the painting
    // folder, listed after the empty entry, chosen and handed back.
    const std::string chars = home / "sdcard/Quillora/游戏/image/character/";
    setenv("QUILLORA_OPEN_PICKER", ("char:" + chars).c_str(), 1);
    std::ostringstream pick;
    pick << "40 tap 576 1220\n"  // 导入
         << "60 tap 360 624\n"
         << "62 text " << home / "sdcard/Quillora/Painting/Char/cat_.png" << "\n"
         << "64 tap 360 724\n"
         << "90 tap 360 822\n"   // the new row
         << "100 screenshot @/picker.png\n"
         << "110 tap 671 49\n"   // confirm
         << "140 quit\n";
    const int rc = qtest::RunScripted(QUILLORA_BINARY, home, pick.str(), &err);
    unsetenv("QUILLORA_OPEN_PICKER");
    ASSERT_EQ(rc, 0) << err;
    EXPECT_NE(err.find("picker result: cat_.png 0"), std::string::npos) << err;
    auto copied = eng::Image::Load(chars + "cat_.png");
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->rgba, sheet->rgba);
    auto picker = eng::Image::Load(home / "picker.png");
    ASSERT_TRUE(picker);
    // The sheet shows at twice its size in the card: down 3 blue, left 1
    // purple, the mirrored right row, the empty up 2.
    EXPECT_TRUE(Near(picker->GetPixel(280, 160), 0, 0, 255, 4));
    EXPECT_TRUE(Near(picker->GetPixel(150, 260), 128, 0, 128, 4));
    EXPECT_TRUE(Near(picker->GetPixel(150, 350), 128, 0, 128, 4));
    EXPECT_TRUE(Near(picker->GetPixel(216, 450), qtest::kWhite, 3));
}

}  // namespace
