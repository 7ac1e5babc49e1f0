/*
 * Keeps a tree of child pointers and passes setup, stage changes, drawing and hit tests down
 * through it. SetupFromItem makes the controllers, then the children, then group links and
 * transitions; AfterSetup applies the selected pages to the children, which did not exist when the
 * pages were chosen. Later page changes come back from the controller through ApplyController to
 * the children's rules. Drawing walks children_ forwards and hit testing walks it backwards, so
 * the child drawn last is touched first. Loops whose calls may change the list work on a copy of
 * it.
 */
#include "ui/component.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "ui/button.h"
#include "ui/design.h"
#include "ui/factory.h"
#include "ui/package.h"
#include "ui/render.h"
#include "ui/sprite.h"
#include "ui/stage.h"

namespace ui {

Component::Component() = default;
Component::~Component() = default;

Object* Component::AddChild(Object* child) { return AddChildAt(child, numChildren()); }

Object* Component::AddChildAt(Object* child, int index) {
    // A refused child is returned just like an added one, so the return value does not tell
    // whether the add took place.
    if (!child || child == this || child->disposed()) return child;
    for (Object* p = this; p; p = p->parent_)
        if (p == child) return child;  // would make a loop
    bool wasOnStage = child->onStage();
    if (child->parent_ == this) {
        SetChildIndex(child, index);
        return child;
    }
    if (child->parent_) child->parent_->RemoveChild(child);
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, child);
    child->parent_ = this;
    if (child->sortingOrder() != 0) ++sortedCount_;
    // Sorting order outranks the index: with orders 0, 0, 5, a child of order 0 inserted at 3 ends
    // up at 2, just before the 5.
    if (sortedCount_ > 0) SortChildren();
    bool nowOnStage = child->onStage();
    if (nowOnStage != wasOnStage) child->NotifyStage(nowOnStage);
    return child;
}

void Component::SortChildren() {
    std::stable_sort(children_.begin(), children_.end(),
                     [](const Object* a, const Object* b) { return a->sortingOrder() < b->sortingOrder(); });
}

void Component::RemoveChild(Object* child, bool dispose) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    bool wasOnStage = onStage();
    children_.erase(it);
    if (child->sortingOrder() != 0) --sortedCount_;
    // The parent is cleared before the notice, so handlers already see the child detached.
    child->parent_ = nullptr;
    if (wasOnStage) child->NotifyStage(false);
    if (dispose) child->Dispose();
}

// Null means either a bad index or that the child was disposed.
Object* Component::RemoveChildAt(int index, bool dispose) {
    Object* c = GetChildAt(index);
    if (!c) return nullptr;
    RemoveChild(c, dispose);
    return dispose ? nullptr : c;
}

void Component::RemoveChildren(bool dispose) {
    auto snap = children_;
    for (Object* c : snap) RemoveChild(c, dispose);
}

Object* Component::GetChildAt(int index) const {
    return index >= 0 && index < numChildren() ? children_[index] : nullptr;
}

Object* Component::GetChild(std::string_view name) const {
    for (Object* c : children_)
        if (c->name() == name) return c;
    return nullptr;
}

int Component::GetChildIndex(const Object* child) const {
    for (int i = 0; i < numChildren(); ++i)
        if (children_[i] == child) return i;
    return -1;
}

void Component::SetChildIndex(Object* child, int index) {
    int cur = GetChildIndex(child);
    if (cur < 0) return;
    children_.erase(children_.begin() + cur);
    // The index counts without the child itself: moving A to 2 in A B C D gives B C A D.
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, child);
    // Counted afresh, so a sorting order that changed since the child was added is picked up.
    sortedCount_ = static_cast<int>(
        std::count_if(children_.begin(), children_.end(), [](const Object* o) { return o->sortingOrder() != 0; }));
    if (sortedCount_ > 0) SortChildren();
}

Controller* Component::AddController(std::string name) {
    // Held by pointer, so the returned address stays valid when the vector grows.
    controllers_.push_back(std::make_unique<Controller>(this, std::move(name)));
    return controllers_.back().get();
}

Controller* Component::GetController(std::string_view name) const {
    for (auto& c : controllers_)
        if (c->name() == name) return c.get();
    return nullptr;
}

Controller* Component::GetControllerAt(int index) const {
    return index >= 0 && index < numControllers() ? controllers_[index].get() : nullptr;
}

void Component::AddTransition(std::unique_ptr<Transition> t) {
    if (t) transitions_.push_back(std::move(t));
}

Transition* Component::GetTransition(std::string_view name) const {
    for (auto& t : transitions_)
        if (t->name() == name) return t.get();
    return nullptr;
}

Transition* Component::GetTransitionAt(int index) const {
    return index >= 0 && index < numTransitions() ? transitions_[index].get() : nullptr;
}

void Component::ApplyController(Controller& c) {
    auto snap = children_;
    for (Object* ch : snap) {
        if (ch->disposed()) continue;
        ch->ApplyRules(c);
        if (auto* b = dynamic_cast<Button*>(ch)) b->OnRelatedControllerChanged(c);
    }
}

void Component::ApplyAllControllers() {
    for (auto& c : controllers_)
        if (c->selectedIndex() >= 0) ApplyController(*c);
}

// The pages were selected before any child existed, so the children's rules still have to be
// applied to them.
void Component::AfterSetup() { ApplyAllControllers(); }

void Component::Dispose() {
    if (disposed()) return;
    auto snap = children_;
    for (Object* c : snap) c->Dispose();
    children_.clear();
    Object::Dispose();
}

void Component::NotifyStage(bool added) {
    Object::NotifyStage(added);
    // A handler may move or dispose siblings during the walk, so each one is checked again before
    // it is told.
    auto snap = children_;
    for (Object* c : snap)
        if (!c->disposed() && c->parent() == this) c->NotifyStage(added);
    // Auto-play transitions run while the component is on stage.
    if (!disposed())
        for (auto& t : transitions_) t->OnOwnerStage(added);
}

void Component::DrawBackground(const DrawState& s) {
    const Background& bg = background_;
    if (bg.color) s.batch->Fill(s.m, 0, 0, width(), height(), *bg.color, s.alpha);
    // The page's sprite replaces the plain one, and the pressed sprite replaces both; a page
    // without an entry keeps the plain sprite.
    std::shared_ptr<const Sprite> sp = bg.sprite;
    if (!bg.pageController.empty()) {
        if (Controller* c = GetController(bg.pageController)) {
            auto it = bg.byPage.find(c->selectedIndex());
            if (it != bg.byPage.end()) sp = it->second;
        }
    }
    if (bg.pressed && LooksPressed()) sp = bg.pressed;
    if (sp) s.batch->DrawSprite(*sp, s.m, 0, 0, width(), height(), eng::Color{}, s.alpha);
}

void Component::DrawChildren(const DrawState& s) {
    for (Object* c : children_) {
        if (!c->internalVisible() || c->alpha() <= 0) continue;
        // Alpha multiplies down the tree: a child at 0.5 in a parent at 0.5 draws at 0.25.
        DrawState cs{s.batch, s.m * c->LocalMatrix(), s.alpha * c->alpha()};
        c->Draw(cs);
    }
}

void Component::Draw(const DrawState& s) {
    DrawBackground(s);
    if (clipChildren) {
        // The background was drawn outside the clip; only the children are cut. Every push needs
        // its pop before returning.
        s.batch->PushClip(StageBounds(s.m, width(), height()));
        DrawChildren(s);
        s.batch->PopClip();
    } else {
        DrawChildren(s);
    }
}

Object* Component::HitTest(eng::Vec2 p, const Affine& m) {
    // Scaled to nothing: neither it nor anything inside it can be touched.
    if (!internalVisible() || !touchable() || !m.Invertible()) return nullptr;
    bool inside = false;
    eng::Vec2 l = m.Inverse().Apply(p);
    // The right and bottom edges are outside: at width 100, x = 99.9 hits and x = 100 does not.
    // Without clipping, children beyond these bounds can still be hit.
    inside = l.x >= 0 && l.y >= 0 && l.x < width() && l.y < height();
    if (clipChildren && !inside) return nullptr;
    for (int i = numChildren() - 1; i >= 0; --i) {
        Object* c = children_[i];
        if (Object* h = c->HitTest(p, m * c->LocalMatrix())) return h;
    }
    return inside && HitsOwnArea() ? this : nullptr;
}

// Replaces the whole background, keeping nothing of the old one, and turns opaque on.
// SetupFromItem therefore has to apply the design's own "opaque" afterwards, or an explicit false
// would be lost.
void Component::ApplyBackground(const BackgroundDesign& d) {
    Background bg;
    bg.color = d.color;
    bg.sprite = d.sprite;
    bg.pageController = d.pageController;
    bg.byPage = d.byPage;
    bg.pressed = d.pressed;
    background_ = std::move(bg);
    opaque = true;
}

void Component::SetupFromChild(const nlohmann::json& child, BuildContext& ctx) {
    Object::SetupFromChild(child, ctx);
    // Holds the design when the context carries none for this child; it must outlive d, which may
    // refer into it.
    std::unique_ptr<ChildDesign> scratch;
    const ChildDesign& d = design::DesignOf(child, ctx, scratch);
    if (d.background) ApplyBackground(*d.background);
}

void Component::SetupFromItem(const PackageItem& item, BuildContext& ctx) {
    // Read once when the package was added; an item made some other way is read now.
    std::shared_ptr<const ItemDesign> keep = item.design ? item.design : design::ReadItem(item.def, item.owner);
    const ItemDesign& d = *keep;
    SetSize(item.width, item.height);
    Package* pkg = item.owner;
    // Background: decoration under the children that is not a child.
    if (d.background) ApplyBackground(*d.background);
    if (d.opaque) opaque = *d.opaque;
    if (d.clip) clipChildren = *d.clip;

    // Controllers first: children's rules and radio buttons refer to them.
    for (const ControllerDesign& c : d.controllers) {
        Controller* ctrl = AddController(c.name);
        for (const std::string& page : c.pages) ctrl->AddPage(page);
        // With 3 pages a selected 7 becomes 2; a controller without pages stays at -1.
        if (ctrl->pageCount() > 0) ctrl->SetSelectedIndexSilently(std::clamp(c.selected, 0, ctrl->pageCount() - 1));
    }

    for (const ChildDesign& c : d.children) {
        // Children resolve their references in the package that owns the item, not in the one of
        // the context passed in.
        BuildContext mine{pkg, &item, &c};
        Object* o = ObjectFactory::BuildChild(c, mine);
        if (o) AddChild(o);
    }
    // Group membership by name among the siblings.
    for (Object* c : children_) {
        // Needs all children in place, since a group may come later in the list than its members.
        if (c->designGroupName().empty()) continue;
        if (auto* g = dynamic_cast<Group*>(GetChild(c->designGroupName()))) c->SetGroup(g);
    }
    for (const nlohmann::json* t : d.transitions)
        AddTransition(std::make_unique<Transition>(this, t->value("name", ""), *t));
    (void)ctx;
}

}  // namespace ui
