// An enemy's HP bar as the map screen draws it: the package's bar in a panel,
// 64 x 8 pixels, filled to the enemy's share of its HP from the left, placed
// with its middle over the enemy's point and its top 100 pixels higher, and
// gone once hidden.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/image.h"
#include "runtime/hud/HpBar.h"
#include "shell/support/shell_test.h"
#include "support/pixel_probes.h"
#include "ui/component.h"
#include "ui/package.h"
#include "ui/stage.h"
#include "ui_bindings/game/RunUIBinder.h"
#include "ui_bindings/game/UI_HpBar.h"

namespace {

constexpr qtest::Rgb kFill{0xE5, 0x48, 0x4D}, kEmpty{0x2A, 0x2A, 0x2A};

class HpBarView : public shelltest::ShellTest {
public:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_NE(ui::Packages::Add("UI/RunUI"), nullptr);
        RunUI::RunUIBinder::BindAll();
        panel = ui::New<ui::Component>();
        panel->SetSize(720, 1280);
        ui::Stage::Get().root()->AddChild(panel);
    }
    void TearDown() override {
        bar.reset();
        panel->Dispose();
        ShellTest::TearDown();
    }
    eng::Image Frame() {
        Step();
        return eng::Engine::Get().backend()->ReadFrame();
    }
    ui::Component* panel = nullptr;
    std::unique_ptr<HpBar> bar = std::make_unique<HpBar>();
};

TEST_F(HpBarView, FillsItsShareFromTheLeftOverTheEnemysPoint) {
    bar->Create(panel);
    ASSERT_NE(bar->view(), nullptr);
    EXPECT_EQ(bar->topLeft(), (eng::Vec2{-1000, -1000}));  // off screen until placed
    EXPECT_EQ(bar->width(), 64);
    bar->Place({360, 600});
    EXPECT_EQ(bar->topLeft(), (eng::Vec2{328, 500}));
    struct Case {
        int current, maximum;
        int filledTo;  // pixels of fill from the bar's left edge
    } cases[] = {{10, 10, 64}, {1, 4, 16}, {3, 4, 48}, {0, 4, 0}, {12, 10, 64}, {5, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + "/" + std::to_string(c.maximum));
        bar->SetValue(c.current, c.maximum);
        const eng::Image img = Frame();
        if (c.filledTo > 1) {
            EXPECT_TRUE(qtest::Near(img.GetPixel(328 + c.filledTo - 1, 504), kFill));
        }
        if (c.filledTo < 63) {
            EXPECT_TRUE(qtest::Near(img.GetPixel(328 + c.filledTo + 1, 504), kEmpty));
        }
        // Exactly its rectangle: fill or background on its edge rows and
        // columns, nothing of it one pixel outside.
        for (eng::Vec2 p : {eng::Vec2{328, 500}, eng::Vec2{391, 500}, eng::Vec2{328, 507}, eng::Vec2{391, 507}}) {
            const eng::Color in = img.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
            EXPECT_TRUE(qtest::Near(in, kFill) || qtest::Near(in, kEmpty)) << p.x << "," << p.y;
        }
        for (eng::Vec2 p : {eng::Vec2{327, 504}, eng::Vec2{392, 504}, eng::Vec2{360, 499}, eng::Vec2{360, 508}}) {
            const eng::Color out = img.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
            EXPECT_FALSE(qtest::Near(out, kFill) || qtest::Near(out, kEmpty)) << p.x << "," << p.y;
        }
    }
    bar->SetValue(1, 2);
    bar->Hide();
    const eng::Image img = Frame();
    EXPECT_EQ(qtest::CountPixels(img, 328, 500, 392, 508, [](eng::Color c) { return qtest::Near(c, kFill); }), 0);
    EXPECT_EQ(qtest::CountPixels(img, 328, 500, 392, 508, [](eng::Color c) { return qtest::Near(c, kEmpty); }), 0);
}

}  // namespace
