// The settings list of the real program, opened from the home screen's "…"
// button by a script: its rows as drawn, the backup switch written to the
// stored settings, and the update check without a site.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/files.h"
#include "engine/image.h"
#include "support/harness.h"
#include "support/scripted_run.h"

namespace {

bool Near(eng::Color c, int r, int g, int b, int tol = 12) {
    return std::abs(c.R8() - r) <= tol && std::abs(c.G8() - g) <= tol && std::abs(c.B8() - b) <= tol;
}
int Inked(const eng::Image& img, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += img.GetPixel(x, y).R8() < 120;
    return n;
}

TEST(SettingsScript, TheRowsAreDrawnAndTheBackupSwitchIsStored) {
    qtest::TempDir home;
    std::string err;
    const std::string script =
        "20 tap 672 49\n"  // the home screen's "…"
        "40 screenshot @/settings.png\n"
        "41 tap 630 786\n"  // the backup switch
        "50 screenshot @/off.png\n"
        "51 tap 360 346\n"  // 检查更新
        "56 screenshot @/check.png\n";
    ASSERT_EQ(qtest::RunScripted(QUILLORA_BINARY, home, script, &err), 0) << err;
    auto img = eng::Image::Load(home / "settings.png");
    auto off = eng::Image::Load(home / "off.png");
    auto check = eng::Image::Load(home / "check.png");
    ASSERT_TRUE(img && off && check) << err;
    EXPECT_TRUE(Near(img->GetPixel(200, 20), 0x2D, 0x31, 0x42));  // the bar, its title in white
    int title = 0;
    for (int y = 25; y < 73; ++y)
        for (int x = 300; x < 420; ++x) title += img->GetPixel(x, y).R8() > 200;
    EXPECT_GT(title, 100);
    EXPECT_GT(Inked(*img, 24, 122, 300, 166), 60);  // the program's name
    // Rows in white with their texts and arrows; the separators in the page's grey.
    for (int y : {346, 434, 522, 610, 874, 1050, 1138, 1226}) {
        EXPECT_TRUE(Near(img->GetPixel(400, y), 0xFF, 0xFF, 0xFF)) << y;
        EXPECT_GT(Inked(*img, 24, y - 20, 240, y + 20), 40) << y;
        EXPECT_GT(Inked(*img, 650, y - 20, 694, y + 20), 20) << y;
    }
    for (int y : {698, 962}) EXPECT_TRUE(Near(img->GetPixel(400, y), 0xF4, 0xF5, 0xF7)) << y;
    EXPECT_TRUE(Near(img->GetPixel(360, 389), 0xE1, 0xE4, 0xE8, 10));  // a divider
    // The switch is on (orange) by default, off after the tap, and stored.
    EXPECT_TRUE(Near(img->GetPixel(602, 786), 0xFF, 0x8A, 0x3D, 30));
    EXPECT_FALSE(Near(off->GetPixel(602, 786), 0xFF, 0x8A, 0x3D, 30));
    std::string prefs = eng::files::ReadFile(home / "prefs.json").value_or("");
    EXPECT_NE(prefs.find("\"Backup\":0"), std::string::npos) << prefs;
    // Without a site the check answers at once with a toast.
    EXPECT_GT(Inked(*check, 100, 1000, 620, 1120), 0);
    EXPECT_NE(err.find("no site set: no update check"), std::string::npos);
}

}  // namespace
