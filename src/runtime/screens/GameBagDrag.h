#pragma once
// The drag gesture of the item rows of the bag, equipment and shop screens:
// a touch that begins on a row is followed on the stage; once it has moved
// more than 30 up or down the drag starts (the caller hands the row to the
// toolkit's drag and drop), once it has moved more than `sideways` to either
// side first it is given up. Either way, and on touch end, the stage is no
// longer listened to.
#include <functional>

#include "engine/math.h"
#include "ui/events.h"
#include "ui/object.h"

class GameBagDrag {
public:
    using Start = std::function<void(ui::Object* row, int touchId)>;

    GameBagDrag(float sideways, Start start) : sideways_(sideways), start_(std::move(start)) {}
    ~GameBagDrag() { Stop(); }
    GameBagDrag(const GameBagDrag&) = delete;
    GameBagDrag& operator=(const GameBagDrag&) = delete;

    // A touch began on `row`: remember where, and follow it.
    void Begin(ui::Object* row, const ui::EventContext& e);
    void Stop();
    bool following() const { return touch_ >= 0; }

private:
    void Move(ui::EventContext& e);
    void End(ui::EventContext& e);

    float sideways_;
    Start start_;
    eng::Vec2 lastpos_{};
    ui::Handle<ui::Object> lastobj_;
    int touch_ = -1;
    ui::Lifetime life_;
};

// Starts the toolkit's drag of `row` carrying `data` with its agent sized
// 50 by 50 showing icon `icon` (an index of the project's icon sheet).
void StartItemDrag(ui::Object* row, std::any data, int icon, int touchId);
