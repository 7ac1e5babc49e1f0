/*
 * Shows the channel and file of a sound command, previews the file, and writes both back when the
 * user confirms or stops. The selected page of m_c1 decides the channel: the tab list m_n8 follows
 * it, and the folder, the picker and the preview read it through channel(). The text of
 * m_selectBtn is likewise the current file name, so the record stays unchanged until StopClick or
 * ClickComfirm. A channel change ends the preview and shows what audiocachepath remembers for the
 * new channel.
 */
#include "events/edit/AudioUIController.h"

#include <algorithm>

#include "data/commands/command_data_server.h"
#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/event_const.h"
#include "device/SelectFile.h"
#include "engine/log.h"
#include "events/edit/EditRecord.h"
#include "shell/media/MusicManager.h"
#include "ui/controller.h"
#include "ui/list.h"
#include "ui/text.h"
#include "ui_bindings/editor/UI_AudioPanel.h"
#include "ui_bindings/editor/UI_GreenBtn.h"
#include "ui_bindings/editor/UI_PlayBtn.h"
#include "ui_bindings/editor/UI_selectBtn.h"

// Channel 0 shares the default branch with numbers outside the list, so a folder comes back
// whatever is passed.
std::string AudioUIController::FolderOf(int channel) {
    switch (channel) {
        case 1: return Config::AudioEnvLibFolder();
        case 2: return Config::AudioEffLibFolder();
        default: return Config::AudioBGMLibFolder();
    }
}

EventEditor::UI_AudioPanel* AudioUIController::view() const {
    return dynamic_cast<EventEditor::UI_AudioPanel*>(mview.get());
}

// The result indexes audiocachepath, hence the clamp: an index of -1 becomes 0 and 5 becomes 2. A
// missing panel or controller counts as channel 0.
int AudioUIController::channel() const {
    EventEditor::UI_AudioPanel* v = view();
    int c = v && v->m_c1 ? v->m_c1->selectedIndex() : 0;
    return std::clamp(c, 0, kChannels - 1);
}

std::string AudioUIController::fileName() const {
    EventEditor::UI_AudioPanel* v = view();
    return v && v->m_selectBtn ? v->m_selectBtn->text() : std::string();
}

void AudioUIController::OnInit() {
    uiType = UIType::Normal;
    if (!mview) mview = EventEditor::UI_AudioPanel::CreateInstance();
    BaseController::OnInit();
    SetTitle(kTitle);
    model = EditRecord::Take<AudioModel>(data);
    // Take gives null for an empty payload or another kind of command; the screen then edits a
    // fresh record.
    if (!model) model = std::make_shared<AudioModel>();
    // Picks last for one visit only, so a controller that is opened again starts with three empty
    // names.
    audiocachepath = {};
    EventEditor::UI_AudioPanel* v = view();
    if (!v) return;
    if (v->m_selectBtn) {
        v->m_selectBtn->SetText(model->path);
        v->m_selectBtn->AddListener(ui::Ev::Click, this, &AudioUIController::SelectImg);
    }
    if (v->m_stopBtn) {
        v->m_stopBtn->SetTitle(kStop);
        v->m_stopBtn->AddListener(ui::Ev::Click, this, &AudioUIController::StopClick);
    }
    if (v->m_preBtn) {
        // In check mode the button keeps an on/off state, which PlayAudio reads to tell a start
        // from a stop.
        v->m_preBtn->SetMode(ui::Button::Mode::Check);
        v->m_preBtn->AddListener(ui::Ev::Click, this, &AudioUIController::PlayAudio);
    }
    if (v->m_n8) v->m_n8->AddListener(ui::Ev::ClickItem, this, &AudioUIController::ClickTab);
    if (v->m_c1) {
        // A channel outside the three shows the first; confirm then stores it.
        int page = model->loop >= 0 && model->loop < kChannels ? model->loop : 0;
        // Set silently and before the listener is added: StateChangeClick would replace the path
        // shown above with the cached pick, which is still empty.
        v->m_c1->SetSelectedIndexSilently(page);
        v->m_c1->AddListener(ui::Ev::Changed, this, &AudioUIController::StateChangeClick);
    }
    ShowTab();
}

void AudioUIController::ShowTab() {
    EventEditor::UI_AudioPanel* v = view();
    if (v && v->m_n8 && v->m_n8->selectedIndex() != channel()) v->m_n8->SetSelectedIndex(channel());
}

void AudioUIController::ClickTab(ui::EventContext& e) {
    EventEditor::UI_AudioPanel* v = view();
    auto* row = e.DataAs<ui::Object*>();
    if (!v || !v->m_n8 || !v->m_c1 || !row) return;
    // A row outside 0 to 2 is ignored, and so is the tab already open, which lets a running
    // preview go on. Otherwise the page change raises Changed and StateChangeClick does the rest.
    int i = v->m_n8->RowIndexOf(*row);
    if (i >= 0 && i < kChannels && i != v->m_c1->selectedIndex()) v->m_c1->SetSelectedIndex(i);
}

// Changes the button's state only; starting or stopping the sound is left to the caller.
void AudioUIController::SetPreview(bool on) {
    EventEditor::UI_AudioPanel* v = view();
    if (v && v->m_preBtn) v->m_preBtn->SetSelected(on);
}

void AudioUIController::StateChangeClick() {
    int c = channel();
    eng::Log::Info("audio channel " + std::to_string(c));
    // The page has already moved on, so the channel that was playing is no longer known here;
    // stopping all of them covers it.
    AudioExtend::StopAllEx(MusicManager::Inst());
    SetPreview(false);
    if (EventEditor::UI_AudioPanel* v = view(); v && v->m_selectBtn)
        v->m_selectBtn->SetText(audiocachepath[static_cast<size_t>(c)]);
    ShowTab();
}

void AudioUIController::SelectImg() {
    SelectFile::Info request{FolderOf(channel()), fileName()};
    // The answer may come after this screen is gone; the handle then gives null and the pick is
    // dropped.
    eng::Handle<AudioUIController> self(this);
    PushScreen("SelectAudioUIController", std::any(request), [self](const std::any& r) {
        if (AudioUIController* s = self.get()) s->OnPicked(r);
    });
}

void AudioUIController::OnPicked(const std::any& result) {
    // The pointer form of any_cast gives null for an empty result or another type instead of
    // throwing, so such an answer leaves the current file alone.
    const auto* name = std::any_cast<std::string>(&result);
    if (!name || name->empty()) return;
    audiocachepath[static_cast<size_t>(channel())] = *name;
    if (EventEditor::UI_AudioPanel* v = view(); v && v->m_selectBtn) v->m_selectBtn->SetText(*name);
}

void AudioUIController::PlayAudio() {
    EventEditor::UI_AudioPanel* v = view();
    if (!v || !v->m_preBtn) return;
    bool on = v->m_preBtn->selected();
    std::string name = fileName();
    if (name.empty()) {
        SetPreview(false);
        return;
    }
    MusicManager* music = MusicManager::Inst();
    switch (channel()) {
        // An effect is played as a one-shot: the button goes off again at once, so the next click
        // plays it anew and this channel needs no stop branch.
        case 2:
            if (!on) return;
            eng::Log::Info("play audio " + name);
            AudioExtend::PlayEffEx(music, name);
            SetPreview(false);
            break;
        case 1:
            if (on) {
                eng::Log::Info("play audio " + name);
                AudioExtend::PlayEnvEx(music, name);
            } else {
                AudioExtend::StopEvnEx(music);
            }
            break;
        default:
            if (on) {
                eng::Log::Info("play audio " + name);
                AudioExtend::PlayBGEx(music, name);
            } else {
                AudioExtend::StopBgmEx(music);
            }
            break;
    }
}

// Unlike confirm, this puts the command into the list itself. optiontype 0 marks a stop and 1 a
// play. The list gets a clone, so it shares no record with this screen, and a failed insertion is
// only logged: the screen closes all the same.
void AudioUIController::StopClick() {
    if (!model) return;
    model->loop = channel();
    model->path = fileName();
    model->optiontype = 0;
    if (CommandDataServer* server = DataManager::Inst().Find<CommandDataServer>(); server && server->CommandList) {
        if (server->OperateItem(CommandPtr(model->Clone())) == -2)
            eng::Log::Warning("audio stop: the cursor takes no row here");
    } else {
        eng::Log::Error("audio stop: no command list is being edited");
    }
    // Emptied before closing, because an answer left here would be inserted as a second command.
    data.reset();
    RemoveFromParent();
}

void AudioUIController::ClickComfirm() {
    if (!model) return;
    model->loop = channel();
    model->path = fileName();
    model->optiontype = 1;
    data = EditRecord::Answer(model);
    RemoveFromParent();
}

void AudioUIController::OnExit() {
    SetPreview(false);
    BaseController::OnExit();
    // The sound belongs to the shared MusicManager, which outlives this screen, so closing the
    // panel alone would not silence it.
    AudioExtend::StopAllEx(MusicManager::Inst());
}
