#pragma once
// A slider: a value between min and max; the child "bar" is stretched to the
// value's fraction and the child "grip" sits at the bar's end. Dragging the
// grip sideways, or tapping the track, moves the value and raises
// "onChanged"; setting the value from code raises nothing.
#include "ui/component.h"

namespace ui {

class Slider : public Component {
public:
    Slider();
    ~Slider() override;

    double min() const { return min_; }
    double max() const { return max_; }
    double value() const { return value_; }
    void SetMin(double v);
    void SetMax(double v);
    void SetValue(double v);
    double fraction() const;
    // Values move in whole numbers.
    bool wholeNumbers = false;
    // A tap on the track moves the value there.
    bool changeOnClick = true;

    Object* grip() const { return grip_; }
    Object* bar() const { return bar_; }
    bool dragging() const { return dragTouch_ >= 0; }

    // ---- framework
    void SetupFromItem(const PackageItem& item, BuildContext& ctx) override;
    void SetupFromChild(const nlohmann::json& child, BuildContext& ctx) override;
    void AfterSetup() override;
    void OnTouchBeginInternal(EventContext& e) override;
    void OnTouchMoveInternal(EventContext& e) override;
    void OnTouchEndInternal(EventContext& e) override;
    bool HitsOwnArea() const override { return true; }

protected:
    void OnSizeChanged() override;
    void Update();

private:
    void ReadExtras(const nlohmann::json& j);
    // Sets the value from a stage x and raises "onChanged" when it moved.
    void MoveTo(float stageX, bool fromGrip);

    double min_ = 0, max_ = 100, value_ = 0;
    Object* bar_ = nullptr;
    Object* grip_ = nullptr;
    float barMaxWidth_ = -1;
    int dragTouch_ = -1;
    float gripGrab_ = 0;  // finger offset from the grip's left edge when dragging began
};

}  // namespace ui
