/*
 * Checks the two steps of a release: collecting the paths a project uses, and copying them to a
 * destination. GetUseFile turns a snapshot of names, together with the map files it reads from
 * disk, into a list of project-relative paths. CopyUsed takes such a list and reports how many
 * files it copied or skipped, or an error. The fixture gives each test its own temporary project
 * and destination folder, and small builders for the commands that name files.
 */
#include "projects/release/ReleaseUtil.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/commands/commands.h"
#include "data/core/data_manager.h"
#include "data/records/map_records.h"
#include "engine/files.h"
#include "support/harness.h"

namespace fs = std::filesystem;

namespace {

class ReleaseUtilTest : public ::testing::Test {
protected:
    // Only the project's data folder is made here. The destination is left absent, so each test
    // decides what is already there.
    void SetUp() override {
        project = tmp.path() + "/proj";
        dest = tmp.path() + "/dest";
        ASSERT_TRUE(eng::files::MakeDirs(project + "/data"));
    }
    void Put(const std::string& rel, const std::string& bytes = "x") {
        ASSERT_TRUE(eng::files::MakeDirs(fs::path(project + "/" + rel).parent_path().string()));
        ASSERT_TRUE(eng::files::WriteFileAtomic(project + "/" + rel, bytes));
    }
    // MakeCommand returns the base pointer; the static_cast is valid because the command was
    // created as that very type one line earlier.
    static CommandPtr Photo(const std::string& path) {
        auto c = MakeCommand<PhotoModel>();
        static_cast<PhotoModel*>(c.get())->path = path;
        return c;
    }
    // The channel picks the folder: 0 gives audio/BGM, 1 audio/ENV and 2 audio/SE. Another number,
    // such as 7 in the test, gives no path at all.
    static CommandPtr Audio(int channel, const std::string& path) {
        auto c = MakeCommand<AudioModel>();
        static_cast<AudioModel*>(c.get())->loop = channel;
        static_cast<AudioModel*>(c.get())->path = path;
        return c;
    }
    qtest::TempDir tmp;
    std::string project, dest;
};

TEST_F(ReleaseUtilTest, TheUsedFilesComeInRuleOrderOnceEachAndNeverOutsideTheProject) {
    MapInfoModel map;
    map.FarImg = "far.png";
    MapElementModel ev;
    EventPageModel a, b, tile;
    a.HeadPath = "hero.png";
    a.CommandList.insert(a.CommandList.begin(), {Photo("p.png"), Audio(0, "bgm.ogg"), Audio(2, "hit.wav"),
                                                 Audio(7, "nowhere.ogg"), Photo("../../etc/passwd")});
    b.HeadPath = "hero.png";
    b.CommandList.insert(b.CommandList.begin(), Photo("p.png"));
    // A head in this bracketed form is no file name, so nothing under image/character may come
    // from it.
    tile.HeadPath = "[3,2,1,1]";
    ev.PageList = {a, b, tile};
    map.MapEventList.push_back(ev);
    ASSERT_TRUE(DataManager::SaveDataByVerel(project + "/data/map0.json", map));
    ASSERT_TRUE(eng::files::WriteFileAtomic(project + "/data/system.json", "{}"));

    ReleaseUtil::Snapshot s;
    s.project = project;
    s.mapFiles = {"map0.json", "map9.json"};  // the second is missing: skipped
    CommonEvModel ce;
    ce.commandList.insert(ce.commandList.begin(), Audio(1, "wind.ogg"));
    s.comeves = {ce};
    // hero.png is already known from the event pages and must not appear twice; the empty and the
    // absolute path must drop out.
    s.rolePaths = {"hero.png", "", "/abs.png"};
    s.tilesetPaths = {"world.png"};
    // An animation without an image is left out whole, so its sound is not listed either.
    s.animations = {{"fire.png", "fire.wav"}, {"", "ignored.wav"}};
    // The position in this list decides the folder: the skin, the title and over images, two BGM
    // tracks, then three sound effects.
    s.aiList = {"Skin.png", "title.png", "over.png", "title.ogg", "battle.ogg", "ok.wav", "cancel.wav", "buzz.wav"};
    const std::vector<std::string> want = {
        "image/parallax/far.png", "image/character/hero.png", "image/picture/p.png", "audio/BGM/bgm.ogg",
        "audio/SE/hit.wav", "audio/ENV/wind.ogg", "image/tileset/world.png", "image/system/IconSet.png",
        "image/system/Skin.png", "icon/icon.png", "splash/splash.png", "image/animation/fire.png",
        "audio/SE/fire.wav", "image/title/title.png", "image/over/over.png", "audio/BGM/title.ogg",
        "audio/BGM/battle.ogg", "audio/SE/ok.wav", "audio/SE/cancel.wav", "audio/SE/buzz.wav",
        "data/map0.json", "data/system.json"};
    // Compares the order as well as the content. The pictures and sounds do not exist on disk here
    // and are listed all the same; a missing one is dealt with when copying.
    EXPECT_EQ(ReleaseUtil::GetUseFile(s), want);
}

TEST_F(ReleaseUtilTest, CopyingSkipsMissingFilesAndLinksButFailsOnAnUnwritableDestination) {
    Put("image/picture/p.png", "picture");
    Put("image/picture/kept.png", "new");
    ASSERT_TRUE(eng::files::WriteFileAtomic(tmp.path() + "/outside.txt", "secret"));
    ASSERT_EQ(::symlink((tmp.path() + "/outside.txt").c_str(), (project + "/image/picture/link.png").c_str()), 0);
    ASSERT_TRUE(eng::files::MakeDirs(dest + "/image/picture"));
    ASSERT_TRUE(eng::files::WriteFileAtomic(dest + "/image/picture/kept.png", "old"));

    ReleaseUtil::CopyResult r = ReleaseUtil::CopyUsed(
        project, dest,
        {"image/picture/p.png", "image/picture/missing.png", "image/picture/link.png", "image/picture/kept.png"});
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.copied, 1);
    // The three are the missing file, the link and the file already at the destination. None of
    // them makes the result a failure.
    EXPECT_EQ(r.skipped, 3);
    EXPECT_EQ(eng::files::ReadFile(dest + "/image/picture/p.png").value_or(""), "picture");
    EXPECT_EQ(eng::files::ReadFile(dest + "/image/picture/kept.png").value_or(""), "old") << "never replaced";
    // symlink_status looks at the entry itself, so a copied link would be noticed even if its
    // target were gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dest + "/image/picture/link.png")));
    // Every folder of the release is created, including those that no listed file needed.
    for (const std::string& f : ReleaseUtil::Folders()) EXPECT_TRUE(fs::is_directory(dest + "/" + f)) << f;

    // A file where a folder must go: the copy fails instead of making a broken game.
    const std::string blocked = tmp.path() + "/blocked";
    ASSERT_TRUE(eng::files::WriteFileAtomic(blocked + "/image", "not a folder"));
    r = ReleaseUtil::CopyUsed(project, blocked, {"image/picture/p.png"});
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
}

}  // namespace
