/*
 * Turns package items and their child entries into display objects. A class is looked up first by
 * item URL, then by kind or type name, then among the built-in classes. The object is adopted,
 * named and tied to its item before its setup hooks run. BuildItem and BuildChild are the entry
 * points for building; a per-thread depth counter tells a top-level request, which logs failures
 * and returns null, from a nested one, which lets them travel up. The pool at the end hands out
 * returned objects by resource URL and builds a new one when none is left alive.
 */
#include "ui/factory.h"

#include <exception>

#include "engine/log.h"
#include "ui/button.h"
#include "ui/combobox.h"
#include "ui/design.h"
#include "ui/list.h"
#include "ui/loader.h"
#include "ui/movieclip.h"
#include "ui/progressbar.h"
#include "ui/slider.h"
#include "ui/textinput.h"
#include "ui/component.h"
#include "ui/graph.h"
#include "ui/image.h"
#include "ui/package.h"
#include "ui/stage.h"
#include "ui/text.h"

namespace ui {

namespace {

// All creators are held in std::map, whose nodes do not move, so CreatorFor can hand out and cache
// pointers to the stored values.
struct Registry {
    std::map<std::string, ObjectFactory::Creator> byUrl;
    std::map<std::string, ObjectFactory::Creator> byKind;
    ObjectFactory::Creator loader;
    // Starts at 1 and only grows, so a design stamped 0 can't match and is looked up on its first
    // use.
    uint64_t gen = 1;  // grows with every change, for the items' cached classes
};

// Allocated once and never deleted, so registrations stay usable while other static objects are
// destroyed at exit.
Registry& Reg() {
    static auto* r = new Registry();
    return *r;
}

// Picks by kind name for items that carry no parsed design. A class set through SetKindClass wins
// over the built-in one; an empty Creator counts as not set, and an unlisted kind becomes a
// Component.
std::unique_ptr<Object> DefaultForKind(const std::string& kind) {
    auto& r = Reg();
    if (auto it = r.byKind.find(kind); it != r.byKind.end() && it->second) return it->second();
    if (kind == "button") return std::make_unique<Button>();
    if (kind == "image") return std::make_unique<Image>();
    if (kind == "graph") return std::make_unique<Graph>();
    if (kind == "text") return std::make_unique<TextField>();
    if (kind == "richtext") return std::make_unique<RichTextField>();
    if (kind == "group") return std::make_unique<Group>();
    if (kind == "input") return std::make_unique<TextInput>();
    if (kind == "combobox") return std::make_unique<ComboBox>();
    if (kind == "progressbar") return std::make_unique<ProgressBar>();
    if (kind == "slider") return std::make_unique<Slider>();
    if (kind == "movieclip") return std::make_unique<MovieClip>();
    if (kind == "list") return std::make_unique<List>();
    if (kind == "loader") return std::make_unique<Loader>();
    // component
    return std::make_unique<Component>();
}

using Type = ChildDesign::Type;

// The class of a child type or item kind known by its ready type; the
// kind-class table is asked only when it has entries.
std::unique_ptr<Object> DefaultForType(Type t, const std::string& name) {
    auto& r = Reg();
    // Spares a string lookup per built object in the usual case where no kind class was set.
    if (!r.byKind.empty())
        if (auto it = r.byKind.find(name); it != r.byKind.end() && it->second) return it->second();
    switch (t) {
        case Type::Button: return std::make_unique<Button>();
        case Type::Image: return std::make_unique<Image>();
        case Type::Graph: return std::make_unique<Graph>();
        case Type::Text: return std::make_unique<TextField>();
        case Type::RichText: return std::make_unique<RichTextField>();
        case Type::Group: return std::make_unique<Group>();
        case Type::Input: return std::make_unique<TextInput>();
        case Type::ComboBox: return std::make_unique<ComboBox>();
        case Type::ProgressBar: return std::make_unique<ProgressBar>();
        case Type::Slider: return std::make_unique<Slider>();
        case Type::MovieClip: return std::make_unique<MovieClip>();
        case Type::List: return std::make_unique<List>();
        case Type::Loader: return std::make_unique<Loader>();
        // Component and any type without its own case end here, so an unknown child type still
        // yields an object.
        default: return std::make_unique<Component>();
    }
}

// The class registered for the item's URL, looked up again only after the
// registrations changed.
const ObjectFactory::Creator* CreatorFor(const PackageItem& item) {
    auto& r = Reg();
    // Without a design there is nowhere to cache the result, so the map is searched on every
    // build.
    if (!item.design) {
        auto it = r.byUrl.find(item.url);
        return it != r.byUrl.end() && it->second ? &it->second : nullptr;
    }
    const ItemDesign& d = *item.design;
    // The cached pointer may refer to an erased map node, so it must not be used before this
    // check. Example: a design stamped 1 is built after a Register raised gen to 2; it is looked
    // up again and stamped 2, and later builds skip the map until the next change. "Nothing
    // registered" is cached too, as a null pointer.
    if (d.creatorGen != r.gen) {
        auto it = r.byUrl.find(item.url);
        d.creator = it != r.byUrl.end() && it->second ? &it->second : nullptr;
        d.creatorGen = r.gen;
    }
    return static_cast<const ObjectFactory::Creator*>(d.creator);
}

// Failure of a nested build, carried up to the top-level request.
struct BuildFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Makes and sets up one item's object, or throws; it never returns null. The depth passed in
// counts the BuildItem calls in progress on this thread, this one included.
Object* Build(const PackageItem& item, int depth) {
    // Stops items that contain themselves, directly or through others, before they exhaust the
    // stack. The top-level item has depth 1, so 64 levels are built and the 65th throws.
    if (depth > 64) throw BuildFailure("items nest too deep at " + item.name);
    std::unique_ptr<Object> obj;
    if (const ObjectFactory::Creator* c = CreatorFor(item)) obj = (*c)();
    else if (item.design) obj = DefaultForType(item.design->kind, item.kind);
    else obj = DefaultForKind(item.kind);
    // A registered creator may return null; this must be caught before raw is used below.
    if (!obj) throw BuildFailure("no object made for " + item.url);
    // Taken before the move, since obj is empty once Adopt has the object.
    Object* raw = obj.get();
    Adopt(std::move(obj));
    raw->SetName(item.name);
    // Done ahead of the setup calls, so hooks running in them already find the object's item set.
    ObjectFactory::SetResource(raw, item);
    BuildContext ctx{item.owner, &item};
    try {
        // The order matters: OnConstruct comes last, when setup from the item and AfterSetup are
        // complete.
        raw->SetupFromItem(item, ctx);
        raw->AfterSetup();
        raw->OnConstruct();
    } catch (...) {
        // obj gave up ownership at Adopt, so unwinding alone would not clean up the half-built
        // object.
        raw->Dispose();
        throw;
    }
    return raw;
}

// Per thread, so a build on one thread is not taken for a nested part of a build on another.
thread_local int g_depth = 0;

}  // namespace

void ObjectFactory::SetResource(Object* o, const PackageItem& item) {
    // The item must already be held by a shared_ptr; otherwise shared_from_this throws
    // std::bad_weak_ptr.
    o->packageItem_ = item.shared_from_this();
}

void ObjectFactory::Register(const std::string& url, Creator c) {
    Reg().byUrl[url] = std::move(c);
    // Every change to byUrl has to raise gen, or designs would go on using their cached creator
    // pointers.
    ++Reg().gen;
}
bool ObjectFactory::IsRegistered(const std::string& url) { return Reg().byUrl.count(url) > 0; }
void ObjectFactory::Unregister(const std::string& url) {
    Reg().byUrl.erase(url);
    ++Reg().gen;
}
// Empties the URL table alone; kind classes and the loader class stay set.
void ObjectFactory::ClearRegistrations() {
    Reg().byUrl.clear();
    ++Reg().gen;
}
// Leaves gen as it is: NewLoader reads this creator on each call and nothing caches it.
void ObjectFactory::SetLoaderClass(Creator c) { Reg().loader = std::move(c); }
void ObjectFactory::SetKindClass(const std::string& k, Creator c) {
    Reg().byKind[k] = std::move(c);
    ++Reg().gen;
}

// Tries the loader class, then the "loader" kind class, then the built-in Loader. If the chosen
// creator returns null, an empty Component takes its place, so callers get an object.
Object* ObjectFactory::NewLoader() {
    auto& r = Reg();
    std::unique_ptr<Object> o = r.loader ? r.loader() : DefaultForKind("loader");
    if (!o) o = std::make_unique<Component>();
    Object* raw = o.get();
    Adopt(std::move(o));
    return raw;
}

Object* ObjectFactory::BuildItem(const PackageItem& item) {
    // A guard object rather than plain statements, so the counter also drops when Build throws.
    struct DepthGuard {
        DepthGuard() { ++g_depth; }
        ~DepthGuard() { --g_depth; }
    } guard;
    // Also true for a BuildItem called from a construction hook: its failure is thrown into that
    // hook instead of coming back as null.
    if (g_depth > 1) return Build(item, g_depth);  // nested: failures travel up
    try {
        return Build(item, g_depth);
    } catch (const std::exception& e) {
        eng::Log::Error("cannot build " + item.url + " (" + item.name + "): " + e.what());
    } catch (...) {
        eng::Log::Error("cannot build " + item.url + " (" + item.name + ")");
    }
    return nullptr;
}

Object* ObjectFactory::BuildChild(const nlohmann::json& child, BuildContext& ctx) {
    if (!child.is_object()) return nullptr;
    ChildDesign d = design::ReadChild(child, ctx.package);
    // The context is copied so that the caller's child pointer is not left aimed at d, which dies
    // on return.
    BuildContext mine = ctx;
    mine.child = &d;
    return BuildChild(d, mine);
}

Object* ObjectFactory::BuildChild(const ChildDesign& d, BuildContext& ctx) {
    if (!d.json || !d.json->is_object()) return nullptr;
    Object* o = nullptr;
    if (d.type == Type::Item) {
        // Placed items of a removed package are not looked for.
        const PackageItem* item = ctx.package ? d.ref : nullptr;
        if (!item) {
            // A design naming a missing item: an empty placeholder keeps the
            // display-list indexes the classes bind by.
            eng::Log::Warning("item \"" + d.refName + "\" not found for child \"" + d.name.value_or("") + "\"");
            o = New<Component>();
        } else {
            o = BuildItem(*item);
            // A nested BuildItem throws by itself; null comes back only when no build was in
            // progress, as the failure was then logged there.
            if (!o) throw BuildFailure("child item " + d.refName + " failed");
        }
    } else if (d.type == Type::Loader) {
        o = NewLoader();
    } else {
        bool known = d.type == Type::Graph || d.type == Type::Image || d.type == Type::Text ||
                     d.type == Type::RichText || d.type == Type::Group || d.type == Type::Input ||
                     d.type == Type::List || d.type == Type::Component;
        // Only a warning: DefaultForType still makes an object for the type.
        if (!known && !Reg().byKind.count(d.typeName)) eng::Log::Warning("unknown child type \"" + d.typeName + "\"");
        auto made = DefaultForType(d.type, d.typeName);
        o = made.get();
        Adopt(std::move(made));
    }
    BuildContext mine = ctx;
    mine.child = &d;
    o->SetupFromChild(*d.json, mine);
    return o;
}

// ---- pool

ObjectPool& ObjectPool::Get() {
    static auto* p = new ObjectPool();
    return *p;
}

// Takes the most recently returned object first. Handles whose object has died since are popped
// and dropped on the way, and an empty pool leads to a new build.
Object* ObjectPool::GetObject(const std::string& url) {
    auto it = pool_.find(url);
    if (it != pool_.end()) {
        while (!it->second.empty()) {
            Handle<Object> h = it->second.back();
            it->second.pop_back();
            if (Object* o = h.get()) return o;
        }
    }
    return Packages::CreateObjectFromURL(url);
}

void ObjectPool::ReturnObject(Object* o) {
    if (!o || o->disposed()) return;
    // Detached before pooling, so a pooled object no longer shows under its old parent.
    o->RemoveFromParent();
    pool_[o->resourceURL()].push_back(Handle<Object>(o));
}

// Counts live objects only; dead handles stay in the list until GetObject pops them or Clear runs.
size_t ObjectPool::count(const std::string& url) const {
    auto it = pool_.find(url);
    if (it == pool_.end()) return 0;
    size_t n = 0;
    for (auto& h : it->second)
        if (h) ++n;
    return n;
}

void ObjectPool::Clear() {
    for (auto& [u, v] : pool_)
        for (auto& h : v)
            if (Object* o = h.get()) o->Dispose();
    pool_.clear();
}

}  // namespace ui
