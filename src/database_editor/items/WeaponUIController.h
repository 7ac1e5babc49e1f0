#pragma once
// The database section of the weapons, written to "weapons.json": attack
// angle, target count and range, damage spread, the attack animation, the
// five attribute bonuses, price, description and icon.
#include <memory>
#include <vector>

#include "data/records/database.h"
#include "data/servers/database_servers.h"
#include "database_editor/items/ItemFields.h"
#include "ui_bindings/editor/UI_WeaponPanel.h"
#include "world/sections/ListSectionScreen.h"

class WeaponUIController : public ListSectionScreen<WeaponModel, WeaponDataServer, EventEditor::UI_WeaponPanel,
                                                    MoreListController::More::weapon> {
public:
    static constexpr int kPriceMin = 1, kPriceMax = 999999;
    static constexpr int kBonusMin = -999, kBonusMax = 999;
    static constexpr int kVarianceMax = 100;

    void ClickLoader();

protected:
    std::shared_ptr<std::vector<WeaponModel>> StoreList() const override { return SingleData::weapons; }
    void BindFields(EventEditor::UI_WeaponPanel& v) override;
    void ShowRecord(EventEditor::UI_WeaponPanel& v, WeaponModel& m) override;
    void ShowEmpty(EventEditor::UI_WeaponPanel& v) override;
    void StoreRecord(EventEditor::UI_WeaponPanel& v, WeaponModel& m) override;

private:
    static itemfields::Stats StatsOf(EventEditor::UI_WeaponPanel& v) {
        return {v.m_life, v.m_attack, v.m_defend, v.m_agility, v.m_luck};
    }
};
