#pragma once
// The shape of every component class as the item table gives it (generated
// into tests/ui_bindings/generated/), for the instantiation test.
#include <span>
#include <string>

#include "ui/ui.h"
#include "ui_bindings/bind.h"

namespace shapes {

// Plain constant data, so the generated tables cost the compiler little.
struct ControllerShape {
    const char* name;
    int pages;  // 0: as many as the design gives
};
struct ChildShape {
    const char* name;
    const char* type;  // a toolkit kind ("graph", "list", ...) or a class "UI_X"
};
struct ClassShape {
    const char *cls, *item, *kind;
    const char* url;  // the class's URL constant ("" for a game panel, whose URL is computed)
    bool panel;       // held twice, "X" and "X_Land"; children bound by name
    std::span<const ControllerShape> controllers;
    std::span<const ChildShape> children;
    std::span<const char* const> transitions;
    ui::Object* (*create)();           // the class's CreateInstance
    std::string (*check)(ui::Object*);  // "" when every field is bound right
};

std::span<const ClassShape> EventEditorShapes();
std::span<const ClassShape> RunUIShapes();

inline std::string Describe(const ui::Object* o) { return ComponentBinding::Describe(o); }

// A bound field must be set and be the object its index or name gives.
template <class F, class E>
void Field(std::string& why, const F* field, const E* expected, const char* name) {
    if (!field) why += std::string(why.empty() ? "" : "; ") + name + " is not bound";
    else if (static_cast<const E*>(field) != expected)
        why += std::string(why.empty() ? "" : "; ") + name + " is bound to another object";
}

}  // namespace shapes
