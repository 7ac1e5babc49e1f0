/*
 * Fills in the list section's hooks around one stage that this screen owns. Showing a record
 * copies it onto the stage, the other screens edit that copy through a borrowed pointer, and
 * storing copies it back into the list. The stage's camera is switched on at entry and off at
 * exit.
 */
#include "database_editor/animations/AniUIController.h"

#include "ui/button.h"
#include "ui/graph.h"
#include "ui_bindings/editor/UI_Container1.h"
#include "ui_bindings/editor/UI_OrangeTextBtn.h"

void AniUIController::BindFields(EventEditor::UI_AnimaPanel& v) {
    effectmag_ = std::make_unique<EffectManager>();
    if (v.m_playBtn) v.m_playBtn->AddListener(ui::Ev::Click, this, &AniUIController::PreviewClick);
    if (v.m_editBtn) v.m_editBtn->AddListener(ui::Ev::Click, this, &AniUIController::EditClick);
    if (v.m_perview && v.m_perview->m_gra) v.m_perview->m_gra->SetRenderTexture(effectmag_->rt());
}

void AniUIController::ShowRecord(EventEditor::UI_AnimaPanel& v, AnimationModel& m) {
    if (!effectmag_) return;
    // A preview of the record left ends here.
    effectmag_->PlayEnd();
    m.CheckDate();
    effectmag_->SetDate(m);
    effectmag_->SetFrameIndex(0);
    if (v.m_name) v.m_name->SetText(m.name);
}

void AniUIController::StoreRecord(EventEditor::UI_AnimaPanel&, AnimationModel& m) {
    // The stage holds the record shown (the settings may have replaced it by
    // an edited copy); the name is the list's own.
    if (!effectmag_ || effectmag_->model.id != m.id) return;
    std::string name = m.name;
    m = effectmag_->model;
    m.name = std::move(name);
}

void AniUIController::OnEnter() {
    if (effectmag_) {
        effectmag_->SetFrameIndex(0);
        effectmag_->StartPreview();
    }
    ListSectionScreen::OnEnter();
}

void AniUIController::OnExit() {
    if (effectmag_) effectmag_->StopPreview();
    ListSectionScreen::OnExit();
}

void AniUIController::OnDispose() {
    ListSectionScreen::OnDispose();
    // Released after the base class has finished; the hooks above test for null, so a later call
    // does nothing.
    effectmag_.reset();
}

void AniUIController::PreviewClick() {
    if (effectmag_ && currentModel()) effectmag_->PreviewEffect();
}

void AniUIController::EditClick() {
    if (!effectmag_ || !currentModel()) return;
    RefreshData();
    const AniStage stage{effectmag_.get(), false};
    // One frame or none leads to the settings first, where the count is set; two or more go
    // straight to the frame editor.
    BaseController::PushScreen(effectmag_->model.frames.size() < 2 ? "AniPopUIController" : "AniEditUIController",
                               std::any(stage));
}
