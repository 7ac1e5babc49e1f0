/*
 * Ties the armor list, its data server and its panel together through the ListSectionScreen
 * template, and supplies the hooks that show and store one record.
 */
#pragma once
// The database section of the armors, written to "armors.json": the
// equipment slot, the five attribute bonuses, price, description and icon.
#include <memory>
#include <vector>

#include "data/records/database.h"
#include "data/servers/database_servers.h"
#include "database_editor/items/ItemFields.h"
#include "ui_bindings/editor/UI_ArmorPanel.h"
#include "world/sections/ListSectionScreen.h"

class ArmorUIController : public ListSectionScreen<ArmorModel, ArmorDataServer, EventEditor::UI_ArmorPanel,
                                                   MoreListController::More::armor> {
public:
    static constexpr int kPriceMin = 1, kPriceMax = 999999;
    static constexpr int kBonusMin = -999, kBonusMax = 999;

    void ClickLoader();

protected:
    // Hands out the shared list itself, not a copy, so edits made through it reach the store.
    std::shared_ptr<std::vector<ArmorModel>> StoreList() const override { return SingleData::armors; }
    void BindFields(EventEditor::UI_ArmorPanel& v) override;
    void ShowRecord(EventEditor::UI_ArmorPanel& v, ArmorModel& m) override;
    void ShowEmpty(EventEditor::UI_ArmorPanel& v) override;
    void StoreRecord(EventEditor::UI_ArmorPanel& v, ArmorModel& m) override;

private:
    // The position in this array is the index into the record's parm, so changing the order would
    // show and store bonuses under the wrong attribute.
    static itemfields::Stats StatsOf(EventEditor::UI_ArmorPanel& v) {
        return {v.m_life, v.m_attack, v.m_defend, v.m_agility, v.m_luck};
    }
};
