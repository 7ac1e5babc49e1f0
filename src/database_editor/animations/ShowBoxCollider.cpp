#include "database_editor/animations/ShowBoxCollider.h"

void ShowBoxCollider::Awake() {
    eng::LineRenderer* l = node()->GetComponent<eng::LineRenderer>();
    if (!l) l = node()->AddComponent<eng::LineRenderer>();
    l->sortingOrder = kSortingOrder;
    l->width = kLineWidth;
    lines_ = eng::Handle<eng::LineRenderer>(l);
}

void ShowBoxCollider::SetPlayer(AnimationCtrl* ac) { ac_ = eng::Handle<AnimationCtrl>(ac); }

void ShowBoxCollider::Show(bool on) {
    SetEnabled(on);
    if (eng::LineRenderer* l = lines_.get()) {
        l->SetEnabled(on);
        if (!on) l->Clear();
    }
    if (on) Refresh();
}

void ShowBoxCollider::LateUpdate() { Refresh(); }

void ShowBoxCollider::Refresh() {
    eng::LineRenderer* l = lines_.get();
    if (!l) return;
    l->Clear();
    AnimationCtrl* ac = ac_.get();
    if (!enabled() || !ac) return;
    // The stage's objects sit at the top of the scene, unscaled: a local
    // point is the world point less the object's position.
    const eng::Vec3 at = node()->position;
    const auto& rs = ac->spriteRenderer();
    auto outline = [&](size_t k, eng::Color c) {
        const eng::SpriteRenderer* r = rs[k].get();
        if (!r || !r->enabled() || !r->sprite || !r->node() || !r->node()->activeInHierarchy()) return;
        eng::Rect b = r->WorldBounds();
        b.x -= at.x;
        b.y -= at.y;
        l->AddRect(b, c);
    };
    // The selected cell last, so its bright sides lie over its neighbours' faint ones.
    for (size_t k = 0; k < rs.size(); ++k)
        if (static_cast<int>(k) != index) outline(k, color);
    if (index >= 0 && static_cast<size_t>(index) < rs.size()) outline(static_cast<size_t>(index), activColor);
}
