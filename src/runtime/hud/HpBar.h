#pragma once
// An enemy's HP bar: the package's "HpBar" progress bar (0 to 100) in the map
// screen's HP panel, moved over the enemy's head every frame. The package
// designs that bar at the hero's size (200 x 20 in the HUD); over an enemy it
// is drawn scaled to the small size of enemy bars, kWidth x kHeight. Without a panel
// (a map run with no screen) the bar keeps its value, place and visibility
// only, so the fight reads the same with or without a display.
#include "engine/math.h"
#include "ui/object.h"

namespace RunUI {
class UI_HpBar;
}
namespace ui {
class Component;
}

class HpBar {
public:
    // Height of the bar's top above the point under the enemy, in panel pixels.
    static constexpr float kLift = 100;
    // Drawn size of an enemy's bar, in panel pixels.
    static constexpr float kWidth = 64;
    static constexpr float kHeight = 8;

    HpBar() = default;
    ~HpBar();
    HpBar(const HpBar&) = delete;
    HpBar& operator=(const HpBar&) = delete;

    // Creates the bar in `panel` (none: values only), full, kWidth x kHeight
    // and off screen at (-1000, -1000) until it is first placed.
    void Create(ui::Component* panel);
    // Current over maximum, as a percentage within 0..100; a maximum of 0 or
    // less shows an empty bar.
    void SetValue(int current, int maximum);
    float percent() const { return percent_; }
    // Top-left corner at (x - width / 2, y - kLift) for a point of the panel.
    void Place(eng::Vec2 panelPoint);
    // The panel point under a world point through the main camera; false
    // without a camera or a panel.
    static bool PanelPoint(const ui::Component* panel, eng::Vec3 world, eng::Vec2& out);
    void Hide();
    bool visible() const { return visible_; }
    eng::Vec2 topLeft() const { return topLeft_; }
    // Drawn width (kWidth), 0 without a view.
    float width() const;
    RunUI::UI_HpBar* view() const;

private:
    ui::Handle<RunUI::UI_HpBar> bar_;
    float percent_ = 100;
    bool visible_ = true;
    eng::Vec2 topLeft_{-1000, -1000};
};
