#include "database_editor/items/WeaponUIController.h"

#include "ui/combobox.h"
#include "ui/loader.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_MultiLineInput.h"
#include "ui_bindings/editor/UI_SliderInput.h"

void WeaponUIController::BindFields(EventEditor::UI_WeaponPanel& v) {
    if (v.m_loader) v.m_loader->AddListener(ui::Ev::Click, this, &WeaponUIController::ClickLoader);
    itemfields::Bind(v.m_price, kPriceMin, kPriceMax);
    itemfields::Bind(v.m_variance, 0, kVarianceMax);
    itemfields::Bind(StatsOf(v), kBonusMin, kBonusMax);
    itemfields::Fill(v.m_ani, SingleData::InitAniDropBox(true));
}

void WeaponUIController::ShowRecord(EventEditor::UI_WeaponPanel& v, WeaponModel& m) {
    m.CheckData();
    if (v.m_name) v.m_name->SetText(m.name);
    if (v.m_describe) v.m_describe->SetText(m.describe);
    itemfields::ShowIcon(v.m_loader, m.icon);
    itemfields::Show(v.m_price, m.prince);
    itemfields::Show(v.m_angle, m.angle);
    itemfields::Show(v.m_people, m.people);
    itemfields::Show(v.m_distance, m.distance);
    itemfields::Show(v.m_variance, m.variance);
    itemfields::Show(v.m_ani, m.ani);
    itemfields::Show(StatsOf(v), m.parm);
}

void WeaponUIController::ShowEmpty(EventEditor::UI_WeaponPanel& v) {
    if (v.m_describe) v.m_describe->SetText("");
}

void WeaponUIController::StoreRecord(EventEditor::UI_WeaponPanel& v, WeaponModel& m) {
    m.ani = itemfields::Read(v.m_ani, m.ani);
    if (v.m_describe) m.describe = v.m_describe->text();
    itemfields::Read(StatsOf(v), m.parm);
    m.prince = itemfields::Read(v.m_price, m.prince);
    m.angle = itemfields::Read(v.m_angle, m.angle);
    m.variance = itemfields::Read(v.m_variance, m.variance);
    m.distance = itemfields::Read(v.m_distance, m.distance);
    m.people = itemfields::Read(v.m_people, m.people);
}

void WeaponUIController::ClickLoader() { itemfields::PickRecordIcon(this); }
