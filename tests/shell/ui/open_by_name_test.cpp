// Opening screens of other folders by their registered names, and what a
// person sees while a name has no screen behind it yet.
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <string>

#include "engine/log.h"
#include "shell/states/StateManager.h"
#include "shell/support/shell_test.h"
#include "shell/ui/BaseController.h"
#include "support/ui_capture.h"

using State1_0::StateManager;
using State1_0::UState;

namespace {

class NamedHomeScreen : public shelltest::PlainScreen {};
class NamedTargetScreen : public shelltest::PlainScreen {
public:
    // A copy of the argument taken on entry, which proves that data was already filled in when
    // OnEnter ran.
    std::any seen;
    void OnEnter() override {
        seen = data;
        PlainScreen::OnEnter();
    }
};
// Registered, but not a screen: opening it makes nothing and shows no toast.
class NamedPlainState : public UState {};

enum class Way { Push, Replace, Child };

struct OpenCase {
    const char* label;
    Way way;
};

// Runs each test body once per way of opening a screen, so push, replace and child are held to the
// same rules. A test that needs to tell them apart asks GetParam().
class OpenByNameTest : public shelltest::ShellTest, public ::testing::WithParamInterface<OpenCase> {
public:
    void SetUp() override {
        ShellTest::SetUp();
        toasts = std::make_unique<qtest::ToastCapture>();
        // Only these two names are registered here. The home screen is made from its type, so it
        // needs no name.
        UState::RegisterType<NamedTargetScreen>();
        UState::RegisterType<NamedPlainState>();
        home = BaseController::CreateK<NamedHomeScreen>();
        StateManager::Instance()->Push(home);
        // The test bodies rely on home being the current state, so frames run before they start.
        Step(2);
    }
    void TearDown() override {
        // The capture is made after the shell is set up and dropped before the shell goes down,
        // the reverse of SetUp.
        toasts.reset();
        ShellTest::TearDown();
    }
    BaseController* Open(const std::string& name, std::any arg = {}) {
        switch (GetParam().way) {
            case Way::Push: return BaseController::PushScreen(name, std::move(arg));
            case Way::Replace: return BaseController::ReplaceScreen(name, std::move(arg));
            case Way::Child: return home->AddChildScreen(name, std::move(arg));
        }
        // Every Way returns inside the switch; this covers a value outside the enum.
        return nullptr;
    }
    StateManager* nav() { return StateManager::Instance(); }

    std::unique_ptr<qtest::ToastCapture> toasts;
    NamedHomeScreen* home = nullptr;
};

// For Replace this is the important case: a failed lookup must not already have taken home off the
// stack, so home is still current and running, and the stack count is unchanged.
TEST_P(OpenByNameTest, AMissingScreenIsLoggedByNameAndLeavesTheStack) {
    eng::LogCapture log;
    int before = nav()->stack()->count();
    EXPECT_EQ(Open("MapListUIController", std::string("arg")), nullptr);
    // Frames pass before the checks so that a late toast or state change would show up too.
    Step(3);
    EXPECT_TRUE(toasts->texts().empty());
    EXPECT_TRUE(log.Contains("no screen registered as MapListUIController"));
    EXPECT_EQ(nav()->stack()->count(), before);
    EXPECT_EQ(nav()->CurState(), home);
    EXPECT_TRUE(home->isRunning());
    EXPECT_TRUE(home->children().empty());
}

TEST_P(OpenByNameTest, ARegisteredScreenOpensWithItsArgumentAndNoToast) {
    BaseController* s = Open("NamedTargetScreen", std::string("arg"));
    ASSERT_NE(s, nullptr);
    Step(3);
    auto* t = dynamic_cast<NamedTargetScreen*>(s);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->isRunning());
    ASSERT_TRUE(t->seen.has_value());
    EXPECT_EQ(std::any_cast<std::string>(t->seen), "arg");
    EXPECT_TRUE(toasts->texts().empty());
    // A child hangs below home and leaves the stack's current state alone, while a pushed or
    // replacing screen becomes current itself.
    if (GetParam().way == Way::Child) {
        EXPECT_EQ(t->GetParent(), home);
        EXPECT_EQ(nav()->CurState(), home);
    } else {
        EXPECT_EQ(nav()->CurState(), t);
    }
}

TEST_P(OpenByNameTest, ARegisteredStateThatIsNoScreenOpensNothingAndIsLogged) {
    eng::LogCapture log;
    EXPECT_EQ(Open("NamedPlainState"), nullptr);
    Step(2);
    EXPECT_TRUE(toasts->texts().empty());
    // Looks just for the type's name, so the wording around it may change.
    EXPECT_TRUE(log.Contains("NamedPlainState"));
    EXPECT_EQ(nav()->CurState(), home);
}

// The label becomes the end of the test name, such as Ways/OpenByNameTest.(test)/Push, so it must
// be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Ways, OpenByNameTest,
                         ::testing::Values(OpenCase{"Push", Way::Push}, OpenCase{"Replace", Way::Replace},
                                           OpenCase{"Child", Way::Child}),
                         [](const ::testing::TestParamInfo<OpenCase>& i) { return std::string(i.param.label); });

}  // namespace
