/*
 * Adapts a TileMapManager to the MapPreview interface and registers a provider that builds one
 * from a map path. The adapter holds the manager by handle, so once that is gone sizes read 0,
 * node() is null and calls do nothing.
 */
#include "map_editor/tiles/TileMapPreview.h"

#include "engine/node.h"
#include "map_editor/tiles/TileMapManager.h"
#include "world/tiles/MapPreview.h"

namespace {

class TileMapPreview final : public MapPreview {
public:
    explicit TileMapPreview(TileMapManager* m) : m_(m) {}
    ~TileMapPreview() override { Dispose(); }

    int Width() const override { return m_.get() ? m_.get()->MapTilesWidth() : 0; }
    int Height() const override { return m_.get() ? m_.get()->MapTilesHeight() : 0; }
    void SetEventClick(std::function<void(int, int)> call) override {
        if (TileMapManager* m = m_.get()) m->SetEventClick(std::move(call));
    }
    void SetOperate(bool on) override {
        if (TileMapManager* m = m_.get()) m->SetIsOperateMap(on);
    }
    bool Operate() const override { return m_.get() && m_.get()->IsOperateMap(); }
    void OnTap() override {
        TileMapManager* m = m_.get();
        if (m && m->IsOperateMap()) m->OnEventTap();
    }
    eng::Node* node() const override { return m_.get() ? m_.get()->node() : nullptr; }
    // Clearing the handle makes a second call harmless, which the destructor needs after an
    // explicit Dispose.
    void Dispose() override {
        if (TileMapManager* m = m_.get()) m->Dispose();
        m_ = {};
    }

private:
    eng::Handle<TileMapManager> m_;
};

}  // namespace

void RegisterTileMapPreview() {
    MapPreview::SetProvider([](const std::string& path, MapPreview::Hooks hooks) -> std::unique_ptr<MapPreview> {
        TileMapManager* m = TileMapManager::GenerateMap(path);
        if (!m) return nullptr;
        // Assigned after GenerateMap has already chosen the event layer, so the tap callback and
        // zoom limits reach the controller only with SetOperate(true).
        m->hooks.camera = std::move(hooks.camera);
        m->hooks.setClick = std::move(hooks.setClick);
        m->hooks.setScaleLimit = std::move(hooks.setScaleLimit);
        return std::make_unique<TileMapPreview>(m);
    });
}
