/*
 * Shows a value as the width of the child "bar". The setters and the setup calls store numbers,
 * and Update turns them into a size, scaling a width that it measures once.
 */
#include "ui/progressbar.h"

#include <algorithm>
#include <cmath>

#include "ui/package.h"

namespace ui {

ProgressBar::ProgressBar() = default;

void ProgressBar::SetMin(double v) {
    min_ = v;
    Update();
}

void ProgressBar::SetMax(double v) {
    max_ = v;
    Update();
}

void ProgressBar::SetValue(double v) {
    value_ = v;
    Update();
}

double ProgressBar::fraction() const {
    // Negated so that a NaN bound also gives 0, and an empty range never reaches the division.
    if (!(max_ > min_)) return 0;
    double f = (value_ - min_) / (max_ - min_);
    if (std::isnan(f)) return 0;
    return std::clamp(f, 0.0, 1.0);
}

void ProgressBar::Update() {
    double f = fraction();
    if (Object* bar = GetChild("bar")) {
        // Negative means not measured yet. Measuring again would start from a scaled width: 200 at
        // 0.25 becomes 50, and the next update would take 50 as full.
        if (barMaxWidth_ < 0) {
            barMaxWidth_ = bar->width();
            barMaxHeight_ = bar->height();
        }
        bar->SetSize(static_cast<float>(std::round(barMaxWidth_ * f)), barMaxHeight_);
    }
}

void ProgressBar::ReadExtras(const nlohmann::json& j) {
    if (auto v = j.find("min"); v != j.end() && v->is_number()) min_ = v->get<double>();
    if (auto v = j.find("max"); v != j.end() && v->is_number()) max_ = v->get<double>();
    if (auto v = j.find("value"); v != j.end() && v->is_number()) value_ = v->get<double>();
}

void ProgressBar::SetupFromItem(const PackageItem& item, BuildContext& ctx) {
    Component::SetupFromItem(item, ctx);
    ReadExtras(item.def);
}

void ProgressBar::SetupFromChild(const nlohmann::json& child, BuildContext& ctx) {
    Component::SetupFromChild(child, ctx);
    // Keys the child lacks keep the item's values.
    ReadExtras(child);
    Update();
}

void ProgressBar::AfterSetup() {
    Component::AfterSetup();
    Update();
}

void ProgressBar::OnSizeChanged() {
    // The bar keeps its margins when the whole bar is resized.
    if (barMaxWidth_ < 0) return;
    Update();
}

}  // namespace ui
