#pragma once
// A progress bar: a value between min and max (0 and 100 unless designed
// otherwise); the child "bar" is stretched horizontally to the fraction of
// its designed width. A percentage text is the design's own child, written
// by its owner.
#include "ui/component.h"

namespace ui {

class ProgressBar : public Component {
public:
    ProgressBar();

    double min() const { return min_; }
    double max() const { return max_; }
    double value() const { return value_; }
    void SetMin(double v);
    void SetMax(double v);
    void SetValue(double v);
    // value - min over max - min, within 0..1 (0 when the range is empty).
    double fraction() const;

    // ---- framework
    void SetupFromItem(const PackageItem& item, BuildContext& ctx) override;
    void SetupFromChild(const nlohmann::json& child, BuildContext& ctx) override;
    void AfterSetup() override;

protected:
    void OnSizeChanged() override;
    void Update();

private:
    void ReadExtras(const nlohmann::json& j);
    double min_ = 0, max_ = 100, value_ = 0;
    float barMaxWidth_ = -1;  // designed width of "bar"
    float barMaxHeight_ = -1;
};

}  // namespace ui
