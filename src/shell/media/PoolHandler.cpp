/*
 * Keeps loaded objects by name up to a capacity and evicts the one with the lowest weight. index_
 * maps a name to its place in slots_, and free_ lists emptied places for reuse; the three must
 * change together. The header's templates look up through Find, load through the virtual
 * LoadSourcesData and save through Store. ImagePool replaces loading and unloading to read, decode
 * and destroy textures.
 */
#include "shell/media/PoolHandler.h"

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "data/core/data_manager.h"

PoolHandler& PoolHandler::Instance() {
    static auto* p = new PoolHandler(100);
    return *p;
}

PoolHandler::DataInfo* PoolHandler::Find(const std::string& name) {
    auto it = index_.find(name);
    // Points into slots_, so it is good only until the next store or removal.
    return it == index_.end() ? nullptr : &slots_[it->second].info;
}

void PoolHandler::RemoveSlot(size_t i) {
    // The index entry goes first, because resetting the slot wipes the name it is found by.
    index_.erase(slots_[i].name);
    slots_[i] = Slot{};
    free_.push_back(i);
}

void PoolHandler::Store(const std::string& name, std::any obj) {
    if (auto it = index_.find(name); it != index_.end()) {
        // Storing a pooled name again replaces its object and counts as new.
        slots_[it->second].info = {std::move(obj), ++index};
        return;
    }
    // With a capacity of 3, a, b and c get weights 1, 2 and 3; one hit lifts a to 1001. Storing d
    // then evicts b, and d takes b's slot with weight 4.
    if (static_cast<int>(index_.size()) >= maxDataCount && !index_.empty()) {
        size_t victim = slots_.size();
        for (size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].used && (victim == slots_.size() || slots_[i].info.weight < slots_[victim].info.weight))
                victim = i;
        std::string evicted = slots_[victim].name;
        // Unloading must come before removal: ImagePool finds the texture through the entry's
        // name.
        UnLoadSourcesData(evicted);
        RemoveSlot(victim);
    }
    size_t i;
    if (!free_.empty()) {
        i = free_.back();
        free_.pop_back();
    } else {
        i = slots_.size();
        slots_.emplace_back();
    }
    slots_[i].name = name;
    slots_[i].info = {std::move(obj), ++index};
    slots_[i].used = true;
    index_[name] = i;
}

std::any PoolHandler::GetData(const std::string& name) {
    DataInfo* d = Find(name);
    if (!d) {
        eng::Log::Error("pool has no entry " + name);
        return {};
    }
    return d->data;
}

void PoolHandler::Dispose() {
    index = 0;
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].used) UnLoadSourcesData(slots_[i].name);
    slots_.clear();
    free_.clear();
    index_.clear();
}

std::any PoolHandler::LoadSourcesData(const std::string& name) {
    auto tex = eng::Resources::LoadTexture(name);
    // An empty result is not stored, so the next request tries to load again.
    if (!tex) return {};
    return std::any(tex);
}

void PoolHandler::UnLoadSourcesData(const std::string&) {}

std::vector<std::string> PoolHandler::Names() const {
    std::vector<std::string> out;
    for (auto& s : slots_)
        if (s.used) out.push_back(s.name);
    return out;
}

int PoolHandler::WeightOf(const std::string& name) const {
    auto it = index_.find(name);
    return it == index_.end() ? -1 : slots_[it->second].info.weight;
}

// ---------------------------------------------------------------- ImagePool

ImagePool& ImagePool::Inst() {
    // Runs once, so the reset handler is registered once; the pool is never deleted, which keeps
    // the captured pointer valid.
    static ImagePool* p = [] {
        auto* pool = new ImagePool(1000);
        // Tests start each case from an empty pool.
        eng::Engine::AddResetHandler([pool] { pool->Dispose(); });
        return pool;
    }();
    return *p;
}

std::any ImagePool::LoadSourcesData(const std::string& path) {
    eng::Log::Info("loadimage:" + path);
    std::optional<std::string> bytes = DataManager::ReadAllBytes(path);
    // An unreadable file is not pooled and is tried again next time, while one that cannot be
    // decoded keeps its substitute.
    if (!bytes) return {};
    auto tex = eng::Texture::Decode(*bytes, path);
    if (!tex) {
        // Pooled all the same, as a visible stand-in, so the fault shows.
        eng::Log::Error("cannot decode image " + path);
        tex = eng::Texture::FromImage(eng::Image(8, 8, eng::Color{1, 0, 1, 1}), path);
    }
    tex->pointFilter = true;
    return std::any(tex);
}

void ImagePool::UnLoadSourcesData(const std::string& path) {
    DataInfo* d = Find(path);
    if (!d) return;
    if (auto* p = std::any_cast<std::shared_ptr<eng::Texture>>(&d->data); p && *p) (*p)->Destroy();
}
