#pragma once
// The object factory: which class is made for an item, a kind or a child
// type, and the builder that sets objects up from their design.
//
// A class registered for an item URL is made for every object built from
// that item: a screen's view (CreateObject), a child placed in another
// item, a list's default item and a pooled row (ObjectPool). Registering the
// same URL again replaces the class; registrations outlive packages. Each
// object's construction hook (OnConstruct) runs once its controllers,
// children and transitions exist and the page rules have been applied.
// An exception from a hook fails the whole build: the partly built tree is
// disposed, the error logged and nothing is returned.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ui/object.h"

namespace ui {

struct PackageItem;
struct ChildDesign;

class ObjectFactory {
public:
    using Creator = std::function<std::unique_ptr<Object>()>;

    static void Register(const std::string& url, Creator c);
    template <class T>
    static void Register(const std::string& url) {
        Register(url, [] { return std::make_unique<T>(); });
    }
    static bool IsRegistered(const std::string& url);
    static void Unregister(const std::string& url);
    // Forgets every registration (tests).
    static void ClearRegistrations();

    // The class of every loader built from a design.
    static void SetLoaderClass(Creator c);
    template <class T>
    static void SetLoaderClass() {
        SetLoaderClass([] { return std::make_unique<T>(); });
    }
    // Classes for item kinds ("combobox", ...) and child types ("list",
    // "loader", "input", ...) that later parts of the toolkit provide.
    static void SetKindClass(const std::string& kindOrType, Creator c);

    // Framework: builds an item, or a child entry of an item.
    static Object* BuildItem(const PackageItem& item);
    static Object* BuildChild(const nlohmann::json& child, BuildContext& ctx);
    static Object* BuildChild(const ChildDesign& child, BuildContext& ctx);
    // A new loader (the loader class, else the "loader" kind class).
    static Object* NewLoader();
    static void SetResource(Object* o, const PackageItem& item);
};

// Reuse of built objects by item URL (list rows).
class ObjectPool {
public:
    static ObjectPool& Get();
    // A pooled object of that URL, or a newly built one.
    Object* GetObject(const std::string& url);
    void ReturnObject(Object* o);
    size_t count(const std::string& url) const;
    void Clear();

private:
    std::map<std::string, std::vector<Handle<Object>>> pool_;
};

}  // namespace ui
