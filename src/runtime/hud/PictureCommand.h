#pragma once
// The screen command of a running game: camera follow, zoom and move, tint,
// flash and shake. The interpreter's handler calls Run and, when it answers
// a wait, polls Done each step until the camera has finished.
#include <functional>
#include <vector>

#include "engine/math.h"
#include "engine/node.h"

class CameraBehaviour;
class RenderScene;
struct ArchiveModel;

struct ScreenCommandContext {
    CameraBehaviour* camera = nullptr;  // none: the camera operations do nothing
    RenderScene* effect = nullptr;      // none: tint and flash do nothing
    ArchiveModel* save = nullptr;       // where zoom and tint are kept; may be none
    // The actor of an event id (0 the hero); none when it is not on the map.
    std::function<eng::Node*(int id)> actor;
    int subject = 0;  // the thread's event id
    float frameTime = 1.f / 30;
    bool landscape = false;  // picks the zoom levels
};

enum class ScreenWait { None, Zoom, Move };

class PictureCommand {
public:
    // Runs one screen command; the wait the thread should take.
    static ScreenWait Run(const std::vector<int>& parm, const ScreenCommandContext& ctx);
    // True once the wait has ended (also when the camera is gone).
    static bool Done(ScreenWait wait, const CameraBehaviour* camera);

    // Shake speed: seconds per cycle for the edit screen's speed 1..9 (others
    // are clamped into it, so a cycle always has a length).
    static float ShakeSpeed(int speed);
    // Cycles for a length in frames: the least whole number not below
    // frames * frameTime / speed.
    static int ShakeCount(int frames, float frameTime, float speed);
    // The camera size of a zoom index (out of range: the middle level).
    static float ZoomLevel(int index, bool landscape);
};
