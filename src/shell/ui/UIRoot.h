#pragma once
// The UI root of the program: the root view "K_RootView" under the toolkit's
// root and its three layers, normal screens (sorting order 0), pop-ups (500)
// and overlays (1000), plus the letterbox offset `lefttop` that centres the
// 720 x 1280 design in the toolkit's view. A component on the persistent
// scene object "UIRoot"; made on first use.
#include "engine/math.h"
#include "engine/node.h"
#include "ui/component.h"

namespace Framework2017 {

class UIRoot : public eng::Component {
public:
    static constexpr int width = 720;
    static constexpr int height = 1280;
    // Offset of the design inside the toolkit's view, in logical pixels.
    static inline eng::Vec2 lefttop;

    static UIRoot* Instance();

    ui::Component* RootView();
    ui::Component* NormalRoot();
    ui::Component* FixedRoot();
    ui::Component* PopupRoot();

    void NormalRootAddChild(ui::Object* view);
    void PushNormalView(ui::Object* view);
    void PopNormalView(ui::Object* view, bool dispose);
    void PushPopupView(ui::Object* view);
    void PopPopupView(bool isDispose);
    void PopPopupView(ui::Object* view, bool dispose);

    // The letterbox offset of the design in a view of that logical size.
    static eng::Vec2 LeftTopFor(float viewWidth, float viewHeight);
    // A point of the design, as screens place their views (at lefttop), in
    // stage pixels, where touches arrive: scripted input aims with it.
    static eng::Vec2 DesignToStage(eng::Vec2 design);

    static constexpr int kNormalOrder = 0;
    static constexpr int kFixedOrder = 500;
    static constexpr int kPopupOrder = 1000;

protected:
    void Awake() override;

private:
    ui::Component* Layer(ui::Handle<ui::Component>& slot, const char* name, int order);

    static eng::Handle<UIRoot> _instance;
    ui::Handle<ui::Component> mRootView;
    ui::Handle<ui::Component> mNormalRoot;
    ui::Handle<ui::Component> mFixedRoot;
    ui::Handle<ui::Component> mPopupRoot;
};

}  // namespace Framework2017
