#pragma once
// The database section of the enemies, written to "enemies.json": the five
// attributes, the weapon an enemy attacks with, the gold and experience it
// gives and its two drops (edited in the drop pop-up and stored at once).
#include <memory>
#include <vector>

#include "data/records/database.h"
#include "data/servers/database_servers.h"
#include "database_editor/items/ItemFields.h"
#include "ui_bindings/editor/UI_EnemyPanel.h"
#include "world/sections/ListSectionScreen.h"

class EnemyUIController : public ListSectionScreen<EnemyModel, EnemyDataServer, EventEditor::UI_EnemyPanel,
                                                   MoreListController::More::enemy> {
public:
    static constexpr int kRewardMax = 999999;
    static constexpr std::array<int, 5> kStatMin{1, 1, 1, 1, 1};
    static constexpr std::array<int, 5> kStatMax{9999, 999, 999, 999, 999};
    static constexpr int kDrops = 2;

    void Drop1Click() { DropClick(0); }
    void Drop2Click() { DropClick(1); }

protected:
    std::shared_ptr<std::vector<EnemyModel>> StoreList() const override { return SingleData::enemys; }
    void BindFields(EventEditor::UI_EnemyPanel& v) override;
    void ShowRecord(EventEditor::UI_EnemyPanel& v, EnemyModel& m) override;
    void ShowEmpty(EventEditor::UI_EnemyPanel& v) override;
    void StoreRecord(EventEditor::UI_EnemyPanel& v, EnemyModel& m) override;

private:
    void DropClick(int slot);
    void ShowDrops(EventEditor::UI_EnemyPanel& v, const EnemyModel* m);
    static itemfields::Stats StatsOf(EventEditor::UI_EnemyPanel& v) {
        return {v.m_life, v.m_attack, v.m_defend, v.m_agility, v.m_luck};
    }
};
