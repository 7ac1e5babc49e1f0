/*
 * Each tick turns queued codes into motion. The autonomous hook may first refill the queue, Idle
 * then takes one code if state is 0, and StepMove or JumpStep carries the node toward target until
 * state is 0 again. Turns, speed and frequency codes finish inside Idle. A step must pass both
 * collision hooks before it starts, a jump only the map bounds hook. Facing and speed live in the
 * animation controller, so without one the getters fall back to 0 or DOWN. ClearMove puts the node
 * on target, so code that places the node directly must keep target in step.
 */
#include "runtime/actors/EventBaseController.h"

#include <cmath>
#include <string>

#include "data/config.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"

namespace {
// A function-local static is built on first use, so the hero can be set or asked for whatever the
// initialisation order of other globals.
eng::Handle<EventBaseController>& PlayerHandle() {
    static eng::Handle<EventBaseController> h;
    return h;
}
using eDir = CharAnimationController::eDir;
}  // namespace

// Indexed by facing (0 down, 1 left, 2 right, 3 up), seen from the actor: facing down, its left is
// the viewer's right, so entry 0 is 2.
const std::array<int, 4> EventBaseController::leftturnint{2, 0, 3, 1};
// One-cell offsets in the same facing order; y grows upward, so down is -1.
const std::array<eng::Vec3, 4> EventBaseController::movetemp{
    {{0, -1, 0}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}}};

EventBaseController* EventBaseController::Player() { return PlayerHandle().get(); }
void EventBaseController::SetPlayer(EventBaseController* hero) { PlayerHandle() = hero; }

float EventBaseController::DepthAt(float y) { return y * Config::YZscale + Config::EventPosOffset.z; }

void EventBaseController::Awake() {
    // Makes the starting point the resting place, so a ClearMove before the first step leaves the
    // actor where it stands.
    target = node()->position;
    manimCtrl = GetComponent<CharAnimationController>();
    // Added after the actor, so that the walk cycle runs after the actor has
    // decided this frame's IsAnimated.
    if (!manimCtrl) manimCtrl = node()->AddComponent<CharAnimationController>();
    if (auto* r = GetComponent<eng::SpriteRenderer>()) r->tieBreak = -1;  // before tiles of equal depth
}

void EventBaseController::Update() { Tick(); }

double EventBaseController::Now() const { return eng::Engine::Get().time(); }

eng::Vec3 EventBaseController::position() const { return node()->position; }

// Ends a step or jump under way, but codes still queued stay and continue from the new point.
void EventBaseController::SetPosition(eng::Vec3 p) {
    node()->position = p;
    target = p;
    state = 0;
}

// The cast drops the fraction and rows count downward from y 0: (3.5, -2.5) is column 3, row 2.
int EventBaseController::CellX() const { return static_cast<int>(node()->position.x); }
int EventBaseController::CellY() const { return static_cast<int>(-node()->position.y); }

int EventBaseController::MoveSpeed() const { return manimCtrl ? manimCtrl->AnimSpeed : 0; }
void EventBaseController::SetMoveSpeed(int speed) {
    if (manimCtrl) manimCtrl->AnimSpeed = speed;
}

int EventBaseController::DirFrameToInt() const {
    if (!manimCtrl) return 0;
    return manimCtrl->DefaultFrame + 4 * static_cast<int>(manimCtrl->CurrentDir());
}

void EventBaseController::SetDirFrameToInt(int value) {
    if (!manimCtrl) return;
    // Stored values are 0..15; anything else from a file must not index past the frames.
    if (value < 0 || value > 15) {
        eng::Log::Warning("actor: facing frame " + std::to_string(value) + " out of range, 0 used");
        value = 0;
    }
    // Undoes DirFrameToInt: 9 gives default frame 1 and facing 2 (right), since 1 + 4 * 2 = 9.
    manimCtrl->DefaultFrame = value % 4;
    manimCtrl->SetCurrentDir(static_cast<eDir>(value / 4));
}

eDir EventBaseController::CurrentDir() const { return manimCtrl ? manimCtrl->CurrentDir() : eDir::DOWN; }
void EventBaseController::SetCurrentDir(eDir d) {
    if (manimCtrl) manimCtrl->SetCurrentDir(d);
}
void EventBaseController::SetCurrentDir(int d) {
    if (d < 0 || d > 3) return;
    SetCurrentDir(static_cast<eDir>(d));
}

std::shared_ptr<eng::Sprite> EventBaseController::Img() const { return manimCtrl ? manimCtrl->SpriteSet() : nullptr; }

void EventBaseController::SetSprite(std::shared_ptr<eng::Sprite> sprite) {
    // A facing remembered for the old graphic must not be brought back onto the new one by
    // RecoveryFace.
    _cacheDir = -1;
    if (manimCtrl) manimCtrl->SetSpriteSet(std::move(sprite));
}

void EventBaseController::SetCharSprite(std::shared_ptr<eng::Sprite> sheet) {
    _cacheDir = -1;
    if (manimCtrl) manimCtrl->SetSpriteCharSet(std::move(sheet));
}

bool EventBaseController::HasGraphic() const {
    return manimCtrl && (manimCtrl->HasFrames() || manimCtrl->SpriteSet() != nullptr);
}

void EventBaseController::BeFaceTo(int dir) {
    if (!manimCtrl || !manimCtrl->HasFrames()) return;
    // Only the first of several turns saves the facing, so RecoveryFace returns to the one held
    // before them all.
    if (_cacheDir < 0) _cacheDir = static_cast<int>(CurrentDir());
    SetCurrentDir(dir);
}

void EventBaseController::RecoveryFace() {
    if (manimCtrl && manimCtrl->HasFrames() && _cacheDir >= 0) SetCurrentDir(_cacheDir);
    _cacheDir = -1;
}

// The longer axis decides and a tie goes to the vertical. An actor at (5, -3) with the hero at (2,
// -4) has d = (3, 1) and faces left, 1. Without a hero d is zero and the answer is 0, down.
int EventBaseController::FacePlayer() const {
    EventBaseController* p = Player();
    eng::Vec3 d = p ? position() - p->position() : eng::Vec3{};
    if (std::fabs(d.x) > std::fabs(d.y)) return d.x > 0 ? 1 : 2;
    return d.y >= 0 ? 0 : 3;
}

// The opposite of FacePlayer in each case: the two answers add up to 3.
int EventBaseController::BackPlayer() const {
    EventBaseController* p = Player();
    eng::Vec3 d = p ? position() - p->position() : eng::Vec3{};
    if (std::fabs(d.x) > std::fabs(d.y)) return d.x > 0 ? 2 : 1;
    return d.y >= 0 ? 3 : 0;
}

eng::Vec3 EventBaseController::targetPos() const {
    return position() + movetemp[static_cast<size_t>(CurrentDir())];
}

void EventBaseController::SetTopLayer(bool on) {
    topLayer_ = on;
    eng::Vec3 p = node()->position;
    p.z = on ? kTopZ : DepthAt(p.y);
    node()->position = p;
    // Only a resting actor takes the new depth as its target; during a step or jump, target must
    // remain the arrival point.
    if (state == 0) target = p;
    if (auto* r = GetComponent<eng::SpriteRenderer>()) r->sortingOrder = on ? kTopLayerOrder : 0;
}

// ---- queue

void EventBaseController::Move(int command) { _moveQueue.push_back(command); }

// Input held over many frames thus queues one step at a time instead of piling up steps that run
// on after release.
void EventBaseController::StayMove(int command) {
    if (state == 0 && _moveQueue.empty()) _moveQueue.push_back(command);
}

void EventBaseController::Jump(const std::vector<int>& jump) {
    if (jump.size() >= 2) jumpQueue.push_back({jump[0], jump[1]});
}

void EventBaseController::InputMovement(const MoveModel& mod) {
    // The address test skips copying the cached route onto itself. The route starts from the
    // cache, so the copy must come before the restart; a step already under way still finishes, as
    // state and target are untouched.
    if (&mod != &cacheModel) cacheModel = mod;
    RestartRoute();
    loop = mod.loop == 1;
}

void EventBaseController::RestartRoute() {
    _moveQueue.clear();
    jumpQueue.clear();
    for (const auto& c : cacheModel.moveList) {
        const auto* item = dynamic_cast<const MoveItemModel*>(c.get());
        if (!item) continue;
        // A jump code comes with its offset or not at all, so the two queues stay in step.
        if (const auto* j = dynamic_cast<const JumpItemModel*>(item)) {
            // Skips the code together with its incomplete offset; queuing the code alone would
            // make it use up a later jump's offset.
            if (j->parm.size() < 2) continue;
            jumpQueue.push_back({j->parm[0], j->parm[1]});
        }
        _moveQueue.push_back(item->code);
    }
}

void EventBaseController::ClearMove() {
    // Cuts a step short by putting the actor on its arrival point; DoEventCheck is not called for
    // it.
    node()->position = target;
    _moveQueue.clear();
    jumpQueue.clear();
    state = 0;
}

// ---- per frame

void EventBaseController::Tick() {
    if (!gameRun) {
        if (manimCtrl) manimCtrl->IsAnimated = false;
        return;
    }
    // Without a graphic the actor takes no codes and does not move; whatever is queued waits.
    if (!HasGraphic()) return;
    InputMovement();
    // Idle may set state to 1 or 2, so running it first lets a step or jump begin moving in the
    // frame that takes its code.
    if (state == 0) Idle();
    if (state == 2)
        JumpStep();
    else if (state == 1)
        StepMove();
}

void EventBaseController::InputMovement() {
    if (!_moveQueue.empty()) return;
    // A looping route returns before the timer, so MoveFrequency does not delay its repeats.
    if (loop) {
        RestartRoute();
        return;
    }
    const double now = Now();
    // The timer starts at 0, so the first move normally comes at once and later ones at least
    // MoveFrequency apart.
    if (now >= timer) {
        timer = now + MoveFrequency;
        switch (MoveType) {
        case 1: Move(18); break;
        case 2: Move(12); break;
        case 3:
            // Sets loop as well, so from the next refill on the branch above repeats the route.
            if (CustomMove.loop == 1) InputMovement(CustomMove);
            break;
        default: break;
        }
    }
}

void EventBaseController::TryStep(int d, bool turn) {
    if (d < 0 || d > 3) return;
    // Turning comes before the tests, so a blocked actor still faces the way it tried to go.
    if (turn) SetCurrentDir(d);
    const eng::Vec3 pos = position();
    const eng::Vec3 step = movetemp[static_cast<size_t>(d)];
    eng::Vec3 dest = pos + step;
    dest.z = DepthAt(dest.y);
    if (manimCtrl) manimCtrl->IsAnimated = runani;
    // Only the answer 1 blocks; other values, such as -1, let the step through. A blocked step
    // leaves state at 0 and its code is already used up, so it is not tried again.
    if (IsEventCollion && IsEventCollion(dest, mindex) == 1) return;
    if (IsCollionFunc && IsCollionFunc(pos, step)) return;
    target = dest;
    state = 1;
    // Off the top layer from the first step on, drawn among the others again.
    if (topLayer_)
        if (auto* r = GetComponent<eng::SpriteRenderer>()) r->sortingOrder = 0;
}

void EventBaseController::Idle() {
    if (manimCtrl) manimCtrl->IsAnimated = idleani;
    if (_moveQueue.empty()) return;
    const int code = _moveQueue.front();
    _moveQueue.pop_front();
    // Taking a code makes the current facing the actor's own; a later RecoveryFace must not undo
    // it.
    _cacheDir = -1;
    const int dir = static_cast<int>(CurrentDir());
    switch (code) {
    case 0: case 1: case 2: case 3: TryStep(code); break;
    case 4: case 5: case 6: case 7: SetCurrentDir(code - 4); break;
    case 8: SetCurrentDir(leftturnint[static_cast<size_t>(dir)]); break;
    // Mirroring the index turns the left table into a right turn: facing down reads entry 3, which
    // is 1, left.
    case 9: SetCurrentDir(leftturnint[static_cast<size_t>(3 - dir)]); break;
    // Opposite facings add up to 3, so down (0) becomes up (3) and left (1) becomes right (2).
    case 10: SetCurrentDir(3 - dir); break;
    case 11: SetCurrentDir(static_cast<int>(std::fmod(eng::Random::Get().value01Closed() * 100, 4))); break;
    case 12: TryStep(FacePlayer()); break;
    case 13: TryStep(BackPlayer()); break;
    case 14: SetCurrentDir(FacePlayer()); break;
    case 15: SetCurrentDir(BackPlayer()); break;
    case 16: TryStep(dir); break;
    case 17: TryStep(3 - dir, false); break;
    // The draw times 10 wraps at 4, and 8 to 10 reaches only 0 and 1 again: with an even draw,
    // down and left come up three times in ten, right and up twice.
    case 18: TryStep(static_cast<int>(std::fmod(eng::Random::Get().value01Closed() * 10, 4))); break;
    case 19: case 20: case 21: case 22: case 23:
        SetMoveSpeed(Config::MoveSpeed[static_cast<size_t>(code - 19)]);
        break;
    case 24: case 25: case 26: case 27: case 28:
        MoveFrequency = Config::MoveFrequency[static_cast<size_t>(code - 24)];
        break;
    default:
        if (code >= 29) {
            // A jump code that came without an offset has nothing to jump by.
            if (jumpQueue.empty()) break;
            const std::array<int, 2> off = jumpQueue.front();
            jumpQueue.pop_front();
            const eng::Vec3 pos = position();
            eng::Vec3 dest{pos.x + static_cast<float>(off[0]), pos.y + static_cast<float>(off[1]), pos.z};
            if (IsOnMapFunc && !IsOnMapFunc(dest)) {
                eng::Log::Warning("actor " + std::to_string(mindex) + ": a jump off the map is ignored");
                break;
            }
            target = dest;
            state = 2;
            // Widened before multiplying, so large offsets do not overflow an int.
            const long long d2 = static_cast<long long>(off[0]) * off[0] + static_cast<long long>(off[1]) * off[1];
            // v is the flight time. Offset [2, 0] gives t = 240.84, v about 0.92, vx about 2.18
            // and vy about 4.5. The absolute value keeps the root real from a squared distance of
            // 7 on, and the added 50 keeps v above 0 for the divisions below, even for a jump on
            // the spot.
            const double t = std::fabs(625.0 - 96.04 * static_cast<double>(d2));
            const double u = std::sqrt(t);
            const double v = std::sqrt(2 * u + 50) / 9.8;
            vx = static_cast<float>(off[0] / v);
            vz = static_cast<float>(off[1] / v);
            vy = vys = static_cast<float>(v * 9.8 * 0.5);
            if (topLayer_) {
                topLayer_ = false;
                if (auto* r = GetComponent<eng::SpriteRenderer>()) r->sortingOrder = 0;
            }
        }
        break;
    }
}

void EventBaseController::StepMove() {
    eng::Vec3 pos = position();
    const float step = static_cast<float>(MoveSpeed()) * eng::Engine::Get().deltaTime();
    if (manimCtrl) manimCtrl->IsAnimated = runani;
    if (topLayer_) {
        // The first step off the top layer: measured in the plane, the depth
        // follows the height, so it takes the time of any other step.
        const float dx = target.x - pos.x, dy = target.y - pos.y;
        const float dist = std::sqrt(dx * dx + dy * dy);
        if (dist <= step) {
            pos = target;
            topLayer_ = false;
        } else {
            pos.x += dx * (step / dist);
            pos.y += dy * (step / dist);
            pos.z = DepthAt(pos.y);
        }
    } else {
        const eng::Vec3 d = target - pos;
        const float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // Also catches a distance of 0 before the division, and lands exactly on target, which the
        // equality test below relies on.
        if (dist <= step)
            pos = target;
        else
            pos = pos + d * (step / dist);
    }
    node()->position = pos;
    if (pos == target) {
        // Idle is set before the report, so a handler that places the actor or starts something on
        // it is not overwritten afterwards.
        state = 0;
        if (DoEventCheck) DoEventCheck(target, mindex);
    }
}

void EventBaseController::JumpStep() {
    // 0.49 is 9.8 * 0.05, one fixed slice of flight per call whatever the frame time. A launch at
    // 4.5 moves for 18 calls and lands on the 19th, where vy first falls below -4.5.
    vy -= 0.49f;
    if (vy < -vys) {
        // Idle kept the take-off depth in target, so the landing row's depth is set here; the snap
        // also covers the remainder the slices leave.
        target.z = DepthAt(target.y);
        node()->position = target;
        state = 0;
        return;
    }
    eng::Vec3 p = position();
    p.x += vx * 0.05f;
    p.y += (vy + vz) * 0.05f;
    p.z = DepthAt(p.y) - 0.2f;
    node()->position = p;
}
