// The system settings panel and its rows as the preview tool draws them,
// checked by probes where a person looks: the bar with its title, the
// captions over the name field and the hero combo, the data version, the
// shortcut buttons, the package and version buttons, the publish button
// with its drop button; a file row with its title and file; a menu switch
// off and on.
#include <gtest/gtest.h>

#include <string>

#include "engine/image.h"
#include "support/pixel_probes.h"

namespace {

using qtest::Inked;
using qtest::Near;
using qtest::kBar, qtest::kPage, qtest::kWhite, qtest::kOrange;

class SystemPreview : public qtest::PreviewTest {
public:
    std::optional<eng::Image> Render(const std::string& item, const std::string& args = "") {
        return PreviewTest::Render(item, args, item + std::to_string(++n_) + ".png");
    }
    int n_ = 0;
};

TEST_F(SystemPreview, ThePanelShowsEveryFieldUnderItsCaption) {
    auto img = Render("SystemPanel",
                      "'text:top.title=系统' 'text:tittleName=测试游戏' 'text:dataver=数据版本:1.3' "
                      "'text:tribtn=隐藏' 'text:quabtn=武器' 'text:packagename=com.game.app' 'text:version=1.0'");
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 720);
    ASSERT_EQ(img->height, 1280);
    EXPECT_TRUE(Near(img->GetPixel(360, 10), kBar));
    EXPECT_GT(Inked(*img, 300, 25, 420, 75, kBar), 100);     // the title
    EXPECT_GT(Inked(*img, 24, 110, 140, 138, kPage), 40);    // 游戏名称
    EXPECT_TRUE(Near(img->GetPixel(460, 174), kWhite));      // the name field
    EXPECT_GT(Inked(*img, 40, 150, 200, 200, kWhite), 60);   // its text
    EXPECT_GT(Inked(*img, 24, 222, 140, 250, kPage), 40);    // 初始角色
    EXPECT_TRUE(Near(img->GetPixel(200, 286), kWhite));      // the hero combo
    EXPECT_GT(Inked(*img, 428, 250, 696, 322, kPage), 60);   // the data version
    EXPECT_GT(Inked(*img, 24, 886, 140, 914, kPage), 40);    // 快捷按钮
    EXPECT_GT(Inked(*img, 24, 914, 264, 986, kPage), 300);   // the first shortcut
    EXPECT_GT(Inked(*img, 288, 914, 528, 986, kPage), 300);  // the second
    EXPECT_GT(Inked(*img, 24, 998, 200, 1026, kPage), 40);   // 包名与版本号
    EXPECT_TRUE(Near(img->GetPixel(30, 1062), kOrange, 30)); // package name button
    EXPECT_GT(Inked(*img, 40, 1040, 260, 1084, kOrange), 60);
    EXPECT_TRUE(Near(img->GetPixel(306, 1062), kOrange, 30));  // version button
    EXPECT_TRUE(Near(img->GetPixel(30, 1176), kOrange, 30));   // 发布
    EXPECT_GT(Inked(*img, 60, 1150, 230, 1200, kOrange), 60);
    EXPECT_TRUE(Near(img->GetPixel(280, 1176), kOrange, 30));  // its drop button
    EXPECT_GT(Inked(*img, 290, 1154, 334, 1198, kOrange), 40);
    // The switch strip is white; the drop list is not shown until asked for.
    EXPECT_TRUE(Near(img->GetPixel(10, 830), kWhite));
    EXPECT_TRUE(Near(img->GetPixel(360, 1270), kPage));
}

TEST_F(SystemPreview, AFileRowShowsItsTitleAndFile) {
    auto img = Render("SystemItem", "'text:title=标题画面' 'text:content=title.png'");
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 720);
    EXPECT_GT(Inked(*img, 24, 20, 200, 68, kWhite), 60);
    EXPECT_GT(Inked(*img, 344, 20, 520, 68, kWhite), 60);
    EXPECT_TRUE(Near(img->GetPixel(600, 44), kWhite));
}

TEST_F(SystemPreview, AMenuSwitchShowsItsCheckOnlyWhenOn) {
    auto off = Render("SyCheckBtn", "'text:title=物品'");
    auto on = Render("SyCheckBtn", "button=1 'text:title=物品'");
    ASSERT_TRUE(off && on);
    ASSERT_EQ(off->width, 112);
    EXPECT_GT(Inked(*off, 44, 16, 112, 56, kWhite), 40);  // the label
    // The box is empty when off and holds the orange check when on.
    EXPECT_TRUE(Near(off->GetPixel(22, 36), kWhite));
    EXPECT_FALSE(Near(on->GetPixel(22, 36), kWhite));
}

}  // namespace
