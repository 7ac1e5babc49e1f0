/*
 * Lets tests read toasts and answer dialogs without aiming touches at them. ToastCapture puts its
 * own callback into the popup manager and records each text. DialogCapture keeps no dialog
 * pointer: each call asks Top for the uppermost running dialog and acts on that one's buttons.
 * Replies queued by Answer are given out by an engine hook, at most one per call of the hook.
 */
#include "support/ui_capture.h"

#include <algorithm>

#include "shell/ui/DialogManager.h"
#include "shell/ui/PopupManager.h"
#include "ui/button.h"
#include "ui/component.h"
#include "ui/textinput.h"
#include "ui_bindings/editor/UI_BBSPopup.h"
#include "ui_bindings/editor/UI_DialogPopup.h"
#include "ui_bindings/editor/UI_InputDialog.h"
#include "ui_bindings/editor/UI_textBtn.h"

namespace qtest {

// The callback holds this, so the destructor has to take it off the manager before the object
// goes. Texts are kept in order, repeats included.
ToastCapture::ToastCapture(float width, float height) : manager_(PopupManager::Inst()) {
    if (PopupManager* m = manager_.get()) m->SetShowToast([this, width, height](const std::string& text) -> ui::Object* {
        texts_.push_back(text);
        auto* c = ui::New<ui::Component>();
        c->SetName(text);
        c->SetSize(width, height);
        made.emplace_back(c);
        return c;
    });
}

ToastCapture::~ToastCapture() {
    // Only the manager it was set on: after an engine reset there is none to clear.
    if (PopupManager* m = manager_.get()) m->SetShowToast(nullptr);
}

bool ToastCapture::Shown(std::string_view text) const {
    return std::find(texts_.begin(), texts_.end(), text) != texts_.end();
}

namespace {

// The controller is set for every dialog found; the typed pointer beside it tells callers which
// view they can use.
struct OpenDialog {
    BaseController* controller = nullptr;
    NormalDialogUIController* normal = nullptr;
    InputDialogUIController* input = nullptr;
    BBSDialogUIController* bbs = nullptr;
};

// The running dialogs' place in the display tree: the one drawn last is on top.
int Depth(BaseController* c) {
    ui::Component* v = c->mview.get();
    if (!v || !v->parent()) return -1;
    return v->parent()->GetChildIndex(v);
}

OpenDialog Top() {
    OpenDialog best;
    // Lower than the -1 Depth gives for a dialog outside the display tree, so such a dialog is
    // still found when nothing else is running.
    int bestDepth = -2;
    auto consider = [&](OpenDialog d) {
        if (!d.controller || !d.controller->isRunning()) return;
        int depth = Depth(d.controller);
        // On equal depth the later candidate wins: a later list entry, or an input dialog over a
        // normal one.
        if (depth >= bestDepth) {
            best = d;
            bestDepth = depth;
        }
    };
    auto& dm = DialogManager::Inst();
    for (auto& h : dm.normalList)
        if (auto* d = h.get()) consider({d, d, nullptr, nullptr});
    for (auto& h : dm.inputList)
        if (auto* d = h.get()) consider({d, nullptr, d, nullptr});
    if (auto* d = dm.bbsDialog.get()) consider({d, nullptr, nullptr, d});
    return best;
}

void Click(ui::Object* button) {
    // Null and objects that are not buttons are ignored.
    if (auto* b = dynamic_cast<ui::Button*>(button)) b->FireClick(false);
}

}  // namespace

BaseController* DialogCapture::Open() { return Top().controller; }

std::string DialogCapture::OpenMessage() {
    OpenDialog d = Top();
    if (d.normal && d.normal->view) return d.normal->view->m_title->text();
    if (d.input && d.input->view) return d.input->view->m_title->text();
    if (d.bbs && d.bbs->view) return d.bbs->view->m_title->text();
    // Empty both when no dialog is open and when the top one has no view.
    return {};
}

bool DialogCapture::Confirm() {
    OpenDialog d = Top();
    if (!d.controller) return false;
    // Clicking the real button runs the handlers a user's click would. The controller is called
    // directly only when there is no view to click.
    if (d.normal && d.normal->view) Click(d.normal->view->m_confirmBtn);
    else if (d.input && d.input->view) Click(d.input->view->m_confirmBtn);
    else if (d.bbs && d.bbs->view) Click(d.bbs->view->m_confirmBtn);
    else d.controller->ClickComfirm();
    return true;
}

bool DialogCapture::Cancel() {
    OpenDialog d = Top();
    if (!d.controller) return false;
    // Only the confirm dialog has a cancel button; the others are cancelled
    // by the backdrop or the back key, which return.
    if (d.normal && d.normal->view) Click(d.normal->view->m_cancelBtn);
    else d.controller->ClickReturn();
    return true;
}

bool DialogCapture::ConfirmInput(const std::string& text) {
    OpenDialog d = Top();
    // Only the top dialog counts: with another kind above the input dialog, nothing is typed and
    // the result is false.
    if (!d.input || !d.input->view) return false;
    // The text goes in before the click, so that a handler reading the field finds it.
    d.input->view->m_nameInput->SetText(text);
    Click(d.input->view->m_confirmBtn);
    return true;
}

void DialogCapture::Answer(std::initializer_list<Reply> answers) {
    // New replies join those still waiting. The hook is added once and stays until the destructor,
    // even when the queue runs empty.
    script_.insert(script_.end(), answers.begin(), answers.end());
    if (!hook_) hook_ = eng::Engine::Get().AddHook(eng::Phase::UiDispatch, [this] { OnFrame(); }, 100);
}

void DialogCapture::OnFrame() {
    // With no dialog open the reply stays queued for a later frame, so answers may be given before
    // their dialogs appear.
    if (script_.empty() || !Open()) return;
    // The message is read first, since answering may close the dialog.
    answered_.push_back(OpenMessage());
    Reply a = script_.front();
    script_.pop_front();
    if (a == Reply::Confirm) Confirm();
    else Cancel();
}

DialogCapture::~DialogCapture() {
    // The hook's callback holds this and must not outlive the object.
    if (hook_) eng::Engine::Get().RemoveHook(hook_);
}

}  // namespace qtest
