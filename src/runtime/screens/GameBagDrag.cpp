/*
 * Follows one touch on the stage until Move settles the gesture, End sees it finish or Stop is
 * called. A non-negative touch_ means both stage listeners are in place; Begin and Stop add and
 * remove them as a pair.
 */
#include "runtime/screens/GameBagDrag.h"

#include "runtime/items/ItemRules.h"
#include "shell/textures/TextureLoader.h"
#include "ui/dragdrop.h"
#include "ui/loader.h"
#include "ui/stage.h"

void GameBagDrag::Begin(ui::Object* row, const ui::EventContext& e) {
    // Dropping an earlier touch first keeps the listeners from being added twice.
    Stop();
    if (!row) return;
    lastpos_ = {e.x, e.y};
    lastobj_ = row;
    touch_ = e.touchId;
    ui::Stage::Get().AddListener(ui::Ev::TouchMove, life_, this, &GameBagDrag::Move);
    ui::Stage::Get().AddListener(ui::Ev::TouchEnd, life_, this, &GameBagDrag::End);
}

void GameBagDrag::Stop() {
    // The destructor also comes here, possibly after the stage is gone.
    if (touch_ >= 0 && ui::Stage::Exists()) {
        ui::Stage::Get().RemoveListener(ui::Ev::TouchMove, life_, this, &GameBagDrag::Move);
        ui::Stage::Get().RemoveListener(ui::Ev::TouchEnd, life_, this, &GameBagDrag::End);
    }
    touch_ = -1;
}

void GameBagDrag::Move(ui::EventContext& e) {
    if (e.touchId != touch_) return;
    const items::DragStep step = items::DragDecision(e.x - lastpos_.x, e.y - lastpos_.y, sideways_);
    if (step == items::DragStep::Wait) return;
    // Copied because Stop resets touch_ to -1, and Stop runs first so that start_ finds the
    // gesture closed.
    const int touch = touch_;
    ui::Object* row = lastobj_.get();
    Stop();
    if (step == items::DragStep::Start && row && start_) start_(row, touch);
}

void GameBagDrag::End(ui::EventContext& e) {
    if (e.touchId == touch_) Stop();
}

void StartItemDrag(ui::Object* row, std::any data, int icon, int touchId) {
    auto& dd = ui::DragDropManager::Get();
    dd.StartDrag(row, "", std::move(data), touchId);
    if (ui::Loader* agent = dd.dragAgent()) {
        agent->SetSize(50, 50);
        IconSelect::SetIcon(agent, icon);
    }
}
