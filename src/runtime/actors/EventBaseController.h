#pragma once
// Everything that walks on a running map: the hero, the map events and the
// enemies. An actor keeps a queue of move codes and takes one at a time while
// idle: a turn, a one-tile step toward a cell centre, a speed or frequency
// change, or a jump along a frame-counted arc. The map view and the event
// occupancy decide whether a step may start (hooks set by the map loader);
// every finished step is reported through DoEventCheck.
//
// Codes: 0-3 step down/left/right/up, 4-7 face, 8 turn left, 9 turn right,
// 10 turn round, 11 random facing, 12 step toward the hero, 13 step away,
// 14 face the hero, 15 face away, 16 step forward, 17 step back keeping the
// facing, 18 random step, 19-23 speed 1-5, 24-28 frequency, 29 and above
// jump by the next queued offset.
#include <array>
#include <cstddef>
#include <functional>
#include <vector>

#include "data/commands/commands.h"
#include "engine/math.h"
#include "engine/node.h"
#include "engine/object.h"
#include "world/sprites/CharAnimationController.h"

// A first-in first-out queue that keeps its storage: once it has held n
// entries, pushing and popping up to n entries allocates nothing, so looping
// routes and walkers cost no heap traffic frame after frame.
template <class T>
class ReuseQueue {
public:
    bool empty() const { return count_ == 0; }
    size_t size() const { return count_; }
    void clear() { head_ = count_ = 0; }
    const T& front() const { return buf_[head_]; }
    T& front() { return buf_[head_]; }
    void pop_front() {
        head_ = (head_ + 1) % buf_.size();
        if (--count_ == 0) head_ = 0;
    }
    void push_back(const T& v) {
        if (count_ == buf_.size()) Grow();
        buf_[(head_ + count_) % buf_.size()] = v;
        ++count_;
    }
    // Entry i counted from the front.
    const T& operator[](size_t i) const { return buf_[(head_ + i) % buf_.size()]; }

private:
    void Grow() {
        std::vector<T> next(buf_.empty() ? 8 : buf_.size() * 2);
        for (size_t i = 0; i < count_; ++i) next[i] = (*this)[i];
        buf_.swap(next);
        head_ = 0;
    }
    std::vector<T> buf_;
    size_t head_ = 0, count_ = 0;
};

class EventBaseController : public eng::Component {
public:
    using CollisionFunc = std::function<bool(eng::Vec3 position, eng::Vec3 direction)>;
    using EventCollisionFunc = std::function<int(eng::Vec3 target, int mindex)>;
    using EventCheckFunc = std::function<void(eng::Vec3 target, int mindex)>;

    // Whether the game runs this frame: the map screen writes its isRun here
    // every frame (false while a pane or another screen stops the game).
    static inline bool gameRun = true;
    // The hero, for the codes that look at it (set by the hero itself).
    static EventBaseController* Player();
    static void SetPlayer(EventBaseController* hero);

    static const std::array<int, 4> leftturnint;
    static const std::array<eng::Vec3, 4> movetemp;

    // Position in the map's event list; -1 for the hero.
    int mindex = 0;
    CharAnimationController* manimCtrl = nullptr;
    int MoveType = 0;  // 0 none, 1 random, 2 toward the hero, 3 the page's route
    float MoveFrequency = 3;
    bool loop = false;
    bool runani = true;
    bool idleani = false;
    MoveModel cacheModel;
    MoveModel CustomMove;
    double timer = 0;  // game time of the next autonomous move
    eng::Vec3 target;
    float vx = 0, vy = 0, vys = 0, vz = 0;
    ReuseQueue<int> _moveQueue;
    ReuseQueue<std::array<int, 2>> jumpQueue;  // [dx, dy] per pending jump code
    int state = 0;  // 0 idle, 1 stepping, 2 jumping
    int _cacheDir = -1;

    // Placeholders until the map loader binds the map and the occupancy:
    // nothing blocks, the occupancy answers -1, arrivals report nowhere.
    CollisionFunc IsCollionFunc;
    EventCollisionFunc IsEventCollion;
    EventCheckFunc DoEventCheck;
    // Whether a landing point lies on the map (jumps test nothing else);
    // unset: everywhere.
    std::function<bool(eng::Vec3 point)> IsOnMapFunc;

    // ---- queue
    void Move(int command);
    // Only while idle with an empty queue.
    void StayMove(int command);
    // An offset [dx, dy] for the next jump code; ignored unless it has two entries.
    void Jump(const std::vector<int>& jump);
    // Starts a route: both queues emptied, then its steps (jump offsets with
    // their codes); it repeats when mod.loop is 1.
    void InputMovement(const MoveModel& mod);
    // On `target` at once, queues emptied, idle.
    void ClearMove();
    // Stepping, jumping, codes pending or a repeating route.
    bool isRun() const { return state != 0 || !_moveQueue.empty() || loop; }

    // ---- placement and facing
    eng::Vec3 position() const;
    // Puts the actor on a point at once (idle, target = that point).
    void SetPosition(eng::Vec3 p);
    // Column and row of the cell under the actor (row 0 at the top).
    int CellX() const;
    int CellY() const;
    int MoveSpeed() const;
    void SetMoveSpeed(int speed);
    // Default frame + 4 x facing.
    int DirFrameToInt() const;
    void SetDirFrameToInt(int value);
    CharAnimationController::eDir CurrentDir() const;
    void SetCurrentDir(CharAnimationController::eDir d);
    void SetCurrentDir(int d);
    std::shared_ptr<eng::Sprite> Img() const;
    // A fixed sprite (none hides the actor) / a character sheet.
    void SetSprite(std::shared_ptr<eng::Sprite> sprite);
    void SetCharSprite(std::shared_ptr<eng::Sprite> sheet);
    bool HasGraphic() const;
    void BeFaceTo(int dir);
    void RecoveryFace();
    int FacePlayer() const;
    int BackPlayer() const;
    // The centre of the cell in front.
    eng::Vec3 targetPos() const;

    // Depth of a standing actor at height y; jumps draw 0.2 nearer.
    static float DepthAt(float y);
    static constexpr float kTopZ = -9;
    // Sorting order of top-layer actors: after the whole painter's pass.
    static constexpr int kTopLayerOrder = 1;
    // Puts the actor in front of the map (page TopLayer 1) until its first step.
    void SetTopLayer(bool on);
    bool onTopLayer() const { return topLayer_; }

    // One frame of movement: the per-frame hook calls it.
    void Tick();

protected:
    void Awake() override;
    void Update() override;
    // Autonomous movement (events: the route or the page's movement type).
    virtual void InputMovement();
    virtual void StepMove();

    void Idle();
    void JumpStep();
    // Turns to d and tries one step that way (the facing stays when blocked).
    void TryStep(int d, bool turn = true);
    // Queues the last route again without copying it.
    void RestartRoute();
    double Now() const;

private:
    bool topLayer_ = false;
};
