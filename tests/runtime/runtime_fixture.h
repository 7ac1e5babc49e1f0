#pragma once
// Small maps and tilesets for the run-time map tests. Tile ids of Tiles():
// id = 16 x class + mask, so a test names a tile by its blocking mask and
// depth class; ids from 48 on lie beyond the tables.
#include <array>
#include <memory>
#include <vector>

#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/records/map_records.h"
#include "data/records/tileset.h"
#include "data/store/single_data.h"
#include "support/harness.h"
#include "world/tiles/TilesetMaterial.h"

namespace rtest {

constexpr int E = -1;  // an empty cell
constexpr int T(int mask, int cls) { return cls * 16 + mask; }
constexpr int kBeyond = 60;

inline TilesetsModel Tiles() {
    TilesetsModel t;
    t.id = 7;
    t.width = 8;
    t.height = 6;
    for (int cls = 0; cls < 3; ++cls)
        for (int mask = 0; mask < 16; ++mask) {
            t.collider.push_back(mask);
            t.cengji.push_back(cls);
        }
    return t;
}

// A w x h map of tileset 7 whose layer 0 holds `floor` everywhere (E: empty).
inline std::shared_ptr<MapInfoModel> Map(int w, int h, int floor = T(0, 0)) {
    auto m = std::make_shared<MapInfoModel>(w, h, 7, 1, "");
    for (auto& l : m->MapTileList) std::fill(l.begin(), l.end(), E);
    std::fill(m->MapTileList[0].begin(), m->MapTileList[0].end(), floor);
    return m;
}

inline void SetCell(MapInfoModel& m, int x, int y, std::array<int, 3> layers) {
    for (int l = 0; l < 3; ++l) m.MapTileList[static_cast<size_t>(l)][static_cast<size_t>(x + y * m.Width)] = layers[static_cast<size_t>(l)];
}

// Files of the project in a temporary folder, read as the editor's test play
// reads them; the store and the data servers emptied around each test.
class RuntimeTest : public qtest::EngineTest {
public:
    void SetUp() override {
        EngineTest::SetUp();
        Config::isGame = false;
        Config::ProjectPath = tmp_ / "proj";
        SingleData::ResetForTest();
        DataManager::Inst().ResetForTest();
        TilesetMaterial::Clear();
        SingleData::tilesets->push_back(Tiles());
    }
    void TearDown() override {
        EngineTest::TearDown();
        TilesetMaterial::Clear();
        SingleData::ResetForTest();
        DataManager::Inst().ResetForTest();
        Config::isGame = true;
        Config::ProjectPath.clear();
    }
};

}  // namespace rtest
