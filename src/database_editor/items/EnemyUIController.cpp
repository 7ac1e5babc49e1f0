/*
 * Shows and stores enemy records, with the drops on a path of their own. The sliders and the
 * weapon go through ShowRecord and StoreRecord, while a drop button opens a child screen whose
 * answer is written straight into the record. ShowDrops then renews the button texts.
 */
#include "database_editor/items/EnemyUIController.h"

#include "data/core/deep_copy.h"
#include "database_editor/items/DropStuffUIController.h"
#include "ui/combobox.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_SliderInput.h"
#include "ui_bindings/editor/UI_textBGLBtn.h"

void EnemyUIController::BindFields(EventEditor::UI_EnemyPanel& v) {
    itemfields::Bind(v.m_gold, 0, kRewardMax);
    itemfields::Bind(v.m_exp, 0, kRewardMax);
    // The bounds are given per attribute: the first, life, goes up to 9999 and the other four up
    // to 999.
    itemfields::Bind(StatsOf(v), kStatMin, kStatMax);
    itemfields::Fill(v.m_weapon, SingleData::InitWeaponDropBox(false, -1));
    if (v.m_drop1) v.m_drop1->AddListener(ui::Ev::Click, this, &EnemyUIController::Drop1Click);
    if (v.m_drop2) v.m_drop2->AddListener(ui::Ev::Click, this, &EnemyUIController::Drop2Click);
}

void EnemyUIController::ShowRecord(EventEditor::UI_EnemyPanel& v, EnemyModel& m) {
    // Comes first, so the fields and drop buttons show the record as CheckData leaves it.
    m.CheckData();
    if (v.m_name) v.m_name->SetText(m.name);
    itemfields::Show(v.m_gold, m.gold);
    itemfields::Show(v.m_exp, m.exp);
    itemfields::Show(StatsOf(v), m.parm);
    ShowDrops(v, &m);
    itemfields::Show(v.m_weapon, m.weaponid);
}

void EnemyUIController::ShowEmpty(EventEditor::UI_EnemyPanel& v) {
    itemfields::Show(v.m_gold, 0);
    itemfields::Show(v.m_exp, 0);
    // 1 is the lowest value these sliders are bound to, unlike gold and experience, which start at
    // 0.
    for (auto* s : StatsOf(v)) itemfields::Show(s, 1);
    ShowDrops(v, nullptr);
}

void EnemyUIController::StoreRecord(EventEditor::UI_EnemyPanel& v, EnemyModel& m) {
    m.gold = itemfields::Read(v.m_gold, m.gold);
    m.exp = itemfields::Read(v.m_exp, m.exp);
    itemfields::Read(StatsOf(v), m.parm);
    // Drops are not read here, since DropClick has already stored them.
    m.weaponid = itemfields::Read(v.m_weapon, m.weaponid);
}

void EnemyUIController::ShowDrops(EventEditor::UI_EnemyPanel& v, const EnemyModel* m) {
    EventEditor::UI_textBGLBtn* buttons[kDrops] = {v.m_drop1, v.m_drop2};
    for (int i = 0; i < kDrops; ++i) {
        if (!buttons[i]) continue;
        // A record with one drop, or no record at all, still gets a text on each button: a default
        // DropModel stands in for the missing entry.
        const bool has = m && static_cast<size_t>(i) < m->dropItems.size();
        buttons[i]->SetTitle(has ? DropStuffUIController::GetDropName(m->dropItems[static_cast<size_t>(i)])
                                 : DropStuffUIController::GetDropName(DropModel{}));
    }
}

void EnemyUIController::DropClick(int slot) {
    EnemyModel* m = currentModel();
    if (!m || slot < 0 || static_cast<size_t>(slot) >= m->dropItems.size()) return;
    eng::Handle<EnemyUIController> self(this);
    const int shown = lastIndex;
    // The pop-up gets a clone, so the record changes only when an answer comes back.
    AddChildScreen("DropStuffUIController", std::any(DeepCopy::DeepClone(m->dropItems[static_cast<size_t>(slot)])),
                   [self, shown, slot](const std::any& r) {
                       const DropModel* d = std::any_cast<DropModel>(&r);
                       EnemyUIController* s = self.get();
                       // By the time the answer arrives the screen may be gone or show another
                       // enemy; the drop must not land in that one. The record is looked up again
                       // because a pointer kept from the click could be stale if the list had
                       // changed.
                       if (!d || !s || s->current() != shown) return;
                       EnemyModel* e = s->currentModel();
                       if (!e || static_cast<size_t>(slot) >= e->dropItems.size()) return;
                       e->dropItems[static_cast<size_t>(slot)] = *d;
                       if (auto* v = s->view()) s->ShowDrops(*v, e);
                   });
}
