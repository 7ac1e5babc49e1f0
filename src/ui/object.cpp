#include "ui/object.h"

#include <algorithm>
#include <charconv>

#include "ui/component.h"
#include "ui/controller.h"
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

bool Object::onStage() const {
    const Object* o = this;
    Root* r = Stage::Exists() ? Stage::Get().root() : nullptr;
    for (int depth = 0; o && depth < 10000; ++depth) {
        if (o == r) return true;
        o = o->parent_;
    }
    return false;
}

void Object::Dispose() {
    if (disposed()) return;
    RemoveFromParent();
    TweenManager::Get().Kill(this);
    MarkDead();
    Stage::Get().Bury(this);
}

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
    for (const Object* p = parent_; p; p = p->parent_) m = p->LocalMatrix() * m;
    return m;
}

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
        bool v = std::find(r.display->pages.begin(), r.display->pages.end(), page) != r.display->pages.end();
        if (v != ruleVisible_) {
            ruleVisible_ = v;
            OnVisibleChanged();
        }
    }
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

Object* Object::HitTest(eng::Vec2 p, const Affine& m) {
    if (!internalVisible() || !touchable_ || !HitsOwnArea()) return nullptr;
    eng::Vec2 l = m.Inverse().Apply(p);
    if (l.x >= 0 && l.y >= 0 && l.x < w_ && l.y < h_) return this;
    return nullptr;
}

void Object::NotifyStage(bool added) {
    const char* type = added ? Ev::AddedToStage : Ev::RemovedFromStage;
    if (HasListener(type)) DispatchEvent(type);
}

namespace design {

eng::Color ParseColor(const nlohmann::json& v, eng::Color fallback) {
    if (!v.is_string()) return fallback;
    std::string s = v.get<std::string>();
    if (s.size() != 7 && s.size() != 9) return fallback;
    return eng::Color::FromHex(s.c_str());
}

bool GetVec2(const nlohmann::json& j, const char* key, eng::Vec2& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() < 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        return false;
    out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    return true;
}

}  // namespace design

namespace {

template <class T, class F>
void ReadByPage(const nlohmann::json& rule, std::optional<PageRules::ByPage<T>>& out, T fallback, F conv) {
    if (!rule.is_object()) return;
    PageRules::ByPage<T> r;
    r.controller = rule.value("controller", "");
    r.fallback = fallback;
    auto vals = rule.find("values");
    if (vals != rule.end() && vals->is_object())
        for (auto& [k, v] : vals->items()) {
            int page = 0;
            auto [p, ec] = std::from_chars(k.data(), k.data() + k.size(), page);
            if (ec != std::errc() || p != k.data() + k.size()) continue;
            std::optional<T> val = conv(v);
            if (val) r.values[page] = *val;
        }
    if (!r.controller.empty()) out = std::move(r);
}

std::optional<eng::Vec2> ToVec2(const nlohmann::json& v) {
    if (v.is_array() && v.size() >= 2 && v[0].is_number() && v[1].is_number())
        return eng::Vec2{v[0].get<float>(), v[1].get<float>()};
    return std::nullopt;
}

}  // namespace

void Object::SetupFromItem(const PackageItem&, BuildContext&) {}

void Object::SetupFromChild(const nlohmann::json& j, BuildContext&) {
    if (!j.is_object()) return;
    if (auto it = j.find("name"); it != j.end() && it->is_string()) name_ = it->get<std::string>();
    eng::Vec2 v;
    if (design::GetVec2(j, "size", v)) SetSize(v.x, v.y);
    if (design::GetVec2(j, "pivot", v)) SetPivot(v.x, v.y, j.value("anchor", false));
    if (design::GetVec2(j, "xy", v)) SetXY(v.x, v.y);
    if (design::GetVec2(j, "scale", v)) SetScale(v.x, v.y);
    if (auto it = j.find("rotation"); it != j.end() && it->is_number()) rotation_ = it->get<float>();
    if (auto it = j.find("alpha"); it != j.end() && it->is_number()) SetAlpha(it->get<float>());
    if (auto it = j.find("visible"); it != j.end() && it->is_boolean()) visible_ = it->get<bool>();
    if (auto it = j.find("touchable"); it != j.end() && it->is_boolean()) touchable_ = it->get<bool>();
    if (auto it = j.find("sortingOrder"); it != j.end() && it->is_number_integer()) sortingOrder_ = it->get<int>();
    if (auto it = j.find("group"); it != j.end() && it->is_string()) groupName_ = it->get<std::string>();
    if (auto it = j.find("text"); it != j.end() && it->is_string()) SetText(it->get<std::string>());
    if (auto it = j.find("icon"); it != j.end() && it->is_string()) SetIcon(it->get<std::string>());

    auto rj = j.find("rules");
    if (rj == j.end() || !rj->is_object()) return;
    PageRules& r = EnsureRules();
    if (auto d = rj->find("display"); d != rj->end() && d->is_object()) {
        PageRules::Display disp;
        disp.controller = d->value("controller", "");
        if (auto pages = d->find("pages"); pages != d->end() && pages->is_array())
            for (auto& p : *pages)
                if (p.is_number_integer()) disp.pages.push_back(p.get<int>());
        if (!disp.controller.empty()) r.display = std::move(disp);
    }
    if (auto x = rj->find("xy"); x != rj->end()) ReadByPage<eng::Vec2>(*x, r.xy, xy(), ToVec2);
    if (auto x = rj->find("size"); x != rj->end())
        ReadByPage<eng::Vec2>(*x, r.size, eng::Vec2{w_, h_}, ToVec2);
    if (auto x = rj->find("look"); x != rj->end() && x->is_object()) {
        // {"controller", "values": {"page": {"alpha": a, "touchable": t}}}
        ReadByPage<float>(*x, r.alpha, alpha_, [](const nlohmann::json& v) -> std::optional<float> {
            if (v.is_object() && v.contains("alpha") && v["alpha"].is_number()) return v["alpha"].get<float>();
            return std::nullopt;
        });
        ReadByPage<bool>(*x, r.touchable, touchable_, [](const nlohmann::json& v) -> std::optional<bool> {
            if (v.is_object() && v.contains("touchable") && v["touchable"].is_boolean())
                return v["touchable"].get<bool>();
            return std::nullopt;
        });
        if (r.alpha && r.alpha->values.empty()) r.alpha.reset();
        if (r.touchable && r.touchable->values.empty()) r.touchable.reset();
    }
    if (auto x = rj->find("text"); x != rj->end())
        ReadByPage<std::string>(*x, r.text, text(), [](const nlohmann::json& v) -> std::optional<std::string> {
            if (v.is_string()) return v.get<std::string>();
            return std::nullopt;
        });
    if (auto x = rj->find("color"); x != rj->end())
        ReadByPage<eng::Color>(*x, r.color, color(), [](const nlohmann::json& v) -> std::optional<eng::Color> {
            if (v.is_string()) return design::ParseColor(v);
            return std::nullopt;
        });
}

}  // namespace ui
