#pragma once
// Named pools of loaded objects with a capacity and a weighted eviction rule,
// and the program's texture pool. Main thread only.
//
// Each stored entry gets the weight of a running counter; a hit adds 1000, so
// an entry used once outranks the next 1000 stored after it. When the pool is
// full, storing evicts exactly one entry: the lowest weight, the first in
// storage order among equals. Storage order is the order of storing, except
// that a new entry takes the slot of the entry removed last.
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/node.h"
#include "engine/texture.h"

class PoolHandler {
public:
    struct DataInfo {
        std::any data;  // a std::shared_ptr<T>
        int weight = 0;
    };

    PoolHandler() : PoolHandler(20) {}
    explicit PoolHandler(int capacity) : maxDataCount(capacity) {}
    virtual ~PoolHandler() = default;
    PoolHandler(const PoolHandler&) = delete;
    PoolHandler& operator=(const PoolHandler&) = delete;

    // The shared plain pool (capacity 100) of built-in resources.
    static PoolHandler& Instance();

    void MaxCountLimit(int capacity) { maxDataCount = capacity; }

    // The pooled object, loaded and stored on a miss; none when loading gives nothing.
    template <class T>
    std::shared_ptr<T> GetSourcesData(const std::string& name) {
        std::shared_ptr<T> out;
        if (PopSourcesData<T>(name, out)) return out;
        std::any loaded = LoadSourcesData(name);
        auto* p = std::any_cast<std::shared_ptr<T>>(&loaded);
        if (!p || !*p) return nullptr;
        PushSourcesData<T>(name, *p);
        return *p;
    }
    // A hit adds 1000 to the entry's weight and hands out its object.
    template <class T>
    bool PopSourcesData(const std::string& name, std::shared_ptr<T>& out) {
        out.reset();
        DataInfo* d = Find(name);
        if (!d) return false;
        auto* p = std::any_cast<std::shared_ptr<T>>(&d->data);
        if (!p) return false;
        d->weight += 1000;
        out = *p;
        return true;
    }
    template <class T>
    void PushSourcesData(const std::string& name, std::shared_ptr<T> obj) {
        if (obj) Store(name, std::any(std::move(obj)));
    }
    // Replaces the object of a pooled name (weight unchanged); others are ignored.
    template <class T>
    void AlterSourcesData(const std::string& name, std::shared_ptr<T> obj) {
        if (DataInfo* d = Find(name); d && obj) d->data = std::any(std::move(obj));
    }
    // The object of a pooled name; empty (and an error logged) otherwise.
    std::any GetData(const std::string& name);
    // Unloads and removes every entry; the counter starts again at 0.
    void Dispose();

    // The built-in resource (a texture) of that path, or nothing.
    virtual std::any LoadSourcesData(const std::string& name);
    // The plain pool has nothing to free: resources are shared pointers.
    virtual void UnLoadSourcesData(const std::string& name);

    // Inspection: entries in storage order, and one entry's weight (-1: absent).
    std::vector<std::string> Names() const;
    int WeightOf(const std::string& name) const;
    size_t Count() const { return index_.size(); }

protected:
    DataInfo* Find(const std::string& name);
    void Store(const std::string& name, std::any obj);

    int maxDataCount;
    int index = 0;

private:
    struct Slot {
        std::string name;
        DataInfo info;
        bool used = false;
    };
    void RemoveSlot(size_t i);
    std::vector<Slot> slots_;
    std::vector<size_t> free_;  // freed slots, the last freed at the back
    std::unordered_map<std::string, size_t> index_;
};

// The texture pool of the whole program (capacity 1000), keyed by the file
// path text as given and read through DataManager (package assets in a game). Textures handed out stay owned by the pool: eviction
// and Dispose() destroy them, which every holder then sees as invalid.
class ImagePool : public PoolHandler {
public:
    explicit ImagePool(int capacity) : PoolHandler(capacity) {}
    static ImagePool& Inst();

    std::shared_ptr<eng::Texture> GetTexture(const std::string& path) { return GetSourcesData<eng::Texture>(path); }

    std::any LoadSourcesData(const std::string& path) override;
    void UnLoadSourcesData(const std::string& path) override;
};

// A scene component with no behaviour of its own.
class SpritePool : public eng::Component {};
