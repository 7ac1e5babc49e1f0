/*
 * Fills in the weapon steps of the shared list screen: binding the panel's inputs, showing a
 * record in them and storing them back. StatsOf groups the five bonus inputs, so binding, showing
 * and storing treat them as one set beside the record's parm. The remaining inputs are passed to
 * the itemfields helpers one at a time.
 */
#include "database_editor/items/WeaponUIController.h"

#include "ui/combobox.h"
#include "ui/loader.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_MultiLineInput.h"
#include "ui_bindings/editor/UI_SliderInput.h"

void WeaponUIController::BindFields(EventEditor::UI_WeaponPanel& v) {
    if (v.m_loader) v.m_loader->AddListener(ui::Ev::Click, this, &WeaponUIController::ClickLoader);
    // The limits are set here, once per input, so ShowRecord and StoreRecord carry no range checks
    // of their own.
    itemfields::Bind(v.m_price, kPriceMin, kPriceMax);
    itemfields::Bind(v.m_variance, 0, kVarianceMax);
    itemfields::Bind(StatsOf(v), kBonusMin, kBonusMax);
    itemfields::Fill(v.m_ani, SingleData::InitAniDropBox(true));
}

void WeaponUIController::ShowRecord(EventEditor::UI_WeaponPanel& v, WeaponModel& m) {
    // Runs before the first read of m, so that the inputs show the record as CheckData leaves it.
    m.CheckData();
    itemfields::ShowItem(v, m, StatsOf(v), m.parm);
    itemfields::Show(v.m_angle, m.angle);
    itemfields::Show(v.m_people, m.people);
    itemfields::Show(v.m_distance, m.distance);
    itemfields::Show(v.m_variance, m.variance);
    itemfields::Show(v.m_ani, m.ani);
}

void WeaponUIController::ShowEmpty(EventEditor::UI_WeaponPanel& v) {
    if (v.m_describe) v.m_describe->SetText("");
}

void WeaponUIController::StoreRecord(EventEditor::UI_WeaponPanel& v, WeaponModel& m) {
    // Read is also handed the value the record holds now, and its result replaces that value.
    m.ani = itemfields::Read(v.m_ani, m.ani);
    itemfields::StoreItem(v, m, StatsOf(v), m.parm);
    m.angle = itemfields::Read(v.m_angle, m.angle);
    m.variance = itemfields::Read(v.m_variance, m.variance);
    m.distance = itemfields::Read(v.m_distance, m.distance);
    m.people = itemfields::Read(v.m_people, m.people);
}

void WeaponUIController::ClickLoader() { itemfields::PickRecordIcon(this); }
