/*
 * Moves an armor record between ArmorModel and its panel. BindFields prepares the sliders and the
 * slot choices, ShowRecord fills the panel and StoreRecord writes it back, with the shared item
 * fields left to itemfields.
 */
#include "database_editor/items/ArmorUIController.h"

#include "data/event_const.h"
#include "ui/combobox.h"
#include "ui/loader.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_MultiLineInput.h"
#include "ui_bindings/editor/UI_SliderInput.h"

void ArmorUIController::BindFields(EventEditor::UI_ArmorPanel& v) {
    if (v.m_loader) v.m_loader->AddListener(ui::Ev::Click, this, &ArmorUIController::ClickLoader);
    itemfields::Bind(v.m_price, kPriceMin, kPriceMax);
    itemfields::Bind(StatsOf(v), kBonusMin, kBonusMax);
    if (v.m_part) {
        // Names and numbers are matched by position, so armorname and armorno must keep the same
        // order.
        v.m_part->SetItems({EventConst::armorname.begin(), EventConst::armorname.end()});
        v.m_part->SetValues({EventConst::armorno.begin(), EventConst::armorno.end()});
    }
}

void ArmorUIController::ShowRecord(EventEditor::UI_ArmorPanel& v, ArmorModel& m) {
    // Runs before any field is read, so the panel shows the record as CheckDate leaves it.
    m.CheckDate();
    itemfields::ShowItem(v, m, StatsOf(v), m.parm);
    itemfields::Show(v.m_part, m.part);
}

void ArmorUIController::ShowEmpty(EventEditor::UI_ArmorPanel& v) {
    if (v.m_describe) v.m_describe->SetText("");
}

void ArmorUIController::StoreRecord(EventEditor::UI_ArmorPanel& v, ArmorModel& m) {
    itemfields::StoreItem(v, m, StatsOf(v), m.parm);
    // The old slot is passed as the fallback and stays when the combo has no value.
    m.part = itemfields::Read(v.m_part, m.part);
}

void ArmorUIController::ClickLoader() { itemfields::PickRecordIcon(this); }
