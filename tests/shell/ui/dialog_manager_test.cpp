/*
 * Exercises the dialogs that the shell opens from anywhere through DialogManager: yes/no
 * questions, text input, the notice board, and the progress and wait popups. The first three are
 * screens in their own right, added as children of the current screen, and are parked for reuse
 * when closed; the popups are plain components on the popup layer that are hidden and shown again.
 * Most tests push a host screen, open a dialog, press its buttons directly, and then check the
 * logged actions, the dialog's state and which instance was used. With no host screen, a dialog
 * goes onto the state stack itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "shell/states/StateManager.h"
#include "shell/support/shell_test.h"
#include "shell/ui/DialogManager.h"
#include "shell/ui/UIRoot.h"
#include "support/input_helpers.h"
#include "support/ui_capture.h"
#include "ui/stage.h"
#include "ui/textinput.h"
#include "ui_bindings/editor/EventEditorBinder.h"
#include "ui_bindings/editor/UI_BBSPopup.h"
#include "ui_bindings/editor/UI_DialogPopup.h"
#include "ui_bindings/editor/UI_InputDialog.h"
#include "ui_bindings/editor/UI_ProgressBar.h"
#include "ui_bindings/editor/UI_ProgressPopup.h"
#include "ui_bindings/editor/UI_WaitPopup.h"
#include "ui_bindings/editor/UI_textBtn.h"

using State1_0::StateManager;
using State1_0::UState;

namespace {

class DialogTest : public shelltest::ShellTest {
public:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_NE(ui::Packages::Add("UI/EventEditor"), nullptr);
        // Connects the package's components with their generated classes, whose members such as
        // m_title and m_confirmBtn the tests read. TearDown clears these global registrations
        // again.
        EventEditor::EventEditorBinder::BindAll();
    }
    void TearDown() override {
        ui::ObjectFactory::ClearRegistrations();
        ShellTest::TearDown();
    }
    shelltest::PlainScreen* PushHost() {
        auto* s = BaseController::CreateK<shelltest::PlainScreen>({}, nullptr, "Host");
        StateManager::Instance()->Push(s);
        // The push takes effect at this update; without it there would be no current screen for a
        // dialog to attach to.
        Step(1);
        return s;
    }
    // Fires the button without a touch, so it works while the dialog is still sliding. The object
    // passed must really be a button, since the cast is unchecked.
    static void Click(ui::Object* button) { static_cast<ui::Button*>(button)->FireClick(false); }
    std::vector<std::string> log;
};

// Closing must run the chosen action and then park the dialog under the backup root, still alive.
// That is why the raw pointer d stays usable over all three questions.
TEST_F(DialogTest, ConfirmAndCancelRunTheirActionsAndParkTheDialog) {
    auto* host = PushHost();
    DialogManager::ShowNormal("删除这个项目？", [this] { log.push_back("ok"); }, [this] { log.push_back("no"); });
    auto& dm = DialogManager::Inst();
    ASSERT_EQ(dm.normalList.size(), 1u);
    NormalDialogUIController* d = dm.normalList[0].get();
    ASSERT_TRUE(d->isRunning());  // shown at once over the running screen
    EXPECT_EQ(d->name(), "NormalDialogUIController");
    EXPECT_EQ(d->GetParent(), host);
    EXPECT_EQ(d->view->m_title->text(), "删除这个项目？");
    EXPECT_EQ(d->mview->parent(), Framework2017::UIRoot::Instance()->FixedRoot());

    Click(d->view->m_confirmBtn);
    EXPECT_EQ(log, (std::vector<std::string>{"ok"}));
    EXPECT_EQ(d->state(), UState::STATE_PAUSED);
    EXPECT_EQ(d->node()->parent(), StateManager::Instance()->backupRoot());

    // The parked one is reused, with the new texts and actions.
    DialogManager::ShowNormal("再问一次", nullptr, [this] { log.push_back("no2"); });
    EXPECT_EQ(dm.normalList.size(), 1u);
    EXPECT_TRUE(d->isRunning());
    EXPECT_EQ(d->view->m_title->text(), "再问一次");
    Click(d->view->m_cancelBtn);
    EXPECT_EQ(log.back(), "no2");

    // Without actions the dialog still closes.
    DialogManager::ShowNormal("x");
    Click(d->view->m_confirmBtn);
    EXPECT_EQ(d->state(), UState::STATE_PAUSED);
    EXPECT_TRUE(host->isRunning());
}

// The second question is asked from inside the first one's confirm action. At that point the first
// dialog is still running and cannot be reused, so a second instance is made. Once both are
// parked, the next request takes the first one in the list.
TEST_F(DialogTest, NestedConfirmMakesASecondInstanceAndReuseFollowsListOrder) {
    PushHost();
    auto& dm = DialogManager::Inst();
    DialogManager::ShowNormal("first", [this] {
        DialogManager::ShowNormal("second", [this] { log.push_back("inner"); });
    });
    NormalDialogUIController* first = dm.normalList[0].get();
    Click(first->view->m_confirmBtn);
    ASSERT_EQ(dm.normalList.size(), 2u);
    NormalDialogUIController* second = dm.normalList[1].get();
    EXPECT_NE(first, second);
    EXPECT_TRUE(second->isRunning());
    EXPECT_EQ(first->state(), UState::STATE_PAUSED);
    Click(second->view->m_confirmBtn);
    EXPECT_EQ(log, (std::vector<std::string>{"inner"}));

    DialogManager::ShowNormal("third");
    EXPECT_EQ(dm.normalList.size(), 2u);
    EXPECT_TRUE(first->isRunning());
    EXPECT_EQ(second->state(), UState::STATE_PAUSED);
}

// A screen that asks at once, while it initialises.
class AskingScreen : public shelltest::PlainScreen {
public:
    void OnInit() override {
        // The screen's own view is built first, and only then is the question asked.
        PlainScreen::OnInit();
        DialogManager::ShowNormal("hi");
    }
};

TEST_F(DialogTest, DialogShownWhileItsScreenInitialisesIsBuiltOnce) {
    // The child is initialised with its new parent and again when it enters.
    StateManager::Instance()->Push(BaseController::CreateK<AskingScreen>());
    Step(1);
    ASSERT_EQ(DialogManager::Inst().normalList.size(), 1u);
    NormalDialogUIController* d = DialogManager::Inst().normalList[0].get();
    ASSERT_TRUE(d->isRunning());
    ui::Component* wrapper = d->mview.get();
    // The backdrop and the dialog's view. A second build would add further children here or
    // another wrapper to the fixed layer.
    ASSERT_EQ(wrapper->numChildren(), 2);
    EXPECT_EQ(wrapper->GetChildAt(1), d->view);
    EXPECT_EQ(Framework2017::UIRoot::Instance()->FixedRoot()->numChildren(), 1);
    // Counted while the dialog is open, before the click takes its wrapper off the layer, to be
    // compared with the ordinary case below.
    size_t asked = ui::Stage::Get().liveObjects();
    Click(d->view->m_confirmBtn);
    EXPECT_EQ(Framework2017::UIRoot::Instance()->FixedRoot()->numChildren(), 0);

    // As many objects as when the same dialog is shown over a running screen.
    eng::Engine::Reset();
    UseHeadless(720, 1280);
    ASSERT_NE(ui::Packages::Add("UI/EventEditor"), nullptr);
    EventEditor::EventEditorBinder::BindAll();
    PushHost();
    DialogManager::ShowNormal("hi");
    EXPECT_EQ(ui::Stage::Get().liveObjects(), asked);
}

// A dialog that is open on a covered screen is in the same paused state as a parked one, so the
// state alone does not tell whether it is free. Taking it would steal the question from A; instead
// B gets a new instance, and A's dialog runs again with its own text once B is gone.
TEST_F(DialogTest, AnOpenDialogOfACoveredScreenIsNotTaken) {
    auto* a = PushHost();
    DialogManager::ShowNormal("on A");
    NormalDialogUIController* first = DialogManager::Inst().normalList[0].get();
    StateManager::Instance()->Push(BaseController::CreateK<shelltest::PlainScreen>({}, nullptr, "B"));
    Step(1);
    EXPECT_EQ(first->state(), UState::STATE_PAUSED);  // paused with A, not parked
    DialogManager::ShowNormal("on B");
    ASSERT_EQ(DialogManager::Inst().normalList.size(), 2u);
    EXPECT_EQ(first->GetParent(), a);
    StateManager::Instance()->Pop();
    Step(2);
    EXPECT_TRUE(first->isRunning());
    EXPECT_EQ(first->view->m_title->text(), "on A");
}

// Lengths are counted in characters: 70 of these are 210 bytes in UTF-8 and still get the base
// height of 130. Beyond 70 the expected heights follow count x 200 / 90, so 71 gives 157.78 and 90
// gives 200.
TEST_F(DialogTest, MessageHeightCountsCharacters) {
    auto chinese = [](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += "字";
        return s;
    };
    EXPECT_FLOAT_EQ(DialogManager::MessageHeight(chinese(70)), 130);
    EXPECT_NEAR(DialogManager::MessageHeight(chinese(71)), 157.78f, 0.01f);
    EXPECT_FLOAT_EQ(DialogManager::MessageHeight(chinese(90)), 200);

    PushHost();
    DialogManager::ShowNormal(chinese(90));
    // The computed height must also reach the title field of the dialog that is shown.
    EXPECT_FLOAT_EQ(DialogManager::Inst().normalList[0]->view->m_title->height(), 200);
}

// The key press goes to the dialog alone: one sound, the cancel action, and the dialog is parked
// at once.
TEST_F(DialogTest, BackKeyCancelsTheDialogNotTheScreenUnderIt) {
    auto* host = PushHost();
    DialogManager::ShowNormal("q", nullptr, [this] { log.push_back("cancel"); });
    NormalDialogUIController* d = DialogManager::Inst().normalList[0].get();
    BackKey();
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"cancel"}));
    EXPECT_EQ(d->state(), UState::STATE_PAUSED);
    EXPECT_TRUE(host->isRunning());
    // A screen would leave only at the next update, so the host is checked again after one.
    Step(1);
    EXPECT_TRUE(host->isRunning());
}

// The confirm action doubles as a check: returning false keeps the dialog open with the typed text
// untouched, returning true closes it. Here the old name is refused and the new one accepted, and
// the action sees both.
TEST_F(DialogTest, RefusedInputKeepsTheDialogOpenWithTheText) {
    PushHost();
    std::vector<std::string> seen;
    DialogManager::ShowInput("项目名称", "旧名字", [&](const std::string& t) {
        seen.push_back(t);
        return t != "旧名字";
    }, [this] { log.push_back("cancel"); });
    InputDialogUIController* d = DialogManager::Inst().inputList[0].get();
    EXPECT_EQ(d->view->m_title->text(), "项目名称");
    EXPECT_EQ(d->view->m_nameInput->text(), "旧名字");
    Click(d->view->m_confirmBtn);
    EXPECT_TRUE(d->isRunning());
    EXPECT_EQ(d->view->m_nameInput->text(), "旧名字");
    d->view->m_nameInput->SetText("新名字");
    Click(d->view->m_confirmBtn);
    EXPECT_EQ(seen, (std::vector<std::string>{"旧名字", "新名字"}));
    EXPECT_EQ(d->state(), UState::STATE_PAUSED);

    // The backdrop cancels.
    DialogManager::ShowInput("again", "", nullptr, [this] { log.push_back("cancel"); });
    EXPECT_TRUE(d->isRunning());
    // Lets the dialog finish rising, so that the tap near the top edge meets the backdrop and not
    // a view in motion.
    Step(6);
    Tap(360, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"cancel"}));
    EXPECT_EQ(d->state(), UState::STATE_PAUSED);
}

TEST_F(DialogTest, NoticeBoardShowsHeadingAndMessageAndOpensLinks) {
    PushHost();
    std::vector<std::string> opened;
    // Replaces the static link handler so that addresses are recorded and no browser starts. It
    // captures a local variable by reference, so it has to be reset before the test ends.
    BBSDialogUIController::openLink = [&](const std::string& l) { opened.push_back(l); };
    DialogManager::ShowBbs("公告", "请看 <a href=\"https://example.org/n\">这里</a>", [this] { log.push_back("ok"); });
    BBSDialogUIController* d = DialogManager::Inst().bbsDialog.get();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->view->m_top->text(), "公告");
    std::string link = "https://example.org/n";
    // Sends the link event directly, which spares the test from finding where the link is drawn in
    // the text.
    d->view->m_title->DispatchEvent(ui::Ev::ClickLink, std::any(link));
    EXPECT_EQ(opened, (std::vector<std::string>{link}));
    // A second request while it is open shows the new message in the same dialog.
    DialogManager::ShowBbs("公告2", "b");
    EXPECT_EQ(DialogManager::Inst().bbsDialog.get(), d);
    EXPECT_TRUE(d->isRunning());
    EXPECT_EQ(d->view->m_top->text(), "公告2");
    Click(d->view->m_confirmBtn);
    EXPECT_EQ(d->state(), UState::STATE_PAUSED);

    // Open over a screen that gets covered, then asked for again: it moves
    // to the new screen and the covered one no longer holds it.
    DialogManager::ShowBbs("A", "a");
    // Remembered as the screen that owns the notice now, to check later that it has let go of it.
    UState* a = StateManager::Instance()->CurState();
    StateManager::Instance()->Push(BaseController::CreateK<shelltest::PlainScreen>({}, nullptr, "B"));
    Step(1);
    DialogManager::ShowBbs("B", "b");
    EXPECT_EQ(DialogManager::Inst().bbsDialog.get(), d);
    EXPECT_TRUE(d->isRunning());
    EXPECT_EQ(d->GetParent(), StateManager::Instance()->CurState());
    EXPECT_TRUE(a->children().empty());
    BBSDialogUIController::openLink = nullptr;
}

TEST_F(DialogTest, ProgressTexts) {
    // Extra decimals are cut off, not rounded: 0.123456 is 12.3456 percent and shows as 12.34, and
    // 0.12345 would not become 12.35 either. Trailing zeros and a bare decimal point are dropped,
    // so a quarter reads 25% and not 25.00%.
    EXPECT_EQ(DialogManager::ProgressText(0.123456f), "12.34%");
    EXPECT_EQ(DialogManager::ProgressText(0.25f), "25%");
    EXPECT_EQ(DialogManager::ProgressText(0.5f), "50%");
    EXPECT_EQ(DialogManager::ProgressText(1.f), "100%");
    EXPECT_EQ(DialogManager::ProgressText(0.29f), "29%");  // float arithmetic, not 28.99
    EXPECT_EQ(DialogManager::ProgressText(0.123f), "12.3%");
    EXPECT_EQ(DialogManager::ProgressText(0.f), "0%");
}

TEST_F(DialogTest, ProgressAndWaitPopupsAreIndependent) {
    // Hiding a popup that was never shown must be harmless, because callers may hide without
    // knowing whether they showed one.
    DialogManager::HideWait();  // before ever shown: nothing
    DialogManager::HideProgress();
    EXPECT_FALSE(DialogManager::isWait());
    EXPECT_FALSE(DialogManager::isProcess());

    DialogManager::ShowWait("请稍候");
    DialogManager::ShowProgress("解压中", 0.123456f);
    auto* root = Framework2017::UIRoot::Instance()->PopupRoot();
    auto* p = DialogManager::Inst().processDialog.get();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->parent(), root);
    EXPECT_EQ(DialogManager::Inst().waitDialog->parent(), root);
    // While it shows, touches meant for the screen under it stop at the popup.
    ui::Object* hit = ui::Stage::Get().HitTest({100, 100});
    ASSERT_NE(hit, nullptr);
    while (hit && hit->parent() != root) hit = hit->parent();
    EXPECT_TRUE(hit == DialogManager::Inst().waitDialog.get() || hit == p);
    EXPECT_EQ(p->m_title->text(), "解压中");
    EXPECT_EQ(p->m_progress->m_text->text(), "12.34%");
    // The bar works in percent and gets the exact value; only the text beside it is shortened.
    EXPECT_NEAR(p->m_progress->value(), 12.3456, 1e-4);

    // An empty title means "keep the old one", which lets a running job update the bar without
    // repeating its text.
    DialogManager::ShowProgress("", 0.25f);  // only the bar and its text change
    EXPECT_EQ(p->m_title->text(), "解压中");
    EXPECT_EQ(p->m_progress->m_text->text(), "25%");
    EXPECT_DOUBLE_EQ(p->m_progress->value(), 25);
    DialogManager::ShowProgress("x", -1);  // a negative value keeps bar and text
    EXPECT_EQ(p->m_progress->m_text->text(), "25%");
    EXPECT_EQ(p->m_title->text(), "x");

    DialogManager::HideWait();
    EXPECT_FALSE(DialogManager::isWait());
    EXPECT_TRUE(DialogManager::isProcess());
    DialogManager::HideProgress();
    EXPECT_FALSE(DialogManager::isProcess());
    // Hiding keeps the popup and its contents, so the title "x" from before is still there when an
    // empty title is passed.
    DialogManager::ShowProgress("", 0.5f);  // the same popup comes back
    EXPECT_EQ(DialogManager::Inst().processDialog.get(), p);
    EXPECT_EQ(p->m_title->text(), "x");
}

// With no screen to attach to, the dialog is pushed onto the stack and becomes the current screen
// itself. Each round tries one button on a fresh engine, because closing such a dialog releases
// it.
TEST_F(DialogTest, DialogWithNoCurrentScreenShowsAndBothButtonsAct) {
    for (int button = 0; button < 2; ++button) {
        eng::Engine::Reset();
        UseHeadless(720, 1280);
        ASSERT_NE(ui::Packages::Add("UI/EventEditor"), nullptr);
        EventEditor::EventEditorBinder::BindAll();
        log.clear();
        DialogManager::ShowNormal("请开启读写权限后重新进入.", [this] { log.push_back("confirm"); },
                                  [this] { log.push_back("cancel"); });
        // A handle and not a raw pointer, since this dialog is destroyed when it closes and the
        // test has to see that.
        eng::Handle<NormalDialogUIController> d = DialogManager::Inst().normalList[0];
        EXPECT_EQ(StateManager::Instance()->CurState(), nullptr);
        Step(1);  // enters at the next stack update, as a screen of its own
        ASSERT_TRUE(d);
        EXPECT_TRUE(d->isRunning());
        EXPECT_EQ(StateManager::Instance()->CurState(), d.get());
        EXPECT_EQ(d->view->m_title->text(), "请开启读写权限后重新进入.");
        Step(6);
        EXPECT_TRUE(d->mview->onStage());
        Dump("dialog_without_screen");
        Click(button == 0 ? static_cast<ui::Object*>(d->view->m_confirmBtn) : d->view->m_cancelBtn);
        // The action runs within the click, although the dialog itself leaves only at the next
        // update.
        EXPECT_EQ(log, (std::vector<std::string>{button == 0 ? "confirm" : "cancel"}));
        Step(1);
        EXPECT_FALSE(d);  // nothing to park under: released
        EXPECT_EQ(StateManager::Instance()->CurState(), nullptr);
    }
}

// The shared dialog capture answers the questions the way a person does: a
// scripted reply for each dialog as it opens, and typed text confirmed.
TEST_F(DialogTest, ScriptedRepliesAnswerEachDialogAsItOpens) {
    auto* host = PushHost();
    qtest::DialogCapture dialogs;
    using Reply = qtest::DialogCapture::Reply;
    // Replies are used in the order given. The second question is asked by the first one's action,
    // so it gets the second reply, Cancel.
    dialogs.Answer({Reply::Confirm, Reply::Cancel});
    DialogManager::ShowNormal("删除这个项目？", [this] {
        log.push_back("deleted");
        DialogManager::ShowNormal("同时删除备份？", [this] { log.push_back("backup deleted"); },
                                  [this] { log.push_back("backup kept"); });
    });
    // Replies are given while the engine steps, so right after the request the question is still
    // open and its text can be read.
    EXPECT_EQ(qtest::DialogCapture::OpenMessage(), "删除这个项目？");
    ASSERT_TRUE(qtest::StepUntil([&] { return dialogs.pending() == 0; }, 5, "both replies"));
    EXPECT_EQ(dialogs.answered(), (std::vector<std::string>{"删除这个项目？", "同时删除备份？"}));
    EXPECT_EQ(log, (std::vector<std::string>{"deleted", "backup kept"}));
    EXPECT_EQ(qtest::DialogCapture::Open(), nullptr);
    EXPECT_TRUE(host->isRunning());
    // With no replies left, a new question stays open.
    DialogManager::ShowNormal("还在吗？");
    Step(3);
    EXPECT_EQ(qtest::DialogCapture::OpenMessage(), "还在吗？");
    // Returns true because there was a dialog to cancel; the Confirm below finds none and returns
    // false.
    EXPECT_TRUE(qtest::DialogCapture::Cancel());
    EXPECT_EQ(qtest::DialogCapture::Open(), nullptr);
    EXPECT_FALSE(qtest::DialogCapture::Confirm());  // nothing left to answer

    // Typed text goes through the dialog's own check.
    std::vector<std::string> names;
    DialogManager::ShowInput("项目名称", "旧名字", [&](const std::string& t) {
        names.push_back(t);
        return !t.empty();
    });
    // True only says that an input dialog was there to receive the text. The check refused the
    // empty name, so whether it was accepted has to be seen from the dialog being open or closed.
    EXPECT_TRUE(qtest::DialogCapture::ConfirmInput(""));
    ASSERT_NE(qtest::DialogCapture::Open(), nullptr);  // refused: still open
    EXPECT_TRUE(qtest::DialogCapture::ConfirmInput("新名字"));
    EXPECT_EQ(names, (std::vector<std::string>{"", "新名字"}));
    EXPECT_EQ(qtest::DialogCapture::Open(), nullptr);
    EXPECT_FALSE(qtest::DialogCapture::ConfirmInput("x"));
}

}  // namespace
