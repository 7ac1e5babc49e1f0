/*
 * Runs extraction jobs on real archives built with libzip and checks what each job writes and
 * which callback it reports to. A job unpacks chosen folders, reads one entry or unpacks
 * everything on worker threads, and a poll run by the engine's frames hands the result to an end
 * or error callback. The fixture's callbacks append to a report list per key and to a shared order
 * list. Tests start jobs, call Drain so that workers and poll finish, and then read the reports
 * and the files.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/threads.h"
#include "projects/zip/ZipManager.h"
#include "projects/zip/ZipProxy.h"
#include "support/harness.h"

namespace fs = std::filesystem;

namespace {

// The name must not be empty, since MakeZip looks at its last character. For a folder entry the
// bytes are ignored.
struct Entry {
    std::string name;
    std::string bytes;
};

// A real archive written by libzip; a name ending in "/" is a folder entry.
void MakeZip(const std::string& path, const std::vector<Entry>& entries) {
    int err = 0;
    // ZIP_TRUNCATE discards an earlier archive at this path, which matters where a loop writes the
    // same file again.
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (const Entry& e : entries) {
        zip_int64_t i;
        if (e.name.back() == '/') {
            // The trailing slash is cut off because zip_dir_add appends one itself.
            i = zip_dir_add(z, e.name.substr(0, e.name.size() - 1).c_str(), 0);
        } else {
            // The last argument 0 leaves the buffer with the caller: libzip neither copies nor
            // frees it. The entries must therefore stay alive until zip_close has read them.
            zip_source_t* src = zip_source_buffer(z, e.bytes.data(), e.bytes.size(), 0);
            ASSERT_NE(src, nullptr);
            i = zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
        }
        ASSERT_GE(i, 0) << e.name << ": " << zip_strerror(z);
    }
    // libzip writes the archive only on closing, so errors in reading sources or writing the file
    // appear here.
    ASSERT_EQ(zip_close(z), 0);
}

// A file that cannot be read gives "<missing>", which a comparison tells apart from an empty file.
std::string ReadAll(const std::string& path) { return eng::files::ReadFile(path).value_or("<missing>"); }

// Same-length byte replacement in the local headers and the central
// directory: libzip will not write two entries of one name.
void PatchBytes(const std::string& path, const std::string& from, const std::string& to) {
    std::string s = ReadAll(path);
    size_t n = 0;
    // Both strings must have the same length, since to.size() bytes are overwritten and every
    // offset stored in the archive has to stay valid. The count n makes a pattern that was not
    // found fail the test.
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + 1), ++n) s.replace(p, to.size(), to);
    ASSERT_GT(n, 0u);
    std::ofstream(path, std::ios::binary) << s;
}

// Lists the files below root as sorted relative paths. Folders are left out, and a root that does
// not exist gives the same empty list as one without files.
std::vector<std::string> Tree(const std::string& root) {
    std::vector<std::string> out;
    std::error_code ec;
    if (!fs::exists(root, ec)) return out;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (!it->is_directory()) out.push_back(fs::relative(it->path(), root).string());
    // Directory iteration has no defined order, so sorting is what makes the lists comparable.
    std::sort(out.begin(), out.end());
    return out;
}

// What one callback saw.
struct Report {
    std::string who;  // "end" or "error"
    ZipResult result;
    // The engine frame of the callback, which shows whether two jobs were reported in the same
    // check.
    long long frame = 0;
};

class ZipJobsTest : public qtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        base = tmp_ / "zipjobs";
        fs::create_directories(base + "/outside");
        manager = ZipManager::Inst();
        ASSERT_NE(manager, nullptr);
    }

    // Callbacks that record into reports[key].
    ZipCallback End(const std::string& key) {
        // The callback holds the fixture's address, so no job may outlive the test. Drain makes
        // sure that none is pending.
        return [this, key](const ZipResult& r) {
            reports[key].push_back({"end", r, eng::Engine::Get().frameCount()});
            order.push_back(key);
        };
    }
    ZipCallback Error(const std::string& key) {
        return [this, key](const ZipResult& r) {
            reports[key].push_back({"error", r, eng::Engine::Get().frameCount()});
            order.push_back(key);
        };
    }

    // Lets the workers end, then steps frames (1/32 s of real time each)
    // until nothing is pending, and a second more so a double report shows.
    void Drain() {
        // WaitIdle lets the workers finish, but a report needs the poll, and the poll needs
        // frames; hence the alternation. The limit of 400 rounds turns a lost job into a failed
        // assertion instead of an endless loop.
        for (int i = 0; i < 400 && ZipProxy::pendingCount() > 0; ++i) {
            eng::Workers().WaitIdle();
            Step(1);
        }
        Step(32);
        ASSERT_EQ(ZipProxy::pendingCount(), 0u);
    }

    // Returns the single report of a key. It returns a value, so the fatal ASSERT macros cannot be
    // used; a key that was never reported fails the test and yields a placeholder, which lets the
    // caller go on without a bad reference. The result points into the map and ends with
    // reports.clear().
    const Report& Only(const std::string& key) {
        static const Report none{"<none>", {}, -1};
        auto it = reports.find(key);
        EXPECT_TRUE(it != reports.end()) << key << " was never reported";
        if (it == reports.end()) return none;
        EXPECT_EQ(it->second.size(), 1u) << key << " reported more than once";
        return it->second.front();
    }

    std::string base;
    ZipManager* manager = nullptr;
    std::map<std::string, std::vector<Report>> reports;
    std::vector<std::string> order;
};

}  // namespace

// ---- chosen folders ----------------------------------------------------------------

TEST_F(ZipJobsTest, ChosenFoldersFollowTheImportTable) {
    const std::string zipPath = base + "/game.apk", P = base + "/P";
    MakeZip(zipPath, {{"assets/data/system.json", "{\"a\":1}"},
                      {"assets/audio/BGM/town.ogg", "ogg"},
                      {"assets/icon/icon.png", "png"},
                      {"assets/config.txt", "{\"type\":3}"},
                      {"assets/bin/Data/level0", "bin"},
                      {"AndroidManifest.xml", "<manifest/>"},
                      {"assets/images/a.png", "imgs"},
                      {"assets\\splash\\splash.png", "back-slashed"},
                      {"assets/data/", ""}});
    // Names are matched as prefixes: "assets/image" also takes "assets/images/a.png", which lands
    // in "images/a.png" because the leading "assets/" is dropped. Backslashes in entry names count
    // as slashes. The manifest, config.txt and the bin folder match no prefix and are not written.
    manager->DecomplessDir(zipPath, P, {"assets/data", "assets/audio", "assets/icon", "assets/image", "assets/splash"},
                           End("dir"), Error("dir"));
    Drain();
    const Report& r = Only("dir");
    EXPECT_EQ(r.who, "end");
    EXPECT_EQ(r.result.kind, ZipResult::Kind::Nothing);
    EXPECT_EQ(Tree(P), (std::vector<std::string>{"audio/BGM/town.ogg", "data/system.json", "icon/icon.png",
                                                 "images/a.png", "splash/splash.png"}));
    EXPECT_EQ(ReadAll(P + "/data/system.json"), "{\"a\":1}");
    EXPECT_EQ(ReadAll(P + "/splash/splash.png"), "back-slashed");
}

TEST_F(ZipJobsTest, ChosenFoldersMarkPartialFailureAndWriteTheRest) {
    // A zip-slip entry and one whose file cannot be made (a folder stands in
    // its place): both counted, the others written, the end callback gets the
    // marker.
    const std::string zipPath = base + "/in.zip", P = base + "/P";
    MakeZip(zipPath, {{"assets/data/../../../outside/evil.txt", "evil"},
                      {"assets/data/blocked.json", "x"},
                      {"assets/data/ok.json", "ok"},
                      {"assets/audio/a.ogg", "a"}});
    // A folder already has the name of the file to be written, so creating that file fails.
    fs::create_directories(P + "/data/blocked.json");
    manager->DecomplessDir(zipPath, P, {"assets/data", "assets/audio"}, End("dir"), Error("dir"));
    Drain();
    const Report& r = Only("dir");
    EXPECT_EQ(r.who, "end");
    EXPECT_EQ(r.result.kind, ZipResult::Kind::Error);
    // The partial flag separates a job that lost some entries, which still ends through the end
    // callback, from one that could not read its archive at all.
    EXPECT_TRUE(r.result.partial);
    EXPECT_EQ(ReadAll(P + "/data/ok.json"), "ok");
    EXPECT_EQ(ReadAll(P + "/audio/a.ogg"), "a");
    EXPECT_EQ(Tree(base + "/outside"), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(base + "/evil.txt"));
}

// ---- one entry ---------------------------------------------------------------------

struct EntryCase {
    // Serves as the test's name, so it may hold only letters, digits and underscores, and also
    // selects the case whose archive is patched.
    std::string label;
    std::vector<Entry> entries;
    std::string wanted;
    ZipResult::Kind kind;
    std::string bytes;
};

class ZipEntryJob : public ZipJobsTest, public ::testing::WithParamInterface<EntryCase> {};

// A missing entry is not an error: it arrives at the end callback with kind Nothing. The kind is
// what tells it from an entry that exists but is empty, as both have no bytes.
TEST_P(ZipEntryJob, EndCallbackGetsTheEntryOrNothing) {
    const EntryCase& c = GetParam();
    const std::string zipPath = base + "/in.zip";
    MakeZip(zipPath, c.entries);
    // The archive is built with two different names of equal length, then the second is renamed in
    // place, which gives two entries called "assets/config.txt".
    if (c.label == "first_duplicate_wins") PatchBytes(zipPath, "assets/config.tx2", "assets/config.txt");
    manager->DecomplessFile(zipPath, c.wanted, End("one"), Error("one"));
    Drain();
    const Report& r = Only("one");
    EXPECT_EQ(r.who, "end");
    EXPECT_EQ(r.result.kind, c.kind);
    EXPECT_EQ(r.result.bytes, c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZipEntryJob,
    ::testing::Values(
        EntryCase{"found", {{"a.txt", "A"}, {"assets/config.txt", "{\"type\":4}"}}, "assets/config.txt",
                  ZipResult::Kind::Bytes, "{\"type\":4}"},
        EntryCase{"missing_entry", {{"assets/other.txt", "x"}}, "assets/config.txt", ZipResult::Kind::Nothing, ""},
        EntryCase{"case_matters", {{"Assets/Config.txt", "x"}}, "assets/config.txt", ZipResult::Kind::Nothing, ""},
        EntryCase{"backslash_matches_slash", {{"assets\\config.txt", "bs"}}, "assets/config.txt",
                  ZipResult::Kind::Bytes, "bs"},
        EntryCase{"first_duplicate_wins",
                  {{"assets/config.txt", "first"}, {"assets/config.tx2", "second"}},
                  "assets/config.txt", ZipResult::Kind::Bytes, "first"},
        EntryCase{"empty_entry", {{"assets/config.txt", ""}}, "assets/config.txt", ZipResult::Kind::Bytes, ""}),
    [](const auto& info) { return info.param.label; });

TEST_F(ZipJobsTest, AnOversizedEntryIsAnErrorNotAHugeRead) {
    const std::string zipPath = base + "/in.zip";
    // One byte over the limit, so this is the smallest size that must be refused. Repeated spaces
    // compress well, so the archive itself stays small.
    MakeZip(zipPath, {{"assets/config.txt", std::string(ZipProxy::kMaxEntryBytes + 1, ' ')}});
    manager->DecomplessFile(zipPath, "assets/config.txt", End("one"), Error("one"));
    Drain();
    const Report& r = Only("one");
    EXPECT_EQ(r.who, "error");
    EXPECT_EQ(r.result.kind, ZipResult::Kind::Error);
    // No shortened content may be delivered along with the error.
    EXPECT_TRUE(r.result.bytes.empty());
}

// ---- whole archive -----------------------------------------------------------------

TEST_F(ZipJobsTest, WholeArchiveWithFolderEntriesEndsWithNothing) {
    const std::string zipPath = base + "/release.zip", dest = base + "/release";
    MakeZip(zipPath, {{"META-INF/", ""},
                      {"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\n"},
                      {"assets/", ""},
                      {"assets/config.txt", "{\"type\":1}"},
                      {"res/drawable/", ""}});
    fs::create_directories(dest + "/assets");
    // The old text is longer than the new one, so a write that did not truncate the file would
    // leave a visible tail.
    std::ofstream(dest + "/assets/config.txt") << "old and longer content";
    manager->UnCompless(zipPath, dest, End("all"), Error("all"));
    Drain();
    const Report& r = Only("all");
    EXPECT_EQ(r.who, "end");
    EXPECT_EQ(r.result.kind, ZipResult::Kind::Nothing);
    EXPECT_EQ(ReadAll(dest + "/assets/config.txt"), "{\"type\":1}");  // overwritten
    EXPECT_EQ(ReadAll(dest + "/META-INF/MANIFEST.MF"), "Manifest-Version: 1.0\r\n");
}

TEST_F(ZipJobsTest, WholeArchiveZipSlipFailsAndWritesNothingOutside) {
    // The names climb directly, start at the root, climb after entering a folder, and do the same
    // with backslashes. From "out/inner", both "../evil.txt" and "a/../../evil.txt" would end at
    // "out/evil.txt", which is checked below.
    for (const std::string& bad : {std::string("../evil.txt"), std::string("/abs-evil.txt"),
                                   std::string("a/../../evil.txt"), std::string("a\\..\\..\\evil.txt")}) {
        SCOPED_TRACE(bad);
        // Every round uses the key "all", and Only accepts just one report per key.
        reports.clear();
        const std::string zipPath = base + "/slip.zip", dest = base + "/out/inner";
        MakeZip(zipPath, {{"ok.txt", "ok"}, {bad, "evil"}});
        manager->UnCompless(zipPath, dest, End("all"), Error("all"));
        Drain();
        const Report& r = Only("all");
        // Unlike the chosen-folders job, which counts a bad entry and goes on to end, unpacking a
        // whole archive reports an escaping name as an error.
        EXPECT_EQ(r.who, "error");
        EXPECT_EQ(r.result.kind, ZipResult::Kind::Error);
        EXPECT_FALSE(r.result.message.empty());
        EXPECT_FALSE(fs::exists(base + "/evil.txt"));
        EXPECT_FALSE(fs::exists(base + "/out/evil.txt"));
        EXPECT_FALSE(fs::exists("/abs-evil.txt"));
        EXPECT_EQ(Tree(base + "/outside"), std::vector<std::string>{});
    }
}

// ---- unreadable archives, for every kind of job -------------------------------------

struct BadArchiveCase {
    std::string label;
    std::string kind;     // "whole", "entry", "folders"
    std::string archive;  // "missing", "truncated", "not_zip"
};

// Each case pairs one kind of job with one kind of damage, so the three job types are held to the
// same failure report.
class ZipBadArchive : public ZipJobsTest, public ::testing::WithParamInterface<BadArchiveCase> {};

TEST_P(ZipBadArchive, ErrorCallbackGetsTheFailure) {
    const BadArchiveCase& c = GetParam();
    const std::string zipPath = base + "/bad.zip", dest = base + "/dest";
    if (c.archive == "truncated") {
        MakeZip(zipPath, {{"assets/data/a.json", std::string(5000, 'a')}});
        std::string s = ReadAll(zipPath);
        // A zip keeps its central directory at the end, so cutting off the second half removes it.
        // The "missing" case matches neither branch and leaves no file at all.
        std::ofstream(zipPath, std::ios::binary | std::ios::trunc) << s.substr(0, s.size() / 2);
    } else if (c.archive == "not_zip") {
        std::ofstream(zipPath) << "this is not an archive";
    }
    if (c.kind == "whole") manager->UnCompless(zipPath, dest, End("job"), Error("job"));
    if (c.kind == "entry") manager->DecomplessFile(zipPath, "assets/config.txt", End("job"), Error("job"));
    if (c.kind == "folders") manager->DecomplessDir(zipPath, dest, {"assets/data"}, End("job"), Error("job"));
    Drain();
    const Report& r = Only("job");
    EXPECT_EQ(r.who, "error");
    EXPECT_EQ(r.result.kind, ZipResult::Kind::Error);
    // Nothing could be extracted, so this is a full failure and not a partial one.
    EXPECT_FALSE(r.result.partial);
    EXPECT_FALSE(r.result.message.empty());
    EXPECT_EQ(Tree(dest), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, ZipBadArchive,
                         ::testing::Values(BadArchiveCase{"whole_missing", "whole", "missing"},
                                           BadArchiveCase{"whole_truncated", "whole", "truncated"},
                                           BadArchiveCase{"entry_missing", "entry", "missing"},
                                           BadArchiveCase{"entry_not_zip", "entry", "not_zip"},
                                           BadArchiveCase{"folders_missing", "folders", "missing"},
                                           BadArchiveCase{"folders_truncated", "folders", "truncated"}),
                         [](const auto& info) { return info.param.label; });

// ---- the poll -----------------------------------------------------------------------

TEST_F(ZipJobsTest, JobsEndedBetweenChecksAreReportedInOneCheckInCreationOrder) {
    // The first job is the slow one, so creation order is not finishing order.
    std::mt19937 g(7);
    // 8 << 20 is 8,388,608 bytes. Random content hardly compresses, which keeps the first job busy
    // longer than the second, and the fixed seed gives the same archive on every run.
    std::string big(8u << 20, '\0');
    for (char& c : big) c = static_cast<char>(g());
    MakeZip(base + "/big.zip", {{"big.bin", big}});
    MakeZip(base + "/small.zip", {{"assets/config.txt", "small"}});
    Step(1);  // the poll's first check has run
    manager->UnCompless(base + "/big.zip", base + "/big", End("first"), Error("first"));
    manager->DecomplessFile(base + "/small.zip", "assets/config.txt", End("second"), Error("second"));
    Drain();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    // Equal frame numbers show that one check delivered both jobs, although the small one was
    // started last and has far less to do.
    EXPECT_EQ(Only("first").frame, Only("second").frame);
    EXPECT_EQ(Only("second").result.bytes, "small");
}

TEST_F(ZipJobsTest, PollChecksEveryThirdOfASecondOfRealTime) {
    double now = 100.0;
    // The lambda refers to the local variable now, so the clock must be put back before the
    // function returns.
    eng::Engine::Get().SetClock([&] { return now; });
    Step(1);  // first check at this time
    MakeZip(base + "/a.zip", {{"assets/config.txt", "x"}});
    manager->DecomplessFile(base + "/a.zip", "assets/config.txt", End("job"), Error("job"));
    // With the job finished here, only the poll's interval can still hold back the report.
    eng::Workers().WaitIdle();
    now += 0.30;
    Step(1);
    EXPECT_TRUE(reports.empty()) << "reported before the interval passed";
    // The clock is now 0.34 s past the first check, just over a third of a second; the step
    // before, at 0.30 s, was still under it.
    now += 0.04;
    Step(1);
    EXPECT_EQ(Only("job").result.bytes, "x");
    eng::Engine::Get().SetClock(nullptr);
}

TEST_F(ZipJobsTest, JobStartedInsideACallbackDoesNotDeadlockAndIsReportedOnce) {
    // The import's shape: the config read's callback starts the extraction.
    const std::string zipPath = base + "/in.zip", P = base + "/P";
    MakeZip(zipPath, {{"assets/config.txt", "{\"type\":3}"}, {"assets/data/a.json", "A"}});
    manager->DecomplessFile(
        zipPath, "assets/config.txt",
        [&](const ZipResult& r) {
            // Recorded by hand, because this callback has to start the second job as well. zipPath
            // and P are captured by reference and stay alive since Drain runs inside the test.
            reports["check"].push_back({"end", r, 0});
            ZipManager::Inst()->DecomplessDir(zipPath, P, {"assets/data"}, End("extract"), Error("extract"));
            // Still the same thread and the lock is held: a nested check must not
            // deadlock or hand the outer job over again.
            ZipProxy::checkoutZipProxy();
        },
        Error("check"));
    // The pending count also covers the job added from the callback, so one Drain waits for both.
    Drain();
    EXPECT_EQ(Only("check").result.bytes, "{\"type\":3}");
    EXPECT_EQ(Only("extract").who, "end");
    EXPECT_EQ(ReadAll(P + "/data/a.json"), "A");
}

TEST_F(ZipJobsTest, TwoHundredJobsAreEachReportedExactlyOnce) {
    const std::string zipPath = base + "/in.zip";
    MakeZip(zipPath, {{"assets/config.txt", "cfg"}, {"assets/data/a.json", "A"}});
    for (int i = 0; i < 200; ++i) {
        std::string key = "job" + std::to_string(i);
        if (i % 3 == 0) manager->DecomplessFile(zipPath, "assets/config.txt", End(key), Error(key));
        // Every extracting job gets its own destination, so no two jobs write the same files.
        if (i % 3 == 1) manager->DecomplessDir(zipPath, base + "/d" + key, {"assets/data"}, End(key), Error(key));
        if (i % 3 == 2) manager->UnCompless(zipPath, base + "/w" + key, End(key), Error(key));
        // Frames run at i = 0, 50, 100 and 150, which mixes polling with the creation of jobs.
        if (i % 50 == 0) Step(1);  // checks run while jobs are still being made
    }
    Drain();
    // 200 keys mean that no job was lost; the list size of 1 below means that none was reported
    // twice.
    ASSERT_EQ(reports.size(), 200u);
    for (const auto& [key, list] : reports) {
        ASSERT_EQ(list.size(), 1u) << key;
        EXPECT_EQ(list[0].who, "end") << key;
    }
}

TEST_F(ZipJobsTest, AThrowingCallbackDoesNotGetAnyJobReportedTwice) {
    const std::string zipPath = base + "/in.zip";
    MakeZip(zipPath, {{"assets/config.txt", "cfg"}});
    int thrower = 0;
    manager->DecomplessFile(
        zipPath, "assets/config.txt",
        [&](const ZipResult&) {
            // Counted before the throw, so a second delivery would show up as 2.
            ++thrower;
            throw std::runtime_error("callback fault");
        },
        {});
    // This job is created after the throwing one and must still get its result.
    manager->DecomplessFile(zipPath, "assets/config.txt", End("after"), Error("after"));
    manager->DecomplessFile(zipPath, "assets/config.txt", {}, {});  // no callbacks: removed all the same
    Drain();
    EXPECT_EQ(thrower, 1);
    EXPECT_EQ(Only("after").result.bytes, "cfg");
}

TEST_F(ZipJobsTest, EachAnswerGoesToTheJobThatAsked) {
    for (int i = 0; i < 6; ++i)
        MakeZip(base + "/p" + std::to_string(i) + ".zip", {{"assets/config.txt", "config of " + std::to_string(i)}});
    // Created from 5 down to 0, so the expected order below is that of creation and not of the
    // names. All archives use the same entry name, so only the content can reveal a mixed-up
    // answer.
    for (int i = 5; i >= 0; --i) {
        std::string key = "p" + std::to_string(i);
        manager->DecomplessFile(base + "/" + key + ".zip", "assets/config.txt", End(key), Error(key));
    }
    Drain();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Only("p" + std::to_string(i)).result.bytes, "config of " + std::to_string(i));
    EXPECT_EQ(order, (std::vector<std::string>{"p5", "p4", "p3", "p2", "p1", "p0"}));
}

TEST_F(ZipJobsTest, ManagerIsOnePersistentObject) {
    EXPECT_EQ(ZipManager::Inst(), manager);
    eng::Node* n = eng::Engine::Get().Find("ZipManager");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->GetComponent<ZipManager>(), manager);
    // The manager has to outlive scene changes, as its node is marked to survive them.
    EXPECT_TRUE(n->survivesSceneLoads());
}
