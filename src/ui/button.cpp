/*
 * Keeps a button's pressed and selected flags and shows them as pages of its "button" controller.
 * Touches change only the pressed flag; HandleClick, shared by real and simulated clicks, changes
 * the selection and switches pages on the parent's controllers. A radio button is tied to such a
 * controller both ways: selecting it sets the page, and a page change reported to it updates its
 * selection. Setup applies the item's design first and the child's own settings over it.
 */
#include "ui/button.h"

#include "ui/design.h"
#include "ui/package.h"
#include "ui/stage.h"
#include "ui/text.h"

namespace ui {

Button::Button() { opaque = true; }

Controller* Button::stateController() const { return GetController("button"); }

void Button::SetState(const char* page) {
    Controller* c = stateController();
    if (!c || c->pageCount() == 0) return;
    int i = c->PageIndex(page);
    if (i < 0) {
        // Unnamed pages: up 0, down 1, over 2, selectedOver 3.
        std::string p = page;
        i = p == kUp ? 0 : p == kDown ? 1 : p == kOver ? 2 : 3;
        // A controller may have fewer pages than states: with two pages selectedOver falls back to
        // 1, the down page, and over falls back to 0.
        if (i >= c->pageCount()) i = p == kSelectedOver && c->pageCount() > 1 ? 1 : 0;
    }
    c->SetSelectedIndexSilently(i);
}

// A selected button looks the same as a pressed one, so releasing a selected Check or Radio button
// leaves it on the down page.
void Button::UpdateState() {
    if (down_) SetState(kDown);
    else if (mode_ != Mode::Common && selected_) SetState(kDown);
    else SetState(kUp);
}

// Setting the selection from code raises no Changed event, unlike a click. Turning a radio button
// off leaves the parent's controller on its page.
void Button::SetSelected(bool on) {
    if (mode_ == Mode::Common) return;
    if (selected_ == on) return;
    selected_ = on;
    UpdateState();
    if (mode_ == Mode::Radio && on && !relatedController_.empty())
        if (Controller* c = ParentController(relatedController_)) c->SetSelectedIndexSilently(relatedPage_);
}

std::string Button::title() const {
    if (auto* t = GetChild("title")) return t->text();
    return {};
}

void Button::SetTitle(const std::string& t) {
    if (auto* c = GetChild("title")) c->SetText(t);
}

std::string Button::icon() const {
    if (auto* i = GetChild("icon")) return i->icon();
    return pendingIcon_;
}

void Button::SetIcon(const std::string& url) {
    // Kept even without an "icon" child, so that icon() can still return what was set.
    pendingIcon_ = url;
    if (auto* i = GetChild("icon")) i->SetIcon(url);
}

void Button::SetRelated(std::string controller, int page) {
    relatedController_ = std::move(controller);
    relatedPage_ = page;
}

void Button::SetClickPage(std::string controller, int page) {
    clickController_ = std::move(controller);
    clickPage_ = page;
}

// Looked up by name at each use, so a button may name a controller before it has a parent; until
// then the result is null and callers do nothing.
Controller* Button::ParentController(const std::string& name) const {
    return parent() ? parent()->GetController(name) : nullptr;
}

// This is how a radio button is switched off when another one sharing the controller is chosen. It
// writes selected_ directly, as SetSelected would set the controller again.
void Button::OnRelatedControllerChanged(Controller& c) {
    if (mode_ != Mode::Radio || c.name() != relatedController_) return;
    bool on = c.selectedIndex() == relatedPage_;
    if (on != selected_) {
        selected_ = on;
        UpdateState();
    }
}

void Button::OnTouchBeginInternal(EventContext& e) {
    if (e.sender != this) return;
    down_ = true;
    UpdateState();
}

void Button::OnTouchEndInternal(EventContext& e) {
    // An end without a begin on this button changes nothing.
    if (e.sender != this || !down_) return;
    down_ = false;
    UpdateState();
}

void Button::HandleClick() {
    if (changeStateOnClick) {
        if (mode_ == Mode::Check) {
            selected_ = !selected_;
            UpdateState();
            DispatchEvent(Ev::Changed);
        } else if (mode_ == Mode::Radio && !selected_) {
            // Set before the controller moves, so that if the change is reported back to this
            // button, OnRelatedControllerChanged finds nothing left to do. A click on an already
            // selected radio button skips this branch and raises no Changed event.
            selected_ = true;
            UpdateState();
            if (!relatedController_.empty())
                if (Controller* c = ParentController(relatedController_)) c->SetSelectedIndex(relatedPage_);
            DispatchEvent(Ev::Changed);
        }
    }
    // Applies in every mode, even when changeStateOnClick is off, and comes after the selection
    // and its Changed event.
    if (!clickController_.empty())
        if (Controller* c = ParentController(clickController_)) c->SetSelectedIndex(clickPage_);
    if (sound && Config::buttonSound) Guard("button sound", Config::buttonSound);
}

void Button::OnClickInternal(EventContext& e) {
    if (e.sender != this) return;
    HandleClick();
}

void Button::FireClick(bool downEffect) {
    if (downEffect) {
        down_ = true;
        UpdateState();
        // The button may be destroyed within the 0.1 seconds; the handle then gives null and the
        // callback does nothing.
        Handle<Button> self(this);
        Timers::Get().CallLater(0.1f, [self] {
            if (Button* b = self.get()) {
                b->down_ = false;
                b->UpdateState();
            }
        }, KeyOf(this, "fireClickUp"));
    }
    // Runs before the Click event, so its listeners already see the new selection and pages.
    HandleClick();
    EventContext ctx;
    ctx.initiator = this;
    DispatchEvent(Ev::Click, ctx);
}

// Only values present in the design are applied, so a second call with the child's design
// overrides the item's and leaves the rest alone.
void Button::ReadExtras(const ButtonDesign& d) {
    if (d.mode)
        mode_ = *d.mode == ButtonDesign::Mode::Check   ? Mode::Check
                : *d.mode == ButtonDesign::Mode::Radio ? Mode::Radio
                                                       : Mode::Common;
    if (d.sound) sound = *d.sound;
    // Written without a redraw, as SetSelected would ignore it in Common mode and could move the
    // parent's controller. UpdateState must follow, which SetupFromChild and AfterSetup see to.
    if (d.selected) selected_ = *d.selected;
    if (d.hasRelated) SetRelated(d.relatedController, d.relatedPage);
    if (d.hasClickPage) SetClickPage(d.clickController, d.clickPage);
    if (d.title) SetTitle(*d.title);
    // A plain variant of a shared button item re-colours its title.
    if (d.titleColor)
        if (auto* t = GetChild("title")) t->SetColor(*d.titleColor);
}

void Button::SetupFromItem(const PackageItem& item, BuildContext& ctx) {
    // The base class goes first, because SetTitle and the title colour have an effect only once
    // the "title" child exists.
    Component::SetupFromItem(item, ctx);
    std::shared_ptr<const ItemDesign> d = item.design ? item.design : design::ReadItem(item.def, item.owner);
    ReadExtras(d->button);
    if (d->icon) SetIcon(*d->icon);
}

void Button::SetupFromChild(const nlohmann::json& child, BuildContext& ctx) {
    Component::SetupFromChild(child, ctx);
    // Declared outside the call so that a design placed in it outlives the reference ReadExtras
    // works on.
    std::unique_ptr<ChildDesign> scratch;
    ReadExtras(design::DesignOf(child, ctx, scratch).button);
    UpdateState();
}

void Button::AfterSetup() {
    Component::AfterSetup();
    // Shows the final flags once setup is done, which also covers a button set up from its item
    // alone.
    UpdateState();
}

}  // namespace ui
