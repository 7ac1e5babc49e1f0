/*
 * Lets a test load or build interface objects under known toolkit settings, tap them and compare
 * the pixels drawn. The fixture sets the toolkit's options after the engine's own setup, and tests
 * attach their objects below the root it hands out.
 */
#pragma once
// Shared setup of the toolkit tests: a headless 720x1280 screen and helpers
// that drive touches through the engine's input injector.
#include <gtest/gtest.h>

#include "engine/input.h"
#include "support/harness.h"
#include "support/input_helpers.h"
#include "ui/ui.h"

namespace uitest {

class UiTest : public qtest::EngineTest {
public:
    void SetUp() override {
        qtest::EngineTest::SetUp();
        UseHeadless(720, 1280);
        ui::Config::touchScreen = false;
        ui::Config::buttonSound = nullptr;
    }
    void TearDown() override {
        // The setting is static and outlives the test, so it is cleared before the engine goes
        // down.
        ui::Config::buttonSound = nullptr;
        qtest::EngineTest::TearDown();
    }

    ui::Root* root() { return ui::Root::Get(); }
    // Press and release at one point, one frame each.
    void Tap(float x, float y, int id = 0) { qtest::Tap(x, y, id); }
    ui::Package* AddFixture(const std::string& name = "Fixture") {
        return ui::Packages::Add(qtest::FixturePath("ui/" + name));
    }
    template <class T = ui::Graph>
    T* Box(ui::Component* parent, float x, float y, float w, float h, const std::string& name = "") {
        T* o = ui::New<T>();
        o->SetName(name);
        o->SetXY(x, y);
        o->SetSize(w, h);
        parent->AddChild(o);
        return o;
    }
    static eng::Color Px(const eng::Image& img, int x, int y) { return img.GetPixel(x, y); }
};

// Each channel may differ by tol in either direction, inclusive: with the default 8 and a wanted
// 255, 247 passes and 246 fails. Alpha is not compared.
inline ::testing::AssertionResult Near(eng::Color c, int r, int g, int b, int tol = 8) {
    int dr = c.R8() - r, dg = c.G8() - g, db = c.B8() - b;
    if (std::abs(dr) <= tol && std::abs(dg) <= tol && std::abs(db) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << int(c.R8()) << "," << int(c.G8()) << "," << int(c.B8())
                                         << ") is not near (" << r << "," << g << "," << b << ")";
}

}  // namespace uitest
