#pragma once
// The display object every kind derives from: name, position, size, pivot
// (optionally the anchor of the position), scale, rotation, alpha, visible,
// touchable, a user-data slot and a sorting order; its place in the tree;
// coordinate conversion; page rules and group membership.
//
// Objects are made with ui::New<T>() and live until Dispose(): the toolkit
// keeps them (a removed, parked view stays alive), and a disposed object is
// dead at once for every Handle while its memory lasts to the end of the
// frame, so a handler may dispose its own sender.
#include <any>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math.h"
#include "engine/object.h"
#include "ui/events.h"
#include "ui/geometry.h"

namespace ui {

template <class T>
using Handle = eng::Handle<T>;

class Component;
class Group;
class Controller;
class Package;
struct PackageItem;
class Batcher;

// Per-page values of a child, evaluated whenever the named controller of the
// component that declares the child changes, and once after construction.
struct PageRules {
    template <class T>
    struct ByPage {
        std::string controller;
        std::map<int, T> values;  // pages without a value take the design value
        T fallback{};
    };
    struct Display {
        std::string controller;
        std::vector<int> pages;  // shown on these pages only
    };
    std::optional<Display> display;
    std::optional<ByPage<eng::Vec2>> xy;
    std::optional<ByPage<eng::Vec2>> size;
    std::optional<ByPage<float>> alpha;
    std::optional<ByPage<bool>> touchable;
    std::optional<ByPage<std::string>> text;
    std::optional<ByPage<eng::Color>> color;

    bool Uses(const std::string& controller) const;
};

// What a design build passes to each object it sets up.
struct BuildContext {
    Package* package = nullptr;
    const PackageItem* item = nullptr;  // the item whose children are being built
};

// Drawing state passed down the tree.
struct DrawState {
    Batcher* batch = nullptr;
    Affine m;          // local to stage pixels
    float alpha = 1;
};

class Object : public eng::Object, public EventDispatcher {
public:
    Object();
    ~Object() override;

    Object* AsObject() override { return this; }

    // ---- identity
    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    // The item URL this object was built from ("" when made by code).
    const std::string& resourceURL() const { return resourceURL_; }
    const PackageItem* packageItem() const { return packageItem_.get(); }

    // ---- geometry (parent coordinates)
    float x() const { return x_; }
    float y() const { return y_; }
    eng::Vec2 xy() const { return {x_, y_}; }
    void SetX(float v) { SetXY(v, y_); }
    void SetY(float v) { SetXY(x_, v); }
    virtual void SetXY(float x, float y);
    float width() const { return w_; }
    float height() const { return h_; }
    void SetWidth(float w) { SetSize(w, h_); }
    void SetHeight(float h) { SetSize(w_, h); }
    void SetSize(float w, float h);
    float pivotX() const { return pivotX_; }
    float pivotY() const { return pivotY_; }
    bool pivotAsAnchor() const { return pivotAsAnchor_; }
    // With asAnchor the position names where the pivot point sits.
    void SetPivot(float px, float py, bool asAnchor = false);
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    void SetScale(float sx, float sy);
    float rotation() const { return rotation_; }
    void SetRotation(float deg) { rotation_ = deg; }
    // Makes the object the size of the root.
    void MakeFullScreen();

    // ---- look
    float alpha() const { return alpha_; }
    void SetAlpha(float a) { alpha_ = a < 0 ? 0 : (a > 1 ? 1 : a); }
    bool visible() const { return visible_; }
    void SetVisible(bool v);
    bool touchable() const { return touchable_; }
    void SetTouchable(bool t) { touchable_ = t; }
    // Visible after its own flag, its page rules and its group.
    bool internalVisible() const;
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order);
    // Kept for designs that ask for batching; drawing batches anyway.
    bool fairBatching = false;
    // Takes the focus when touched (text inputs).
    bool focusable = false;

    // ---- user data
    std::any& data() { return data_; }
    const std::any& data() const { return data_; }
    void SetData(std::any d) { data_ = std::move(d); }

    // ---- tree
    Component* parent() const { return parent_; }
    void RemoveFromParent();
    bool onStage() const;
    Group* group() const { return group_; }
    void SetGroup(Group* g) { group_ = g; }
    // Disposes the object (and, for containers, its children): it leaves its
    // parent, its handles turn empty and its memory goes at the end of the frame.
    virtual void Dispose();
    bool disposed() const { return !IsAlive(); }

    // ---- coordinates: global = stage pixels, root = the root's logical units
    Affine LocalMatrix() const;
    Affine GlobalMatrix() const;
    eng::Vec2 LocalToGlobal(eng::Vec2 p) const { return GlobalMatrix().Apply(p); }
    eng::Vec2 GlobalToLocal(eng::Vec2 p) const { return GlobalMatrix().Inverse().Apply(p); }
    eng::Vec2 LocalToRoot(eng::Vec2 p) const;
    eng::Vec2 RootToLocal(eng::Vec2 p) const;

    // ---- kind-specific values that tweens, rules and designs set generically
    virtual bool HasColor() const { return false; }
    virtual eng::Color color() const { return {}; }
    virtual void SetColor(eng::Color) {}
    virtual std::string text() const { return {}; }
    virtual void SetText(const std::string&) {}
    virtual std::string icon() const { return {}; }
    virtual void SetIcon(const std::string&) {}

    // ---- page rules
    PageRules* rules() { return rules_.get(); }
    PageRules& EnsureRules();
    // Applies the rules that use this controller (of the declaring component).
    void ApplyRules(const Controller& c);

    // ---- drawing and hit testing (framework)
    virtual void Draw(const DrawState&) {}
    // The deepest touchable object under stage point p; `m` maps this object's
    // local coordinates to stage pixels.
    virtual Object* HitTest(eng::Vec2 stagePoint, const Affine& m);
    // Whether this object's own area catches touches (containers may not).
    virtual bool HitsOwnArea() const { return true; }

    // ---- design (framework): the builder calls these in this order
    virtual void SetupFromItem(const PackageItem& item, BuildContext& ctx);
    virtual void SetupFromChild(const nlohmann::json& child, BuildContext& ctx);
    // After controllers, children and transitions exist: rules, initial states.
    virtual void AfterSetup() {}
    // The construction hook: generated classes bind their fields here.
    virtual void OnConstruct() {}
    const std::string& designGroupName() const { return groupName_; }

    // ---- touch hooks of kinds (run before the public handlers at each level)
    virtual void OnTouchBeginInternal(EventContext&) {}
    virtual void OnTouchMoveInternal(EventContext&) {}
    virtual void OnTouchEndInternal(EventContext&) {}
    virtual void OnClickInternal(EventContext&) {}
    virtual void OnMouseWheelInternal(EventContext&) {}

    // Fires added/removed notifications for the subtree when its stage
    // membership changed.
    virtual void NotifyStage(bool added);

protected:
    virtual void OnSizeChanged() {}
    virtual void OnVisibleChanged() {}

private:
    friend class Component;
    friend class ObjectFactory;
    std::string name_;
    std::string resourceURL_;
    std::shared_ptr<const PackageItem> packageItem_;
    std::string groupName_;
    float x_ = 0, y_ = 0, w_ = 0, h_ = 0;
    float pivotX_ = 0, pivotY_ = 0;
    bool pivotAsAnchor_ = false;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    float alpha_ = 1;
    bool visible_ = true;
    bool ruleVisible_ = true;
    bool touchable_ = true;
    int sortingOrder_ = 0;
    std::any data_;
    Component* parent_ = nullptr;
    Group* group_ = nullptr;
    std::unique_ptr<PageRules> rules_;
};

// The toolkit keeps every object; New hands out a pointer that stays valid
// until the object is disposed.
void Adopt(std::unique_ptr<Object> obj);
template <class T, class... A>
T* New(A&&... args) {
    auto p = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = p.get();
    Adopt(std::move(p));
    return raw;
}

// Design helpers shared by the kinds' setup.
namespace design {
eng::Color ParseColor(const nlohmann::json& v, eng::Color fallback = {});
bool GetVec2(const nlohmann::json& j, const char* key, eng::Vec2& out);
}  // namespace design

}  // namespace ui
