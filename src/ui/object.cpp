/*
 * Holds the state each display object shares: place, size, visibility, coordinate conversion, page
 * rules and disposal. SetupFromChild loads a design's values and then its rules, using the loaded
 * values as fallbacks; ApplyRules later picks values from those rules when given a controller.
 * LocalMatrix is the base of the coordinate methods, and GlobalMatrix chains it up through the
 * parents. Changes of size and visibility reach derived classes through OnSizeChanged and
 * OnVisibleChanged.
 */
#include "ui/object.h"

#include <algorithm>
#include <charconv>

#include "ui/component.h"
#include "ui/controller.h"
#include "ui/design.h"
#include "ui/package.h"
#include "ui/stage.h"

namespace ui {

bool PageRules::Uses(const std::string& c) const {
    return (display && display->controller == c) || (xy && xy->controller == c) ||
           (size && size->controller == c) || (alpha && alpha->controller == c) ||
           (touchable && touchable->controller == c) || (text && text->controller == c) ||
           (color && color->controller == c);
}

void Adopt(std::unique_ptr<Object> obj) { Stage::Get().Adopt(std::move(obj)); }

Object::Object() = default;
Object::~Object() = default;

void Object::SetXY(float x, float y) {
    x_ = x;
    y_ = y;
}

// Negative sizes become 0, and an unchanged size returns before the hook. Both fields are set
// before OnSizeChanged, so the hook sees the complete new size.
void Object::SetSize(float w, float h) {
    if (w < 0) w = 0;
    if (h < 0) h = 0;
    if (w == w_ && h == h_) return;
    w_ = w;
    h_ = h;
    OnSizeChanged();
}

void Object::SetPivot(float px, float py, bool asAnchor) {
    pivotX_ = px;
    pivotY_ = py;
    pivotAsAnchor_ = asAnchor;
}

void Object::SetScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
}

void Object::MakeFullScreen() {
    if (Root* r = Root::Get()) SetSize(r->width(), r->height());
}

void Object::SetVisible(bool v) {
    if (visible_ == v) return;
    visible_ = v;
    OnVisibleChanged();
}

bool Object::internalVisible() const {
    // visible_ is set by code and design, ruleVisible_ by the display rule; each can hide the
    // object without overwriting the other. The same pair is checked on the groups around it.
    if (!visible_ || !ruleVisible_) return false;
    // Groups may sit in groups; membership never loops in a sane design, but
    // bound the walk anyway.
    const Group* g = group_;
    for (int depth = 0; g && depth < 32; ++depth) {
        if (!g->visible_ || !g->ruleVisible_) return false;
        g = g->group_;
    }
    return true;
}

// With a parent, the child is put again at its present index so that the parent deals with the new
// order; without one only the number is stored.
void Object::SetSortingOrder(int order) {
    if (order == sortingOrder_) return;
    sortingOrder_ = order;
    if (parent_) {
        Component* p = parent_;
        p->SetChildIndex(this, p->GetChildIndex(this));
    }
}

void Object::RemoveFromParent() {
    if (parent_) parent_->RemoveChild(this);
}

// Without a stage or root, r is null and the loop cannot match it, so the result is false.
bool Object::onStage() const {
    const Object* o = this;
    Root* r = Stage::Exists() ? Stage::Get().root() : nullptr;
    for (int depth = 0; o && depth < 10000; ++depth) {
        if (o == r) return true;
        o = o->parent_;
    }
    return false;
}

const std::string& Object::resourceURL() const { return packageItem_ ? packageItem_->url : resourceURL_; }

// The object leaves its parent before it is marked dead, so code run by the removal still sees a
// live object. The first check makes a repeated call do nothing. Overrides do their own cleanup
// and then call this.
void Object::Dispose() {
    if (disposed()) return;
    RemoveFromParent();
    TweenManager::Get().Kill(this);
    MarkDead();
    Stage::Get().Bury(this);
}

// Rotation and scale turn around the pivot, given as a fraction of the size. At (10, 20) with size
// 100x50 and pivot (0.5, 0.5), the pivot lands at (60, 45), or at (10, 20) itself when it is the
// anchor. The factors apply from right to left, so the shift by -px, -py comes first.
Affine Object::LocalMatrix() const {
    float px = pivotX_ * w_, py = pivotY_ * h_;
    float bx = pivotAsAnchor_ ? x_ : x_ + px;
    float by = pivotAsAnchor_ ? y_ : y_ + py;
    Affine m = Affine::Translate(bx, by);
    if (rotation_ != 0) m = m * Affine::Rotate(rotation_);
    if (scaleX_ != 1 || scaleY_ != 1) m = m * Affine::Scale(scaleX_, scaleY_);
    if (px != 0 || py != 0) m = m * Affine::Translate(-px, -py);
    return m;
}

Affine Object::GlobalMatrix() const {
    Affine m = LocalMatrix();
    // Each parent's matrix goes on the left, since it applies after those of its descendants.
    for (const Object* p = parent_; p; p = p->parent_) m = p->LocalMatrix() * m;
    return m;
}

// Goes through global coordinates; without a root the global point itself is returned.
eng::Vec2 Object::LocalToRoot(eng::Vec2 p) const {
    eng::Vec2 g = LocalToGlobal(p);
    Root* r = Root::Get();
    return r ? r->GlobalToLocal(g) : g;
}

eng::Vec2 Object::RootToLocal(eng::Vec2 p) const {
    Root* r = Root::Get();
    eng::Vec2 g = r ? r->LocalToGlobal(p) : p;
    return GlobalToLocal(g);
}

PageRules& Object::EnsureRules() {
    if (!rules_) rules_ = std::make_unique<PageRules>();
    return *rules_;
}

void Object::ApplyRules(const Controller& c) {
    if (!rules_) return;
    const std::string& n = c.name();
    int page = c.selectedIndex();
    PageRules& r = *rules_;
    if (r.display && r.display->controller == n) {
        // A page missing from the list hides the object: with pages 0 and 2 listed, page 1 sets
        // ruleVisible_ to false.
        bool v = std::find(r.display->pages.begin(), r.display->pages.end(), page) != r.display->pages.end();
        if (v != ruleVisible_) {
            ruleVisible_ = v;
            OnVisibleChanged();
        }
    }
    // A page without a value of its own takes the fallback, which SetupFromChild filled from the
    // object, so leaving a page restores the design's value.
    auto pick = [page](const auto& rule) {
        auto it = rule.values.find(page);
        return it != rule.values.end() ? it->second : rule.fallback;
    };
    if (r.xy && r.xy->controller == n) {
        eng::Vec2 p = pick(*r.xy);
        SetXY(p.x, p.y);
    }
    if (r.size && r.size->controller == n) {
        eng::Vec2 s = pick(*r.size);
        SetSize(s.x, s.y);
    }
    if (r.alpha && r.alpha->controller == n) SetAlpha(pick(*r.alpha));
    if (r.touchable && r.touchable->controller == n) SetTouchable(pick(*r.touchable));
    if (r.text && r.text->controller == n) SetText(pick(*r.text));
    if (r.color && r.color->controller == n) SetColor(pick(*r.color));
}

// p is moved into local coordinates by the inverse of m, so a matrix without one, as with a scale
// of 0, is never hit. The right and bottom edges are excluded: a width of 100 takes x from 0 up to
// but not including 100.
Object* Object::HitTest(eng::Vec2 p, const Affine& m) {
    if (!internalVisible() || !touchable_ || !HitsOwnArea() || !m.Invertible()) return nullptr;
    eng::Vec2 l = m.Inverse().Apply(p);
    if (l.x >= 0 && l.y >= 0 && l.x < w_ && l.y < h_) return this;
    return nullptr;
}

void Object::NotifyStage(bool added) {
    const char* type = added ? Ev::AddedToStage : Ev::RemovedFromStage;
    if (HasListener(type)) DispatchEvent(type);
}

namespace design {

// Only the type and the length are checked here; a string must have 7 or 9 characters or the
// fallback is returned.
eng::Color ParseColor(const nlohmann::json& v, eng::Color fallback) {
    if (!v.is_string()) return fallback;
    std::string s = v.get<std::string>();
    if (s.size() != 7 && s.size() != 9) return fallback;
    return eng::Color::FromHex(s.c_str());
}

// `out` is left untouched on failure, and elements after the second are ignored.
bool GetVec2(const nlohmann::json& j, const char* key, eng::Vec2& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() < 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        return false;
    out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    return true;
}

}  // namespace design


void Object::SetupFromItem(const PackageItem&, BuildContext&) {}

void Object::SetupFromChild(const nlohmann::json& j, BuildContext& ctx) {
    // Declared outside the call so that a design placed in it lives as long as the reference d.
    std::unique_ptr<ChildDesign> scratch;
    const ChildDesign& d = design::DesignOf(j, ctx, scratch);
    if (!j.is_object()) return;
    if (d.name) name_ = *d.name;
    if (d.size) SetSize(d.size->x, d.size->y);
    if (d.pivot) SetPivot(d.pivot->x, d.pivot->y, d.anchor);
    if (d.xy) SetXY(d.xy->x, d.xy->y);
    if (d.scale) SetScale(d.scale->x, d.scale->y);
    if (d.rotation) rotation_ = *d.rotation;
    if (d.alpha) SetAlpha(*d.alpha);
    // Assigned directly, so OnVisibleChanged does not run during setup.
    if (d.visible) visible_ = *d.visible;
    if (d.touchable) touchable_ = *d.touchable;
    if (d.sortingOrder) sortingOrder_ = *d.sortingOrder;
    if (d.group) groupName_ = *d.group;
    if (d.text) SetText(*d.text);
    if (d.icon) SetIcon(*d.icon);

    if (!d.rules) return;
    // The design's rules, with this object's values where a page has none.
    const PageRules& from = *d.rules;
    // This comes after the values above because the fallbacks are read from them. Each fallback is
    // written after its rule is assigned, as the assignment replaces the whole rule. Display has
    // none: its page list alone decides.
    PageRules& r = EnsureRules();
    if (from.display) r.display = from.display;
    if (from.xy) {
        r.xy = from.xy;
        r.xy->fallback = xy();
    }
    if (from.size) {
        r.size = from.size;
        r.size->fallback = eng::Vec2{w_, h_};
    }
    if (from.alpha) {
        r.alpha = from.alpha;
        r.alpha->fallback = alpha_;
    }
    if (from.touchable) {
        r.touchable = from.touchable;
        r.touchable->fallback = touchable_;
    }
    if (from.text) {
        r.text = from.text;
        r.text->fallback = text();
    }
    if (from.color) {
        r.color = from.color;
        r.color->fallback = color();
    }
}

}  // namespace ui
