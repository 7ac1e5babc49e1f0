/*
 * Moves a goods record between GoodsModel and its panel. BindFields sets the slider bounds and
 * fills the event choices, and ShowRecord and StoreRecord copy the fields each way. Icon and sound
 * are outside StoreRecord: their pickers write the chosen value into the record as soon as it is
 * returned.
 */
#include "database_editor/items/GoodsUIController.h"

#include "data/config.h"
#include "database_editor/items/ItemFields.h"
#include "device/SelectFile.h"
#include "engine/log.h"
#include "shell/ui/FieldRead.h"
#include "ui/button.h"
#include "ui/combobox.h"
#include "ui/loader.h"
#include "ui_bindings/editor/UI_CheckBtn.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_MultiLineInput.h"
#include "ui_bindings/editor/UI_SliderInput.h"
#include "ui_bindings/editor/UI_textBGLBtn.h"

void GoodsUIController::BindFields(EventEditor::UI_GoodsPanel& v) {
    if (v.m_loader) v.m_loader->AddListener(ui::Ev::Click, this, &GoodsUIController::ClickLoader);
    if (v.m_audio) v.m_audio->AddListener(ui::Ev::Click, this, &GoodsUIController::ClickAudio);
    itemfields::Bind(v.m_price, kPriceMin, kPriceMax);
    itemfields::Bind(v.m_HPPercent, 0, kPercentMax);
    itemfields::Bind(v.m_HPCount, 0, kCountMax);
    itemfields::Bind(v.m_upCount, 0, kCountMax);
    itemfields::Fill(v.m_eventid, SingleData::InitComDropBox(true));
}

void GoodsUIController::ShowRecord(EventEditor::UI_GoodsPanel& v, GoodsModel& m) {
    if (v.m_name) v.m_name->SetText(m.name);
    if (v.m_descript) v.m_descript->SetText(m.describe);
    itemfields::ShowIcon(v.m_loader, m.icon);
    // The price is held in the field named prince, both here and in StoreRecord.
    itemfields::Show(v.m_price, m.prince);
    itemfields::Show(v.m_eventid, m.eventid);
    // Only 1 ticks the box. StoreRecord writes back 1 or 0, so any other number becomes 0 once the
    // record is stored.
    if (v.m_useupCheck) v.m_useupCheck->SetSelected(m.useup == 1);
    itemfields::Show(v.m_HPPercent, m.hpper);
    itemfields::Show(v.m_HPCount, m.hpcount);
    itemfields::Show(v.m_upType, m.up);
    itemfields::Show(v.m_upCount, m.upcount);
    ShowAudio(m.audio);
}

void GoodsUIController::ShowEmpty(EventEditor::UI_GoodsPanel& v) {
    // Only the description is cleared here; the sliders and combos are not touched.
    if (v.m_descript) v.m_descript->SetText("");
}

void GoodsUIController::StoreRecord(EventEditor::UI_GoodsPanel& v, GoodsModel& m) {
    if (v.m_descript) m.describe = v.m_descript->text();
    if (v.m_useupCheck) m.useup = v.m_useupCheck->selected() ? 1 : 0;
    m.prince = itemfields::Read(v.m_price, m.prince);
    m.hpper = itemfields::Read(v.m_HPPercent, m.hpper);
    m.hpcount = itemfields::Read(v.m_HPCount, m.hpcount);
    // The two choices are read together: when either has no value, both
    // fall back to "none".
    auto up = FieldRead::ComboInt(v.m_upType);
    auto ev = FieldRead::ComboInt(v.m_eventid);
    // With an up of 3 and no value in the event combo, the raise is lost as well: up becomes 0 and
    // eventid -1. This differs from itemfields::Read, which would keep the stored number.
    if (up && ev) {
        m.up = *up;
        m.eventid = *ev;
    } else {
        m.up = 0;
        m.eventid = -1;
    }
    // Stored on its own, so the amount survives even when up has just been reset to 0.
    m.upcount = itemfields::Read(v.m_upCount, m.upcount);
}

void GoodsUIController::ShowAudio(const std::string& file) {
    EventEditor::UI_GoodsPanel* v = view();
    // An empty name means no sound and is shown as kNoAudio, so the button is never left blank.
    if (v && v->m_audio) v->m_audio->SetTitle(file.empty() ? kNoAudio : file);
}

void GoodsUIController::ClickLoader() { itemfields::PickRecordIcon(this); }

void GoodsUIController::ClickAudio() {
    GoodsModel* m = currentModel();
    if (!m) return;
    SelectFile::Info info;
    info.rootpath = Config::AudioEffLibFolder();
    // The current sound is passed along with the library folder as the picker's starting
    // selection.
    info.selectpath = m->audio;
    eng::Handle<GoodsUIController> self(this);
    // Remembered so that the answer can be matched to the record it was asked for.
    const int shown = lastIndex;
    BaseController::PushScreen("SelectAudioUIController", std::any(info), [self, shown](const std::any& r) {
        const std::string* file = std::any_cast<std::string>(&r);
        eng::Log::Info("sound effect chosen: " + (file ? *file : std::string()));
        GoodsUIController* s = self.get();
        // An answer without a file name changes nothing, so the old sound stays. The same happens
        // when the screen has gone or has moved to another record in the meantime.
        if (!file || file->empty() || !s || s->current() != shown || !s->currentModel()) return;
        s->currentModel()->audio = *file;
        s->ShowAudio(*file);
    });
}
