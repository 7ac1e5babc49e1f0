#pragma once
// A container: the display list (index order = draw order = binding order,
// kept sorted by sorting order), controllers and transitions by index and by
// name, an optional background drawn under the children, and clipping.
#include <memory>
#include <string>
#include <vector>

#include "ui/controller.h"
#include "ui/object.h"
#include "ui/transition.h"

namespace ui {

struct Sprite;
struct BackgroundDesign;

class Component : public Object {
public:
    Component();
    ~Component() override;

    // ---- display list
    int numChildren() const { return static_cast<int>(children_.size()); }
    Object* AddChild(Object* child);
    Object* AddChildAt(Object* child, int index);
    void RemoveChild(Object* child, bool dispose = false);
    Object* RemoveChildAt(int index, bool dispose = false);
    void RemoveChildren(bool dispose = false);
    Object* GetChildAt(int index) const;
    Object* GetChild(std::string_view name) const;
    int GetChildIndex(const Object* child) const;
    void SetChildIndex(Object* child, int index);
    const std::vector<Object*>& children() const { return children_; }
    template <class T>
    T* GetChildAt(int index) const {
        return dynamic_cast<T*>(GetChildAt(index));
    }
    template <class T>
    T* GetChild(std::string_view name) const {
        return dynamic_cast<T*>(GetChild(name));
    }

    // ---- controllers and transitions
    Controller* AddController(std::string name);
    int numControllers() const { return static_cast<int>(controllers_.size()); }
    Controller* GetController(std::string_view name) const;
    Controller* GetControllerAt(int index) const;
    void AddTransition(std::unique_ptr<Transition> t);
    int numTransitions() const { return static_cast<int>(transitions_.size()); }
    Transition* GetTransition(std::string_view name) const;
    Transition* GetTransitionAt(int index) const;
    // Re-evaluates what depends on this controller: children's rules, radio
    // buttons related to it, and a background that changes by page.
    virtual void ApplyController(Controller& c);
    void ApplyAllControllers();

    // ---- look
    struct Background {
        std::shared_ptr<const Sprite> sprite;
        std::optional<eng::Color> color;
        std::string pageController;
        std::map<int, std::shared_ptr<const Sprite>> byPage;
        // Shown while the component looks pressed (a button held down), for
        // buttons that have no state controller to choose a page.
        std::shared_ptr<const Sprite> pressed;
    };
    void SetBackground(Background bg) { background_ = std::move(bg); }
    const Background& background() const { return background_; }
    bool clipChildren = false;
    // Whether touches on the component's own empty area hit it.
    bool opaque = false;

    // ---- framework
    void Dispose() override;
    void Draw(const DrawState& s) override;
    Object* HitTest(eng::Vec2 stagePoint, const Affine& m) override;
    bool HitsOwnArea() const override { return opaque; }
    virtual bool LooksPressed() const { return false; }
    void SetupFromItem(const PackageItem& item, BuildContext& ctx) override;
    // An instance may give its own "background", replacing the item's.
    void SetupFromChild(const nlohmann::json& child, BuildContext& ctx) override;
    void ApplyBackground(const BackgroundDesign& background);
    void AfterSetup() override;
    void NotifyStage(bool added) override;

protected:
    void DrawBackground(const DrawState& s);
    void DrawChildren(const DrawState& s);

private:
    void SortChildren();
    std::vector<Object*> children_;
    std::vector<std::unique_ptr<Controller>> controllers_;
    std::vector<std::unique_ptr<Transition>> transitions_;
    Background background_;
    int sortedCount_ = 0;
};

// An entry of the display list whose visibility applies to its member
// siblings (children name their group). It draws nothing and catches nothing.
class Group : public Object {
public:
    Object* HitTest(eng::Vec2, const Affine&) override { return nullptr; }
};

}  // namespace ui
