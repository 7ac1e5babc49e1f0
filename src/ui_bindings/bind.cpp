/*
 * Turns mismatches between a UI design and its class into readable errors. The lookups by index
 * return the object found or throw a BindError, whose text names the item, group, index and field.
 * The build functions instead log a failure and return null, and Checked() then rejects an object
 * of the wrong class.
 */
#include "ui_bindings/bind.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

#include "engine/log.h"
#include "ui/package.h"

namespace {

// Builds for example "UI item Box: child 2 (m_title) is missing"; a negative index or an empty
// name is left out.
std::string Message(const std::string& item, const std::string& group, int index, const std::string& name,
                    const std::string& problem) {
    std::string m = "UI item " + item + ": " + group;
    if (index >= 0) m += " " + std::to_string(index);
    if (!name.empty()) m += " (" + name + ")";
    return m + " " + problem;
}

std::string TypeName(const std::type_info& t) {
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter. When it
    // fails, the raw type name is used.
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && d ? std::string(d.get()) : std::string(t.name());
}

}  // namespace

BindError::BindError(std::string item, std::string what, int index, std::string name, std::string problem)
    : std::runtime_error(Message(item, what, index, name, problem)),
      item_(std::move(item)),
      group_(std::move(what)),
      name_(std::move(name)),
      index_(index) {}

std::string ComponentBinding::Describe(const ui::Object* o) {
    if (!o) return "nothing";
    // Dereferencing makes typeid report the object's dynamic class, not ui::Object.
    std::string d = TypeName(typeid(*o));
    if (const ui::PackageItem* it = o->packageItem()) d += " built from " + it->name;
    return d;
}

// Never returns null: an index without a controller throws, and the message gives the design's
// count to compare with.
ui::Controller* ComponentBinding::Controller(ui::Component& self, const char* item, int index, const char* name) {
    if (ui::Controller* c = self.GetControllerAt(index)) return c;
    throw BindError(item, "controller", index, name,
                    "is missing (the design has " + std::to_string(self.numControllers()) + ")");
}

ui::Transition* ComponentBinding::Transition(ui::Component& self, const char* item, int index, const char* name) {
    if (ui::Transition* t = self.GetTransitionAt(index)) return t;
    throw BindError(item, "transition", index, name,
                    "is missing (the design has " + std::to_string(self.numTransitions()) + ")");
}

ui::Object* ComponentBinding::ChildAt(ui::Component& self, const char* item, int index, const char* name) {
    if (ui::Object* o = self.GetChildAt(index)) return o;
    throw BindError(item, "child", index, name,
                    "is missing (the design has " + std::to_string(self.numChildren()) + " children)");
}

// Throws in every case, which lets the templates calling it end without a return.
void ComponentBinding::Mismatch(const char* item, int index, const char* name, const char* type,
                                const ui::Object* found) {
    throw BindError(item, "child", index, name, "is " + Describe(found) + ", the class needs " + type);
}

// Exceptions derived from std::exception stop here, so callers need to test only for null.
ui::Object* ComponentBinding::BuildByName(const char* package, const char* item) {
    try {
        return ui::Packages::CreateObject(package, item);
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("cannot build ") + package + "/" + item + ": " + e.what());
    }
    return nullptr;
}

ui::Object* ComponentBinding::BuildByURL(const std::string& url, const char* cls) {
    // An empty URL is reported by class name, as there is no address to show.
    if (url.empty()) {
        eng::Log::Error(std::string("no UI item for ") + cls + " in the loaded packages");
        return nullptr;
    }
    try {
        return ui::Packages::CreateObjectFromURL(url);
    } catch (const std::exception& e) {
        eng::Log::Error("cannot build " + url + ": " + e.what());
    }
    return nullptr;
}

ui::Object* ComponentBinding::Checked(ui::Object* o, const char* cls, bool (*isA)(ui::Object*)) {
    // Null passes through without a second log entry, because the build functions have already
    // reported it.
    if (!o || isA(o)) return o;
    // Built as another class: the package's binder has not run, or another
    // class was registered for the item. The object is of no use to the caller.
    eng::Log::Error(std::string("UI item ") + (o->packageItem() ? o->packageItem()->name : o->name()) +
                    " was built as " + Describe(o) + ", not as " + cls);
    // Disposed only after the message is made, since that still reads the object's item and name.
    o->Dispose();
    return nullptr;
}
