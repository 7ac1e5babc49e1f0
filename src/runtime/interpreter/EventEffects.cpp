// The picture command and the screen command: pictures on the display,
// camera follow, zoom, move and shake, the screen tone and the flash.
#include <cmath>
#include <string>

#include "data/config.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "runtime/actors/CameraBehaviour.h"
#include "runtime/interpreter/EventManager.h"

namespace {

// Slots beyond the list read as 0, which also switches off the flags kept in the later slots.
int At(const std::vector<int>& p, size_t i) { return i < p.size() ? p[i] : 0; }

constexpr int kLastMapEventId = 9999;

}  // namespace

// Slot 0 picks show, move or hide, and slot 1 is the picture's number. The values are worked out
// before the switch because show and move share them; hide uses the number alone.
void EventManager::Photo(EventExecuteUpdate& t, const PhotoModel& m) {
    (void)t;
    if (!uictrl) return;
    const auto& p = m.parm;
    // A flagged slot holds a variable's number instead of the value: slot 2 = 7 with slot 9 = 1
    // takes x from variable 7.
    auto value = [&](size_t i, bool fromVar) {
        return static_cast<float>(fromVar ? GetVariable(At(p, i)) : At(p, i));
    };
    const bool posVar = At(p, 9) == 1, scaleVar = At(p, 10) == 1, rotVar = At(p, 11) == 1;
    const float x = value(2, posVar), y = value(3, posVar);
    const float sx = value(4, scaleVar), sy = value(5, scaleVar);
    const float rot = value(8, rotVar);
    const int pi = At(p, 6);
    // The pivot table is read with 0 to 8; any other number takes entry 0 and does not read past
    // the table.
    const eng::Vec2 pivot = Config::pivot[pi >= 0 && pi < 9 ? static_cast<size_t>(pi) : 0];
    switch (At(p, 0)) {
    case 0:
        // Tested before anything reaches the screen, so a refused name leaves the picture of that
        // number as it was.
        if (!eng::files::IsSafeName(m.path)) {
            eng::Log::Warning("picture \"" + m.path + "\" is not a name in the picture folder: skipped");
            return;
        }
        uictrl->ShowImage(At(p, 1), m.path, x, y, sx, sy, pivot, rot);
        break;
    case 1:
        // Frames become seconds at this step's frame time: 60 frames at 1/60 s are 1 s, and later
        // changes in frame rate do not alter it.
        uictrl->AniImage(At(p, 1), x, y, sx, sy, static_cast<float>(At(p, 7)) * eng::Engine::Get().deltaTime(), pivot,
                         rot);
        break;
    case 2: uictrl->HideImage(At(p, 1)); break;
    default: break;
    }
}

void EventManager::Picture(EventExecuteUpdate& t, const PictureModel& m) {
    const auto& p = m.parm;
    // Null without a screen; the camera operations then do nothing, though zoom and tint still
    // reach the save.
    CameraBehaviour* cam = uictrl ? uictrl->camera() : nullptr;
    const int frames = At(p, 5);
    switch (At(p, 0)) {
    case 0: {
        const int id = At(p, 1);
        if (id > kLastMapEventId || !cam) return;
        EventBaseController* a = GetActor(id);
        if (!a) {
            eng::Log::Warning("camera follow of actor " + std::to_string(id) + ", not on this map: ignored");
            return;
        }
        cam->SetFollow(a->node(), frames);
        break;
    }
    case 1: {
        const auto levels = Config::CameraScaleLevel();
        const int level = At(p, 1);
        // A bad level returns before the save is touched, so the stored scale is an index that
        // existed when it was set.
        if (level < 0 || static_cast<size_t>(level) >= levels.size()) {
            eng::Log::Warning("zoom level " + std::to_string(level) + " does not exist: ignored");
            return;
        }
        if (savedata) savedata->scale = level;
        if (!cam) return;
        cam->SetScale(static_cast<float>(levels[static_cast<size_t>(level)]), frames);
        if (At(p, 4) == 1) {
            // The wait can outlast the camera, so it holds a handle and ends when the camera is
            // gone.
            eng::Handle<CameraBehaviour> h(cam);
            t.StartWait([h] { return !h.get() || !h->Zooming(); });
        }
        break;
    }
    case 2: {
        const int id = At(p, 1);
        // -1 and -2 pass this test on purpose: they stand for the thread's subject and for a fixed
        // point.
        if (id > kLastMapEventId || !cam) return;
        eng::Vec3 point;
        if (id == -2) {
            point = {static_cast<float>(At(p, 2)), static_cast<float>(At(p, 3)), 0};
        } else {
            const int who = id == -1 ? t.eventid : id;
            // Tested again after -1 is replaced, because the subject may itself be a common event
            // with no place on the map.
            const EventBaseController* a = who <= kLastMapEventId ? GetActor(who) : nullptr;
            if (!a) {
                eng::Log::Warning("camera move to actor " + std::to_string(who) + ", not on this map: ignored");
                return;
            }
            point = a->position();
        }
        cam->SetPos(point, frames);
        // Slot 4 holds the thread until the camera has arrived; without it the next command runs
        // while the camera is on its way.
        if (At(p, 4) == 1) {
            eng::Handle<CameraBehaviour> h(cam);
            t.StartWait([h] { return !h.get() || !h->Moving(); });
        }
        break;
    }
    case 3:
        // Saved as whole percentages and shown as fractions, so 100 in the command is 1.0 on
        // screen.
        if (savedata) savedata->color = {At(p, 1), At(p, 2), At(p, 3), At(p, 4)};
        if (uictrl)
            uictrl->SetColor(At(p, 1) * 0.01f, At(p, 2) * 0.01f, At(p, 3) * 0.01f, At(p, 4) * 0.01f, frames);
        break;
    // A flash is over by itself, so unlike the tint it is not written to the save.
    case 4:
        if (uictrl)
            uictrl->SetFlash(At(p, 1) * 0.01f, At(p, 2) * 0.01f, At(p, 3) * 0.01f, At(p, 4) * 0.01f, frames);
        break;
    case 5: {
        if (!cam) return;
        // Speeds from a file are kept to the editor's 1..9: 10 and above
        // would give a cycle of no length that never ends.
        int speed = At(p, 2);
        speed = speed < 1 ? 1 : (speed > 9 ? 9 : speed);
        const float S = static_cast<float>(10 - speed) * 0.1f;
        const float total = static_cast<float>(frames) * eng::Engine::Get().deltaTime();
        // Rounded up so that a started cycle is finished: speed 5 is 0.5 s a cycle, and 40 frames
        // at 1/60 s (0.67 s) make 1.33, so 2 cycles.
        const int C = frames <= 0 ? 0 : static_cast<int>(std::ceil(total / S));
        eng::Log::Info("shake count " + std::to_string(C));
        cam->StartShake({static_cast<float>(At(p, 3)) * 0.5f, 0, 0}, S, C, At(p, 4));
        break;
    }
    default: break;
    }
}

void EventManager::PlayAnimation(EventExecuteUpdate& t, int actorId, int animationId) {
    (void)t;
    // Ids of common events are not looked up at all; they end in the same warning as a missing
    // actor.
    const EventBaseController* a = actorId <= kLastMapEventId ? GetActor(actorId) : nullptr;
    if (!a) {
        eng::Log::Warning("animation at actor " + std::to_string(actorId) + ", not on this map: skipped");
        return;
    }
    // The screen is given the actor's position and not the actor, so the animation is not tied to
    // the actor's lifetime.
    if (uictrl) uictrl->PlayAnimation(animationId, a->position(), 1);
}
