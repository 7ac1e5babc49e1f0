#include <gtest/gtest.h>

#include <cmath>

#include "engine/backend.h"
#include "ui_test.h"

namespace {

using uitest::UiTest;
using Root = UiTest;

struct FitCase {
    int designW, designH;  // design size asked for
    int renderW, renderH;  // render resolution of the device
    float scale, viewW, viewH;
    float leftX, leftY;  // letterbox offset the shell derives from the view
};

// The shell centres the 720x1280 design with the view's aspect a = h / w.
void LeftTop(float w, float h, float& lx, float& ly) {
    float a = h / w;
    if (a > 16.f / 9.f) lx = 0, ly = (a - 16.f / 9.f) * 720 * 0.5f;
    else lx = (1280 / a - 720) * 0.5f, ly = 0;
}

TEST_F(Root, FitsTheDesignToEachRenderResolution) {
    const FitCase cases[] = {
        {720, 1280, 720, 1280, 1, 720, 1280, 0, 0},
        {720, 1280, 720, 1560, 1, 720, 1560, 0, 140},   // 1080x2340 lowered
        {720, 1280, 720, 1520, 1, 720, 1520, 0, 120},   // 1440x3040 lowered
        {720, 1280, 732, 1280, 1, 732, 1280, 6, 0},     // 1100x1920 lowered
        {720, 1280, 800, 1280, 1, 800, 1280, 40, 0},    // 1600x2560 lowered
        {720, 1280, 1080, 1920, 1.5f, 720, 1280, 0, 0}, // not lowered
        {720, 1280, 1080, 2340, 1.5f, 720, 1560, 0, 140},
        {720, 1280, 540, 960, 0.75f, 720, 1280, 0, 0},  // smaller than the design
        {1280, 720, 1280, 720, 1, 1280, 720, 0, 0},     // landscape game
        {1280, 720, 1560, 720, 1, 1560, 720, 0, 0},
        {1280, 720, 1280, 800, 1, 1280, 800, 0, 0},
        {1280, 720, 1920, 1080, 1.5f, 1280, 720, 0, 0},
        {1280, 720, 2340, 1080, 1.5f, 1560, 720, 0, 0},
        {720, 1280, 1280, 720, 1, 1280, 720, 0, 0},     // longer sides paired
    };
    auto* b = eng::Engine::Get().backend();
    for (const FitCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.designW) + "x" + std::to_string(c.designH) + " on " + std::to_string(c.renderW) +
                     "x" + std::to_string(c.renderH));
        ASSERT_TRUE(b->SetRenderResolution(c.renderW, c.renderH));
        root()->SetDesignSize(c.designW, c.designH);
        Step(1);
        EXPECT_FLOAT_EQ(root()->contentScale(), c.scale);
        EXPECT_NEAR(root()->width(), c.viewW, 1e-3);
        EXPECT_NEAR(root()->height(), c.viewH, 1e-3);
        if (c.designW < c.designH && c.renderW < c.renderH) {
            float lx, ly;
            LeftTop(root()->width(), root()->height(), lx, ly);
            EXPECT_NEAR(lx, c.leftX, 0.01);
            EXPECT_NEAR(ly, c.leftY, 0.01);
        }
        // Stage pixels and root units meet at the corners.
        eng::Vec2 br = root()->LocalToGlobal({root()->width(), root()->height()});
        EXPECT_NEAR(br.x, c.renderW, 1e-2);
        EXPECT_NEAR(br.y, c.renderH, 1e-2);
        EXPECT_FLOAT_EQ(root()->popupLayer()->width(), root()->width());
    }
}

TEST_F(Root, MakeFullScreenTakesTheRootSize) {
    eng::Engine::Get().backend()->SetRenderResolution(720, 1560);
    Step(1);
    auto* view = ui::New<ui::Component>();
    view->MakeFullScreen();
    EXPECT_FLOAT_EQ(view->width(), 720);
    EXPECT_FLOAT_EQ(view->height(), 1560);
}

TEST_F(Root, ConvertsBetweenStageRootAndLocal) {
    eng::Engine::Get().backend()->SetRenderResolution(1080, 1920);  // content scale 1.5
    Step(1);
    auto* panel = Box<ui::Component>(root(), 100, 200, 300, 300);
    auto* child = Box<ui::Graph>(panel, 10, 20, 50, 50);
    EXPECT_EQ(child->LocalToRoot({0, 0}), (eng::Vec2{110, 220}));
    eng::Vec2 g = child->LocalToGlobal({0, 0});
    EXPECT_FLOAT_EQ(g.x, 165);
    EXPECT_FLOAT_EQ(g.y, 330);
    eng::Vec2 back = child->GlobalToLocal({165 + 15, 330 + 30});
    EXPECT_NEAR(back.x, 10, 1e-4);
    EXPECT_NEAR(back.y, 20, 1e-4);
    EXPECT_EQ(child->RootToLocal({110, 220}), (eng::Vec2{0, 0}));

    // Pivot as anchor: the position names where the pivot sits; scale turns about it.
    auto* toast = Box<ui::Graph>(root(), 360, 640, 200, 100);
    toast->SetPivot(0.5f, 0.2f, true);
    EXPECT_EQ(toast->LocalToRoot({100, 20}), (eng::Vec2{360, 640}));
    toast->SetScale(2, 2);
    EXPECT_EQ(toast->LocalToRoot({100, 20}), (eng::Vec2{360, 640}));
    EXPECT_EQ(toast->LocalToRoot({0, 0}), (eng::Vec2{160, 600}));
    // Without the anchor flag the pivot only centres scale and rotation.
    auto* spin = Box<ui::Graph>(root(), 0, 0, 100, 100);
    spin->SetPivot(0.5f, 0.5f, false);
    spin->SetRotation(90);
    eng::Vec2 p = spin->LocalToRoot({0, 0});
    EXPECT_NEAR(p.x, 100, 1e-3);
    EXPECT_NEAR(p.y, 0, 1e-3);
}

TEST_F(Root, TreeOperationsAndDispose) {
    auto* panel = Box<ui::Component>(root(), 0, 0, 100, 100, "panel");
    auto* a = Box(panel, 0, 0, 10, 10, "a");
    auto* b = Box(panel, 0, 0, 10, 10, "b");
    auto* c = ui::New<ui::Graph>();
    c->SetName("c");
    panel->AddChildAt(c, 0);
    EXPECT_EQ(panel->GetChildAt(0), c);
    EXPECT_EQ(panel->GetChild("b"), b);
    EXPECT_EQ(panel->GetChildIndex(a), 1);
    EXPECT_EQ(panel->GetChild("zz"), nullptr);

    // Removal without dispose keeps the object for later use.
    panel->RemoveChild(b);
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_FALSE(b->disposed());
    panel->AddChild(b);

    ui::Handle<ui::Object> hp(panel), ha(a);
    int removed = 0;
    a->AddListener(ui::Ev::RemovedFromStage, [&](ui::EventContext&) { ++removed; });
    panel->Dispose();
    EXPECT_FALSE(hp);
    EXPECT_FALSE(ha);
    EXPECT_EQ(root()->GetChild("panel"), nullptr);
    EXPECT_EQ(removed, 1);
    Step(1);  // memory goes at the end of the frame
    EXPECT_FALSE(hp);
}

TEST_F(Root, SortingOrderKeepsHigherOrdersOnTop) {
    auto* top = Box<ui::Component>(root(), 0, 0, 10, 10, "top");
    top->SetSortingOrder(1000);
    auto* normal = Box<ui::Component>(root(), 0, 0, 10, 10, "normal");
    auto* fixed = ui::New<ui::Component>();
    fixed->SetSortingOrder(500);
    root()->AddChild(fixed);
    int iN = root()->GetChildIndex(normal), iF = root()->GetChildIndex(fixed), iT = root()->GetChildIndex(top);
    EXPECT_LT(iN, iF);
    EXPECT_LT(iF, iT);
    // The popup layer stays above them all.
    EXPECT_EQ(root()->GetChildAt(root()->numChildren() - 1), root()->popupLayer());
}

TEST_F(Root, EngineResetTearsTheStageDown) {
    auto* g = Box(root(), 0, 0, 10, 10);
    ui::Handle<ui::Object> h(g);
    ui::Timers::Get().FrameLoop([] {});
    eng::Engine::Reset();
    EXPECT_FALSE(h);
    UseHeadless(720, 1280);
    EXPECT_EQ(ui::Timers::Get().count(), 0u);
    EXPECT_EQ(root()->numChildren(), 1);  // the popup layer only
}

}  // namespace
