#include <gtest/gtest.h>

#include "ui_test.h"

namespace {

using uitest::Near;
using uitest::UiTest;
using Golden = UiTest;

TEST_F(Golden, FixtureItemPixels) {
    ASSERT_TRUE(AddFixture());
    auto* g = ui::Packages::CreateObject("Fixture", "Golden");
    ASSERT_NE(g, nullptr);
    g->SetXY(100, 100);
    root()->AddChild(g);
    Step(1);
    Dump("golden_fixture");
    eng::Image f = Frame();
    EXPECT_TRUE(Near(f.GetPixel(50, 50), 0, 0, 0));          // outside: the clear colour
    EXPECT_TRUE(Near(f.GetPixel(100, 100), 255, 255, 255));  // 2-pixel outline
    EXPECT_TRUE(Near(f.GetPixel(101, 150), 255, 255, 255));
    EXPECT_TRUE(Near(f.GetPixel(219, 179), 255, 255, 255));
    EXPECT_TRUE(Near(f.GetPixel(103, 103), 0x33, 0x66, 0x99));  // fill
    // Nine-slice 48x24 from a 24x24 sprite with 4-pixel magenta borders.
    EXPECT_TRUE(Near(f.GetPixel(111, 111), 255, 0, 255));
    EXPECT_TRUE(Near(f.GetPixel(134, 111), 255, 0, 255));  // top edge, stretched
    EXPECT_TRUE(Near(f.GetPixel(157, 122), 255, 0, 255));  // right edge
    EXPECT_TRUE(Near(f.GetPixel(134, 122), 255, 255, 0));  // centre
    EXPECT_TRUE(Near(f.GetPixel(114, 114), 255, 255, 0));  // just inside the corner
    // Tint multiplies; a hidden image draws nothing.
    EXPECT_TRUE(Near(f.GetPixel(178, 118), 128, 0, 0));
    EXPECT_TRUE(Near(f.GetPixel(198, 118), 0x33, 0x66, 0x99));
    // The caption is drawn in yellow somewhere in its box, and only there.
    int yellow = 0;
    for (int y = 144; y < 174; ++y)
        for (int x = 110; x < 210; ++x) yellow += Near(f.GetPixel(x, y), 255, 255, 0, 40) ? 1 : 0;
    EXPECT_GT(yellow, 30);

    // Alpha applies to the subtree; an invisible subtree is skipped.
    g->SetAlpha(0.5f);
    Step(1);
    EXPECT_TRUE(Near(Frame().GetPixel(103, 103), 0x33 / 2, 0x66 / 2, 0x99 / 2, 3));
    g->SetVisible(false);
    Step(1);
    EXPECT_TRUE(Near(Frame().GetPixel(103, 103), 0, 0, 0));
}

TEST_F(Golden, ButtonBackgroundFollowsItsStatePage) {
    ASSERT_TRUE(AddFixture());
    auto* b = ui::Packages::CreateObject("Fixture", "OkButton");
    ASSERT_NE(b, nullptr);
    b->SetXY(300, 100);
    root()->AddChild(b);
    Step(1);
    EXPECT_TRUE(Near(Frame().GetPixel(302, 102), 0, 0, 255));
    eng::InputInjector::TouchDown(0, 310, 110);
    Step(1);
    EXPECT_TRUE(Near(Frame().GetPixel(302, 102), 0, 255, 0));
    eng::InputInjector::TouchUp(0, 310, 110);
    Step(1);
    EXPECT_TRUE(Near(Frame().GetPixel(302, 102), 0, 0, 255));
}

TEST_F(Golden, DrawOrderAndPopupLayer) {
    auto* high = Box<ui::Graph>(root(), 0, 0, 50, 50);
    high->SetFillColor({1, 0, 0, 1});
    high->SetSortingOrder(1000);
    auto* low = Box<ui::Graph>(root(), 25, 25, 50, 50);
    low->SetFillColor({0, 0, 1, 1});
    Step(1);
    eng::Image f = Frame();
    EXPECT_TRUE(Near(f.GetPixel(30, 30), 255, 0, 0));  // added first, drawn last
    EXPECT_TRUE(Near(f.GetPixel(60, 60), 0, 0, 255));

    // A popup sits above everything and a touch outside closes it.
    auto* pop = ui::New<ui::Graph>();
    pop->SetSize(40, 40);
    pop->SetFillColor({0, 1, 0, 1});
    root()->ShowPopup(pop, high);  // below the target
    EXPECT_FLOAT_EQ(pop->y(), 50);
    pop->SetXY(20, 20);
    Step(1);
    EXPECT_TRUE(Near(Frame().GetPixel(30, 30), 0, 255, 0));
    Tap(30, 30);  // inside: stays
    EXPECT_TRUE(root()->IsPopup(pop));
    Tap(400, 400);
    EXPECT_FALSE(root()->IsPopup(pop));
    EXPECT_FALSE(pop->disposed());
}

TEST_F(Golden, SpritesOfOneAtlasBatchIntoFewCalls) {
    ASSERT_TRUE(AddFixture());
    auto* p = ui::Packages::Get("Fixture");
    for (int i = 0; i < 200; ++i) {
        auto* img = Box<ui::Image>(root(), static_cast<float>(i % 20) * 30, static_cast<float>(i / 20) * 30, 24, 24);
        img->SetSprite(p->GetSprite(i % 2 ? "red" : "nine"));
    }
    Step(1);
    EXPECT_LE(ui::Stage::Get().drawCallsLastFrame(), 2);
    // A clipped container draws its children inside its rectangle only.
    auto* clip = Box<ui::Component>(root(), 0, 700, 50, 50);
    clip->clipChildren = true;
    auto* big = Box<ui::Graph>(clip, -20, -20, 200, 200);
    big->SetFillColor({1, 1, 0, 1});
    Step(1);
    eng::Image f = Frame();
    EXPECT_TRUE(Near(f.GetPixel(10, 710), 255, 255, 0));
    EXPECT_TRUE(Near(f.GetPixel(60, 710), 0, 0, 0));
    EXPECT_EQ(ui::Stage::Get().HitTest({60, 710}), nullptr);
    EXPECT_EQ(ui::Stage::Get().HitTest({10, 710}), big);
}

TEST_F(Golden, GraphShowsATexture) {
    auto tex = eng::Texture::Create(4, 4, "canvas");
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) tex->image().SetPixel(x, y, x < 2 ? eng::Color{1, 0, 0, 1} : eng::Color{0, 0, 1, 1});
    tex->Apply();
    auto* g = Box<ui::Graph>(root(), 0, 0, 40, 40);
    g->SetTexture(tex);
    Step(1);
    eng::Image f = Frame();
    EXPECT_TRUE(Near(f.GetPixel(5, 20), 255, 0, 0));
    EXPECT_TRUE(Near(f.GetPixel(35, 20), 0, 0, 255));
    // A changed canvas shows at the next frame; a destroyed one shows nothing.
    tex->image().SetPixel(0, 2, eng::Color{0, 1, 0, 1});
    tex->ApplyRect(0, 2, 1, 1);
    Step(1);
    EXPECT_TRUE(Near(Frame().GetPixel(5, 25), 0, 255, 0));
    tex->Destroy();
    Step(1);
    EXPECT_TRUE(Near(Frame().GetPixel(5, 20), 0, 0, 0));
}

}  // namespace
