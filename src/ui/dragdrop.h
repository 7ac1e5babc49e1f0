#pragma once
// Dragging objects with a touch, and drag and drop with one shared agent.
//
// Drag: an object follows a touch from where it was when the drag began
// (the object keeps its offset to the finger). A draggable object starts
// by itself once a touch on it moves past the drag threshold; code starts
// one with a given touch id. The object gets "onDragStart", "onDragMove" on
// every move and "onDragEnd" when the touch ends or the drag is stopped;
// the touch's click is cancelled.
//
// Drag and drop: DragDropManager shows its agent, a loader with an icon,
// above everything under the finger; at release the deepest object under
// the finger that listens to "onDrop" (it or its nearest ancestor that does)
// gets "onDrop" with the user data.
#include <any>
#include <string>

#include "engine/math.h"
#include "ui/events.h"
#include "ui/object.h"

namespace ui {

namespace Ev {
inline constexpr const char* DragStart = "onDragStart";
inline constexpr const char* DragMove = "onDragMove";
inline constexpr const char* DragEnd = "onDragEnd";
inline constexpr const char* Drop = "onDrop";
}  // namespace Ev

class Loader;

class Drag {
public:
    // A draggable object starts a drag by itself when a touch on it moves.
    static void SetDraggable(Object* o, bool on);
    static bool IsDraggable(const Object* o);
    // touchId -1: the first touch that is down (nothing when none).
    static void Start(Object* o, int touchId = -1);
    static void Stop(Object* o);
    static bool IsDragging(const Object* o);
    // The object a touch drags, or nullptr.
    static Object* DraggedBy(int touchId);
};

class DragDropManager {
public:
    static DragDropManager& Get();

    // The shared agent (made on first use, 100 x 100, picture scaled to fit).
    Loader* dragAgent();
    bool dragging() const;
    // Starts dragging the agent showing `icon` with `data`; source may be nullptr.
    void StartDrag(Object* source, const std::string& icon, std::any data, int touchId = -1);
    // Ends without a drop.
    void Cancel();
    const std::any& data() const { return data_; }
    Object* source() const { return source_.get(); }

private:
    DragDropManager() = default;
    void OnAgentDragEnd(EventContext& e);
    Handle<Loader> agent_;
    Handle<Object> source_;
    std::any data_;
    bool dragging_ = false;
};

}  // namespace ui
