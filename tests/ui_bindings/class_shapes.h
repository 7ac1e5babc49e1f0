#pragma once
// The shape of every component class as the item table gives it (generated
// into tests/ui_bindings/generated/), for the lint and instantiation tests.
#include <string>
#include <vector>

#include "ui/ui.h"
#include "ui_bindings/bind.h"

namespace shapes {

struct ControllerShape {
    std::string name;
    int pages = 0;  // 0: as many as the design gives
};
struct ChildShape {
    std::string name;
    std::string type;  // a toolkit kind ("graph", "list", ...) or a class "UI_X"
};
struct ClassShape {
    std::string cls, item, kind;
    std::string url;     // the class's URL constant ("" for a game panel, whose URL is computed)
    bool panel = false;  // held twice, "X" and "X_Land"; children bound by name
    std::vector<ControllerShape> controllers;
    std::vector<ChildShape> children;
    std::vector<std::string> transitions;
    ui::Object* (*create)() = nullptr;       // the class's CreateInstance
    std::string (*check)(ui::Object*) = nullptr;  // "" when every field is bound right
};

const std::vector<ClassShape>& EventEditorShapes();
const std::vector<ClassShape>& RunUIShapes();

inline std::string Describe(const ui::Object* o) { return ComponentBinding::Describe(o); }

// A bound field must be set and be the object its index or name gives.
template <class F, class E>
void Field(std::string& why, const F* field, const E* expected, const char* name) {
    if (!field) why += std::string(why.empty() ? "" : "; ") + name + " is not bound";
    else if (static_cast<const E*>(field) != expected)
        why += std::string(why.empty() ? "" : "; ") + name + " is bound to another object";
}

}  // namespace shapes
