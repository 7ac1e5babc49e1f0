/*
 * Steps through the rows the quit panel comes with and acts on the title of the chosen one. Fire
 * and tap both end in OnClickCaption, which compares that title with the two captions in the
 * header, so a row works only while its text matches one of them exactly. The stick shares one
 * timer across calls, which spaces its steps.
 */
#include "runtime/screens/GameOverUICtrl.h"

#include "engine/engine.h"
#include "runtime/screens/GameTittleUICtrl.h"
#include "ui/button.h"
#include "ui/list.h"
#include "ui_bindings/game/UI_OverPanel.h"

void GameOverUICtrl::OnInit() {
    if (!view) {
        view = RunUI::UI_OverPanel::CreateInstance();
        mview = view;
        uiType = UIType::Normal;
    }
    GameBaseUICtrl::OnInit();
    if (view && view->m_n16) {
        // The entries are stepped through with the stick, so the selected
        // one must look it: rows that keep a selected state show it pressed.
        for (int i = 0; i < view->m_n16->numItems(); ++i)
            if (auto* b = dynamic_cast<ui::Button*>(view->m_n16->GetRowAt(i))) b->SetMode(ui::Button::Mode::Radio);
        view->m_n16->AddListener(ui::Ev::ClickItem, this, &GameOverUICtrl::ClickItem);
        // Preselected so that fire has a row to act on before the stick has moved.
        if (view->m_n16->numItems() > 0) view->m_n16->SetSelectedIndex(0);
    }
}

void GameOverUICtrl::MoveInput(InputType dir) {
    double now = eng::Engine::Get().time();
    if (now < timer) return;
    // Also for NONE: a hold starts with it, so it moves first after 0.3 s.
    timer = now + kStepSeconds;
    ui::List* list = view ? view->m_n16 : nullptr;
    if (!list) return;
    int i = list->selectedIndex();
    int next = i;
    if (dir == InputType::DOWN || dir == InputType::RIGHT) {
        if (i + 1 < list->numItems()) next = i + 1;
    } else if (dir == InputType::UP || dir == InputType::LEFT) {
        if (i > 0) next = i - 1;
    }
    // DOWN on the last row, UP on the first and NONE all leave next equal to i, so they are
    // silent.
    if (next == i) return;
    list->SetSelectedIndex(next);
    GameTittleUICtrl::PlayCursor();
    list->ScrollToView(next);
}

void GameOverUICtrl::FireClick() {
    ui::List* list = view ? view->m_n16 : nullptr;
    if (!list) return;
    GameTittleUICtrl::PlayConfirm();
    auto* row = dynamic_cast<ui::Button*>(list->GetRowAt(list->selectedIndex()));
    if (row) OnClickCaption(row->title());
}

void GameOverUICtrl::MenuClick() {
    GameTittleUICtrl::PlayCancel();
    UState::RemoveFromParent();
}

void GameOverUICtrl::ClickItem(ui::EventContext& e) {
    ui::Object* row = nullptr;
    if (auto* const* o = e.DataAs<ui::Object*>()) row = *o;
    // A null row or one that is not a button fails the cast, and the tap does nothing.
    if (auto* b = dynamic_cast<ui::Button*>(row)) OnClickCaption(b->title());
}

void GameOverUICtrl::OnClickCaption(const std::string& caption) {
    if (caption == kToTitle) {
        // A screen that has no state manager ignores this entry.
        if (State1_0::StateManager* m = statemanager()) m->NavTo("GameTittleUICtrl");
    } else if (caption == kQuitApp) {
        GameTittleUICtrl::Quit();
    }
}
