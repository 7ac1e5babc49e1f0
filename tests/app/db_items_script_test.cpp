// The weapon section in the real program, driven by a script on a project
// made from the new-project template and reached as a user does: the project
// list, the first map, the map editor's settings button (the tileset
// section), the section list of the top bar, the weapons. A weapon is added,
// named 铁剑 and given attack 12; leaving the section writes it into
// weapons.json and comes back to the map editor.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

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

int Inked(const eng::Image& img, int x0, int y0, int x1, int y1, int r, int g, int b) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += !Near(img.GetPixel(x, y), r, g, b, 40);
    return n;
}

class DbItemsScript : public ::testing::Test {
public:
    void SetUp() override {
        project = tmp.path() + "/sdcard/Quillora/勇者";
        fs::create_directories(project);
        fs::copy(std::string(QUILLORA_SOURCE_ROOT) + "/assets/NewProject", project, fs::copy_options::recursive);
        ASSERT_TRUE(eng::files::WriteFileAtomic(
            tmp.path() + "/projectlist",
            "{\"list\":[{\"Name\":\"勇者\",\"Path\":\"" + project + "\",\"Create\":\"1766750400\",\"Timer\":0}]}"));
    }
    int Run(const std::string& script) { return qtest::RunScripted(QUILLORA_BINARY, tmp, script, &err); }
    std::optional<eng::Image> Shot(const std::string& name) const { return eng::Image::Load(tmp / name); }
    nlohmann::ordered_json Weapons() const {
        auto text = eng::files::ReadFile(project + "/data/weapons.json");
        EXPECT_TRUE(text);
        return nlohmann::ordered_json::parse(text.value_or("{}"), nullptr, false);
    }

    qtest::TempDir tmp;
    std::string project, err;
};

TEST_F(DbItemsScript, AWeaponAddedFromTheMapEditorIsInTheWeaponFile) {
    const nlohmann::ordered_json before = Weapons();
    ASSERT_EQ(before["weapons"].size(), 1u);

    const std::string script =
        "20 tap 360 142\n"      // the project
        "45 tap 300 142\n"      // its first map
        "75 tap 572 690\n"      // settings: the tileset section
        "105 tap 672 49\n"      // the section list
        "115 screenshot @/sections.png\n"
        "120 tap 360 670\n"     // 武器
        "150 screenshot @/weapons.png\n"
        "155 tap 596 142\n"     // 新增
        "165 tap 240 230\n"     // the new row
        "175 tap 264 354\n"     // the name
        "185 text 铁剑\n"
        "190 tap 546 994\n"     // the attack bonus: its number keyboard
        "200 key backspace\n"
        "202 text 12\n"
        "206 tap 600 1260\n"    // elsewhere: the number is taken
        "215 screenshot @/typed.png\n"
        "220 tap 48 49\n"       // back
        "250 screenshot @/back.png\n"
        "255 quit\n";
    ASSERT_EQ(Run(script), 0) << err;

    const nlohmann::ordered_json after = Weapons();
    ASSERT_EQ(after["weapons"].size(), 2u) << after.dump();
    const auto& w = after["weapons"][1];
    EXPECT_EQ(w["id"], 1);
    EXPECT_EQ(w["name"], "铁剑");
    ASSERT_EQ(w["parm"].size(), 5u);
    EXPECT_EQ(w["parm"][1], 12);
    // The weapon that was there is as it was.
    EXPECT_EQ(after["weapons"][0], before["weapons"][0]);

    // The section list over the tileset section: white rows with titles.
    auto sections = Shot("sections.png");
    ASSERT_TRUE(sections);
    EXPECT_TRUE(Near(sections->GetPixel(360, 10), 0x2D, 0x31, 0x42));
    EXPECT_TRUE(Near(sections->GetPixel(600, 670), 0xFF, 0xFF, 0xFF));
    EXPECT_TRUE(Near(sections->GetPixel(600, 494), 0xFF, 0xE8, 0xD6));  // 图块, the section shown
    EXPECT_GT(Inked(*sections, 24, 650, 90, 690, 0xFF, 0xFF, 0xFF), 60);  // 武器
    EXPECT_GT(Inked(*sections, 24, 914, 90, 954, 0xFF, 0xFF, 0xFF), 60);  // 动画

    // The weapon section: its title, the new row selected, the typed bonus.
    auto typed = Shot("typed.png");
    ASSERT_TRUE(typed);
    EXPECT_GT(Inked(*typed, 300, 25, 420, 75, 0x2D, 0x31, 0x42), 100);     // 武器
    EXPECT_TRUE(Near(typed->GetPixel(400, 200), 0xFF, 0xE8, 0xD6));          // row 02 marked
    EXPECT_TRUE(Near(typed->GetPixel(400, 120), 0xFF, 0xFF, 0xFF));          // row 01 not
    EXPECT_GT(Inked(*typed, 520, 970, 580, 1020, 0xFF, 0xFF, 0xFF), 40);   // 12
    EXPECT_TRUE(Near(typed->GetPixel(520, 142), 0x3D, 0xBE, 0x7A));          // 新增
    EXPECT_TRUE(Near(typed->GetPixel(520, 230), 0xE5, 0x48, 0x4D));          // 删除末项

    // Back in the map editor: its dark tool bar.
    auto back = Shot("back.png");
    ASSERT_TRUE(back);
    EXPECT_LT(back->GetPixel(10, 690).R8(), 0x60);
}

}  // namespace
