#pragma once
// The mini camera of the route and transfer editors' map previews: the hooks
// that point a preview at it and at the one camera controller, and the
// switch between it and the main camera while such a screen is shown.
#include "world/tiles/MapPreview.h"

namespace MovePreviewCamera {

// A preview drawn through the mini camera, its taps and zoom limits given to
// the camera controller.
MapPreview::Hooks Hooks();
// The main camera off, the mini camera on at its start, the controller on
// and driving it.
void Show();
// The main camera back on, the mini camera and the controller off, the
// controller driving the main camera again.
void Hide();

}  // namespace MovePreviewCamera
