#include "ui/factory.h"

#include <exception>

#include "engine/log.h"
#include "ui/button.h"
#include "ui/combobox.h"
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

struct Registry {
    std::map<std::string, ObjectFactory::Creator> byUrl;
    std::map<std::string, ObjectFactory::Creator> byKind;
    ObjectFactory::Creator loader;
};

Registry& Reg() {
    static auto* r = new Registry();
    return *r;
}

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

// Failure of a nested build, carried up to the top-level request.
struct BuildFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

Object* Build(const PackageItem& item, int depth) {
    if (depth > 64) throw BuildFailure("items nest too deep at " + item.name);
    auto& r = Reg();
    std::unique_ptr<Object> obj;
    if (auto it = r.byUrl.find(item.url); it != r.byUrl.end() && it->second) obj = it->second();
    else obj = DefaultForKind(item.kind);
    if (!obj) throw BuildFailure("no object made for " + item.url);
    Object* raw = obj.get();
    Adopt(std::move(obj));
    raw->SetName(item.name);
    ObjectFactory::SetResource(raw, item);
    BuildContext ctx{item.owner, &item};
    try {
        raw->SetupFromItem(item, ctx);
        raw->AfterSetup();
        raw->OnConstruct();
    } catch (...) {
        raw->Dispose();
        throw;
    }
    return raw;
}

thread_local int g_depth = 0;

}  // namespace

void ObjectFactory::SetResource(Object* o, const PackageItem& item) {
    o->resourceURL_ = item.url;
    o->packageItem_ = item.shared_from_this();
}

void ObjectFactory::Register(const std::string& url, Creator c) { Reg().byUrl[url] = std::move(c); }
bool ObjectFactory::IsRegistered(const std::string& url) { return Reg().byUrl.count(url) > 0; }
void ObjectFactory::Unregister(const std::string& url) { Reg().byUrl.erase(url); }
void ObjectFactory::ClearRegistrations() { Reg().byUrl.clear(); }
void ObjectFactory::SetLoaderClass(Creator c) { Reg().loader = std::move(c); }
void ObjectFactory::SetKindClass(const std::string& k, Creator c) { Reg().byKind[k] = std::move(c); }

Object* ObjectFactory::NewLoader() {
    auto& r = Reg();
    std::unique_ptr<Object> o = r.loader ? r.loader() : DefaultForKind("loader");
    if (!o) o = std::make_unique<Component>();
    Object* raw = o.get();
    Adopt(std::move(o));
    return raw;
}

Object* ObjectFactory::BuildItem(const PackageItem& item) {
    struct DepthGuard {
        DepthGuard() { ++g_depth; }
        ~DepthGuard() { --g_depth; }
    } guard;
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
    std::string type = child.value("type", "");
    Object* o = nullptr;
    if (type == "item") {
        std::string ref = child.value("ref", "");
        const PackageItem* item = ctx.package ? ctx.package->GetItem(ref) : nullptr;
        if (!item) {
            // A design naming a missing item: an empty placeholder keeps the
            // display-list indexes the classes bind by.
            eng::Log::Warning("item \"" + ref + "\" not found for child \"" + child.value("name", "") + "\"");
            o = New<Component>();
        } else {
            o = BuildItem(*item);
            if (!o) throw BuildFailure("child item " + ref + " failed");
        }
    } else if (type == "loader") {
        o = NewLoader();
    } else {
        if (type != "graph" && type != "image" && type != "text" && type != "richtext" && type != "group" &&
            type != "input" && type != "list" && type != "component" && !Reg().byKind.count(type))
            eng::Log::Warning("unknown child type \"" + type + "\"");
        auto made = DefaultForKind(type);
        o = made.get();
        Adopt(std::move(made));
    }
    o->SetupFromChild(child, ctx);
    return o;
}

// ---- pool

ObjectPool& ObjectPool::Get() {
    static auto* p = new ObjectPool();
    return *p;
}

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
    o->RemoveFromParent();
    pool_[o->resourceURL()].push_back(Handle<Object>(o));
}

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
