/*
 * Runs a settings form over a private copy of the stage's record. Entering copies the record and
 * fills the widgets; the pickers change only button titles and the character index, so the stage
 * stays as it was until confirming reads the widgets back into the copy. Confirming then either
 * hands the copy back through `data` or binds it to the stage and moves on to the frame editor.
 */
#include "database_editor/animations/AniPopUIController.h"

#include <any>
#include <string>

#include "data/config.h"
#include "device/SelectFile.h"
#include "shell/ui/FieldRead.h"
#include "ui/button.h"
#include "ui/combobox.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_SliderInput.h"
#include "ui_bindings/editor/UI_textBGLBtn.h"
#include "world/payloads/SelectCharInfo.h"

void AniPopUIController::OnInit() {
    uiType = UIType::Normal;
    if (!mview) mview = EventEditor::UI_AniSetPanel::CreateInstance();
    BaseController::OnInit();
    EventEditor::UI_AniSetPanel* v = view();
    if (!v) return;
    if (v->m_audio) v->m_audio->AddListener(ui::Ev::Click, this, &AniPopUIController::SelectAudio);
    if (v->m_aniimg) v->m_aniimg->AddListener(ui::Ev::Click, this, &AniPopUIController::SelectImg);
    if (v->m_tarimg) v->m_tarimg->AddListener(ui::Ev::Click, this, &AniPopUIController::SelectTarget);
    SetTitle(kTitle);
    if (v->m_input) v->m_input->Init(kMinFrames, kMaxFrames, "#0");
}

void AniPopUIController::OnEnter() {
    // The pointer form of any_cast gives null when `data` holds something else. The form then
    // stays unfilled, and with no stage ever taken over, confirming does nothing.
    if (const AniStage* s = std::any_cast<AniStage>(&data); s && s->em) {
        stage_ = *s;
        model_ = s->em->model;
        // Kept in a field because the button's title can hold only the sheet's path, not the cell
        // within it.
        ind_ = s->em->tarindex();
        if (EventEditor::UI_AniSetPanel* v = view()) {
            if (v->m_aniimg) v->m_aniimg->SetTitle(model_.image);
            if (v->m_audio) v->m_audio->SetTitle(model_.audio);
            if (v->m_input) v->m_input->SetValue(static_cast<float>(model_.frames.size()));
            if (v->m_tarimg) v->m_tarimg->SetTitle(s->em->tarpath());
            if (v->m_posdrop) v->m_posdrop->SetValue(std::to_string(model_.pos));
        }
    }
    BaseController::OnEnter();
}

namespace {

// Opens a file picker on `root` with the button's file chosen; a choice
// becomes the button's title.
void PickFileInto(BaseController* screen, EventEditor::UI_textBGLBtn* button, const char* picker, const std::string& root) {
    if (!button) return;
    SelectFile::Info info;
    info.rootpath = root;
    info.selectpath = button->title();
    // The answer arrives later, when this screen or its button may be gone, so the callback holds
    // handles and tests both. An empty choice keeps the old title.
    ui::Handle<EventEditor::UI_textBGLBtn> target(button);
    eng::Handle<BaseController> self(screen);
    BaseController::PushScreen(picker, std::any(info), [self, target](const std::any& r) {
        const std::string* file = std::any_cast<std::string>(&r);
        if (file && !file->empty() && self && target) target->SetTitle(*file);
    });
}

}  // namespace

void AniPopUIController::SelectImg() {
    if (EventEditor::UI_AniSetPanel* v = view()) PickFileInto(this, v->m_aniimg, "SelectImgUIController", Config::AnimationLibFolder());
}

void AniPopUIController::SelectAudio() {
    if (EventEditor::UI_AniSetPanel* v = view()) PickFileInto(this, v->m_audio, "SelectAudioUIController", Config::AudioEffLibFolder());
}

void AniPopUIController::SelectTarget() {
    EventEditor::UI_AniSetPanel* v = view();
    if (!v || !v->m_tarimg) return;
    SelectCharInfo info;
    info.rootpath = Config::CharacterLibFolder();
    info.selectpath = v->m_tarimg->title();
    info.index = ind_;
    info.type = SelectCharInfo::kSheetsOnly;
    eng::Handle<AniPopUIController> self(this);
    PushScreen("SelectCharUIController", std::any(info), [self](const std::any& r) {
        const SelectCharInfo* res = std::any_cast<SelectCharInfo>(&r);
        AniPopUIController* s = self.get();
        if (!res || !s || !s->view() || !s->view()->m_tarimg) return;
        s->view()->m_tarimg->SetTitle(res->selectpath);
        // Path and index are taken over together, since an index means something only within its
        // own sheet.
        s->ind_ = res->index;
    });
}

void AniPopUIController::ClickComfirm() {
    EventEditor::UI_AniSetPanel* v = view();
    EffectManager* em = stage_.em;
    if (!v || !em) return;
    if (v->m_aniimg) model_.image = v->m_aniimg->title();
    if (v->m_audio) model_.audio = v->m_audio->title();
    if (v->m_posdrop) model_.pos = FieldRead::ComboInt(v->m_posdrop).value_or(model_.pos);
    // The count cuts or extends at the end: with 5 frames, 3 drops the last two and 8 appends
    // three empty ones. A value below kMinFrames leaves the frames alone.
    const int n = v->m_input ? static_cast<int>(v->m_input->value) : static_cast<int>(model_.frames.size());
    if (n >= kMinFrames) model_.frames.resize(static_cast<size_t>(n));
    // The character is not part of the answered record, so it goes to the stage here, before the
    // two ways out part.
    em->SetTarget(v->m_tarimg ? v->m_tarimg->title() : std::string(), ind_);
    if (stage_.fromEditor) {
        // The stage's own model is not touched on this path; the edited copy leaves only as the
        // answer in `data`.
        data = std::any(model_);
        RemoveFromParent();
        return;
    }
    em->SetDate(model_);
    ReplaceScreen("AniEditUIController", std::any(AniStage{em, true}));
}
