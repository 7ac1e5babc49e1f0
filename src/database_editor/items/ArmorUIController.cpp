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
        v.m_part->SetItems({EventConst::armorname.begin(), EventConst::armorname.end()});
        v.m_part->SetValues({EventConst::armorno.begin(), EventConst::armorno.end()});
    }
}

void ArmorUIController::ShowRecord(EventEditor::UI_ArmorPanel& v, ArmorModel& m) {
    m.CheckDate();
    if (v.m_name) v.m_name->SetText(m.name);
    if (v.m_describe) v.m_describe->SetText(m.describe);
    itemfields::ShowIcon(v.m_loader, m.icon);
    itemfields::Show(v.m_part, m.part);
    itemfields::Show(v.m_price, m.prince);
    itemfields::Show(StatsOf(v), m.parm);
}

void ArmorUIController::ShowEmpty(EventEditor::UI_ArmorPanel& v) {
    if (v.m_describe) v.m_describe->SetText("");
}

void ArmorUIController::StoreRecord(EventEditor::UI_ArmorPanel& v, ArmorModel& m) {
    if (v.m_describe) m.describe = v.m_describe->text();
    itemfields::Read(StatsOf(v), m.parm);
    m.part = itemfields::Read(v.m_part, m.part);
    m.prince = itemfields::Read(v.m_price, m.prince);
}

void ArmorUIController::ClickLoader() { itemfields::PickRecordIcon(this); }
