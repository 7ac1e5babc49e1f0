// The system, tileset, version and start-up records and their servers.
#include <gtest/gtest.h>

#include "data/core/codec.h"
#include "data/project_fixture.h"
#include "data/servers/system_servers.h"

namespace {

class SystemTest : public qtest::ProjectTest {};

TEST_F(SystemTest, NewRecordNamesThePackageAndTheGameFromClockAndFolder) {
    SystemModel s;
    // The digits are month, day, hour, minute and second of the fixed clock: 05 17 14 32 05.
    EXPECT_EQ(s.packageName, "com.quillora.p0517143205");
    EXPECT_EQ(s.GameName, "Fixture");
    EXPECT_TRUE(s.vn.empty());
    s.CheckData();
    // vn stays empty until CheckData fills it as year.month.day-hour-minute run together: 24, 05,
    // then 171432.
    EXPECT_EQ(s.vn, "24.05.171432");
}

TEST_F(SystemTest, GameNameOfAFolderOutsideTheStorageRootIsItsLastComponent) {
    Config::ProjectPath = "/somewhere/else/MyGame";
    EXPECT_EQ(SystemModel().GameName, "MyGame");
    Config::ProjectPath.clear();  // a game has no project folder
    EXPECT_EQ(SystemModel().GameName, "");
    Config::ProjectPath = "short";  // shorter than the root: no substring past the end
    EXPECT_EQ(SystemModel().GameName, "short");
}

// The three fixed-length lists are repaired in different ways. menuSwitch with five of six entries
// and btnsc with one of two are replaced by defaults, while aiList keeps its three names and gains
// empty ones up to eight. Switches has no fixed length and stays at one.
TEST_F(SystemTest, LoadRepairsMenuSwitchesButtonsAndSystemFiles) {
    Write(Config::SystemPath(),
          R"({"vn":"","Switches":["a"],"menuSwitch":[false,false,false,false,false],)"
          R"("aiList":["skin.png","t.png","o.png"],"btnsc":[{"type":2,"id":3,"freeze":1}]})");
    auto sys = DataManager::Make<SystemDataServer>(Config::SystemPath());
    const SystemModel& m = sys->Data();
    // A short menuSwitch is replaced by the defaults, its entries not kept.
    EXPECT_EQ(m.menuSwitch, (std::vector<bool>{true, true, true, true, true, false}));
    EXPECT_EQ(m.aiList, (std::vector<std::string>{"skin.png", "t.png", "o.png", "", "", "", "", ""}));
    ASSERT_EQ(m.btnsc.size(), 2u);
    EXPECT_EQ(m.btnsc[0].type, 0);  // also replaced wholesale
    EXPECT_EQ(m.vn, "24.05.171432");
    EXPECT_EQ(m.Switches, (std::vector<std::string>{"a"}));
}

// A missing file and one holding only a line break must end alike: status missing, and a record
// already repaired by loading.
TEST_F(SystemTest, MissingAndEmptySystemFilesGiveARepairedNewRecord) {
    auto sys = DataManager::Make<SystemDataServer>(Config::SystemPath());
    EXPECT_TRUE(sys->Status().missing());
    EXPECT_EQ(sys->Data().menuSwitch.size(), 6u);
    EXPECT_EQ(sys->Data().aiList.size(), 8u);
    Write(Config::SystemPath(), "\n");
    sys = DataManager::Make<SystemDataServer>(Config::SystemPath());
    EXPECT_TRUE(sys->Status().missing());
    EXPECT_EQ(sys->Data().btnsc.size(), 2u);
}

// A failed read blocks SaveData. Otherwise the default record would overwrite text that might
// still be recovered by hand.
TEST_F(SystemTest, TruncatedSystemFileIsReportedAndNeverSavedOver) {
    const std::string bad = R"({"packageName":"com.x","vn":"1)";
    Write(Config::SystemPath(), bad);
    auto sys = DataManager::Make<SystemDataServer>(Config::SystemPath());
    EXPECT_TRUE(sys->Status().failed());
    EXPECT_FALSE(sys->SaveData());
    EXPECT_EQ(Read(Config::SystemPath()), bad);
}

TEST(Tileset, TextureSizeResizesTheTileArraysKeepingTheirStart) {
    TilesetsModel t;
    for (int i = 0; i < 16; ++i) {
        t.collider.push_back(i + 1);
        t.cengji.push_back(i % 3);
    }
    // Tiles are 32 pixels square, so 256 x 96 gives 8 x 3 = 24 entries. Existing values keep their
    // index, and the eight new ones are 0.
    t.ApplyTextureSize(256, 96);
    EXPECT_EQ(t.width, 8);
    EXPECT_EQ(t.height, 3);
    ASSERT_EQ(t.collider.size(), 24u);
    ASSERT_EQ(t.cengji.size(), 24u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(t.collider[static_cast<size_t>(i)], i + 1);
    for (int i = 16; i < 24; ++i) EXPECT_EQ(t.collider[static_cast<size_t>(i)], 0);
    t.ApplyTextureSize(100, 40);  // rounded down: 3 x 1
    EXPECT_EQ(t.collider, (std::vector<int>{1, 2, 3}));
    // A negative width counts as 0 columns, which leaves no tiles whatever the height.
    t.ApplyTextureSize(-5, 64);
    EXPECT_EQ(t.width, 0);
    EXPECT_TRUE(t.collider.empty());
}

TEST(Tileset, TextAndBoundsCheckedTileReads) {
    TilesetsModel t;
    t.id = 9;
    t.name = "Town";
    // The label shows the id plus one, padded to at least two digits: 9 gives 10, 0 gives 01 and
    // 99 gives 100.
    EXPECT_EQ(t.Text(), "10:Town");
    t.id = 0;
    t.name = "Grass";
    EXPECT_EQ(t.Text(), "01:Grass");
    t.id = 99;
    EXPECT_EQ(t.Text().rfind("100:", 0), 0u);
    t.collider = {15, 4};
    EXPECT_EQ(t.ColliderAt(0), 15);
    EXPECT_EQ(t.ColliderAt(2), 0);   // a tile past a short array passes
    EXPECT_EQ(t.ColliderAt(-1), 0);
    EXPECT_EQ(t.CengjiAt(5), 0);
}

// A name with a slash or a backslash, or an empty one, yields no path at all, so the result stays
// inside the folder passed in.
TEST(Tileset, ImagePathTakesOnlyABareFileName) {
    TilesetsModel t;
    t.path = "grass.png";
    EXPECT_EQ(t.ImagePath("/p/image/tileset/").value_or(""), "/p/image/tileset/grass.png");
    for (const char* bad : {"../../other/data/system.json", "/etc/passwd", "a/b.png", "a\\b.png", ""}) {
        t.path = bad;
        EXPECT_FALSE(t.ImagePath("/p/image/tileset/")) << bad;
    }
}

TEST_F(SystemTest, TilesetServerDefaultsToOneEmptyTileset) {
    // Set before the server is made, because the default tileset has no image of its own and takes
    // its size from here: 8 x 3 = 24 tiles.
    DataPlatform::SetBuiltinTextureSize([](std::string_view) { return TextureSize{256, 96}; });
    auto ts = DataManager::Make<TilesetDataServer>(Config::TilesPath());
    ASSERT_EQ(ts->Count(), 1);
    EXPECT_EQ(ts->GetTileAt(0)->id, 0);
    EXPECT_EQ(ts->GetTileAt(0)->collider.size(), 24u);
    EXPECT_EQ(ts->GetTileAt(1), nullptr);
    EXPECT_EQ(ts->GetTileAt(-1), nullptr);
    // GetTile must return a reference, so an unknown id gives a usable tileset of the built-in
    // size, where GetTileAt gives null.
    TilesetsModel& missing = ts->GetTile(42);
    EXPECT_EQ(missing.width, 8);
    EXPECT_EQ(missing.cengji.size(), 24u);
    ts->SetImage(0, "a.png");
    ts->SetImage(3, "b.png");  // outside: nothing
    EXPECT_EQ(ts->GetTile(0).path, "a.png");
    ts->SubTile();
    ts->SubTile();
    EXPECT_EQ(ts->Count(), 0);
}

// Data reports the version found in the file, while SaveData writes 1.3 whatever was read. Unlike
// the system file, a damaged version file does not block saving.
TEST_F(SystemTest, VersionReadsZeroWhenMissingAndSavesAsUpgraded) {
    auto v = DataManager::Make<VersionDataServer>(Config::DataVersionPath());
    EXPECT_EQ(v->Data(), "0.0");
    ASSERT_TRUE(v->SaveData());
    EXPECT_EQ(Read(Config::DataVersionPath()), R"({"version":"1.3"})");
    Write(Config::DataVersionPath(), R"({"version":"0.9"})");
    v = DataManager::Make<VersionDataServer>(Config::DataVersionPath());
    EXPECT_EQ(v->Data(), "0.9");
    ASSERT_TRUE(v->SaveData());
    EXPECT_EQ(DataManager::Make<VersionDataServer>(Config::DataVersionPath())->Data(), "1.3");

    Write(Config::DataVersionPath(), R"({"version":)");  // damaged: an old project, and replaceable
    v = DataManager::Make<VersionDataServer>(Config::DataVersionPath());
    EXPECT_TRUE(v->Status().failed());
    EXPECT_EQ(v->Data(), "0.0");
    ASSERT_TRUE(v->SaveData());
    EXPECT_EQ(Read(Config::DataVersionPath()), R"({"version":"1.3"})");

    std::filesystem::remove(Config::DataVersionPath());
    // PutVersion writes the file without a server having been made first, and works when no file
    // exists.
    ASSERT_TRUE(VersionDataServer::PutVersion());
    EXPECT_EQ(DataManager::Make<VersionDataServer>(Config::DataVersionPath())->Data(), "1.3");
}

// The asset says 1.3, so the result 0.0 proves it was not consulted, even in game mode.
TEST_F(SystemTest, VersionIsNeverReadFromThePackageAssets) {
    Config::isGame = true;
    Config::ProjectPath.clear();
    Write(assets_ + "/data/version.json", R"({"version":"1.3"})");
    auto v = DataManager::Make<VersionDataServer>(Config::DataVersionPath());
    EXPECT_EQ(v->Data(), "0.0");
}

TEST(StartupRecord, AsciiTextEscapesEverythingElse) {
    AppRunStateModel m;
    m.type = 3;
    m.version = "1.0 测试";
    EXPECT_EQ(m.ToAsciiText(), R"({"type":3,"version":"1.0 \u6D4B\u8BD5"})");
    auto back = JsonUtil::FromJson<AppRunStateModel>(m.ToAsciiText());
    EXPECT_EQ(back.version, "1.0 测试");
}

TEST(ValueList, AddNumbersFromTheCount) {
    ValueListModel v;
    // AddInit supplies ids 0 to 9, so the next Add takes the current count, 10, as its id.
    v.AddInit();
    v.Add();
    ASSERT_EQ(v.valueList.size(), 11u);
    EXPECT_EQ(v.valueList[10].id, 10);
    EXPECT_EQ(v.valueList[3].state, 0);
}

}  // namespace
