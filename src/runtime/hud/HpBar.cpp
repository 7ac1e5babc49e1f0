/*
 * Keeps a scaled HP bar on a panel and places it over a point. Percentage, visibility and position
 * are also held here, so the setters work without a view; PanelPoint supplies panel coordinates
 * for Place.
 */
#include "runtime/hud/HpBar.h"

#include <algorithm>

#include "engine/camera.h"
#include "shell/ui/Cameras.h"
#include "ui/component.h"
#include "ui_bindings/game/UI_HpBar.h"

HpBar::~HpBar() {
    if (RunUI::UI_HpBar* b = bar_.get()) b->Dispose();
}

void HpBar::Create(ui::Component* panel) {
    percent_ = 100;
    visible_ = true;
    // Keeps the new bar far from the panel's origin until the first Place.
    topLeft_ = {-1000, -1000};
    if (!panel || bar_.get()) return;
    RunUI::UI_HpBar* b = RunUI::UI_HpBar::CreateInstance();
    if (!b) return;
    panel->AddChild(b);
    // Scaled rather than resized: the fill is measured against the bar's
    // designed width, so the whole item shrinks as one.
    if (b->width() > 0 && b->height() > 0) b->SetScale(kWidth / b->width(), kHeight / b->height());
    b->SetValue(100);
    b->SetXY(topLeft_.x, topLeft_.y);
    bar_ = ui::Handle<RunUI::UI_HpBar>(b);
}

void HpBar::SetValue(int current, int maximum) {
    // In floats: a large HP times 100 must not overflow.
    const float p = maximum <= 0 ? 0.f : static_cast<float>(current) / static_cast<float>(maximum) * 100.f;
    percent_ = std::clamp(p, 0.f, 100.f);
    if (RunUI::UI_HpBar* b = bar_.get()) b->SetValue(percent_);
}

float HpBar::width() const {
    const RunUI::UI_HpBar* b = bar_.get();
    return b ? b->width() * b->scaleX() : 0.f;
}

void HpBar::Place(eng::Vec2 p) {
    // Centres the bar on p using its scaled width, with its top edge kLift above.
    topLeft_ = {p.x - width() * 0.5f, p.y - kLift};
    if (RunUI::UI_HpBar* b = bar_.get()) b->SetXY(topLeft_.x, topLeft_.y);
}

bool HpBar::PanelPoint(const ui::Component* panel, eng::Vec3 world, eng::Vec2& out) {
    eng::Camera* cam = Cameras::main();
    if (!cam || !panel) return false;
    const eng::Vec3 s = cam->WorldToScreenPoint({world.x, world.y, 0});
    // Screen y grows upward and panel y downward, hence the flip: at height 720, 700 becomes 20.
    // On failure out is left untouched.
    out = panel->GlobalToLocal({s.x, cam->TargetSize().y - s.y});
    return true;
}

void HpBar::Hide() {
    visible_ = false;
    if (RunUI::UI_HpBar* b = bar_.get()) b->SetVisible(false);
}

RunUI::UI_HpBar* HpBar::view() const { return bar_.get(); }
