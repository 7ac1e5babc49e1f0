#include "data/records/database.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/event_const.h"

namespace {
const std::vector<int> kDefaultParm{1, 0, 0, 0, 0};
}

void WeaponModel::CheckData() {
    if (parm.size() < kAttrCount) parm = kDefaultParm;
}

void ArmorModel::CheckDate() {
    if (parm.size() < kAttrCount) parm = kDefaultParm;
}

void EnemyModel::CheckData() {
    if (dropItems.empty()) dropItems = {DropModel{}, DropModel{}};
    if (parm.size() < kAttrCount) parm = kDefaultParm;
}

void RoleModel::CheckData() {
    if (!equips.empty()) return;
    for (size_t i = 0; i < EventConst::equiname.size(); ++i) {
        SEquiModel e;
        e.id = -1;
        equips.push_back(e);
    }
}

void AnimationModel::CheckDate() {
    if (frames.empty()) frames.emplace_back();
}

void CareerModel::CheckData() {
    if (param.size() < kAttrCount)
        param = std::vector<std::vector<int>>(kAttrCount, std::vector<int>(kCurveLevels, 1));
    if (exps.size() < 3) exps = {10, 10, 10};
}

int CareerModel::CurveAt(int attr, int level) const {
    if (attr < 0 || static_cast<size_t>(attr) >= param.size()) return 0;
    const auto& curve = param[static_cast<size_t>(attr)];
    if (curve.empty()) return 0;
    long long i = std::clamp<long long>(level, 0, static_cast<long long>(curve.size()) - 1);
    return curve[static_cast<size_t>(i)];
}

int CareerModel::ExpForLevel(const std::vector<int>& exps, int level) {
    if (level <= 1) return 0;
    const int a = ValueAt(exps, 0), b = ValueAt(exps, 1), c = ValueAt(exps, 2);
    if (c == 0) return 0;  // the curve divides by c; a missing c gives no experience
    // Single precision in exactly this order, so stored games level up at the
    // same totals everywhere. The power is taken in double on float inputs
    // and rounded once, which is stable across maths libraries.
    const float L = static_cast<float>(level);
    const float d = static_cast<float>(
        std::pow(static_cast<double>(level - 1), static_cast<double>(static_cast<float>(b) / 250.0f + 0.9f)));
    const float numerator = (L + 1.0f) * (L * (static_cast<float>(a) * d));
    const float denominator = L * L / 50.0f / static_cast<float>(c) + 6.0f;
    if (denominator == 0.0f) return 0;
    const float e = numerator / denominator;
    if (std::isnan(e)) return 0;
    const float r = std::nearbyint(e);  // half to even (default rounding mode)
    if (r >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (r <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

void WeaponListModel::CheckData() {
    if (weapons.empty()) weapons.emplace_back();
}

void EnemyListModel::CheckData() {
    if (enemies.empty()) enemies.emplace_back();
}
