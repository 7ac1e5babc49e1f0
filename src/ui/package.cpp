// Reads the package format described in package.h.
#include "ui/package.h"

#include <algorithm>
#include <exception>

#include "engine/files.h"
#include "engine/image.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/texture.h"
#include "ui/design.h"
#include "ui/factory.h"
#include "ui/render.h"
#include "ui/stage.h"

namespace ui {

namespace {

// Registry of loaded packages in the order they were added; lookups scan it from the front. Each
// package sits behind a unique_ptr, so the raw Package pointers handed out keep their address when
// the vector grows and end only with Remove or RemoveAll.
struct State {
    std::vector<std::unique_ptr<Package>> packages;
};
// Created on first use and deliberately not deleted, so no destructor runs on the registry during
// static teardown at exit.
State& St() {
    static auto* s = new State();
    return *s;
}

// The extension is left to the caller: "UI/EventEditor" becomes "<resources root>/UI/EventEditor",
// and a path starting with '/' passes through unchanged.
std::string FilePathOf(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    return eng::Paths::ResourcesRoot() + "/" + path;
}

// Upper case letters and punctuation are refused. The length may vary because the item id is the
// last part of a URL and simply runs to its end.
bool ValidItemId(const std::string& id) {
    if (id.size() < 5 || id.size() > 7) return false;
    return std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
}

}  // namespace

const PackageItem* Package::GetItem(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const PackageItem* Package::GetItemById(const std::string& id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

std::string Package::GetItemURL(const std::string& name) const {
    const PackageItem* i = GetItem(name);
    return i ? i->url : std::string();
}

// The result shares ownership, so a holder keeps the sprite after its package is removed.
std::shared_ptr<const Sprite> Package::GetSprite(const std::string& name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second;
}

// Points into the package's own map, so it must not be kept past the removal of the package.
const nlohmann::json* Package::GetStyle(const std::string& name) const {
    auto it = styles_.find(name);
    return it == styles_.end() ? nullptr : &it->second;
}

// Null means either an unknown id or an atlas whose texture could not be had; callers can't tell
// the two apart.
std::shared_ptr<eng::Texture> Package::atlas(const std::string& id) const {
    auto it = atlases_.find(id);
    return it == atlases_.end() ? nullptr : it->second;
}

// The check for an already added name happens in Parse, after reading, so the JSON file must exist
// even when the package is loaded.
Package* Packages::Add(const std::string& path, ResourceLoader loader) {
    std::string file = FilePathOf(path) + ".json";
    auto text = eng::files::ReadFile(file);
    if (!text) {
        eng::Log::Error("UI package not found: " + file);
        return nullptr;
    }
    std::string err;
    Package* p = AddFromText(*text, path, std::move(loader), &err);
    if (!p) eng::Log::Error("UI package " + file + ": " + err);
    return p;
}

// The JSON library throws when a key holds the wrong type, such as a number for "name"; the catch
// turns that into an ordinary failure with a message. `error` is written only when null is
// returned.
Package* Packages::AddFromText(const std::string& text, const std::string& path, ResourceLoader loader,
                               std::string* error) {
    Stage::Get();  // packages go with the stage when the engine is reset
    std::string err;
    Package* p = nullptr;
    try {
        p = Parse(text, path, loader, err);
    } catch (const std::exception& e) {
        err = std::string("malformed package: ") + e.what();
        p = nullptr;
    }
    if (!p && error) *error = err;
    return p;
}

// Works on a local package that enters the registry as the last step, so a failure or exception
// midway leaves the registry as it was. The order matters: sprites look up atlases, items look up
// sprites, and designs may refer to any item.
Package* Packages::Parse(const std::string& text, const std::string& path, ResourceLoader& loader,
                         std::string& error) {
    auto fail = [&](const std::string& e) -> Package* {
        error = e;
        return nullptr;
    };
    // With exceptions switched off, a syntax error yields a discarded value, which is tested next.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
    auto pkg = std::make_unique<Package>();
    pkg->name_ = j.value("name", "");
    pkg->id_ = j.value("id", "");
    pkg->path_ = path;
    if (pkg->name_.empty()) return fail("the package has no name");
    if (pkg->id_.size() != 8) return fail("the package id must have 8 characters");
    // Returns before any atlas is loaded; the new path, loader and remaining content are ignored.
    if (Package* existing = Get(pkg->name_)) return existing;

    // Atlases: the loader's answer when there is a loader, else the file.
    if (auto a = j.find("atlases"); a != j.end() && a->is_array()) {
        for (auto& id : *a) {
            if (!id.is_string()) continue;
            std::string aid = id.get<std::string>();
            std::string resName = path + "@" + aid;
            std::shared_ptr<eng::Texture> tex;
            // A given loader is the only source: when it throws or answers null, the PNG on disk
            // is not tried.
            if (loader) {
                try {
                    tex = loader(resName);
                } catch (const std::exception& e) {
                    eng::Log::Error("resource loader failed for " + resName + ": " + e.what());
                }
            } else {
                std::string png = FilePathOf(resName) + ".png";
                if (auto img = eng::Image::Load(png)) tex = eng::Texture::FromImage(std::move(*img), resName);
                else eng::Log::Warning("UI atlas missing: " + png);
            }
            pkg->atlases_[aid] = tex;
        }
    }
    if (auto s = j.find("sprites"); s != j.end() && s->is_object()) {
        for (auto& [name, def] : s->items()) {
            if (!def.is_object()) continue;
            auto sp = std::make_shared<Sprite>();
            sp->name = name;
            sp->texture = pkg->atlas(def.value("atlas", "atlas0"));
            // An array of any other length is ignored and the sprite keeps its default rect.
            if (auto r = def.find("rect"); r != def.end() && r->is_array() && r->size() == 4)
                sp->rect = {(*r)[0].get<int>(), (*r)[1].get<int>(), (*r)[2].get<int>(), (*r)[3].get<int>()};
            if (auto sl = def.find("slice"); sl != def.end() && sl->is_array() && sl->size() == 4) {
                sp->sliced = true;
                sp->sliceL = (*sl)[0].get<int>();
                sp->sliceT = (*sl)[1].get<int>();
                sp->sliceR = (*sl)[2].get<int>();
                sp->sliceB = (*sl)[3].get<int>();
            }
            OpaqueParts(*sp);  // known from the atlas now, not at the first frame
            pkg->sprites_[name] = std::move(sp);
        }
    }
    if (auto s = j.find("styles"); s != j.end() && s->is_object())
        for (auto& [name, def] : s->items()) pkg->styles_[name] = def;

    if (auto it = j.find("items"); it != j.end() && it->is_array()) {
        for (auto& def : *it) {
            if (!def.is_object()) continue;
            auto item = std::make_shared<PackageItem>();
            // A plain back pointer: the item can outlive the package through shared ownership,
            // which is why removal clears it.
            item->owner = pkg.get();
            item->id = def.value("id", "");
            item->name = def.value("name", "");
            item->kind = def.value("kind", "component");
            // Entries that aren't objects are skipped, but one bad or repeated id or name rejects
            // the whole package.
            if (!ValidItemId(item->id)) return fail("item \"" + item->name + "\" has a bad id \"" + item->id + "\"");
            if (item->name.empty()) return fail("item " + item->id + " has no name");
            if (pkg->byId_.count(item->id)) return fail("duplicate item id " + item->id);
            if (pkg->byName_.count(item->name)) return fail("duplicate item name " + item->name);
            if (auto sz = def.find("size"); sz != def.end() && sz->is_array() && sz->size() == 2) {
                item->width = (*sz)[0].get<float>();
                item->height = (*sz)[1].get<float>();
            }
            if (auto sp = def.find("sprite"); sp != def.end() && sp->is_string())
                item->sprite = pkg->GetSprite(sp->get<std::string>());
            item->url = "ui://" + pkg->id_ + item->id;
            item->def = def;
            // The maps keep raw pointers, taken before the move below. They stay valid because
            // moving the shared_ptr doesn't move the item, and items_ owns it as long as the
            // package lives.
            pkg->byId_[item->id] = item.get();
            pkg->byName_[item->name] = item.get();
            pkg->items_.push_back(std::move(item));
        }
    }
    // Ready forms, now that every item a child may place is known.
    for (auto& item : pkg->items_) {
        auto d = design::ReadItem(item->def, pkg.get());
        d->kind = design::TypeOf(item->kind);
        item->design = std::move(d);
    }
    // Every "item" child must name an item of this package.
    for (auto& item : pkg->items_) {
        // A missing reference is only logged, and the package still loads.
        auto ch = item->def.find("children");
        if (ch == item->def.end() || !ch->is_array()) continue;
        for (auto& c : *ch)
            if (c.is_object() && c.value("type", "") == "item" && !pkg->GetItem(c.value("ref", "")))
                eng::Log::Warning("package " + pkg->name_ + ": item " + item->name + " refers to a missing item \"" +
                                  c.value("ref", "") + "\"");
    }
    St().packages.push_back(std::move(pkg));
    // Read back from the vector because `pkg` is empty after the move.
    return St().packages.back().get();
}

Package* Packages::Get(const std::string& name) {
    for (auto& p : St().packages)
        if (p->name_ == name) return p.get();
    return nullptr;
}

Package* Packages::GetById(const std::string& id) {
    for (auto& p : St().packages)
        if (p->id_ == id) return p.get();
    return nullptr;
}

bool Packages::Remove(const std::string& name) {
    auto& v = St().packages;
    for (auto it = v.begin(); it != v.end(); ++it)
        if ((*it)->name_ == name) {
            // Must come before the erase, since anyone still holding an item would otherwise keep
            // a dangling owner.
            for (auto& item : (*it)->items_) item->owner = nullptr;
            v.erase(it);
            return true;
        }
    return false;
}

void Packages::RemoveAll() {
    for (auto& p : St().packages)
        for (auto& item : p->items_) item->owner = nullptr;
    St().packages.clear();
}

std::string Packages::GetItemURL(const std::string& package, const std::string& item) {
    Package* p = Get(package);
    return p ? p->GetItemURL(item) : std::string();
}

const PackageItem* Packages::GetItemByURL(const std::string& url) {
    // The 13 characters are the prefix (5) and the package id (8); the item id starts at offset
    // 13. A URL of exactly 13 gives an empty item id, which matches nothing because stored ids
    // have at least 5 characters.
    if (url.size() < 5 + 8 || url.compare(0, 5, "ui://") != 0) return nullptr;
    Package* p = GetById(url.substr(5, 8));
    return p ? p->GetItemById(url.substr(13)) : nullptr;
}

Object* Packages::CreateObject(const std::string& package, const std::string& item) {
    Package* p = Get(package);
    // An unknown package and an unknown item both end in the same logged error.
    const PackageItem* i = p ? p->GetItem(item) : nullptr;
    if (!i) {
        eng::Log::Error("no item \"" + item + "\" in UI package \"" + package + "\"");
        return nullptr;
    }
    return ObjectFactory::BuildItem(*i);
}

Object* Packages::CreateObjectFromURL(const std::string& url) {
    const PackageItem* i = GetItemByURL(url);
    if (!i) {
        eng::Log::Error("no UI item at " + url);
        return nullptr;
    }
    return ObjectFactory::BuildItem(*i);
}

}  // namespace ui
