/*
 * Turns static show and hide calls into dialogs and popups, through one manager made on first use.
 * For a dialog, an Add method finds a reusable controller or creates one, stores the request in
 * its data and passes it to Host. OnInit builds the view and binds its buttons, OnEnter copies
 * data into model and fills the view, and a click runs the stored action before the dialog is
 * removed. The data must be in place before Host, since OnEnter reads it. Wait and progress popups
 * bypass the screen states: they are built when missing, then attached and detached.
 */
#include "shell/ui/DialogManager.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/log.h"
#include "shell/states/StateManager.h"
#include "shell/ui/Browser.h"
#include "shell/ui/UIRoot.h"
#include "ui/button.h"
#include "ui/graph.h"
#include "ui/stage.h"
#include "ui/text.h"
#include "ui/textinput.h"
#include "ui/utf8.h"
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
DialogManager* g_inst = nullptr;
// The initialiser runs with the program's static initialisation, so the handler is registered
// once, however many managers are later created and deleted.
const bool g_resetRegistered = [] {
    // The dialogs and popups belong to the scene; a reset scene starts afresh.
    eng::Engine::AddResetHandler([] {
        // The pointer is cleared as well as deleted, so the next Inst call builds a new manager
        // with empty lists and handles.
        delete g_inst;
        g_inst = nullptr;
    });
    return true;
}();

// Runs a caller's action without letting an exception into the frame loop.
void Run(const char* what, const std::function<void()>& fn) {
    if (fn) eng::SafeCall(what, fn);
}

// A popup over the design's area, where the screens are, that takes the
// touches meant for what lies under it while it shows.
void ShowOnPopupLayer(ui::Component* popup) {
    // A popup that is already attached keeps its place, so repeated progress updates neither add
    // it again nor move it.
    if (popup->parent()) return;
    Framework2017::UIRoot::Instance()->PopupRoot()->AddChild(popup);
    popup->opaque = true;
    popup->SetXY(Framework2017::UIRoot::lefttop.x, Framework2017::UIRoot::lefttop.y);
}
}  // namespace

DialogManager& DialogManager::Inst() {
    if (!g_inst) g_inst = new DialogManager();
    return *g_inst;
}

// ---------------------------------------------------------------- static calls

void DialogManager::ShowNormal(const std::string& title, std::function<void()> confirm, std::function<void()> cancel) {
    Inst().AddNormal(NormalInfo(title, std::move(confirm), std::move(cancel), ""));
}

void DialogManager::ShowInput(const std::string& title, const std::string& content,
                              std::function<bool(const std::string&)> confirm, std::function<void()> cancel) {
    Inst().AddInput(InputInfo(title, content, std::move(confirm), std::move(cancel)));
}

void DialogManager::ShowBbs(const std::string& top, const std::string& title, std::function<void()> confirm,
                            std::function<void()> cancel) {
    Inst().AddBBS(NormalInfo(title, std::move(confirm), std::move(cancel), top));
}

void DialogManager::ShowBbsPlain(const std::string& top, const std::string& title, std::function<void()> confirm,
                                 std::function<void()> cancel) {
    NormalInfo info(title, std::move(confirm), std::move(cancel), top);
    info.plain = true;
    Inst().AddBBS(std::move(info));
}

void DialogManager::ShowWait(const std::string& content) { Inst().AppearWait(content); }
void DialogManager::HideWait() { Inst().DisappearWait(); }
void DialogManager::ShowProgress(const std::string& content, float value) { Inst().AddProgress(content, value); }
void DialogManager::HideProgress() { Inst().RemoveProcess(); }

bool DialogManager::isWait() {
    auto* w = Inst().waitDialog.get();
    // Hiding detaches the popup but leaves the handle in place, so having a parent is what tells a
    // shown popup from a hidden one.
    return w && w->parent();
}

bool DialogManager::isProcess() {
    auto* p = Inst().processDialog.get();
    return p && p->parent();
}

// ---------------------------------------------------------------- dialogs

void DialogManager::Host(BaseController* dialog) {
    StateManager* nav = StateManager::Instance();
    if (!nav || !dialog) return;
    if (UState* cur = nav->CurState()) {
        cur->AddChild(dialog);
    } else {
        // Nothing to attach to yet: the dialog is a screen of its own.
        nav->Push(dialog);
    }
}

namespace {
// Parked: paused under the backup root. A dialog that is paused because its
// screen is covered is still that screen's and is left alone.
bool Parked(const UState* d) {
    StateManager* nav = StateManager::Instance();
    return d->state() == UState::STATE_PAUSED && nav && d->node() && d->node()->parent() == nav->backupRoot();
}

// Returns the first parked dialog, or creates one and remembers it for later reuse. A dialog that
// is shown, waiting to enter or covered with its screen is passed over, so a second question asked
// meanwhile gets a dialog of its own and does not overwrite the first one's data.
template <class T>
T* TakeParked(std::vector<eng::Handle<T>>& list) {
    for (auto& h : list) {
        T* d = h.get();
        eng::Log::Info("dialog state " + std::to_string(d ? static_cast<int>(d->state()) : UState::STATE_STOP));
        if (d && Parked(d)) return d;
    }
    T* d = BaseController::CreateK<T>();
    list.emplace_back(d);
    return d;
}
}  // namespace

NormalDialogUIController* DialogManager::AddNormal(NormalInfo info) {
    NormalDialogUIController* d = TakeParked(normalList);
    d->data = std::move(info);
    Host(d);
    return d;
}

InputDialogUIController* DialogManager::AddInput(InputInfo info) {
    InputDialogUIController* d = TakeParked(inputList);
    d->data = std::move(info);
    Host(d);
    return d;
}

// Keeps to a single board, unlike the two lists above: a new notice replaces the one in view. A
// parked board is reused directly, a waiting one just gets new data, and a shown one is taken off
// its screen and hosted again so that it enters with the new message.
BBSDialogUIController* DialogManager::AddBBS(NormalInfo info) {
    BBSDialogUIController* d = bbsDialog.get();
    // A disposed controller can still be reached through the handle, so it is dropped here and a
    // new one is made below.
    if (d && d->isDispose()) d = nullptr;
    if (d && !Parked(d) && d->GetParent()) {
        if (d->state() == UState::STATE_NONE) {
            // Waiting to enter: it shows the newest message when it does.
            d->data = std::move(info);
            return d;
        }
        // Shown (or held by a covered screen): it leaves that screen first.
        d->RemoveFromParent(false);
        if (!Parked(d)) d = nullptr;  // it was released instead
    }
    if (!d) {
        d = BaseController::CreateK<BBSDialogUIController>();
        bbsDialog = eng::Handle<BBSDialogUIController>(d);
    }
    d->data = std::move(info);
    Host(d);
    return d;
}

// ---------------------------------------------------------------- popups

void DialogManager::AppearWait(const std::string& content) {
    if (!waitDialog) waitDialog = EventEditor::UI_WaitPopup::CreateInstance();
    EventEditor::UI_WaitPopup* w = waitDialog.get();
    if (!w) return;
    ShowOnPopupLayer(w);
    if (w->m_title) w->m_title->SetText(content);
}

void DialogManager::DisappearWait() {
    if (auto* w = waitDialog.get()) w->RemoveFromParent();
}

// Builds the label from whole hundredths of a percent, so no float formatting is involved. For
// 0.125, scaled is 1250, which splits into 12 and a remainder of 50; the zero last digit is
// dropped and the result is "12.5%". A remainder of 0 drops the point too, so 0.5 gives "50%".
std::string DialogManager::ProgressText(float value) {
    // The value is a float and multiplied as one: 0.29 gives 2900 hundredths.
    float scaled = value * 10000.0f;
    // floor goes towards minus infinity, so a negative value with a fraction left over moves away
    // from zero: -39.06 hundredths become -40, shown as "-0.4%".
    long long hundredths = static_cast<long long>(std::floor(scaled));
    bool negative = hundredths < 0;
    unsigned long long a = negative ? static_cast<unsigned long long>(-hundredths) : static_cast<unsigned long long>(hundredths);
    std::string s = (negative ? "-" : "") + std::to_string(a / 100);
    unsigned r = static_cast<unsigned>(a % 100);
    if (r != 0) {
        s += '.';
        // The tens digit is written even when it is 0, since 5 hundredths must read ".05" and not
        // ".5".
        s += static_cast<char>('0' + r / 10);
        if (r % 10 != 0) s += static_cast<char>('0' + r % 10);
    }
    return s + "%";
}

float DialogManager::MessageHeight(const std::string& message) {
    size_t n = ui::utf8::Utf16Length(message);
    if (n <= 70) return 130;
    // The division is done in double, so a partial group of 18 counts in proportion: 90 units give
    // 200, and 71 give about 157.8, a jump from the 130 used at 70.
    return static_cast<float>(static_cast<double>(n) / 18.0 * 40.0);
}

float DialogManager::MaxMessageHeight(float screenHeight) {
    // The dialog item is 314 high around a message of 130.
    constexpr float kAroundMessage = 314 - 130;
    // A screen 1280 high leaves 1280 - 96 - 184 = 1000 for the message. At a height of 410 the
    // room is exactly 130, and on lower screens the minimum of 130 wins.
    return std::max(130.f, screenHeight - 2 * kDialogMargin - kAroundMessage);
}

// Either part can be updated alone: empty content keeps the present title, and a negative value
// keeps the present bar and label. The value is a fraction, so 0.5 sets the bar to 50.
void DialogManager::AddProgress(const std::string& content, float value) {
    if (!processDialog) processDialog = EventEditor::UI_ProgressPopup::CreateInstance();
    EventEditor::UI_ProgressPopup* p = processDialog.get();
    if (!p) return;
    ShowOnPopupLayer(p);
    if (!content.empty() && p->m_title) p->m_title->SetText(content);
    if (value >= 0 && p->m_progress) {
        p->m_progress->SetValue(static_cast<double>(value) * 100.0);
        if (p->m_progress->m_text) p->m_progress->m_text->SetText(ProgressText(value));
    }
}

void DialogManager::RemoveProcess() {
    if (auto* p = processDialog.get()) p->RemoveFromParent();
}

// ---------------------------------------------------------------- dialog screens

namespace {
template <class Info>
std::optional<Info> TakeInfo(const std::any& data) {
    // The pointer form of any_cast gives null on a type mismatch where the reference form would
    // throw. The info is copied out, so data keeps its own. Without a model the dialog keeps the
    // texts its view had, and its buttons only close it.
    if (auto* i = std::any_cast<Info>(&data)) return *i;
    return std::nullopt;
}
}  // namespace

void NormalDialogUIController::OnInit() {
    uiType = UIType::Pop;
    if (view) {  // a second initialisation keeps the first view
        BaseController::OnInit();
        return;
    }
    view = EventEditor::UI_DialogPopup::CreateInstance();
    if (view) {
        mview = view;
        // The pointer names a virtual method of the base, so calling through it reaches this
        // class's override.
        BindClick(view->m_confirmBtn, &BaseController::ClickComfirm);
        BindClick(view->m_cancelBtn, &BaseController::ClickReturn);
    } else {
        eng::Log::Error("the confirm dialog's view cannot be built");
    }
    BaseController::OnInit();
}

void NormalDialogUIController::OnEnter() {
    model = TakeInfo<DialogManager::NormalInfo>(data);
    if (model && view && view->m_title) {
        ui::TextField* t = view->m_title;
        t->SetText(model->tittle);
        // The dialog grows with its message; past the screen's room the
        // message scrolls inside its box.
        t->SetScroll(ui::TextScroll::Vertical);
        // The larger of the estimate by character count and the measured text height is used, so
        // text that wraps into more lines than estimated still fits. The measurement needs the
        // text set first.
        float h = std::max(DialogManager::MessageHeight(model->tittle), std::ceil(t->textHeight()));
        h = std::min(h, DialogManager::MaxMessageHeight(ui::Root::Get()->height()));
        // The change is taken from the present height, not the design height, because a reused
        // view still has the size of its last message. After a message 200 high, one of 130 gives
        // -70, and the same shift shrinks the dialog and its background and moves the buttons back
        // up.
        float grow = h - t->height();
        t->SetHeight(h);
        view->SetHeight(view->height() + grow);
        if (view->m_n21) view->m_n21->SetHeight(view->m_n21->height() + grow);
        for (ui::Object* b : {static_cast<ui::Object*>(view->m_confirmBtn), static_cast<ui::Object*>(view->m_cancelBtn)})
            if (b) b->SetY(b->y() + grow);
    }
    BaseController::OnEnter();
}

void NormalDialogUIController::ClickComfirm() {
    // The action is copied so that it stays alive while it runs, even if it leads to model being
    // replaced.
    std::function<void()> action = model ? model->Confirm : nullptr;
    Run("confirm action", action);
    // Removal comes after the action, so a dialog opened by the action cannot be handed this one,
    // which is not parked yet. An exception caught by Run does not keep the dialog open.
    RemoveFromParent(false);
}

void NormalDialogUIController::ClickReturn() {
    std::function<void()> action = model ? model->Cancel : nullptr;
    Run("cancel action", action);
    RemoveFromParent(false);
}

void InputDialogUIController::OnInit() {
    uiType = UIType::Pop;
    if (view) {  // a second initialisation keeps the first view
        BaseController::OnInit();
        return;
    }
    view = EventEditor::UI_InputDialog::CreateInstance();
    if (view) {
        mview = view;
        BindClick(view->m_confirmBtn, &BaseController::ClickComfirm);
    } else {
        eng::Log::Error("the input dialog's view cannot be built");
    }
    BaseController::OnInit();
}

void InputDialogUIController::OnEnter() {
    model = TakeInfo<DialogManager::InputInfo>(data);
    if (model && view) {
        if (view->m_title) view->m_title->SetText(model->tittle);
        if (view->m_nameInput) view->m_nameInput->SetText(model->content);
    }
    BaseController::OnEnter();
}

void InputDialogUIController::ClickComfirm() {
    if (model && model->Confirm) {
        std::string text = view && view->m_nameInput ? view->m_nameInput->text() : std::string();
        auto confirm = model->Confirm;
        // Starts as true so that a confirm that throws, and so never assigns its answer, closes
        // the dialog instead of leaving it stuck open.
        bool close = true;
        eng::SafeCall("input confirm", [&] { close = confirm(text); });
        // A refusal leaves the dialog and the typed text as they are for another try.
        if (!close) return;
    }
    RemoveFromParent(false);
}

void InputDialogUIController::ClickReturn() {
    std::function<void()> action = model ? model->Cancel : nullptr;
    Run("cancel action", action);
    RemoveFromParent(false);
}

void BBSDialogUIController::OnInit() {
    uiType = UIType::Pop;
    if (view) {  // a second initialisation keeps the first view
        BaseController::OnInit();
        return;
    }
    view = EventEditor::UI_BBSPopup::CreateInstance();
    if (view) {
        mview = view;
        BindClick(view->m_confirmBtn, &BaseController::ClickComfirm);
        if (view->m_title)
            view->m_title->AddListener(ui::Ev::ClickLink, ui::KeyOf(this, "link"), [](ui::EventContext& e) {
                const std::string* link = e.DataAs<std::string>();
                if (!link) return;
                eng::Log::Info(*link);
                // openLink is static and is read at the moment of the tap, so replacing it also
                // affects a board whose view is already built.
                if (openLink) openLink(*link);
                else Browser::OpenURL(*link);
            });
    } else {
        eng::Log::Error("the notice board's view cannot be built");
    }
    BaseController::OnInit();
}

void BBSDialogUIController::OnEnter() {
    model = TakeInfo<DialogManager::NormalInfo>(data);
    if (model && view) {
        if (view->m_title) {
            // Set in both directions because the board is reused, and before the text so that a
            // plain notice is not first read with the markup mode of the previous one.
            view->m_title->SetMarkup(!model->plain);
            view->m_title->SetText(model->tittle);
        }
        if (view->m_top) view->m_top->SetText(model->top);
    }
    BaseController::OnEnter();
}

void BBSDialogUIController::ClickComfirm() {
    std::function<void()> action = model ? model->Confirm : nullptr;
    Run("confirm action", action);
    RemoveFromParent(false);
}

void BBSDialogUIController::ClickReturn() {
    std::function<void()> action = model ? model->Cancel : nullptr;
    Run("cancel action", action);
    RemoveFromParent(false);
}

void ProgressDiaUIController::OnInit() {
    uiType = UIType::Fix;
    if (!view) view = EventEditor::UI_ProgressPopup::CreateInstance();
    if (view) mview = view;
    BaseController::OnInit();
}

void ProgressDiaUIController::OnEnter() {
    if (view && view->m_title) {
        // Only a std::string is accepted as data; with any other type, a string literal's const
        // char* included, the title stays unchanged.
        if (auto* s = std::any_cast<std::string>(&data)) view->m_title->SetText(*s);
    }
    BaseController::OnEnter();
}
