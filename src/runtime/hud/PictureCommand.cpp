/*
 * Turns a list of integers into calls on the camera, the screen effect and the save. Slot 0 picks
 * the operation and slot 5 is its length in frames; the slots between mean something different for
 * each operation. Run keeps nothing between calls: what it works on comes in the context, and a
 * wait is handed back as a value that the caller later passes to Done with the camera. Tint and
 * zoom are written to the save whether or not there is a display to show them.
 */
#include "runtime/hud/PictureCommand.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/config.h"
#include "data/records/archive.h"
#include "engine/log.h"
#include "engine/transform.h"
#include "runtime/actors/CameraBehaviour.h"
#include "world/effects/RenderScene.h"

namespace {

// Slots past the end read as 0, so a short list from a file is valid and its missing parameters
// count as zero.
int At(const std::vector<int>& parm, size_t i) { return i < parm.size() ? parm[i] : 0; }

// -1 is the thread's subject; a missing actor is logged and skipped.
eng::Node* ActorOf(int id, const ScreenCommandContext& ctx, const char* what) {
    const int who = id == -1 ? ctx.subject : id;
    // An empty std::function throws when called, so a context without a lookup is treated like an
    // actor that was not found.
    eng::Node* n = ctx.actor ? ctx.actor(who) : nullptr;
    if (!n) eng::Log::Info(std::string("camera ") + what + ": no actor " + std::to_string(who) + " on this map");
    return n;
}

}  // namespace

// A higher speed is a shorter cycle: 1 gives 0.9 s, 5 gives 0.5 s, 9 gives 0.1 s. A speed of 0
// counts as 1.
float PictureCommand::ShakeSpeed(int speed) {
    // The edit screen offers 1..9; a file may say anything, and 10 or more
    // would give a cycle of no length that never ends.
    return static_cast<float>(10 - std::clamp(speed, 1, 9)) * 0.1f;
}

int PictureCommand::ShakeCount(int frames, float frameTime, float speed) {
    // Written as !(x > 0) so that a NaN is turned away too; a plain x <= 0 would let it through to
    // the division and the cast.
    if (frames <= 0 || !(speed > 0) || !(frameTime > 0)) return 0;
    // A started cycle counts whole: 10 frames of 1/30 s at 0.1 s per cycle are 3.33 cycles, so 4.
    const double cycles = static_cast<double>(frames) * frameTime / speed;
    // Float residue (30 frames of 1/30 s over 0.5 s) must not add a cycle.
    return static_cast<int>(std::ceil(cycles - 1e-4));
}

float PictureCommand::ZoomLevel(int index) {
    const auto levels = Config::CameraScaleLevel();
    // The index is tested while still signed; a negative one cast to size_t would become a huge
    // subscript.
    if (index < 0 || index >= static_cast<int>(levels.size())) {
        eng::Log::Info("zoom level " + std::to_string(index) + " out of range, the middle one is used");
        index = 1;
    }
    return static_cast<float>(levels[static_cast<size_t>(index)]);
}

bool PictureCommand::Done(ScreenWait wait, const CameraBehaviour* camera) {
    // Comes before the switch so that a thread waiting on a camera that no longer exists is let
    // go. The caller must pass null then, as the pointer itself cannot tell.
    if (!camera) return true;
    switch (wait) {
        case ScreenWait::Zoom:
            return !camera->Zooming();
        case ScreenWait::Move:
            return !camera->Moving();
        default:
            return true;
    }
}

ScreenWait PictureCommand::Run(const std::vector<int>& parm, const ScreenCommandContext& ctx) {
    CameraBehaviour* cam = ctx.camera;
    const int frames = At(parm, 5);
    switch (At(parm, 0)) {
        case 0: {  // follow
            // Ids above 9999 are dropped without a log line, while an id that passes and has no
            // actor is logged by ActorOf. The subject's -1 passes this test.
            if (At(parm, 1) > 9999 || !cam) return ScreenWait::None;
            if (eng::Node* n = ActorOf(At(parm, 1), ctx, "follow")) cam->SetFollow(n, frames);
            return ScreenWait::None;
        }
        case 1: {  // zoom
            // The save gets the index and not the camera size, and gets it before the camera is
            // tested, so a run without a camera still records the zoom.
            if (ctx.save) ctx.save->scale = At(parm, 1);
            if (!cam) return ScreenWait::None;
            cam->SetScale(ZoomLevel(At(parm, 1)), frames);
            // Slot 4 set to 1 makes the thread wait for the zoom; any other value lets it run on
            // while the camera moves.
            return At(parm, 4) == 1 ? ScreenWait::Zoom : ScreenWait::None;
        }
        case 2: {  // move
            const int target = At(parm, 1);
            if (target > 9999 || !cam) return ScreenWait::None;
            eng::Vec3 point;
            // -2 means a fixed world point in slots 2 and 3; other targets name an actor.
            if (target == -2) {
                point = {static_cast<float>(At(parm, 2)), static_cast<float>(At(parm, 3)), 0};
            } else if (eng::Node* n = ActorOf(target, ctx, "move")) {
                // The position is read once, so the camera goes to where the actor stands now and
                // does not track it afterwards, unlike the follow operation.
                point = eng::WorldPosition(n);
            } else {
                return ScreenWait::None;
            }
            cam->SetPos(point, frames);
            return At(parm, 4) == 1 ? ScreenWait::Move : ScreenWait::None;
        }
        case 3: {  // tint, kept in the saved game
            // The save holds the whole percentages as they came, while the effect takes fractions:
            // 50 is saved as 50 and drawn as 0.5.
            if (ctx.save) ctx.save->color = {At(parm, 1), At(parm, 2), At(parm, 3), At(parm, 4)};
            if (ctx.effect)
                ctx.effect->SetColor(At(parm, 1) * 0.01f, At(parm, 2) * 0.01f, At(parm, 3) * 0.01f,
                                     At(parm, 4) * 0.01f, static_cast<float>(frames));
            return ScreenWait::None;
        }
        case 4: {  // flash, never kept
            if (ctx.effect)
                ctx.effect->SetFlash(At(parm, 1) * 0.01f, At(parm, 2) * 0.01f, At(parm, 3) * 0.01f,
                                     At(parm, 4) * 0.01f, static_cast<float>(frames));
            return ScreenWait::None;
        }
        case 5: {  // shake
            const float speed = ShakeSpeed(At(parm, 2));
            // Speed 8 gives 0.2 s a cycle, so 30 frames of 1/30 s make 5 cycles. A length of 0
            // frames gives a count of 0.
            const int count = ShakeCount(frames, ctx.frameTime, speed);
            eng::Log::Info("shake: " + std::to_string(count) + " cycles");
            // The shake is along x only, with half of slot 3 as its size: 10 becomes 5. Slot 4 is
            // handed on unchanged.
            if (cam) cam->StartShake({At(parm, 3) * 0.5f, 0, 0}, speed, count, At(parm, 4));
            return ScreenWait::None;
        }
        default:
            return ScreenWait::None;
    }
}
