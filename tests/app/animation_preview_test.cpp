// The animation section's panels as the preview tool draws them: the list
// with its buttons, the name and the stage; the settings' captions over
// their fields; the frame editor's stage under the bar and, on its
// properties page, the captions, fields and selection buttons.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/image.h"
#include "support/harness.h"
#include "support/preview_run.h"

namespace {

using qtest::Inked;
using qtest::kBar;
using qtest::kGreen;
using qtest::kOrange;
using qtest::kPage;
using qtest::kWhite;
using qtest::Near;

constexpr qtest::Rgb kRed{0xE5, 0x48, 0x4D};

class AnimationPreview : public qtest::PreviewTest {
public:
    std::optional<eng::Image> Render(const std::string& item, const std::string& args = "") {
        return PreviewTest::Render(item, args, item + std::to_string(++n_) + ".png");
    }
    int n_ = 0;
};

TEST_F(AnimationPreview, TheListShowsItsButtonsTheNameAndTheStage) {
    auto img = Render("AnimaPanel", "text:top.title=动画");
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 720);
    ASSERT_EQ(img->height, 1280);
    EXPECT_TRUE(Near(img->GetPixel(360, 10), kBar));
    EXPECT_GT(Inked(*img, 300, 25, 420, 75, kBar), 100);  // the title
    EXPECT_TRUE(Near(img->GetPixel(510, 120), kGreen));
    EXPECT_GT(Inked(*img, 540, 125, 650, 160, kGreen), 60);  // 新增
    EXPECT_TRUE(Near(img->GetPixel(510, 208), kRed));
    EXPECT_GT(Inked(*img, 24, 452, 80, 492, kPage), 40);  // 名称
    EXPECT_TRUE(Near(img->GetPixel(300, 476), kWhite));   // the name field
    EXPECT_TRUE(Near(img->GetPixel(360, 840), kBar));     // the stage
    EXPECT_TRUE(Near(img->GetPixel(30, 840), kPage));
    EXPECT_TRUE(Near(img->GetPixel(40, 1190), kOrange));
    EXPECT_GT(Inked(*img, 90, 1195, 160, 1235, kOrange), 40);  // 播放
    EXPECT_GT(Inked(*img, 560, 1195, 630, 1235, kOrange), 40); // 编辑
}

TEST_F(AnimationPreview, TheSettingsHaveACaptionOverEveryField) {
    auto img = Render("AniSetPanel", "text:top.title=动画设置");
    ASSERT_TRUE(img);
    EXPECT_TRUE(Near(img->GetPixel(360, 10), kBar));
    for (int y : {114, 246, 378, 510, 642}) EXPECT_GT(Inked(*img, 24, y, 80, y + 40, kPage), 30) << y;
    for (int y : {200, 332, 728}) EXPECT_TRUE(Near(img->GetPixel(230, y), kWhite)) << y;
    EXPECT_GT(Inked(*img, 140, 580, 210, 615, kWhite), 20);  // the frame count
}

TEST_F(AnimationPreview, TheFrameEditorShowsTheStageAndItsPropertiesPage) {
    auto palette = Render("EditAniPanel");
    ASSERT_TRUE(palette);
    EXPECT_GT(Inked(*palette, 476, 13, 708, 85, kBar), 150);  // play, settings, done
    EXPECT_TRUE(Near(palette->GetPixel(360, 550), kBar));     // the stage
    EXPECT_TRUE(Near(palette->GetPixel(360, 140), kPage));    // the frame strip
    // The palette stands on the stage's dark ground, so light effect sheets show.
    EXPECT_TRUE(Near(palette->GetPixel(360, 1000), kBar));
    EXPECT_TRUE(Near(palette->GetPixel(30, 1260), kBar));
    EXPECT_EQ(Inked(*palette, 24, 948, 90, 988, kBar), 0) << "no property captions over the palette";
    // Its scroll buttons are white cards with dark chevrons.
    for (int x : {600, 676}) {
        EXPECT_TRUE(Near(palette->GetPixel(x - 26, 1184), kWhite)) << x;
        EXPECT_GT(qtest::Inked(*palette, x - 20, 1164, x + 20, 1204), 20) << x;
    }

    auto props = Render("EditAniPanel", "c1=2");
    ASSERT_TRUE(props);
    for (int y : {948, 1020, 1092, 1164}) EXPECT_GT(Inked(*props, 24, y, 80, y + 40, kPage), 30) << y;
    for (int y : {1044, 1116, 1188}) EXPECT_TRUE(Near(props->GetPixel(200, y), kWhite)) << y;
    EXPECT_TRUE(Near(props->GetPixel(520, 1044), kWhite));  // the second column
    EXPECT_GT(Inked(*props, 580, 1160, 620, 1200, kPage), 20);  // up
    EXPECT_GT(Inked(*props, 656, 1160, 696, 1200, kPage), 20);  // down
    // The trash is a red button and the return a dark one, both with white glyphs.
    EXPECT_TRUE(Near(props->GetPixel(410, 1160), kRed));
    EXPECT_GT(qtest::Lit(*props, 416, 1160, 464, 1208), 80) << "the trash glyph";
    EXPECT_TRUE(Near(props->GetPixel(486, 1160), kBar, 30));
    EXPECT_GT(qtest::Lit(*props, 492, 1160, 540, 1208), 60) << "the return glyph";
}

TEST_F(AnimationPreview, TheStagesCoordinateLabelIsWhiteOnTheDarkStage) {
    auto img = Render("EditAniPanel", "text:contain.text=-120,66");
    ASSERT_TRUE(img);
    EXPECT_TRUE(Near(img->GetPixel(200, 214), kBar));
    EXPECT_GT(qtest::Lit(*img, 16, 196, 110, 234), 60);
}

TEST_F(AnimationPreview, AListRowIsWhiteAndTheShownOneIsMarked) {
    auto plain = Render("AniItem", "text:title=01:斩击");
    auto shown = Render("AniItem", "button=3 text:title=01:斩击");
    ASSERT_TRUE(plain && shown);
    EXPECT_TRUE(Near(plain->GetPixel(400, 40), kWhite));
    EXPECT_TRUE(Near(shown->GetPixel(400, 40), qtest::kPressed));
    EXPECT_GT(qtest::Inked(*shown, 24, 20, 130, 68), 60) << "its title";
}

}  // namespace
