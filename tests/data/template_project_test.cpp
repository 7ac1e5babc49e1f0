// The template project that new projects are copied from (assets/NewProject):
// it loads through the store with every file present, describes a game that
// can be played at once, names only files it ships, and its data files are
// byte for byte what the data layer writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "data/project_fixture.h"
#include "data/servers/database_servers.h"
#include "data/servers/event_data_server.h"
#include "data/servers/map_info_data_server.h"
#include "data/servers/system_servers.h"

namespace fs = std::filesystem;

namespace {

// Goes two levels up from the fixture directory to the assets, so the tests read the template
// itself and not a fixture made from it.
std::string TemplateSource() { return std::string(QUILLORA_TEST_FIXTURES) + "/../../assets/NewProject"; }

struct PngSize {
    int w = 0, h = 0;
};

// The size in a PNG's header; zero when the file is not a PNG.
PngSize PngHeader(const std::string& path) {
    // An unreadable file becomes an empty string, fails the length test below and gives 0 x 0, so
    // callers need one check for both a missing file and a wrong format.
    std::string s = eng::files::ReadFile(path).value_or("");
    static const std::string sig("\x89PNG\r\n\x1a\n", 8);
    // 24 bytes cover the 8-byte signature, the chunk's length and "IHDR" tag (4 each), then width
    // and height (4 each). The length is tested first because the reads below go up to byte 23.
    if (s.size() < 24 || s.compare(0, 8, sig) != 0 || s.compare(12, 4, "IHDR") != 0) return {};
    // PNG stores numbers with the high byte first: 00 00 01 00 gives 256. The bytes are made
    // unsigned before shifting, since a plain char of 0x80 or more may be negative and would spoil
    // the higher bits.
    auto be32 = [&](size_t at) {
        return (static_cast<unsigned char>(s[at]) << 24) | (static_cast<unsigned char>(s[at + 1]) << 16) |
               (static_cast<unsigned char>(s[at + 2]) << 8) | static_cast<unsigned char>(s[at + 3]);
    };
    return {static_cast<int>(be32(16)), static_cast<int>(be32(20))};
}

// Bytes 4 to 7 hold the RIFF size and are not compared. The usual header takes 44 bytes, so the
// file must be longer than that, and one with a header but no samples fails.
bool IsWav(const std::string& path) {
    std::string s = eng::files::ReadFile(path).value_or("");
    return s.size() > 44 && s.compare(0, 4, "RIFF") == 0 && s.compare(8, 4, "WAVE") == 0;
}

// SetUp gives each test its own copy of the template, LoadTemplate reads that copy into the store,
// and StartMap then reads the start map on its own. StartMap needs a loaded store, because it
// takes the map id from SingleData::system.
class TemplateProjectTest : public qtest::ProjectTest {
protected:
    void SetUp() override {
        ProjectTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so a wrong source path is
        // reported here with the path and not as a row of missing files.
        ASSERT_TRUE(fs::is_directory(TemplateSource())) << TemplateSource();
        // A new project is a copy of the template under the storage root.
        Config::ProjectPath = Config::RootPath() + "新项目";
        // The project folder has a non-ASCII name, so the load and the file checks also run on
        // such a path.
        fs::create_directories(Config::ProjectPath);
        fs::copy(TemplateSource(), Config::ProjectPath, fs::copy_options::recursive);
    }
    void LoadTemplate() {
        auto r = SingleData::Load();
        ASSERT_TRUE(r.ok) << r.message << ": " << r.error;
    }
    MapInfoModel StartMap() {
        auto* maps = DataManager::Inst().Find<MapInfoDataServer>();
        // The start map is found the way its id is stored: StartMapID leads to the entry in the
        // map list, and the entry gives the file name. An id that is not listed is recorded as a
        // failure, and an empty map is returned.
        const MapListItemModel* entry = maps ? maps->GetMapByID(SingleData::system->StartMapID) : nullptr;
        EXPECT_NE(entry, nullptr) << "start map not listed";
        if (!entry) return {};
        // A local server that is not registered with DataManager. It ends with this function, so
        // the map is returned by value. The status is checked because a missing file would
        // otherwise pass as a default map.
        EventDataServer server;
        server.InitData(Config::DataLibFolder() + entry->SafeFileName());
        EXPECT_EQ(server.Status().kind, LoadStatus::Kind::Ok) << server.Status().error;
        return server.Data();
    }
};

}  // namespace

TEST_F(TemplateProjectTest, EveryDataFileIsPresentAndDecodes) {
    const std::vector<std::string> files = {
        Config::SystemPath(),   Config::MapListPath(), Config::TilesPath(),     Config::CommonEvPath(),
        Config::RolesPath(),    Config::GoodsPath(),   Config::WeaponPath(),    Config::ArmorPath(),
        Config::CareerPath(),   Config::EnemyPath(),   Config::AnimationPath(), Config::DataVersionPath(),
        Config::DataLibFolder() + "map0.json"};
    // Tests the files on disk before the load, which accepts a missing file and uses defaults in
    // its place.
    for (const auto& f : files) EXPECT_TRUE(fs::is_regular_file(f)) << f;
    LoadTemplate();
    // Missing files would load as defaults; each server must have read its file.
    auto ok = [](const IData* s) { return s && s->Status().kind == LoadStatus::Kind::Ok; };
    // The check takes the common IData base, so it fits each server type, and a server that was
    // never registered counts as a failure instead of being dereferenced.
    auto& dm = DataManager::Inst();
    EXPECT_TRUE(ok(dm.Find<SystemDataServer>()));
    EXPECT_TRUE(ok(dm.Find<MapInfoDataServer>()));
    EXPECT_TRUE(ok(dm.Find<TilesetDataServer>()));
    EXPECT_TRUE(ok(dm.Find<CommonEvDataServer>()));
    EXPECT_TRUE(ok(dm.Find<RoleDataServer>()));
    EXPECT_TRUE(ok(dm.Find<GoodsDataServer>()));
    EXPECT_TRUE(ok(dm.Find<WeaponDataServer>()));
    EXPECT_TRUE(ok(dm.Find<ArmorDataServer>()));
    EXPECT_TRUE(ok(dm.Find<CareerDataServer>()));
    EXPECT_TRUE(ok(dm.Find<EnemyDataServer>()));
    EXPECT_TRUE(ok(dm.Find<AnimaDataServer>()));
    // The version file is read by a server made here, not by one the load registers. Its content
    // must equal the program's constant, so raising DataVersion means updating the template as
    // well.
    auto version = DataManager::Make<VersionDataServer>(Config::DataVersionPath());
    EXPECT_EQ(version->Data(), Config::DataVersion);
}

TEST_F(TemplateProjectTest, DescribesAGameThatCanBePlayedAtOnce) {
    LoadTemplate();
    const SystemModel& sys = *SingleData::system;
    MapInfoModel map = StartMap();
    EXPECT_EQ(map.MapID, sys.StartMapID);
    EXPECT_EQ(map.Width, 20);
    EXPECT_EQ(map.Height, 15);
    // StartPos is a cell index counted row by row: on 20 x 15 cells it runs from 0 to 299. Both
    // bounds are asserted because column and row are computed from it below.
    ASSERT_GE(sys.StartPos, 0);
    ASSERT_LT(sys.StartPos, map.Width * map.Height);

    // The tileset of the map, with one passability and depth entry per tile.
    ASSERT_EQ(SingleData::tilesets->size(), 1u);
    const TilesetsModel& ts = SingleData::tilesets->front();
    EXPECT_EQ(ts.id, map.TileID);
    const int tiles = ts.width * ts.height;
    EXPECT_EQ(ts.width, 8);
    // The lists are indexed by tile number, so their lengths must equal columns times rows of the
    // tileset.
    EXPECT_EQ(static_cast<int>(ts.collider.size()), tiles);
    EXPECT_EQ(static_cast<int>(ts.cengji.size()), tiles);
    // Sets reduce the per-tile lists to the values that occur. Passability must include 0 and 15
    // and may hold others, while the depth classes must be exactly 0, 1 and 2.
    std::set<int> colliders(ts.collider.begin(), ts.collider.end());
    std::set<int> classes(ts.cengji.begin(), ts.cengji.end());
    EXPECT_TRUE(colliders.count(0) && colliders.count(15)) << "walkable and blocking tiles";
    EXPECT_EQ(classes, (std::set<int>{0, 1, 2}));
    // Checks the upper bound alone, since a negative number marks an empty cell, as the walk below
    // relies on.
    for (int layer = 0; layer < MapInfoModel::kLayers; ++layer)
        for (int id : map.MapTileList[static_cast<size_t>(layer)]) EXPECT_LT(id, tiles) << "layer " << layer;

    // The hero can stand on the start cell: the top tile that decides (layers
    // 2 to 0, class 2 looked through) blocks no side.
    const int x = sys.StartPos % map.Width, y = sys.StartPos / map.Width;
    int decider = -1;
    // Walks down from the top layer. If layer 2 is empty, layer 1 holds a class 2 tile and layer 0
    // a class 0 tile, the first is skipped, the second is taken for the moment and the third
    // replaces it and ends the loop. If just class 2 tiles are found, the lowest one decides.
    for (int layer = 2; layer >= 0; --layer) {
        int id = map.GetMapTile(x, y, layer);
        if (id < 0) continue;
        decider = id;
        if (ts.CengjiAt(id) != 2) break;
    }
    ASSERT_GE(decider, 0) << "start cell is empty";
    EXPECT_EQ(ts.ColliderAt(decider), 0) << "start cell blocks";
    for (const auto& e : map.MapEventList) EXPECT_NE(e.Pos, sys.StartPos) << e.Name;

    // A hero role with a career that can wear its starting equipment.
    const RoleModel* hero = SingleData::GetRole(sys.RoleId);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->name, "勇者");
    ASSERT_NE(SingleData::GetCareer(hero->careerid), nullptr);
    // Asserted before slots 0 and 1 are read. Slot 0 holds the weapon, checked as part 0, and slot
    // 1 an armor, checked against the part its own record gives.
    ASSERT_EQ(hero->equips.size(), 5u);
    EXPECT_NE(SingleData::GetWeapon(hero->equips[0].id), nullptr);
    EXPECT_TRUE(SingleData::IsCanEqui(hero->careerid, hero->equips[0].id, 0));
    ASSERT_NE(SingleData::GetArmor(hero->equips[1].id), nullptr);
    EXPECT_TRUE(SingleData::IsCanEqui(hero->careerid, hero->equips[1].id, SingleData::GetArmor(hero->equips[1].id)->part));
    // The start level must lie strictly below the end level, so the hero has room to rise.
    EXPECT_LT(hero->slevel, hero->elevel);

    // A new game starts with that hero, at level attributes above zero.
    ASSERT_NE(SingleData::OpenArchive(""), nullptr);
    // A refused hero can leave a toast with the reason, so the last one becomes the failure text.
    // The empty case is handled because back() on an empty vector is undefined.
    ASSERT_NE(SingleData::ChangeArctor(sys.RoleId), nullptr) << (toasts.empty() ? "" : toasts.back());
    for (int v : SingleData::property()) EXPECT_GT(v, 0);

    // Database and names.
    EXPECT_GE(SingleData::items->size(), 2u);
    EXPECT_GE(SingleData::weapons->size(), 1u);
    EXPECT_GE(SingleData::armors->size(), 1u);
    ASSERT_GE(SingleData::enemys->size(), 1u);
    ASSERT_GE(SingleData::animations->size(), 1u);
    EXPECT_FALSE(SingleData::animations->front().frames.empty());
    // A link between two tables: the animation id stored in the first weapon must exist in the
    // animation list.
    EXPECT_NE(SingleData::GetAnimation((*SingleData::weapons)[0].ani), nullptr);
    EXPECT_EQ((*SingleData::switches)[0], "见过村民");
    EXPECT_EQ((*SingleData::variables)[0], "对话次数");
    for (const auto& n : *SingleData::switches) EXPECT_FALSE(n.empty());
    for (const auto& n : *SingleData::variables) EXPECT_FALSE(n.empty());
    EXPECT_FALSE(sys.GameName.empty());

    // An enemy event names a listed enemy; every event has a page.
    bool enemyOnMap = false;
    for (const auto& e : map.MapEventList) {
        EXPECT_FALSE(e.PageList.empty()) << e.Name;
        // A tag of 0 or more is an enemy id; a negative one marks an ordinary event. The flag
        // makes the test fail on a map without enemies, where the lookup would not run at all.
        if (e.tag >= 0) {
            EXPECT_NE(SingleData::GetEnemy(e.tag), nullptr) << e.Name;
            enemyOnMap = true;
        }
    }
    EXPECT_TRUE(enemyOnMap);
}

TEST_F(TemplateProjectTest, EveryFileARecordNamesIsShipped) {
    LoadTemplate();
    const SystemModel& sys = *SingleData::system;
    const std::string se = Config::AudioEffLibFolder(), bgm = Config::AudioBGMLibFolder();
    // The records are first turned into full paths in these two lists, then the files are checked
    // together. A new field that names a file has to be added here to be covered.
    std::vector<std::string> sounds, images;
    // An empty name means that the record uses no sound, so it is not a missing file.
    auto sound = [&](const std::string& folder, const std::string& name) {
        if (!name.empty()) sounds.push_back(folder + name);
    };
    // A name starting with '[' is not taken as a file in the folder and is left out, like an empty
    // one.
    auto image = [&](const std::string& folder, const std::string& name) {
        if (!name.empty() && name.front() != '[') images.push_back(folder + name);
    };
    // Asserted first, because positions 1 to 7 are read below: 1 and 2 are images, 3 and 4
    // background music, 5 to 7 sound effects.
    ASSERT_EQ(sys.aiList.size(), 8u);
    image(Config::TitleLibFolder(), sys.aiList[1]);
    image(Config::OverLibFolder(), sys.aiList[2]);
    sound(bgm, sys.aiList[3]);
    sound(bgm, sys.aiList[4]);
    for (size_t i = 5; i < 8; ++i) sound(se, sys.aiList[i]);
    for (const auto& g : *SingleData::items) sound(se, g.audio);
    for (const auto& a : *SingleData::animations) {
        image(Config::AnimationLibFolder(), a.image);
        sound(se, a.audio);
    }
    for (const auto& r : *SingleData::roles) image(Config::CharacterLibFolder(), r.path);
    for (const auto& t : *SingleData::tilesets) {
        // ImagePath may give no path at all, which is a failure here and must be ruled out before
        // the value is read.
        auto p = t.ImagePath(Config::TilesetLibFolder());
        ASSERT_TRUE(p.has_value()) << t.path;
        images.push_back(*p);
    }
    // The loop binds to a member of the returned map, which keeps the whole temporary alive until
    // the loop ends.
    for (const auto& e : StartMap().MapEventList)
        for (const auto& page : e.PageList) image(Config::CharacterLibFolder(), page.HeadPath);
    // These four images have fixed places and no record names them, so they are added by hand.
    images.push_back(Config::SkinPath());
    images.push_back(Config::ItemIconPath());
    images.push_back(Config::ProjectPath + std::string(Config::IconRelatePath));
    images.push_back(Config::SplashPath());

    // Without a minimum, the loop below would pass on an empty list, for instance if the names
    // were lost while reading.
    EXPECT_GE(sounds.size(), 5u);
    for (const auto& s : sounds) EXPECT_TRUE(IsWav(s)) << s;
    for (const auto& i : images) {
        PngSize sz = PngHeader(i);
        EXPECT_GT(sz.w, 0) << i << " is not a PNG";
    }

    // Sizes the program cuts these images by.
    const TilesetsModel& ts = SingleData::tilesets->front();
    PngSize tiles = PngHeader(*ts.ImagePath(Config::TilesetLibFolder()));
    EXPECT_EQ(tiles.w, 256);
    // Ties the picture to the record: 256 pixels at 32 per tile are the eight columns the tileset
    // states. The height is divided by the same constant because tiles are square.
    EXPECT_EQ(tiles.w / Config::TilePixelWidth, ts.width);
    EXPECT_EQ(tiles.h / Config::TilePixelWidth, ts.height);
    for (const auto& r : *SingleData::roles) {
        PngSize sheet = PngHeader(Config::CharacterLibFolder() + r.path);
        // A character sheet is cut into four columns and four rows, so both sides must divide by 4
        // without a rest.
        EXPECT_EQ(sheet.w % 4, 0);
        EXPECT_EQ(sheet.h % 4, 0);
    }
    PngSize slash = PngHeader(Config::AnimationLibFolder() + SingleData::animations->front().image);
    // Counts whole cells of 192 x 192 pixels. A sheet of 960 x 384 would give 5 * 2 = 10 cells,
    // numbered 0 to 9, which is why a sprite's cell must stay below the count.
    int cells = (slash.w / 192) * (slash.h / 192);
    for (const auto& frame : SingleData::animations->front().frames)
        for (const auto& sprite : frame) {
            // A sprite row has six numbers and starts with the cell. The length is asserted before
            // the first one is read.
            ASSERT_EQ(sprite.size(), 6u);
            EXPECT_LT(sprite[0], cells);
        }
    PngSize icons = PngHeader(Config::ItemIconPath());
    // The icon sheet has 16 columns, so a cell's side is the width divided by 16, and the same
    // side gives the rows. A sheet of 512 x 256 would have 32-pixel cells, 16 columns and 8 rows,
    // hence 128 icons.
    int iconCells = (icons.w / (icons.w / 16)) * (icons.h / (icons.w / 16));
    for (const auto& g : *SingleData::items) EXPECT_LT(g.icon, iconCells) << g.name;
    PngSize icon = PngHeader(Config::ProjectPath + std::string(Config::IconRelatePath));
    EXPECT_EQ(icon.w, icon.h);
}

// The committed files are the data layer's own output: saving what was read
// writes the same bytes (key order, escaping, compact form).
TEST_F(TemplateProjectTest, FilesAreWhatTheWritersProduce) {
    LoadTemplate();
    // The copies go to a folder of their own, so the file that was read stays unchanged for the
    // comparison.
    const std::string out = tmp_ / "resaved";
    fs::create_directories(out);
    // Saving writes to the server's own path, so that member is pointed at the output folder, the
    // file is saved and compared, and the path is put back. The second argument must therefore be
    // the path member of the server passed first.
    auto same = [&](IData* server, std::string& path) {
        ASSERT_NE(server, nullptr);
        const std::string original = path;
        path = out + "/" + fs::path(original).filename().string();
        ASSERT_TRUE(server->SaveData()) << path;
        EXPECT_EQ(Read(path), Read(original)) << fs::path(original).filename();
        path = original;
    };
    auto& dm = DataManager::Inst();
    same(dm.Find<SystemDataServer>(), dm.Find<SystemDataServer>()->path);
    same(dm.Find<MapInfoDataServer>(), dm.Find<MapInfoDataServer>()->path);
    same(dm.Find<TilesetDataServer>(), dm.Find<TilesetDataServer>()->path);
    same(dm.Find<CommonEvDataServer>(), dm.Find<CommonEvDataServer>()->path);
    same(dm.Find<RoleDataServer>(), dm.Find<RoleDataServer>()->path);
    same(dm.Find<GoodsDataServer>(), dm.Find<GoodsDataServer>()->path);
    same(dm.Find<WeaponDataServer>(), dm.Find<WeaponDataServer>()->path);
    same(dm.Find<ArmorDataServer>(), dm.Find<ArmorDataServer>()->path);
    same(dm.Find<CareerDataServer>(), dm.Find<CareerDataServer>()->path);
    same(dm.Find<EnemyDataServer>(), dm.Find<EnemyDataServer>()->path);
    same(dm.Find<AnimaDataServer>(), dm.Find<AnimaDataServer>()->path);
    // The map and version servers are made here and are not registered, so these pointers own them
    // until the test ends.
    auto map = DataManager::Make<EventDataServer>(Config::DataLibFolder() + "map0.json");
    same(map.get(), map->path);
    auto version = DataManager::Make<VersionDataServer>(Config::DataVersionPath());
    same(version.get(), version->path);
}
