#pragma once
// How the three image tools open one another. They live in this folder but
// reach each other only by registered type name (BaseController::PushScreen /
// ReplaceScreen), so each can be built and tested alone; this header is the
// whole contract between them.
//
// The painting tool is opened with no data from the settings list and from
// the paint buttons of the image and character pickers. When the user leaves
// it, it looks at the screen under the one that opened it (three from the
// top of the stack):
//   kEventEditorScreen  -> it is replaced at once by kMergeScreen, data empty;
//   kTilesetScreen      -> it is replaced at once by kClippingScreen with a
//                          ClippingOpen{.tilesetMode = true} as its data;
//   anything else       -> it asks "要退出涂鸦吗？" and closes.
//
// The clipping tool reads its data with ClippingOpenFrom(): an empty value
// (the settings list) is the normal mode the user may switch; a ClippingOpen
// with tilesetMode forces tileset mode.
#include <any>

namespace paint {

inline constexpr const char* kDrawScreen = "DrawUIController";
inline constexpr const char* kClippingScreen = "ClippingUIController";
inline constexpr const char* kMergeScreen = "MergeUIController";
// The screens whose pickers lead to the painting tool and that decide where
// leaving it goes.
inline constexpr const char* kEventEditorScreen = "EventEditorUIController";
inline constexpr const char* kTilesetScreen = "TilesetUIController";

// The data object of the clipping tool.
struct ClippingOpen {
    // Tileset mode is on and cannot be switched off.
    bool tilesetMode = false;
};

// The clipping tool's request from its data object; the default (normal
// mode) for an empty value or anything else.
inline ClippingOpen ClippingOpenFrom(const std::any& data) {
    if (const auto* c = std::any_cast<ClippingOpen>(&data)) return *c;
    return {};
}

}  // namespace paint
