#pragma once
// What the component classes of the UI packages share: binding their fields
// to the objects the toolkit built from their items, and making instances.
//
// A construction hook binds controllers, children and transitions by index
// (the game panels' children by name). When the design does not fit the
// class (a missing index, a child of another kind or class) the hook throws
// a BindError naming the item and the index; the toolkit's builder catches
// it, logs it and delivers nothing, so a wrong design never yields a half
// bound object.
#include <stdexcept>
#include <string>
#include <string_view>

#include "ui/component.h"

class BindError : public std::runtime_error {
public:
    // `what` says which group the index counts in: "controller", "child",
    // "transition".
    BindError(std::string item, std::string what, int index, std::string name, std::string problem);

    const std::string& item() const { return item_; }
    const std::string& group() const { return group_; }
    int index() const { return index_; }  // -1 for a child looked up by name
    const std::string& name() const { return name_; }

private:
    std::string item_, group_, name_;
    int index_;
};

struct ComponentBinding {
    static ui::Controller* Controller(ui::Component& self, const char* item, int index, const char* name);
    static ui::Transition* Transition(ui::Component& self, const char* item, int index, const char* name);

    // The child at a display-list index, converted to T.
    template <class T>
    static T* Child(ui::Component& self, const char* item, int index, const char* name, const char* type) {
        ui::Object* o = ChildAt(self, item, index, name);
        if (T* t = dynamic_cast<T*>(o)) return t;
        Mismatch(item, index, name, type, o);
    }
    // The child of that name converted to T; nullptr when the design lacks it
    // (game panels: the other orientation may be laid out differently).
    template <class T>
    static T* ChildByName(ui::Component& self, const char* item, const char* name, const char* type) {
        ui::Object* o = self.GetChild(name);
        if (!o) return nullptr;
        if (T* t = dynamic_cast<T*>(o)) return t;
        Mismatch(item, -1, name, type, o);
    }

    // Builds an item of a package and returns it as T; nullptr (logged) when
    // the package or item is absent, the build failed, or the object is not
    // of class T (its package's binder has not run).
    template <class T>
    static T* Create(const char* package, const char* item, const char* cls) {
        return dynamic_cast<T*>(Checked(BuildByName(package, item), cls, IsA<T>));
    }
    template <class T>
    static T* CreateFromURL(const std::string& url, const char* cls) {
        return dynamic_cast<T*>(Checked(BuildByURL(url, cls), cls, IsA<T>));
    }

    // How a found object is described in errors.
    static std::string Describe(const ui::Object* o);

private:
    template <class T>
    static bool IsA(ui::Object* o) {
        return dynamic_cast<T*>(o) != nullptr;
    }
    static ui::Object* ChildAt(ui::Component& self, const char* item, int index, const char* name);
    [[noreturn]] static void Mismatch(const char* item, int index, const char* name, const char* type,
                                      const ui::Object* found);
    static ui::Object* BuildByName(const char* package, const char* item);
    static ui::Object* BuildByURL(const std::string& url, const char* cls);
    static ui::Object* Checked(ui::Object* o, const char* cls, bool (*isA)(ui::Object*));
};
