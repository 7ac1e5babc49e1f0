// The project list file on real files in a temporary folder: loading with the
// older list, damaged files kept aside, pruning, saving, the editing-time fold
// and the check that guards a project delete.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "data/config.h"
#include "data/core/codec.h"
#include "engine/files.h"
#include "engine/log.h"
#include "projects/screens/ProjectListStore.h"
#include "shell/utils/Encrypt.h"
#include "support/harness.h"

namespace fs = std::filesystem;

namespace {

// The defaults fill the creation time and timer, so a test that cares only about names and paths
// can leave them out.
ProjectListItemModel Entry(std::string name, std::string path, std::string create = "1700000000", int timer = 0) {
    ProjectListItemModel m;
    m.Name = std::move(name);
    m.Path = std::move(path);
    m.Create = std::move(create);
    m.Timer = timer;
    return m;
}

// Runs the store on real files. SetUp takes the paths from ProjectListStore::Default() and makes
// the storage root; tests then place project folders with Project() and raw files with Write(),
// call the store, and look at both the returned model and the bytes left on disk. The base SetUp
// has to come first, because the default paths lie below its private_ and shared_ folders.
class ProjectListStoreTest : public qtest::EngineTest {
public:
    void SetUp() override {
        EngineTest::SetUp();
        paths = ProjectListStore::Default();
        root = paths.storageRoot;
        ASSERT_TRUE(eng::files::MakeDirs(root));
    }
    // A project folder in the storage root with its version marker.
    std::string Project(const std::string& name) {
        // The root ends in "/", so plain joining gives a folder directly below it. The write is
        // relied on to make the missing folders down to data/.
        std::string p = root + name;
        EXPECT_TRUE(eng::files::WriteFileAtomic(p + "/data/version.json", R"({"version":"1.3"})"));
        return p;
    }
    void Write(const std::string& path, const std::string& text) {
        ASSERT_TRUE(eng::files::WriteFileAtomic(path, text));
    }
    std::string Read(const std::string& path) { return eng::files::ReadFile(path).value_or("<none>"); }
    // The files beside the list file whose names start with "projectlist.bad-".
    std::vector<std::string> KeptAside() {
        std::vector<std::string> out;
        // The listing gives bare names, not paths, so a caller has to put the folder in front
        // before opening one.
        for (const std::string& n : eng::files::ListDirectory(fs::path(paths.listFile).parent_path().string()))
            if (n.rfind("projectlist.bad-", 0) == 0) out.push_back(n);
        return out;
    }
    std::vector<std::string> Names(const ProjectListModel& m) {
        std::vector<std::string> out;
        for (auto& e : m.list) out.push_back(e.Name);
        return out;
    }

    ProjectListStore::Paths paths;
    std::string root;
};

TEST_F(ProjectListStoreTest, PathsAreThePrivateListTheOlderListInTheRootAndStatisData) {
    EXPECT_EQ(paths.listFile, private_ + "/projectlist");
    EXPECT_EQ(paths.legacyFile, shared_ + "/Quillora/projectlist.json");
    EXPECT_EQ(paths.storageRoot, shared_ + "/Quillora/");
    EXPECT_EQ(paths.timerFile, private_ + "/statis.data");
}

TEST_F(ProjectListStoreTest, SavedTextIsCompactInKeyOrderAndReadsBack) {
    ProjectListModel m;
    m.list.push_back(Entry("我的 游戏", root + "g", "1700000000", 42));
    m.list.push_back(Entry("b", root + "b", "1", 0));
    ASSERT_TRUE(ProjectListStore::Save(m, paths.listFile));
    // Comparing the whole text pins the format: no spaces between tokens, the keys in this order,
    // Create as text, Timer as a number, and non-ASCII names written as they are rather than
    // escaped.
    EXPECT_EQ(Read(paths.listFile),
              "{\"list\":[{\"Name\":\"我的 游戏\",\"Path\":\"" + root + "g\",\"Create\":\"1700000000\",\"Timer\":42},"
              "{\"Name\":\"b\",\"Path\":\"" + root + "b\",\"Create\":\"1\",\"Timer\":0}]}");
    // Saving does not need the project folders, but loading does: the root exists, so entries
    // without a folder would be pruned and the comparison would fail.
    Project("g");
    Project("b");
    ProjectListModel back = ProjectListStore::Load(paths);
    EXPECT_TRUE(back == m);
}

TEST_F(ProjectListStoreTest, NothingStoredGivesAnEmptyListAndWritesNothing) {
    ProjectListStore::LoadReport r;
    ProjectListModel m = ProjectListStore::Load(paths, &r);
    EXPECT_TRUE(m.list.empty());
    EXPECT_EQ(r.source, ProjectListStore::Source::Nothing);
    EXPECT_FALSE(eng::files::Exists(paths.listFile));
    EXPECT_TRUE(KeptAside().empty());
}

TEST_F(ProjectListStoreTest, TheOlderBase64ListIsReadOnlyWhileTheListFileIsMissingAndNeverWritten) {
    std::string a = Project("a"), b = Project("b");
    ProjectListModel old;
    old.list = {Entry("a", a), Entry("b", b)};
    // The older file holds the same JSON text as the list file, wrapped in Base64.
    std::string legacy = Encrypt::Base64Encrypt(ProjectListStore::ToText(old));
    Write(paths.legacyFile, legacy);

    ProjectListStore::LoadReport r;
    ProjectListModel m = ProjectListStore::Load(paths, &r);
    EXPECT_EQ(r.source, ProjectListStore::Source::LegacyFile);
    EXPECT_EQ(Names(m), (std::vector<std::string>{"a", "b"}));
    // Loading does not convert anything by itself; the list file appears only with the first save.
    EXPECT_FALSE(eng::files::Exists(paths.listFile));

    // The first save writes the private list; the older one stays as it was.
    m.list.pop_back();
    ASSERT_TRUE(ProjectListStore::Save(m, paths.listFile));
    EXPECT_EQ(Read(paths.legacyFile), legacy);
    // Both files exist now and the list file wins. "b" must not return from the older list,
    // although its folder is still there; otherwise a removed entry would come back on every load.
    m = ProjectListStore::Load(paths, &r);
    EXPECT_EQ(r.source, ProjectListStore::Source::ListFile);
    EXPECT_EQ(Names(m), (std::vector<std::string>{"a"}));

    // Not Base64: an empty list, and the file is left alone.
    fs::remove(paths.listFile);
    Write(paths.legacyFile, "@@not base64@@");
    m = ProjectListStore::Load(paths, &r);
    EXPECT_TRUE(m.list.empty());
    EXPECT_EQ(Read(paths.legacyFile), "@@not base64@@");
    EXPECT_TRUE(KeptAside().empty());
}

// The label becomes part of the test name, so it must be unique and made of letters, digits or
// underscores. The text is a C string and therefore ends at its first zero byte.
struct DamagedCase {
    const char* label;
    const char* text;
};

// The fixture already derives from the gtest Test class, so only the parameter interface is added
// here; TestWithParam would bring in a second Test base.
class DamagedListTest : public ProjectListStoreTest, public ::testing::WithParamInterface<DamagedCase> {};

// A list file that cannot be used is moved aside before the list starts
// empty, so the next save cannot destroy what it held.
TEST_P(DamagedListTest, IsKeptAsideWithItsBytesAndTheListStartsEmpty) {
    // With a real project in the root, the empty result also shows that a damaged list is not
    // rebuilt from the folders found there.
    Project("a");
    Write(paths.listFile, GetParam().text);
    eng::LogCapture log;
    ProjectListStore::LoadReport r;
    ProjectListModel m = ProjectListStore::Load(paths, &r);
    EXPECT_TRUE(m.list.empty());
    EXPECT_EQ(r.source, ProjectListStore::Source::Damaged);
    EXPECT_FALSE(eng::files::Exists(paths.listFile));
    std::vector<std::string> aside = KeptAside();
    // This has to stop the test on failure, since the next line indexes the first name.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(r.keptAs, private_ + "/" + aside[0]);
    EXPECT_EQ(Read(r.keptAs), GetParam().text);
    EXPECT_TRUE(log.Contains("damaged"));

    // A second damaged file the same second gets a name of its own.
    Write(paths.listFile, GetParam().text);
    // If both files got the same name, the second move would replace the first copy and the count
    // would stay at 1.
    ProjectListStore::Load(paths, &r);
    EXPECT_EQ(KeptAside().size(), 2u);
}

// Valid JSON of the wrong shape counts as damage just like broken text, and one bad field is
// enough to reject the whole file. The value 4294967296 is 2^32: cut down to 32 bits it would
// silently turn into a timer of 0, so it must be refused rather than narrowed.
INSTANTIATE_TEST_SUITE_P(
    Texts, DamagedListTest,
    ::testing::Values(DamagedCase{"Truncated", "{\"list\":[{\"Name\":\"a\",\"Pa"},
                      DamagedCase{"NotAnObject", "[1,2]"}, DamagedCase{"Null", "null"},
                      DamagedCase{"ListNotAList", "{\"list\":\"x\"}"},
                      DamagedCase{"TimerAsText", "{\"list\":[{\"Name\":\"a\",\"Timer\":\"12\"}]}"},
                      DamagedCase{"TimerPast32Bits", "{\"list\":[{\"Name\":\"a\",\"Timer\":4294967296}]}"},
                      DamagedCase{"Garbage", "\x01\x02\xff"}),
    [](const ::testing::TestParamInfo<DamagedCase>& i) { return std::string(i.param.label); });

// A file of nothing but whitespace holds no entries that could be lost, so it is not treated as
// damage and not moved, unlike the text "null" above.
TEST_F(ProjectListStoreTest, AnEmptyListFileIsAnEmptyListAndStaysWhereItIs) {
    Write(paths.listFile, "  \n");
    ProjectListModel m = ProjectListStore::Load(paths);
    EXPECT_TRUE(m.list.empty());
    EXPECT_TRUE(eng::files::Exists(paths.listFile));
    EXPECT_TRUE(KeptAside().empty());
}

TEST_F(ProjectListStoreTest, AListFileThatCannotBeReadIsKeptAsideToo) {
    // A folder where the file should be: reading fails with EISDIR.
    ASSERT_TRUE(eng::files::MakeDirs(paths.listFile + "/inner"));
    ProjectListStore::LoadReport r;
    ProjectListModel m = ProjectListStore::Load(paths, &r);
    EXPECT_TRUE(m.list.empty());
    EXPECT_EQ(r.source, ProjectListStore::Source::Damaged);
    ASSERT_EQ(KeptAside().size(), 1u);
    // The folder is moved whole, with its contents, just as a damaged file keeps its bytes.
    EXPECT_TRUE(eng::files::IsDirectory(r.keptAs + "/inner"));
    // Now the list can be saved again.
    ProjectListModel one;
    one.list.push_back(Entry("a", Project("a")));
    // This can work only because the folder was moved away; a regular file cannot take a path that
    // a folder still holds.
    EXPECT_TRUE(ProjectListStore::Save(one, paths.listFile));
}

TEST_F(ProjectListStoreTest, EntriesWithoutAFolderArePrunedNewestKeptInOrderAndTheFileIsNotRewritten) {
    std::string a = Project("a"), c = Project("c");
    ProjectListModel m;
    // Three of the five entries must go: "gone" has no folder, "empty" has no path, and "file"
    // names a regular file, which shows that mere existence is not enough. "a" and "c" keep their
    // order.
    m.list = {Entry("a", a), Entry("gone", root + "gone"), Entry("c", c), Entry("empty", ""),
              Entry("file", root + "plain.txt")};
    Write(root + "plain.txt", "x");
    ASSERT_TRUE(ProjectListStore::Save(m, paths.listFile));
    std::string before = Read(paths.listFile);

    ProjectListStore::LoadReport r;
    ProjectListModel got = ProjectListStore::Load(paths, &r);
    EXPECT_EQ(Names(got), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(r.pruned, 3);
    EXPECT_FALSE(r.pruneSkipped);
    // Pruning changes only the model in memory. The dropped entries stay in the file until someone
    // saves the loaded list.
    EXPECT_EQ(Read(paths.listFile), before);
}

// An unmounted or moved storage root must not make every project look
// deleted: nothing is pruned, so the next save keeps every entry.
TEST_F(ProjectListStoreTest, AMissingStorageRootPrunesNothing) {
    ProjectListModel m;
    m.list = {Entry("a", root + "a"), Entry("b", root + "b")};
    ASSERT_TRUE(ProjectListStore::Save(m, paths.listFile));
    // SetUp made the root, so it has to be removed to stand for storage that is not there.
    fs::remove_all(root);

    ProjectListStore::LoadReport r;
    ProjectListModel got = ProjectListStore::Load(paths, &r);
    EXPECT_EQ(Names(got), (std::vector<std::string>{"a", "b"}));
    // The flag tells "nothing was missing" apart from "could not check"; pruned is 0 in both
    // cases.
    EXPECT_TRUE(r.pruneSkipped);
    EXPECT_EQ(r.pruned, 0);
    // The root is made for what comes next.
    EXPECT_TRUE(eng::files::IsDirectory(root));

    // A root that is not a folder cannot be listed either.
    fs::remove_all(root);
    Write(shared_ + "/Quillora", "not a folder");
    got = ProjectListStore::Load(paths, &r);
    EXPECT_EQ(Names(got), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(r.pruneSkipped);
}

TEST_F(ProjectListStoreTest, AListWriteUnderAFileSizeLimitLeavesTheOldFileReadable) {
    std::string a = Project("a");
    ProjectListModel old;
    old.list.push_back(Entry("a", a, "1700000000", 7));
    ASSERT_TRUE(ProjectListStore::Save(old, paths.listFile));
    std::string before = Read(paths.listFile);

    ProjectListModel big = old;
    for (int i = 0; i < 400; ++i) big.list.push_back(Entry("a project with a long name " + std::to_string(i), a));
    // Guards the set-up: the text is more than twice the 4096-byte limit set below, so the write
    // is sure to run into it.
    ASSERT_GT(ProjectListStore::ToText(big).size(), 8192u);

    // Like a full disk: the write fails part way.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write return an error that the store can report.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without special rights.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    eng::files::WriteResult w = ProjectListStore::Save(big, paths.listFile);
    // The limit and the signal handling apply to the whole process, so both are put back before
    // any check that might write output.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(w.ok);
    EXPECT_FALSE(w.error.empty());
    EXPECT_EQ(Read(paths.listFile), before);
    ProjectListModel back = ProjectListStore::Load(paths);
    // The old list must load in full, not merely exist: the failed save may neither shorten it nor
    // mix new entries into it.
    EXPECT_TRUE(back == old);
    // A failed write must also clean up its temporary file, or each full disk would leave one more
    // behind.
    for (const std::string& n : eng::files::ListDirectory(private_))
        EXPECT_FALSE(eng::files::IsAtomicTemporaryName(n)) << n;
}

// ---- the editing-time fold

struct FoldCase {
    const char* label;
    const char* statis;        // nullptr: no file
    std::vector<int> timers;   // of the entries "p", "q", "p" (in that order) afterwards
    bool written;              // the list file was written
    bool removed;              // statis.data is gone
};

// Adds just the parameter interface, for the same reason as DamagedListTest.
class FoldTest : public ProjectListStoreTest, public ::testing::WithParamInterface<FoldCase> {};

TEST_P(FoldTest, AddsTheSecondsToEveryEntryOfThatNameAndDeletesTheRecord) {
    const FoldCase& c = GetParam();
    ProjectListModel m;
    // The two "p" entries have different paths, so the match goes by name alone. None of the
    // folders exist, which the fold does not mind.
    m.list = {Entry("p", root + "p1", "1", 10), Entry("q", root + "q", "1", 20), Entry("p", root + "p2", "1", 30)};
    if (c.statis) Write(paths.timerFile, c.statis);
    eng::LogCapture log;
    ProjectListStore::FoldReport r = ProjectListStore::FoldEditingTime(m, paths);
    std::vector<int> timers;
    for (auto& e : m.list) timers.push_back(e.Timer);
    EXPECT_EQ(timers, c.timers);
    // No list file exists before the fold, so its presence afterwards proves that the fold wrote
    // it.
    EXPECT_EQ(eng::files::Exists(paths.listFile), c.written);
    EXPECT_EQ(r.saved, c.written);
    EXPECT_EQ(!eng::files::Exists(paths.timerFile), c.removed);
    if (c.written) {
        EXPECT_EQ(Read(paths.listFile), ProjectListStore::ToText(m));
    }
    // A record that is present but unreadable must leave a trace in the log, since its seconds are
    // lost. The case without a file has nothing to report.
    if (c.statis && !r.readable) {
        EXPECT_TRUE(log.Contains("statis.data"));
    }
}

// With 5 seconds for "p", the timers 10, 20, 30 become 15, 20, 35. For "P" no entry matches, yet
// the list is still saved because the seconds are positive. Zero, negative and unreadable records
// save nothing but are deleted all the same, so they are not met again at the next fold.
INSTANTIATE_TEST_SUITE_P(
    Records, FoldTest,
    ::testing::Values(FoldCase{"NoFile", nullptr, {10, 20, 30}, false, true},
                      FoldCase{"BothEqualNamesGetIt", R"({"name":"p","timer":5})", {15, 20, 35}, true, true},
                      FoldCase{"CaseMatters", R"({"name":"P","timer":5})", {10, 20, 30}, true, true},
                      FoldCase{"ZeroWritesNothing", R"({"name":"p","timer":0})", {10, 20, 30}, false, true},
                      FoldCase{"NegativeWritesNothing", R"({"name":"p","timer":-9})", {10, 20, 30}, false, true},
                      FoldCase{"Unparsable", "{\"name\":\"p\",\"tim", {10, 20, 30}, false, true},
                      FoldCase{"WrongType", R"({"name":"p","timer":"5"})", {10, 20, 30}, false, true},
                      FoldCase{"NotAnObject", "[]", {10, 20, 30}, false, true}),
    [](const ::testing::TestParamInfo<FoldCase>& i) { return std::string(i.param.label); });

TEST_F(ProjectListStoreTest, AFailedSaveKeepsTheTimeRecordForTheNextTime) {
    ProjectListModel m;
    m.list = {Entry("p", root + "p", "1", 10)};
    Write(paths.timerFile, R"({"name":"p","timer":5})");
    // The list file cannot be written: its folder is a regular file (ENOTDIR).
    ProjectListStore::Paths blocked = paths;
    Write(private_ + "/blocker", "x");
    // Only the list path differs in this copy; the time record is still the real one.
    blocked.listFile = private_ + "/blocker/projectlist";
    ProjectListStore::FoldReport r = ProjectListStore::FoldEditingTime(m, blocked);
    EXPECT_FALSE(r.saved);
    EXPECT_FALSE(r.removed);
    // The record may be deleted only after a successful save. In the other order, these 5 seconds
    // would be lost with the failed write.
    EXPECT_TRUE(eng::files::Exists(paths.timerFile));
}

TEST_F(ProjectListStoreTest, TheTimerSaturatesInsteadOfOverflowing) {
    ProjectListModel m;
    m.list = {Entry("p", root + "p", "1", INT_MAX - 5)};
    // The record's own value still fits an int; only the sum with the stored timer goes past
    // INT_MAX.
    Write(paths.timerFile, R"({"name":"p","timer":2147483647})");
    ProjectListStore::FoldEditingTime(m, paths);
    EXPECT_EQ(m.list[0].Timer, INT_MAX);

    // Results are held between 0 and INT_MAX. 1 + 2147483646 reaches INT_MAX exactly and one
    // second less stays below it, while 5 - 10 and -5 + 3 both end at 0. INT_MIN - 1 would
    // overflow if it were added as int.
    struct Case {
        int timer;
        long long add;
        int want;
    } cases[] = {{0, 5, 5},           {10, 0, 10},          {INT_MAX, 1, INT_MAX},
                 {INT_MAX, INT_MAX, INT_MAX}, {5, -10, 0}, {-5, 3, 0},
                 {INT_MIN, -1, 0},    {1, 2147483646, INT_MAX}, {1, 2147483645, INT_MAX - 1}};
    for (const Case& c : cases)
        EXPECT_EQ(ProjectListStore::AddSeconds(c.timer, c.add), c.want) << c.timer << " + " << c.add;
}

TEST_F(ProjectListStoreTest, AddItemAppendsOnlyANewPath) {
    ProjectListModel m;
    EXPECT_TRUE(ProjectListStore::AddItem(m, Entry("a", root + "a")));
    EXPECT_TRUE(ProjectListStore::AddItem(m, Entry("b", root + "b")));
    // Same path, another name: nothing added.
    EXPECT_FALSE(ProjectListStore::AddItem(m, Entry("other", root + "a")));
    // The path is compared as text.
    EXPECT_TRUE(ProjectListStore::AddItem(m, Entry("a2", root + "A")));
    EXPECT_EQ(Names(m), (std::vector<std::string>{"a", "b", "a2"}));

    // Pushed directly, because AddItem would refuse a second entry with this path. RemovePath must
    // take out both and return how many went.
    m.list.push_back(Entry("dup", root + "b"));
    EXPECT_EQ(ProjectListStore::RemovePath(m, root + "b"), 2);
    EXPECT_EQ(Names(m), (std::vector<std::string>{"a", "a2"}));
    EXPECT_EQ(ProjectListStore::RemovePath(m, root + "b"), 0);
}

// The newest entry is last in the list, so the entry is count - 1 - row: row 0 of 3 gives 2 and
// row 2 gives 0. A row outside the list gives -1, which must not be used as an index.
TEST_F(ProjectListStoreTest, RowsShowTheNewestEntryFirst) {
    struct Case {
        int row, count, want;
    } cases[] = {{0, 3, 2}, {2, 3, 0}, {3, 3, -1}, {-1, 3, -1}, {0, 0, -1}, {0, 1, 0}};
    for (const Case& c : cases) EXPECT_EQ(ProjectListStore::EntryOfRow(c.row, c.count), c.want) << c.row;
}

// ---- the delete guard

TEST_F(ProjectListStoreTest, OnlyAProjectFolderDirectlyInTheRootMayBeDeleted) {
    std::string p = Project("game");
    ASSERT_TRUE(eng::files::MakeDirs(root + "bare/data"));
    std::string nested = root + "game/sub";
    ASSERT_TRUE(eng::files::WriteFileAtomic(nested + "/data/version.json", "{}"));
    qtest::TempDir other;
    ASSERT_TRUE(eng::files::WriteFileAtomic(other / "x/data/version.json", "{}"));
    // By its text this path is a direct child of the root, and the marker is found through it.
    // Only a check of the link itself shows that the project lies elsewhere.
    fs::create_directory_symlink(other / "x", root + "link");
    // Makes version.json itself a folder, so a guard that only asks whether the marker exists
    // would accept it.
    ASSERT_TRUE(eng::files::MakeDirs(root + "dirmarker/data/version.json"));
    std::string rootNoSlash = root.substr(0, root.size() - 1);

    // Paths that lead to the real project but are spelled differently are refused too: the guard
    // accepts one plain form, the root plus a single name, so a caller must not add a trailing
    // slash or dots.
    struct Case {
        std::string path;
        bool ok;
    } cases[] = {
        {p, true},
        {p + "/", false},                  // not the plain form
        {root + "./game", false},
        {root + "x/../game", false},
        {root + "/game", false},           // doubled separator
        {root + "bare", false},            // no data/version.json
        {root + "missing", false},
        {nested, false},                   // below a project, not in the root
        {other / "x", false},              // outside the root
        {root + "link", false},            // a symlink into another folder
        {root + "dirmarker", false},       // the marker is a folder
        {"/", false},
        {rootNoSlash, false},              // the root itself
        {root, false},
        {rootNoSlash + "/..", false},
        {"game", false},                   // relative
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ProjectListStore::IsDeletableProject(c.path, root), c.ok) << c.path;
    // The root may be given without its trailing "/".
    EXPECT_TRUE(ProjectListStore::IsDeletableProject(p, rootNoSlash));
}

}  // namespace
