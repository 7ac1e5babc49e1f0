/*
 * Builds the UI tree on demand and hands out the layers that views are put into. Instance makes
 * the scene object, and Awake then picks the design size. The first request for a layer makes the
 * root view, which also computes lefttop, and then the layer under it. A filled handle is returned
 * as it is, so an existing layer keeps its children.
 */
#include "shell/ui/UIRoot.h"

#include "engine/engine.h"
#include "shell/ui/SystemInfoExtension.h"
#include "ui/stage.h"

namespace Framework2017 {

eng::Handle<UIRoot> UIRoot::_instance;

namespace {
// Disposes every object of that name directly under a container.
void DisposeLeftovers(ui::Component* parent, const char* name) {
    // Ends only because Dispose takes the object out of its parent; otherwise GetChild would find
    // the same one again.
    if (!parent) return;
    while (ui::Object* o = parent->GetChild(name)) o->Dispose();
}
}  // namespace

UIRoot* UIRoot::Instance() {
    if (!_instance) {
        // Older nodes of that name go first, since Find looks by name and would meet the new node
        // as well.
        eng::Engine& e = eng::Engine::Get();
        while (eng::Node* old = e.Find("UIRoot")) old->Destroy();
        eng::Node* n = eng::Node::Create("UIRoot");
        n->SetSurvivesSceneLoads(true);
        _instance = eng::Handle<UIRoot>(n->AddComponent<UIRoot>());
    }
    return _instance.get();
}

void UIRoot::Awake() {
    // Tablets get a larger design; the toolkit pairs its longer side with the
    // screen's longer side.
    ui::Root* root = ui::Root::Get();
    // The first IsFalt call stores its answer, so the design size stays the same at later starts,
    // even with another screen source.
    if (SystemInfoExtension::IsFalt()) root->SetDesignSize(1920, 1440);
    else root->SetDesignSize(width, height);
}

eng::Vec2 UIRoot::LeftTopFor(float viewWidth, float viewHeight) {
    if (viewWidth <= 0 || viewHeight <= 0) return {0, 0};
    // a = h / w against 16 / 9, written without divisions so that a view of
    // exactly 16:9 lands on the second case with an exact zero.
    double w = viewWidth, h = viewHeight;
    // A taller view, 720 x 1600: (14400 - 11520) * 40 / 720 = 160, half of the 320 spare rows.
    if (9.0 * h > 16.0 * w) return {0, static_cast<float>((9.0 * h - 16.0 * w) * 40.0 / w)};
    // A wider view, 960 x 1280: (960 - 720) * 0.5 = 120 on the left.
    return {static_cast<float>((1280.0 * w / h - 720.0) * 0.5), 0};
}

// Relies on lefttop, which RootView computes, so the root view has to be made first. Without a
// stage the point comes back in the toolkit's logical pixels.
eng::Vec2 UIRoot::DesignToStage(eng::Vec2 design) {
    eng::Vec2 p{design.x + lefttop.x, design.y + lefttop.y};
    if (!ui::Stage::Exists() || !ui::Stage::Get().root()) return p;
    return ui::Stage::Get().root()->LocalToGlobal(p);
}

ui::Component* UIRoot::RootView() {
    if (!mRootView) {
        ui::Root* root = ui::Root::Get();
        // The offset below needs the view of the current render resolution.
        if (auto* b = eng::Engine::Get().backend()) root->Fit(b->width(), b->height());
        DisposeLeftovers(root, "K_RootView");
        auto* view = ui::New<ui::Component>();
        view->SetName("K_RootView");
        view->SetSortingOrder(0);
        root->AddChild(view);
        mRootView = view;
        lefttop = LeftTopFor(root->width(), root->height());
        view->SetXY(0, 0);
    }
    return mRootView.get();
}

ui::Component* UIRoot::Layer(ui::Handle<ui::Component>& slot, const char* name, int order) {
    if (!slot) {
        // Leftovers are cleared under both possible parents, and before the new layer is added,
        // because the search goes by name and would dispose that one too.
        DisposeLeftovers(ui::Root::Get(), name);
        ui::Component* rootView = RootView();
        DisposeLeftovers(rootView, name);
        auto* layer = ui::New<ui::Component>();
        layer->SetName(name);
        layer->SetSortingOrder(order);
        layer->MakeFullScreen();
        rootView->AddChild(layer);
        slot = layer;
    }
    return slot.get();
}

ui::Component* UIRoot::NormalRoot() { return Layer(mNormalRoot, "NormalRoot", kNormalOrder); }
ui::Component* UIRoot::FixedRoot() { return Layer(mFixedRoot, "FixedRoot", kFixedOrder); }
ui::Component* UIRoot::PopupRoot() { return Layer(mPopupRoot, "PopupRoot", kPopupOrder); }

void UIRoot::NormalRootAddChild(ui::Object* view) {
    if (view) NormalRoot()->AddChild(view);
}

void UIRoot::PushNormalView(ui::Object* view) {
    if (!view) return;
    NormalRoot()->AddChild(view);
    view->MakeFullScreen();
}

void UIRoot::PopNormalView(ui::Object* view, bool dispose) {
    // The parent test makes a second pop, or a view from another layer, do nothing.
    if (view && view->parent() == NormalRoot()) NormalRoot()->RemoveChild(view, dispose);
}

void UIRoot::PushPopupView(ui::Object* view) {
    if (!view) return;
    PopupRoot()->AddChild(view);
    view->SetPivot(0.5f, 0.5f);
    // The centre of the 720 x 1280 design, matching the pivot in the middle of the view.
    view->SetXY(360, 640);
    view->MakeFullScreen();
}

void UIRoot::PopPopupView(bool isDispose) {
    ui::Component* layer = PopupRoot();
    // Takes the child with the highest index; the test keeps an empty layer from being asked for
    // index -1.
    if (layer->numChildren() > 0) layer->RemoveChildAt(layer->numChildren() - 1, isDispose);
}

void UIRoot::PopPopupView(ui::Object* view, bool dispose) {
    if (view && view->parent() == PopupRoot()) PopupRoot()->RemoveChild(view, dispose);
}

}  // namespace Framework2017
