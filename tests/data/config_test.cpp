// Paths in both modes, stored preferences, tables and vocabulary.
#include <gtest/gtest.h>

#include "data/config.h"
#include "data/event_const.h"
#include "engine/paths.h"
#include "engine/prefs.h"
#include "support/harness.h"

namespace {

// Calls the static getters, preference accessors and tables of Config and EventConst and compares
// the results with literal values. The getters read their mode from statics (isGame, isLand,
// ProjectPath) at call time, so a test sets those first and then calls. Because the statics
// outlive a test, the fixture puts them back to editor mode, isLand false and no project both
// before and after each test that uses it. The table suites at the end need no fixture, as they
// set nothing.
class ConfigTest : public qtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Config::isGame = false;
        Config::isLand = false;
        Config::ProjectPath.clear();
    }
    // The statics are reset here as well as in SetUp because suites without this fixture run in
    // the same process and would otherwise inherit the last mode and path.
    void TearDown() override {
        Config::ProjectPath.clear();
        Config::isLand = false;
        Config::isGame = false;
        EngineTest::TearDown();
    }
};

struct PathCase {
    // The getters are static members without arguments, so their addresses fit a plain function
    // pointer and the whole table can be run in either mode.
    std::string (*get)();
    const char* underProject;  // relative to ProjectPath
};

TEST_F(ConfigTest, ProjectPathsFollowProjectPathInBothModes) {
    const PathCase cases[] = {
        {&Config::SystemPath, "/data/system.json"},      {&Config::MapListPath, "/data/mapinfos.json"},
        {&Config::TilesPath, "/data/tilesets.json"},     {&Config::CommonEvPath, "/data/commonevent.json"},
        {&Config::RolesPath, "/data/rolelist.json"},     {&Config::GoodsPath, "/data/items.json"},
        {&Config::WeaponPath, "/data/weapons.json"},     {&Config::ArmorPath, "/data/armors.json"},
        {&Config::CareerPath, "/data/careers.json"},     {&Config::EnemyPath, "/data/enemies.json"},
        {&Config::AnimationPath, "/data/animations.json"}, {&Config::DataVersionPath, "/data/version.json"},
        {&Config::CharacterLibFolder, "/image/character/"}, {&Config::AnimationLibFolder, "/image/animation/"},
        {&Config::TilesetLibFolder, "/image/tileset/"},  {&Config::ParallaxLibFolder, "/image/parallax/"},
        {&Config::TitleLibFolder, "/image/title/"},      {&Config::OverLibFolder, "/image/over/"},
        {&Config::PictureLibFolder, "/image/picture/"},  {&Config::ItemIconFolder, "/image/system/"},
        {&Config::ItemIconPath, "/image/system/IconSet.png"}, {&Config::SkinPath, "/image/system/Skin.png"},
        {&Config::IconFolder, "/icon/"},                 {&Config::AudioBGMLibFolder, "/audio/BGM/"},
        {&Config::AudioEnvLibFolder, "/audio/ENV/"},     {&Config::AudioEffLibFolder, "/audio/SE/"},
        {&Config::SplashFolder, "/splash/"},             {&Config::SplashPath, "/splash/splash.png"},
    };
    // A game has no project path: the paths are the package assets' names.
    Config::isGame = true;
    // SetUp left ProjectPath empty, so the result must be the bare suffix: SystemPath gives
    // "/data/system.json".
    for (const auto& c : cases) EXPECT_EQ(c.get(), c.underProject);
    Config::isGame = false;
    // RootPath ends in a slash but ProjectPath must not, since each suffix begins with one: the
    // root plus "Hero" plus "/data/system.json".
    Config::ProjectPath = Config::RootPath() + "Hero";
    for (const auto& c : cases) EXPECT_EQ(c.get(), Config::RootPath() + "Hero" + c.underProject);
}

TEST_F(ConfigTest, StorageRootAndPrivatePaths) {
    EXPECT_EQ(Config::RootPath(), shared_ + "/Quillora/");
    EXPECT_EQ(Config::ProjectListPath(), shared_ + "/Quillora/projectlist.json");
    EXPECT_EQ(Config::PaintTilesetFolder(), shared_ + "/Quillora/Painting/Tile/");
    EXPECT_EQ(Config::PaintEventFolder(), shared_ + "/Quillora/Painting/Char/");
    EXPECT_EQ(Config::NewPListPath(), private_ + "/projectlist");
    EXPECT_EQ(Config::SavePath(), private_ + "/save/save.json");
    EXPECT_EQ(Config::ReleaseZipPath(), private_ + "/cachezip/release.zip");
    EXPECT_EQ(Config::ReleasePath(), private_ + "/cachezip/release/");
    EXPECT_EQ(Config::CacheFolder(), private_ + "/caches/");
    EXPECT_EQ(Config::StatisticsPath(), private_ + "/statis.data");
    EXPECT_EQ(Config::NewProject(), assets_ + "/NewProject");
}

TEST_F(ConfigTest, RightPathByMode) {
    EXPECT_EQ(Config::GetRightPath("a.png", "/x/"), "file:////x/a.png");
    Config::isGame = true;
    // In a game the same call yields a plain path under the assets folder, with no URL scheme.
    EXPECT_EQ(Config::GetRightPath("a.png", "/image/picture/"), assets_ + "/image/picture/a.png");
}

TEST_F(ConfigTest, OnlinePagesFollowTheSiteSetting) {
    // No site is stored yet, and the page address is then empty rather than a partial URL.
    EXPECT_EQ(Config::UpdateURL(), "");
    eng::Prefs::SetString("SiteURL", "example.org/");
    EXPECT_EQ(Config::RootURL(), "https://example.org/quillora");
    EXPECT_EQ(Config::NoticeURL(), "https://example.org/quillora/notice");
    EXPECT_EQ(Config::MateralURL(), "https://example.org/quillora/materal");
}

TEST_F(ConfigTest, BackupAndNoticePreferences) {
    // Nothing has been stored at this point, so these are the fallback values.
    EXPECT_EQ(Config::Backup(), 1);
    EXPECT_EQ(Config::Notice(), "0.0.0");
    Config::SetBackup(0);
    Config::SetNotice("1.2.3");
    // Without the reload the two checks below could be met from values still in memory, and would
    // not prove that the setters reached the file.
    eng::Prefs::Reload();  // read back from the file
    EXPECT_EQ(Config::Backup(), 0);
    EXPECT_EQ(Config::Notice(), "1.2.3");
}

TEST_F(ConfigTest, CameraScaleLevelIsAFreshArrayByOrientation) {
    auto a = Config::CameraScaleLevel();
    a[0] = 99;
    EXPECT_EQ(Config::CameraScaleLevel(), (std::array<int, 3>{4, 9, 14}));
    // The orientation flag picks the array at each call: 4, 9, 14 while it is false and 2, 5, 9
    // once it is true.
    Config::isLand = true;
    EXPECT_EQ(Config::CameraScaleLevel(), (std::array<int, 3>{2, 5, 9}));
}

TEST(ConfigTables, Values) {
    // The nine pivots form a 3 x 3 grid stored row by row in half steps. For i = 5, 5 % 3 = 2
    // gives x = 1 and 5 / 3 = 1 gives y = 0.5.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(Config::pivot[i].x, 0.5f * (i % 3));
        EXPECT_EQ(Config::pivot[i].y, 0.5f * (i / 3));
    }
    EXPECT_EQ(Config::pivot[8], (eng::Vec2{1, 1}));
    EXPECT_EQ(Config::pivot[4], (eng::Vec2{0.5f, 0.5f}));
    EXPECT_EQ(Config::MoveFrequency[2], 1.5f);
    EXPECT_EQ(Config::MoveSpeed[4], 5);
    EXPECT_EQ(Config::colorlist[1], (eng::Color{1, 0.92156863f, 0.015686275f, 1}));
    EXPECT_EQ(Config::brushColor.size(), 13u);
    EXPECT_EQ(Config::brushColor[9], (eng::Color{0.753f, 0.31f, 0.725f, 1}));
    EXPECT_EQ(Config::attrColor[4], (eng::Color{0, 1, 1, 1}));
    EXPECT_EQ(Config::CommonEventStarID, 10000);
    EXPECT_EQ(Config::DataVersion, "1.3");
}

TEST(EventConstTables, SizesAndEntries) {
    EXPECT_EQ(EventConst::MoveString.size(), 29u);
    EXPECT_EQ(EventConst::MoveString[19], "速度:1");
    // Index 28 is the last of the 29 entries, so an entry added or dropped in the middle of the
    // table shifts these texts and fails here.
    EXPECT_EQ(EventConst::MoveString[28], "频率:5");
    EXPECT_EQ(EventConst::MoveString[12], "靠近主角");
    EXPECT_EQ(EventConst::VarMapString.size(), 5u);
    EXPECT_EQ(EventConst::VarMapString[0], "");
    EXPECT_EQ(EventConst::Setting.size(), 12u);
    // The blank entries count towards the size of 12 and hold their places; taking one out would
    // move the entries after it.
    for (int i : {0, 5, 8}) EXPECT_EQ(EventConst::Setting[i], "") << i;
    EXPECT_EQ(EventConst::Setting[4], "帮助/素材");
    EXPECT_EQ(EventConst::attrname[3], "敏捷");
    EXPECT_EQ(EventConst::DecideO[0], "大于");
    EXPECT_EQ(EventConst::ExecuteString[4], "执行: 并行处理");
    EXPECT_EQ(EventConst::systemname.size(), 8u);
    EXPECT_EQ(EventConst::equiname.size(), 5u);
    EXPECT_EQ(EventConst::pivot.size(), Config::pivot.size());
    EXPECT_EQ(EventConst::SysEveString[7], "显示血条");
    EXPECT_EQ(EventConst::UpgradeTip, "数据版本低，是否进行升级？\n升级后低版本编辑器可能无法正常加载.");
}

}  // namespace
