/*
 * Starts each test in portrait with no classes registered. Packages load only when a test asks for
 * them, so it chooses the order of loading, turning the screen and binding.
 */
#pragma once
// Shared setup of the binding tests: a headless screen and the real packages
// of the program.
#include <gtest/gtest.h>

#include <string>

#include "data/config.h"
#include "support/harness.h"
#include "ui/factory.h"
#include "ui/package.h"
#include "ui/stage.h"
#include "ui/ui.h"

namespace bindtest {

class BindingsTest : public qtest::EngineTest {
public:
    void SetUp() override {
        qtest::EngineTest::SetUp();
        UseHeadless(720, 1280);
        ui::Config::touchScreen = false;
        Config::isLand = false;
        ui::ObjectFactory::ClearRegistrations();
    }
    void TearDown() override {
        // The orientation and the registrations are static and would otherwise carry over into the
        // next test.
        Config::isLand = false;
        ui::ObjectFactory::ClearRegistrations();
        qtest::EngineTest::TearDown();
    }
    static ui::Package* AddEditor() { return ui::Packages::Add("UI/EventEditor"); }
    static ui::Package* AddGame() { return ui::Packages::Add("UI/RunUI"); }
    static ui::Package* AddEmoji() { return ui::Packages::Add("UI/EmojiRes"); }
};

}  // namespace bindtest
