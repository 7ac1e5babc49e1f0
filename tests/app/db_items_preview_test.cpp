// The item sections' panels and the drop pop-up as the preview tool draws
// them, checked by probes where a person looks: the bar with its title, the
// list's buttons at the right, the captions over their fields, the icon
// card, the two columns of numbers, the pop-up's kind rows and its button;
// and the section list opened over a panel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/image.h"
#include "support/harness.h"
#include "support/preview_run.h"

namespace {

struct Rgb {
    int r, g, b;
};

bool Near(eng::Color p, Rgb c, int tol = 12) {
    return std::abs(p.R8() - c.r) <= tol && std::abs(p.G8() - c.g) <= tol && std::abs(p.B8() - c.b) <= tol;
}

constexpr Rgb kBar{0x2D, 0x31, 0x42}, kPage{0xF4, 0xF5, 0xF7}, kWhite{0xFF, 0xFF, 0xFF}, kGreen{0x3D, 0xBE, 0x7A},
    kRed{0xE5, 0x48, 0x4D}, kOrange{0xFF, 0x8A, 0x3D}, kBorder{0xD0, 0xD5, 0xDD};

class DbItemsPreview : public ::testing::Test {
public:
    std::optional<eng::Image> Render(const std::string& item, const std::string& args = "") {
        std::string out = tmp_ / (item + std::to_string(++n_) + ".png");
        if (!qtest::RunPreview(tmp_, "EventEditor", item, args, out)) return std::nullopt;
        return eng::Image::Load(out);
    }
    // Pixels in the box that differ from the colour c.
    static int Inked(const eng::Image& img, int x0, int y0, int x1, int y1, Rgb c) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += !Near(img.GetPixel(x, y), c, 40);
        return n;
    }
    // What every item section shares: the bar, add and remove at the right
    // of the list, the name field under its caption.
    static void Head(const eng::Image& img) {
        ASSERT_EQ(img.width, 720);
        ASSERT_EQ(img.height, 1280);
        EXPECT_TRUE(Near(img.GetPixel(360, 10), kBar));
        EXPECT_GT(Inked(img, 300, 25, 420, 75, kBar), 100);  // the title
        EXPECT_GT(Inked(img, 13, 13, 85, 85, kBar), 60);     // back
        EXPECT_GT(Inked(img, 636, 13, 708, 85, kBar), 60);   // the section list's button
        EXPECT_TRUE(Near(img.GetPixel(510, 120), kGreen));
        EXPECT_GT(Inked(img, 540, 125, 650, 160, kGreen), 60);  // 新增
        EXPECT_TRUE(Near(img.GetPixel(510, 208), kRed));
        EXPECT_GT(Inked(img, 530, 213, 660, 248, kRed), 60);  // 删除末项
    }
    qtest::TempDir tmp_;
    int n_ = 0;
};

TEST_F(DbItemsPreview, TheWeaponPanelHasTwoColumnsOfChoicesAndBonuses) {
    auto img = Render("WeaponPanel", "'text:top.title=武器'");
    ASSERT_TRUE(img);
    Head(*img);
    EXPECT_GT(Inked(*img, 24, 290, 84, 318, kPage), 40);     // 名称
    EXPECT_TRUE(Near(img->GetPixel(200, 354), kWhite));      // the name field
    EXPECT_TRUE(Near(img->GetPixel(200, 520), kWhite));      // the description
    EXPECT_TRUE(Near(img->GetPixel(608, 406), kWhite));      // the icon card
    EXPECT_GT(Inked(*img, 520, 290, 580, 318, kPage), 40);   // 图标
    // Captions and fields in two columns; the combo's entry is written.
    EXPECT_GT(Inked(*img, 24, 618, 140, 646, kPage), 60);    // 攻击角度
    EXPECT_GT(Inked(*img, 396, 618, 512, 646, kPage), 60);   // 攻击人数
    EXPECT_GT(Inked(*img, 36, 660, 140, 704, kWhite), 60);   // 正前方
    EXPECT_TRUE(Near(img->GetPixel(25, 700), kBorder, 30));
    EXPECT_GT(Inked(*img, 24, 1138, 140, 1166, kPage), 60);  // 幸运加成
    EXPECT_TRUE(Near(img->GetPixel(100, 1202), kWhite));     // its slider
    EXPECT_GT(Inked(*img, 140, 1180, 210, 1225, kWhite), 30);  // 0
    EXPECT_TRUE(Near(img->GetPixel(360, 1270), kPage));      // nothing runs off the page
}

TEST_F(DbItemsPreview, TheGoodsPanelHasItsRestoreRaiseSoundAndUseUpFields) {
    auto img = Render("GoodsPanel", "'text:top.title=物品'");
    ASSERT_TRUE(img);
    Head(*img);
    EXPECT_TRUE(Near(img->GetPixel(200, 442), kWhite));      // the name field
    EXPECT_TRUE(Near(img->GetPixel(608, 494), kWhite));      // the icon card
    EXPECT_GT(Inked(*img, 24, 706, 300, 734, kPage), 100);   // 使用时调用的公共事件
    EXPECT_GT(Inked(*img, 24, 914, 300, 942, kPage), 100);   // 永久提升的属性与提升量
    EXPECT_GT(Inked(*img, 36, 956, 100, 1000, kWhite), 40);  // 无
    EXPECT_TRUE(Near(img->GetPixel(200, 1082), kWhite));     // the sound button
    EXPECT_GT(Inked(*img, 516, 1060, 660, 1110, kPage), 60);  // 使用后消耗
    EXPECT_TRUE(Near(img->GetPixel(461, 1082), kBorder, 30)); // its box
}

TEST_F(DbItemsPreview, TheArmorPanelHasThePartAndTheBonuses) {
    auto img = Render("ArmorPanel", "'text:top.title=防具'");
    ASSERT_TRUE(img);
    Head(*img);
    EXPECT_GT(Inked(*img, 24, 706, 140, 734, kPage), 60);    // 装备部位
    EXPECT_TRUE(Near(img->GetPixel(200, 770), kWhite));      // its combo
    EXPECT_GT(Inked(*img, 396, 706, 460, 734, kPage), 30);   // 价格
    EXPECT_GT(Inked(*img, 24, 1018, 140, 1046, kPage), 60);  // 幸运加成
    EXPECT_TRUE(Near(img->GetPixel(100, 1082), kWhite));
}

TEST_F(DbItemsPreview, TheEnemyPanelHasRewardsDropsAndStats) {
    auto img = Render("EnemyPanel", "'text:top.title=敌人' 'text:drop1.title=药水1/10'");
    ASSERT_TRUE(img);
    Head(*img);
    EXPECT_GT(Inked(*img, 24, 402, 190, 430, kPage), 80);    // 攻击所用武器
    EXPECT_TRUE(Near(img->GetPixel(200, 466), kWhite));      // its combo
    EXPECT_TRUE(Near(img->GetPixel(600, 466), kPage));       // no second combo beside it
    EXPECT_GT(Inked(*img, 396, 514, 580, 542, kPage), 80);   // 击败后获得经验
    EXPECT_GT(Inked(*img, 36, 664, 200, 716, kWhite), 80);   // 药水1/10
    EXPECT_TRUE(Near(img->GetPixel(360, 853), Rgb{0xE1, 0xE4, 0xE8}, 8));  // the divider
    EXPECT_GT(Inked(*img, 24, 862, 90, 902, kPage), 40);     // 属性
    EXPECT_TRUE(Near(img->GetPixel(100, 1198), kWhite));     // 幸运's slider
}

TEST_F(DbItemsPreview, TheDropPopUpHasFourKindRowsTheChanceAndConfirm) {
    auto img = Render("DropStuffPop");
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 720);
    ASSERT_EQ(img->height, 600);
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        const int y = 24 + row * 88;
        EXPECT_GT(Inked(*img, 24, y + 20, 72, y + 68, kWhite), 40);   // the radio mark
        EXPECT_GT(Inked(*img, 88, y + 24, 160, y + 64, kWhite), 60);  // 无 / 物品 / 武器 / 防具
        EXPECT_TRUE(Near(img->GetPixel(397, y + 44), kBorder, 30));  // the record combo's edge
    }
    EXPECT_GT(Inked(*img, 24, 400, 200, 456, kWhite), 100);  // 掉落概率 1/
    EXPECT_TRUE(Near(img->GetPixel(270, 520), kOrange));
    EXPECT_GT(Inked(*img, 320, 510, 400, 555, kOrange), 60);  // 确定
}

TEST_F(DbItemsPreview, TheSectionListOpensOverThePanelWithTheTenSections) {
    auto img = Render("WeaponPanel", "top.c1=1 'text:top.title=武器'");
    ASSERT_TRUE(img);
    for (int row = 0; row < 10; ++row) {
        SCOPED_TRACE(row);
        const int y = 98 + row * 88;
        EXPECT_TRUE(Near(img->GetPixel(600, y + 44), kWhite));
        EXPECT_GT(Inked(*img, 24, y + 24, 140, y + 64, kWhite), 60);
        EXPECT_TRUE(Near(img->GetPixel(360, y + 87), Rgb{0xE1, 0xE4, 0xE8}, 8));
    }
    // The page under the list is darkened by the mask.
    const eng::Color below = img->GetPixel(360, 1260);
    EXPECT_LT(below.R8(), 0xD0);
}

}  // namespace
