#pragma once
// The game camera, a component on the main camera's object: follows the hero
// (or another actor) with a damped spring, keeps the view inside the map,
// and performs the camera commands of the interpreter: a move over n frames,
// a follow, a zoom over n frames and a shake.
//
// Map coordinates: x grows to the right from 0 to Width, y falls from 0 (the
// map's top edge) to -Height. In portrait `sceneoffsetH` rows of room are
// kept below the map, where the on-screen controls lie.
#include "engine/camera.h"
#include "engine/math.h"
#include "engine/node.h"
#include "engine/routine.h"

class CameraBehaviour : public eng::Component {
public:
    float DampTime = 0.15f;
    // The followed object; none while the camera was placed by a move.
    eng::Handle<eng::Node> Target;
    eng::Vec3 offset{0, -1, 0};
    eng::Vec3 velocity{0, 0, 0};
    eng::Handle<eng::Camera> m_camera;
    int sceneoffsetH = 5;
    int Width = 10, Height = 10;
    // The allowed camera centres: x from moveRect.x to x + w; y from
    // moveRect.y down to y + h (h is zero or negative).
    eng::Rect moveRect;
    float zoomspped = 0.5f;
    eng::RoutineId ZoomSmooth = 0, PosSmooth = 0, ShakeSmoth = 0;
    // The follow target remembered by the first shake of a series.
    eng::Handle<eng::Node> cache;
    eng::Vec3 positionShake;
    float cycleTime = 0.2f;
    int cycleCount = 6;
    bool fixShake = false;
    float currentTime = 0;
    int curCycle = 0;
    eng::Vec3 curPositonShake;
    eng::Vec3 startPosition;

    // A smooth move or zoom runs (the interpreter's waits poll these).
    bool Moving() const { return moving_; }
    bool Zooming() const { return zooming_; }
    bool Shaking() const { return ShakeSmoth != 0; }

    // The orthographic size at once, and the limits recomputed.
    void SetZoom(float size);
    // smooth 0: at once; otherwise over `smooth` frames.
    void SetScale(float size, int smooth);
    // Stops following; smooth 0 places the camera at once (clamped).
    void SetPos(eng::Vec3 pos, int smooth);
    void SetFollow(eng::Node* tar, int smooth);
    // smooth > 0 keeps the amplitude; otherwise it decays each cycle.
    void StartShake(eng::Vec3 power, float speed, int count, int smooth);
    void ShakeStop();
    void StopShake();

    // A point clamped into moveRect, with the given z.
    eng::Vec3 Clamp(eng::Vec3 p, float z) const;
    float size() const;

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    eng::Node* camNode() const;
    bool MoveStep(eng::Vec3 dest, float step);
    bool ZoomStep(float size, bool shrinking);
    bool ShakeStep();
    bool moving_ = false;
    bool zooming_ = false;
};
