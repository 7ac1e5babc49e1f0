/*
 * Lends the single camera controller to a map preview and takes it back. Hooks() gives the preview
 * callbacks for camera, taps and zoom, while Show and Hide are a pair that swaps which camera is
 * enabled and which one the controller drives.
 */
#include "events/edit/MovePreviewCamera.h"

#include "shell/ui/Cameras.h"
#include "world/camera/CameraController.h"

namespace MovePreviewCamera {

MapPreview::Hooks Hooks() {
    MapPreview::Hooks h;
    h.camera = [] { return Cameras::mini(); };
    h.setClick = [](std::function<void()> f) {
        // The tapped point is dropped, since the preview's callback takes none. An empty function
        // becomes nullptr, which replaces the earlier action.
        if (CameraController* c = CameraController::Inst())
            c->SetClickAction(f ? CameraController::PointAction([f](eng::Vec2) { f(); }) : nullptr);
    };
    h.setScaleLimit = [](float lo, float hi) {
        if (CameraController* c = CameraController::Inst()) c->SetScaleLimit(lo, hi);
    };
    return h;
}

void Show() {
    if (eng::Camera* main = Cameras::main()) main->SetEnabled(false);
    if (eng::Camera* mini = Cameras::mini()) mini->SetEnabled(true);
    Cameras::ResetMini();
    if (CameraController* c = CameraController::Inst()) {
        c->SetEnabled(true);
        c->SetCamera(Cameras::mini());
    }
}

void Hide() {
    if (eng::Camera* mini = Cameras::mini()) mini->SetEnabled(false);
    if (eng::Camera* main = Cameras::main()) main->SetEnabled(true);
    if (CameraController* c = CameraController::Inst()) {
        c->SetEnabled(false);
        c->SetCamera(Cameras::main());
    }
}

}  // namespace MovePreviewCamera
