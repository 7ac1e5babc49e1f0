/*
 * Gives static access to the main camera and to a mini camera built on first use, and puts their
 * views back to the start. The static calls go through Inst, which creates the MiniCamera node
 * while no instance is held; Awake then stores the handles and start positions that the resets
 * restore. Each call checks its camera for null before using it.
 */
#include "shell/ui/Cameras.h"

#include "data/config.h"
#include "engine/engine.h"

eng::Handle<Cameras> Cameras::inst;

Cameras* Cameras::Inst() {
    if (!inst) {
        eng::Node* n = eng::Node::Create("MiniCamera");
        auto* cam = n->AddComponent<eng::Camera>();
        cam->viewport = eng::Rect{0, 0.423f, 1, 0.5f};
        cam->orthographicSize = 5;
        cam->clearFlags = eng::CameraClear::SolidColor;
        cam->backgroundColor = eng::Color{0, 0, 0, 1};
        cam->nearClip = -10;
        cam->farClip = 10;
        // Added after the camera and its settings, because Awake looks the camera up on this same
        // node. Awake also sets inst, which the return below reads.
        n->AddComponent<Cameras>();
    }
    return inst.get();
}

void Cameras::Awake() {
    inst = eng::Handle<Cameras>(this);
    miniCamera = eng::Handle<eng::Camera>(GetComponent<eng::Camera>());
    mainCamera = eng::Handle<eng::Camera>(eng::Camera::Main());
    if (eng::Camera* m = mainCamera.get()) {
        m->orthographicSize = static_cast<float>(Config::DefaultCameraSize);
        initMainPos = m->node()->position;
    }
    if (eng::Camera* c = miniCamera.get()) {
        initMiniPos = c->node()->position;
        c->cullingMask = 1u << minilayer;
        c->SetEnabled(false);
    }
}

eng::Camera* Cameras::main() {
    Cameras* c = Inst();
    return c ? c->mainCamera.get() : nullptr;
}

eng::Camera* Cameras::mini() {
    Cameras* c = Inst();
    return c ? c->miniCamera.get() : nullptr;
}

void Cameras::ResetMain() {
    Cameras* c = Inst();
    if (!c) return;
    if (eng::Camera* m = c->mainCamera.get()) {
        m->node()->position = c->initMainPos;
        m->orthographicSize = static_cast<float>(Config::DefaultCameraSize);
    }
}

void Cameras::ResetMini() {
    Cameras* c = Inst();
    if (!c) return;
    if (eng::Camera* m = c->miniCamera.get()) {
        m->node()->position = c->initMiniPos;
        m->orthographicSize = 5;
    }
}

void Cameras::Reset() {
    if (eng::Camera* m = mini()) m->orthographicSize = 5;
}

eng::Vec3 Cameras::CenterPoint() {
    eng::Camera* m = mini();
    if (!m) return {};
    eng::Backend* b = eng::Engine::Get().backend();
    float w = b ? static_cast<float>(b->width()) : 720.f, h = b ? static_cast<float>(b->height()) : 1280.f;
    // With no backend, the 720 by 1280 fallback asks for screen point (360, 640).
    return m->ScreenToWorldPoint({w / 2, h / 2, 5});
}
