/*
 * Boots a headless shell, puts a few known entries into the shared SingleData lists and pushes one
 * screen, so that each test starts from the same state. Most of what SetUp touches is global: the
 * lists, the factory registrations, the state stack and Config::isGame. TearDown therefore has to
 * undo it before the base class shuts down, or the next test inherits it.
 */
#pragma once
// The name list's and the shortcut pop-up's tests: a headless editor with
// its package, the project's switch, variable and goods lists, a home screen
// whose buttons the name list fills, and captured toasts and dialogs.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "data/config.h"
#include "data/store/single_data.h"
#include "database_editor/values/ValueScreens.h"
#include "engine/image.h"
#include "shell/states/StateManager.h"
#include "shell/support/shell_test.h"
#include "support/input_helpers.h"
#include "support/pixel_probes.h"
#include "support/ui_capture.h"
#include "ui/factory.h"
#include "ui/package.h"
#include "ui/ui.h"
#include "ui_bindings/editor/EventEditorBinder.h"

namespace valuestest {

using qtest::Inked;
using qtest::Near;
using qtest::Rgb;
using qtest::kBar, qtest::kPage, qtest::kWhite, qtest::kOrange, qtest::kPressed, qtest::kGreen;

class HomeScreen : public shelltest::PlainScreen {
public:
    std::vector<std::any> results;
};

// SetUp passes ids equal to the list positions, 0 for the first goods entry and 1 for the second.
inline GoodsModel Goods(int id, const std::string& name) {
    GoodsModel g;
    g.id = id;
    g.name = name;
    return g;
}

class ValuesTest : public shelltest::ShellTest {
public:
    void SetUp() override {
        ShellTest::SetUp();
        Config::isGame = false;
        ASSERT_NE(ui::Packages::Add("UI/EventEditor"), nullptr);
        EventEditor::EventEditorBinder::BindAll();
        SingleData::ResetForTest();
        RegisterValueScreens();
        *SingleData::switches = {"门开了", "见过长老", "s003", "宝箱"};
        *SingleData::variables = {"金币数", "步数"};
        *SingleData::items = {Goods(0, "药草"), Goods(1, "解毒草")};
        toasts = std::make_unique<qtest::ToastCapture>();
        dialogs = std::make_unique<qtest::DialogCapture>();
        home = BaseController::CreateK<HomeScreen>({}, nullptr, "Home");
        State1_0::StateManager::Instance()->Push(home);
        Step(2);
    }
    void TearDown() override {
        // The captures go in the reverse of the order SetUp made them, and before the screens are
        // cleared.
        dialogs.reset();
        toasts.reset();
        State1_0::StateManager::Instance()->Clear();
        Step(2);
        ui::ObjectFactory::ClearRegistrations();
        SingleData::ResetForTest();
        Config::isGame = true;
        ShellTest::TearDown();
    }
    // A 100 by 40 object is tapped at its local (50, 20). On null the assert leaves only this
    // helper; the calling test goes on.
    void TapOn(ui::Object* o) {
        ASSERT_NE(o, nullptr);
        qtest::Tap(o->LocalToGlobal({o->width() / 2, o->height() / 2}));
        Step(2);
    }

    std::unique_ptr<qtest::ToastCapture> toasts;
    std::unique_ptr<qtest::DialogCapture> dialogs;
    // Borrowed: the fixture never deletes it.
    HomeScreen* home = nullptr;
};

}  // namespace valuestest
