// The image picker in the real program, driven by a script: it lists a
// project folder, imports a file with a Chinese name through the path the
// headless program asks for, previews it on a long press and hands back the
// chosen name. The files and the pixels are checked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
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

class PickerScript : public ::testing::Test {
public:
    void SetUp() override {
        folder = tmp.path() + "/sdcard/Quillora/游戏/image/parallax/";
        fs::create_directories(folder);
        ASSERT_TRUE(eng::Image(64, 64, {0, 0, 1, 1}).SavePNG(folder + "a.png"));
        ASSERT_TRUE(eng::Image(64, 64, {1, 0, 0, 1}).SavePNG(folder + "b.png"));
        source = tmp.path() + "/相册/夕阳.png";
        fs::create_directories(fs::path(source).parent_path());
        ASSERT_TRUE(eng::Image(64, 64, {0, 0.8f, 0.2f, 1}).SavePNG(source));
        setenv("QUILLORA_OPEN_PICKER", ("image:" + folder).c_str(), 1);
    }
    void TearDown() override { unsetenv("QUILLORA_OPEN_PICKER"); }
    int Run(const std::string& script) { return qtest::RunScripted(QUILLORA_BINARY, tmp, script, &err); }
    std::optional<eng::Image> Shot(const std::string& name) const { return eng::Image::Load(tmp / name); }

    qtest::TempDir tmp;
    std::string folder, source, err;
};

TEST_F(PickerScript, PicksAndImportsAFileAndPreviewsIt) {
    // Rows of 88 from y 106: a.png, b.png, then the imported file.
    std::ostringstream s;
    s << "40 screenshot @/open.png\n"
      << "50 tap 576 1208\n"        // 导入
      << "70 screenshot @/ask.png\n"
      << "72 tap 360 624\n"         // the path field of the question
      << "74 text " << source << "\n"
      << "76 tap 360 724\n"         // its confirm
      << "100 screenshot @/imported.png\n"
      << "110 press 300 326\n"      // hold the new row
      << "150 screenshot @/preview.png\n"
      << "152 release\n"
      << "160 tap 671 49\n"         // the bar's confirm
      << "200 screenshot @/closed.png\n"
      << "200 quit\n";
    ASSERT_EQ(Run(s.str()), 0) << err;
    // The copy is in the folder, byte for byte; the original stays.
    EXPECT_EQ(eng::files::ReadFile(folder + "夕阳.png"), eng::files::ReadFile(source));
    EXPECT_TRUE(fs::exists(source));
    EXPECT_NE(err.find("picker result: 夕阳.png"), std::string::npos) << err;

    auto open = Shot("open.png"), ask = Shot("ask.png"), imported = Shot("imported.png"), preview = Shot("preview.png"),
         closed = Shot("closed.png");
    ASSERT_TRUE(open && ask && imported && preview && closed);
    EXPECT_TRUE(Near(open->GetPixel(150, 49), 0x2D, 0x31, 0x42));       // the bar
    EXPECT_TRUE(Near(open->GetPixel(700, 150), 0xFF, 0xE8, 0xD6));      // a.png, chosen
    EXPECT_TRUE(Near(open->GetPixel(700, 238), 0xFF, 0xFF, 0xFF));      // b.png
    EXPECT_TRUE(Near(open->GetPixel(700, 326), 0xF4, 0xF5, 0xF7));      // no third row yet
    EXPECT_TRUE(ask->GetPixel(360, 300).R8() < 110);                    // the question's backdrop
    EXPECT_TRUE(Near(imported->GetPixel(700, 326), 0xFF, 0xFF, 0xFF));  // the new row
    EXPECT_TRUE(Near(imported->GetPixel(144, 1124), 0xF4, 0xF5, 0xF7)); // no preview yet
    // Held for more than 0.6 s: the green picture fills the preview box,
    // and the held row shows pressed.
    EXPECT_TRUE(Near(preview->GetPixel(144, 1124), 0, 204, 51, 24));
    EXPECT_TRUE(Near(preview->GetPixel(700, 326), 0xFF, 0xE8, 0xD6));
    // The picker has gone.
    EXPECT_FALSE(Near(closed->GetPixel(700, 150), 0xFF, 0xE8, 0xD6, 4));
    EXPECT_FALSE(Near(closed->GetPixel(144, 1124), 0, 204, 51, 24));
}

// The character picker in the real program: a sheet is chosen from the list,
// a tap by the picture's right edge chooses a cell of the last column, a
// bracketed file is not offered, and in delete mode the empty entry can be
// neither marked nor chosen.
class CharPickerScript : public ::testing::Test {
public:
    void SetUp() override {
        folder = tmp.path() + "/sdcard/Quillora/游戏/image/character/";
        fs::create_directories(folder);
        ASSERT_TRUE(eng::Image(96, 128, {0.15f, 0.35f, 0.8f, 1}).SavePNG(folder + "勇者.png"));
        ASSERT_TRUE(eng::Image(96, 128, {1, 0, 0, 1}).SavePNG(folder + "[坏].png"));
        setenv("QUILLORA_OPEN_PICKER", ("char:" + folder).c_str(), 1);
    }
    void TearDown() override { unsetenv("QUILLORA_OPEN_PICKER"); }
    std::optional<eng::Image> Shot(const std::string& name) const { return eng::Image::Load(tmp / name); }

    qtest::TempDir tmp;
    std::string folder, err;
};

TEST_F(CharPickerScript, ChoosesASheetAndACellByItsRightEdge) {
    // The card is at (120, 114); the sheet shows at twice its size, cells of
    // 48 x 64. The list starts at y 690 with rows of 88: 无, 勇者.png.
    std::string script =
        "40 screenshot @/open.png\n"
        "50 tap 360 822\n"    // 勇者.png
        "60 tap 311 214\n"    // x 191 of 192, second row: cell 7
        "70 screenshot @/cell.png\n"
        "80 tap 591 49\n"     // delete mode
        "90 tap 360 734\n"    // the empty entry: refused
        "94 screenshot @/refused.png\n"
        "100 tap 48 49\n"     // back leaves delete mode
        "110 tap 671 49\n"    // confirm
        "150 quit\n";
    ASSERT_EQ(qtest::RunScripted(QUILLORA_BINARY, tmp, script, &err), 0) << err;
    EXPECT_NE(err.find("picker result: 勇者.png 7"), std::string::npos) << err;
    EXPECT_TRUE(fs::exists(folder + "勇者.png"));

    auto open = Shot("open.png"), cell = Shot("cell.png"), refused = Shot("refused.png");
    ASSERT_TRUE(open && cell && refused);
    // Opened on the empty entry: a blank card, 无 chosen, no third row.
    EXPECT_TRUE(Near(open->GetPixel(200, 200), 0xFF, 0xFF, 0xFF));
    EXPECT_TRUE(Near(open->GetPixel(700, 734), 0xFF, 0xE8, 0xD6));
    EXPECT_TRUE(Near(open->GetPixel(700, 822), 0xFF, 0xFF, 0xFF));
    EXPECT_TRUE(Near(open->GetPixel(700, 910), 0xF4, 0xF5, 0xF7));
    // The sheet fills 192 x 256 of the card; the orange box frames cell 7.
    EXPECT_TRUE(Near(cell->GetPixel(140, 130), 38, 89, 204, 24));
    EXPECT_TRUE(Near(cell->GetPixel(300, 360), 38, 89, 204, 24));
    EXPECT_TRUE(Near(cell->GetPixel(330, 200), 0xFF, 0xFF, 0xFF));
    EXPECT_TRUE(Near(cell->GetPixel(265, 210), 0xFF, 0x8A, 0x3D, 30));
    EXPECT_TRUE(Near(cell->GetPixel(290, 240), 0xFF, 0x8A, 0x3D, 30));
    EXPECT_FALSE(Near(cell->GetPixel(217, 210), 0xFF, 0x8A, 0x3D, 30));
    EXPECT_TRUE(Near(cell->GetPixel(700, 822), 0xFF, 0xE8, 0xD6));
    // Refused: the sheet stays chosen and shown, and the toast says why.
    EXPECT_TRUE(Near(refused->GetPixel(700, 822), 0xFF, 0xE8, 0xD6));
    EXPECT_TRUE(Near(refused->GetPixel(140, 130), 38, 89, 204, 24));
    EXPECT_LT(refused->GetPixel(100, 1058).R8(), 90);  // the toast's pill
    EXPECT_TRUE(Near(open->GetPixel(100, 1058), 0xF4, 0xF5, 0xF7));
    // Delete mode hides the trash button and fades the import button.
    auto glyph = [](const eng::Image& img) {
        int n = 0;
        for (int y = 13; y < 85; ++y)
            for (int x = 555; x < 627; ++x) n += !Near(img.GetPixel(x, y), 0x2D, 0x31, 0x42, 40);
        return n;
    };
    EXPECT_GT(glyph(*cell), 60);
    EXPECT_EQ(glyph(*refused), 0);
    EXPECT_FALSE(Near(refused->GetPixel(470, 1208), 0xFF, 0x8A, 0x3D));
    EXPECT_TRUE(Near(cell->GetPixel(470, 1208), 0xFF, 0x8A, 0x3D));
}

// The icon picker in the real program: the project's icon sheet at 1.5 times
// the screen's width, the box on the requested icon, a drag bringing the
// right part of the sheet in, and a tap by the screen's right edge.
TEST(IconPickerScript, ChoosesAnIconOfTheSheetsLastColumnAfterADrag) {
    qtest::TempDir tmp;
    std::string project = tmp.path() + "/sdcard/Quillora/游戏";
    fs::create_directories(project + "/image/system");
    // 16 x 8 icons of 32 pixels, a checker of green and yellow.
    eng::Image sheet(512, 256, {0, 0, 0, 1});
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 512; ++x)
            sheet.SetPixel(x, y, (x / 32 + y / 32) % 2 ? eng::Color{0.9f, 0.78f, 0.24f, 1} : eng::Color{0.16f, 0.63f, 0.35f, 1});
    ASSERT_TRUE(sheet.SavePNG(project + "/image/system/IconSet.png"));
    setenv("QUILLORA_OPEN_PICKER", ("icon:18@" + project).c_str(), 1);
    // Icons show 67.5 wide from y 98.
    std::string script =
        "40 screenshot @/open.png\n"
        "50 drag 600 400 200 400 8\n"  // the sheet moves 360 to the left, no more
        "70 tap 715 300\n"             // the last column, third row: icon 47
        "80 screenshot @/moved.png\n"
        "90 tap 671 49\n"
        "120 quit\n";
    std::string err;
    int rc = qtest::RunScripted(QUILLORA_BINARY, tmp, script, &err);
    unsetenv("QUILLORA_OPEN_PICKER");
    ASSERT_EQ(rc, 0) << err;
    EXPECT_NE(err.find("picker result: 47"), std::string::npos) << err;
    auto open = eng::Image::Load(tmp / "open.png"), moved = eng::Image::Load(tmp / "moved.png");
    ASSERT_TRUE(open && moved);
    // The box frames icon 18 (x 135 to 202, y 165 to 233).
    EXPECT_TRUE(Near(open->GetPixel(137, 200), 0xFF, 0x8A, 0x3D, 40));
    EXPECT_FALSE(Near(open->GetPixel(100, 200), 0xFF, 0x8A, 0x3D, 40));
    EXPECT_TRUE(Near(open->GetPixel(30, 130), 41, 161, 89, 16));   // icon 0, green
    EXPECT_TRUE(Near(open->GetPixel(100, 130), 230, 199, 61, 16)); // icon 1, yellow
    EXPECT_TRUE(Near(open->GetPixel(360, 700), 0xFF, 0xFF, 0xFF));  // below the sheet
    // Moved by 360: x 0 shows the middle of icon 5 (yellow, row 0); the box
    // frames icon 47 at the right edge.
    EXPECT_TRUE(Near(moved->GetPixel(10, 130), 230, 199, 61, 16));
    EXPECT_TRUE(Near(moved->GetPixel(655, 270), 0xFF, 0x8A, 0x3D, 40));
    EXPECT_FALSE(Near(moved->GetPixel(655, 200), 0xFF, 0x8A, 0x3D, 40));
}

}  // namespace
