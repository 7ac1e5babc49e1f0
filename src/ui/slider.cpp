/*
 * Keeps a value, the child "bar" and the child "grip" in step. Update goes from value to layout,
 * and MoveTo goes the other way, from a stage x to a value, then calls Update. A touch is followed
 * by its id from begin to end, so other fingers are ignored meanwhile.
 */
#include "ui/slider.h"

#include <algorithm>
#include <cmath>

#include "ui/package.h"
#include "ui/stage.h"

namespace ui {

Slider::Slider() { opaque = true; }
Slider::~Slider() = default;

void Slider::SetMin(double v) {
    min_ = v;
    Update();
}

void Slider::SetMax(double v) {
    max_ = v;
    Update();
}

// The number is stored as given, even outside the range; fraction() limits it for the layout.
void Slider::SetValue(double v) {
    value_ = v;
    Update();
}

double Slider::fraction() const {
    if (!(max_ > min_)) return 0;
    double f = (value_ - min_) / (max_ - min_);
    if (std::isnan(f)) return 0;
    return std::clamp(f, 0.0, 1.0);
}

void Slider::Update() {
    if (!bar_) bar_ = GetChild("bar");
    if (!grip_) grip_ = GetChild("grip");
    // Measured before the first SetSize, which would otherwise leave a scaled width as the full
    // one.
    if (bar_ && barMaxWidth_ < 0) barMaxWidth_ = bar_->width();
    float full = barMaxWidth_ >= 0 ? barMaxWidth_ : width();
    float f = static_cast<float>(fraction());
    float x0 = bar_ ? bar_->x() : 0;
    if (bar_) bar_->SetSize(std::round(full * f), bar_->height());
    // The grip's centre sits on the end of the bar.
    if (grip_) grip_->SetX(std::round(x0 + full * f - grip_->width() / 2));
}

void Slider::MoveTo(float stageX, bool fromGrip) {
    float full = barMaxWidth_ >= 0 ? barMaxWidth_ : width();
    if (full <= 0 || !(max_ > min_)) return;
    float x0 = bar_ ? bar_->x() : 0;
    float lx = GlobalToLocal({stageX, 0}).x;
    // Dragging keeps the finger where it took the grip; a tap puts the grip's centre there.
    float centre = fromGrip && grip_ ? lx - gripGrab_ + grip_->width() / 2 : lx;
    // With the grip 20 wide and taken at 5, a finger at 105 gives centre 110; for a bar at 10 that
    // is 200 wide, f is 0.5.
    double f = std::clamp((static_cast<double>(centre) - x0) / full, 0.0, 1.0);
    double v = min_ + f * (max_ - min_);
    if (wholeNumbers) v = std::round(v);
    // With whole numbers, small moves round to the same value, so they neither shift the grip nor
    // raise an event.
    if (v == value_) return;
    value_ = v;
    Update();
    DispatchEvent(Ev::Changed);
}

void Slider::OnTouchBeginInternal(EventContext& e) {
    if (dragTouch_ >= 0) return;
    Object* hit = e.initiator;
    bool onGrip = false;
    // The touch may land on something inside the grip, so the walk goes up through the parents.
    for (Object* o = hit; o && o != this; o = o->parent())
        if (o == grip_) onGrip = true;
    if (onGrip) {
        dragTouch_ = e.touchId;
        gripGrab_ = grip_->GlobalToLocal({e.x, e.y}).x;
        return;
    }
    if (e.sender == this && changeOnClick) {
        MoveTo(e.x, false);
        // The same touch may go on dragging from there.
        if (grip_) {
            dragTouch_ = e.touchId;
            // Half the width cancels out in MoveTo, so the centre stays under the finger.
            gripGrab_ = grip_->width() / 2;
        }
    }
}

void Slider::OnTouchMoveInternal(EventContext& e) {
    if (e.sender != this || e.touchId != dragTouch_) return;
    MoveTo(e.x, true);
}

void Slider::OnTouchEndInternal(EventContext& e) {
    if (e.sender != this || e.touchId != dragTouch_) return;
    dragTouch_ = -1;
}

void Slider::ReadExtras(const nlohmann::json& j) {
    if (auto v = j.find("min"); v != j.end() && v->is_number()) min_ = v->get<double>();
    if (auto v = j.find("max"); v != j.end() && v->is_number()) max_ = v->get<double>();
    if (auto v = j.find("value"); v != j.end() && v->is_number()) value_ = v->get<double>();
    if (auto v = j.find("wholeNumbers"); v != j.end() && v->is_boolean()) wholeNumbers = v->get<bool>();
}

void Slider::SetupFromItem(const PackageItem& item, BuildContext& ctx) {
    Component::SetupFromItem(item, ctx);
    ReadExtras(item.def);
}

void Slider::SetupFromChild(const nlohmann::json& child, BuildContext& ctx) {
    Component::SetupFromChild(child, ctx);
    ReadExtras(child);
    Update();
}

void Slider::AfterSetup() {
    Component::AfterSetup();
    Update();
}

void Slider::OnSizeChanged() {
    if (barMaxWidth_ >= 0) Update();
}

}  // namespace ui
