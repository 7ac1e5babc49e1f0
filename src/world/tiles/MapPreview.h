#pragma once
// A read-only view of a map file on the mini camera's render layer, for the
// screens that let a person pick a cell of a map (a route's target, a
// transfer, a camera target). The map editor's tile view draws it; screens
// of other folders open it through this seam and never include the editor.
//
// Main thread only. Without a provider (a program or test that did not
// register the map editor) Open gives nothing and callers show no preview.
#include <functional>
#include <memory>
#include <string>

namespace eng {
class Camera;
class Node;
}  // namespace eng

class MapPreview {
public:
    struct Hooks {
        // The camera looking at the preview (default: the main camera).
        std::function<eng::Camera*()> camera;
        // The camera controller's tap callback (an empty function clears it)
        // and its zoom limits.
        std::function<void(std::function<void()>)> setClick;
        std::function<void(float, float)> setScaleLimit;
    };
    using Provider = std::function<std::unique_ptr<MapPreview>(const std::string& path, Hooks hooks)>;

    virtual ~MapPreview() = default;

    // Map size in cells; 0 once disposed.
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Taps on a cell call back with (1, x + y * Width()) while operating;
    // a new view operates, and SetOperate(true) wires the camera's tap.
    virtual void SetEventClick(std::function<void(int, int)> call) = 0;
    virtual void SetOperate(bool on) = 0;
    virtual bool Operate() const = 0;
    // A tap at the current pointer, as the camera controller reports it.
    virtual void OnTap() = 0;
    // The view's root node (null once disposed).
    virtual eng::Node* node() const = 0;
    // Destroys the view; safe to call twice.
    virtual void Dispose() = 0;

    static void SetProvider(Provider p);
    static bool HasProvider();
    // The view of the map file at path, or nothing without a provider.
    static std::unique_ptr<MapPreview> Open(const std::string& path, Hooks hooks = {});
};
