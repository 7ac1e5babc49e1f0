/*
 * Exercises FileOperate, which takes copy and delete jobs one at a time and reports each through
 * an ok or a fail action on the main thread. Some jobs go to the file plug-in and end when a text
 * answer reaches Receive; others run on a worker and end by themselves. With the recorder
 * installed a test has to send the plug-in's answers, otherwise it steps frames until a result
 * shows. The later tests build small zip packages and follow a request all the way to the files on
 * disk.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "device/BridgePlugins.h"
#include "device/FileOperate.h"
#include "device/MessageChannel.h"
#include "engine/assets.h"
#include "engine/files.h"
#include "engine/paths.h"
#include "support/harness.h"

namespace fs = std::filesystem;

namespace {

// A file plug-in that only records; the test answers for it.
class RecordingFilePlugin : public device::FilePlugin {
public:
    void setOstrelCallback(const std::string& r, const std::string& m) override { calls.push_back("callback " + r + " " + m); }
    void copyAssetsToSD(const std::string& rel, const std::string& dest) override {
        calls.push_back("copyAssetsToSD " + rel + " -> " + dest);
        // Runs after the call is recorded, so a hook can read calls.back() to see which job is
        // starting.
        if (onCall) onCall();
    }
    void copyPackageToSD(const std::string& dest) override {
        calls.push_back("copyPackageToSD " + dest);
        if (onCall) onCall();
    }
    std::string readFilebytes(const std::string& rel) override {
        calls.push_back("readFilebytes " + rel);
        // Has content for one name and an empty text for the rest, which FileOperate reports as no
        // value.
        return rel == "config.txt" ? "{\"type\":1}" : "";
    }
    std::vector<std::string> calls;
    std::function<void()> onCall;
};

// Uses the same name and method that the recorder logs as "callback _FileOperate Receive".
void Answer(const std::string& text) { device::MessageChannel::Send(FileOperate::Name, "Receive", text); }

std::string ReadAll(const std::string& path) { return eng::files::ReadFile(path).value_or("<missing>"); }

void Write(const std::string& path, const std::string& bytes) {
    ASSERT_TRUE(eng::files::WriteFileAtomic(path, bytes, true, eng::files::Durability::Unsynced)) << path;
}

class FileBridgeTest : public qtest::EngineTest {
public:
    void SetUp() override {
        EngineTest::SetUp();
        // One of the two folders below which deletes are allowed; the other is private_.
        root_ = shared_ + "/Quillora";
        eng::files::MakeDirs(root_);
    }
    void TearDown() override {
        // The workers are joined first, since one that is still copying would otherwise outlive
        // the plug-in and the engine it works with.
        FileOperate::JoinWorkers();
        device::BridgePlugins::SetFile(nullptr);
        EngineTest::TearDown();
    }
    // The bridge owns the recorder once it is moved; rec_ is borrowed and no longer valid after
    // TearDown.
    RecordingFilePlugin* UseRecorder() {
        auto p = std::make_unique<RecordingFilePlugin>();
        rec_ = p.get();
        device::BridgePlugins::SetFile(std::move(p));
        return rec_;
    }
    // Frames until pred holds (workers run meanwhile); false after the limit.
    bool RunUntil(const std::function<bool()>& pred, int frames = 2000) {
        for (int i = 0; i < frames; ++i) {
            if (pred()) return true;
            Step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return pred();
    }
    // Frames until the bridge has nothing left to do.
    void Drain() {
        // Jobs and waiting actions are counted apart, so both have to reach zero.
        ASSERT_TRUE(RunUntil([] { return FileOperate::PendingJobs() == 0 && FileOperate::PendingActions() == 0; }));
    }
    std::string root_;
    RecordingFilePlugin* rec_ = nullptr;
};

// ---- the queue ---------------------------------------------------------------------

TEST_F(FileBridgeTest, TwoJobsInOneFrameRunOneAfterTheOtherEachStartedOnce) {
    UseRecorder();
    std::vector<std::string> log;
    // Starts and results go into one list, which makes their order relative to each other
    // checkable.
    rec_->onCall = [&] { log.push_back("start " + rec_->calls.back()); };
    // The plug-in gets only what follows "!/assets/", here "NewProject"; the package path in front
    // is dropped.
    FileOperate::CopyAsset({"jar:file:///p.apk!/assets/NewProject", root_ + "/A", [&] { log.push_back("ok A"); }, {}});
    FileOperate::CopyAsset({"jar:file:///p.apk!/assets/NewProject", root_ + "/B", [&] { log.push_back("ok B"); }, {}});
    EXPECT_EQ(rec_->calls, (std::vector<std::string>{"callback _FileOperate Receive",
                                                     "copyAssetsToSD NewProject -> " + root_ + "/A"}));
    Answer("success");
    Step(1);  // answer delivered, result action drained in the same frame's late phase
    EXPECT_EQ(log.back(), "ok A");
    EXPECT_EQ(rec_->calls.size(), 2u);  // B waits for the frame after A's action
    Step(1);
    EXPECT_EQ(log.back(), "start copyAssetsToSD NewProject -> " + root_ + "/B");
    Answer("success");
    Step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"start copyAssetsToSD NewProject -> " + root_ + "/A", "ok A",
                                             "start copyAssetsToSD NewProject -> " + root_ + "/B", "ok B"}));
    EXPECT_EQ(FileOperate::PendingJobs(), 0u);
}

TEST_F(FileBridgeTest, JobQueuedFromAResultActionStartsAtOnceAndOnlyOnce) {
    UseRecorder();
    // A count and not a flag, because the failure to catch is a second start of the same job.
    int bStarts = 0;
    rec_->onCall = [&] {
        if (rec_->calls.back().find("/B") != std::string::npos) ++bStarts;
    };
    bool bDone = false;
    FileOperate::CopyAsset({"jar:file:///p.apk!/assets/NewProject", root_ + "/A",
                            [&] {
                                // Job A is already finished when its action runs, so nothing
                                // stands in the way of B.
                                FileOperate::CopyAsset({"jar:file:///p.apk!/assets/T", root_ + "/B",
                                                        [&] { bDone = true; }, {}});
                                EXPECT_EQ(bStarts, 1);  // at once, inside the action
                            },
                            {}});
    Answer("success");
    Step(4);  // the queued start of the next job runs here and must find B running
    EXPECT_EQ(bStarts, 1);
    Answer("success");
    Step(2);
    EXPECT_TRUE(bDone);
    EXPECT_EQ(bStarts, 1);
}

TEST_F(FileBridgeTest, FailAnswerRunsTheFailActionAndAnEmptyActionRunsNothing) {
    UseRecorder();
    std::vector<std::string> log;
    FileOperate::CopyAsset({"x!/assets/a", root_ + "/a", [&] { log.push_back("ok"); }, [&] { log.push_back("fail"); }});
    // An empty source asks for the program's own package.
    FileOperate::CopyPackage({"", root_ + "/p.apk"});  // no actions at all
    FileOperate::CopyAsset({"x!/assets/b", root_ + "/b", [&] { log.push_back("ok b"); }, {}});
    Answer("Success");  // not exactly "success"
    Step(3);
    // Only the first job has ended here. The third has not started, as the package copy still
    // waits for its answer.
    EXPECT_EQ(log, (std::vector<std::string>{"fail"}));
    EXPECT_EQ(rec_->calls.back(), "copyPackageToSD " + root_ + "/p.apk");
    Answer("fail");  // the job without actions: nothing runs, the queue goes on
    Step(3);
    EXPECT_EQ(rec_->calls.back(), "copyAssetsToSD b -> " + root_ + "/b");
    Answer("fail");
    Step(3);
    // The last job has only an ok action, so its failure adds nothing to the log.
    EXPECT_EQ(log, (std::vector<std::string>{"fail"}));
    EXPECT_EQ(FileOperate::PendingJobs(), 0u);
}

TEST_F(FileBridgeTest, AnAnswerWithNoJobOrDuringAWorkerJobIsIgnored) {
    UseRecorder();
    Answer("success");  // nothing queued
    Step(2);
    // A folder copy big enough to still run when the stray answer comes.
    std::string src = tmp_ / "big";
    // 300 small files make the copy slow by their number, not by their size.
    for (int i = 0; i < 300; ++i) Write(src + "/f" + std::to_string(i) + ".txt", std::string(100, 'x'));
    std::vector<std::string> log;
    FileOperate::CopyFolder({src, root_ + "/copy", [&] { log.push_back("copy ok"); }, [&] { log.push_back("copy fail"); }});
    FileOperate::CopyAsset({"jar:file:///p.apk!/assets/NewProject", root_ + "/P", [&] { log.push_back("asset ok"); },
                            [&] { log.push_back("asset fail"); }});
    ASSERT_EQ(FileOperate::PendingJobs(), 2u);
    // Called directly, so no frame passes between queueing the jobs and the stray answer, and the
    // folder copy is still at the head of the queue.
    FileOperate::Inst()->Receive("fail");  // stray: the first job is a worker job
    EXPECT_EQ(FileOperate::PendingJobs(), 2u);
    // Two calls are the callback registration and the start of the asset job. That start means the
    // folder copy has ended and made way.
    ASSERT_TRUE(RunUntil([&] { return rec_->calls.size() == 2; }));
    // "copy ok" and not "copy fail": the stray answer was not booked to the running copy.
    EXPECT_EQ(log, (std::vector<std::string>{"copy ok"}));
    EXPECT_EQ(ReadAll(root_ + "/copy/f299.txt"), std::string(100, 'x'));
    // The asset job that asked now gets its own answer.
    Answer("success");
    Drain();
    EXPECT_EQ(log, (std::vector<std::string>{"copy ok", "asset ok"}));
}

TEST_F(FileBridgeTest, RequestsChooseTheirKind) {
    UseRecorder();
    std::string src = tmp_ / "template";
    Write(src + "/data/version.json", "{}");
    bool copied = false;
    // No "!/assets/": a plain folder copy, not the plug-in.
    FileOperate::CopyAsset({src, root_ + "/new", [&] { copied = true; }, {}});
    ASSERT_TRUE(RunUntil([&] { return copied; }));
    EXPECT_EQ(ReadAll(root_ + "/new/data/version.json"), "{}");
    EXPECT_EQ(rec_->calls.size(), 1u);  // only the callback registration

    copied = false;
    // With a source given, this request is a plain folder copy too and leaves the plug-in alone.
    FileOperate::CopyPackage({src, root_ + "/viaPackage", [&] { copied = true; }, {}});
    ASSERT_TRUE(RunUntil([&] { return copied; }));
    EXPECT_EQ(ReadAll(root_ + "/viaPackage/data/version.json"), "{}");
    EXPECT_EQ(rec_->calls.size(), 1u);

    FileOperate::CopyPackage({"", root_ + "/release.zip"});
    EXPECT_EQ(rec_->calls.back(), "copyPackageToSD " + root_ + "/release.zip");
    // The plug-in job ends only with an answer; without this line Drain would run into its limit.
    Answer("success");
    Drain();
}

TEST_F(FileBridgeTest, ActionsFromAnyThreadRunOnTheMainThreadOnePerFrame) {
    const auto mainId = std::this_thread::get_id();
    std::vector<long long> frames;
    // Atomic because a wrong implementation would run the actions on the other thread, and the
    // counter must still work then.
    std::atomic<int> offMain{0};
    std::thread t([&] {
        for (int i = 0; i < 3; ++i)
            FileOperate::ToMainThread([&] {
                if (std::this_thread::get_id() != mainId) ++offMain;
                frames.push_back(eng::Engine::Get().frameCount());
            });
    });
    // Joined before the first frame, so all three actions are already waiting and the spacing seen
    // below comes from the queue, not from the thread's timing.
    t.join();
    Step(6);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(offMain.load(), 0);
    // The frames must follow each other without gaps, for example 10, 11, 12.
    EXPECT_EQ(frames[1], frames[0] + 1);
    EXPECT_EQ(frames[2], frames[1] + 1);
}

// ---- copies --------------------------------------------------------------------------

TEST_F(FileBridgeTest, FolderCopySkipsOnlyMetaSuffixesAndLinks) {
    std::string src = tmp_ / "project";
    Write(src + "/image/x.png", "png");
    Write(src + "/image/x.png.meta", "meta");
    // The name contains ".meta" in the middle, so only a test of the ending keeps this file.
    Write(src + "/audio/heavy.metal.ogg", "ogg");
    // A file called just ".meta" ends in the suffix as well and is left out.
    Write(src + "/.meta", "bare");
    Write(tmp_ / "secret.txt", "secret");
    ASSERT_EQ(::symlink((tmp_ / "secret.txt").c_str(), (src + "/link.txt").c_str()), 0);
    // Points to the temp folder that contains the source itself. A copy that followed it would
    // meet the project again inside the project, without end.
    ASSERT_EQ(::symlink(tmp_.path().c_str(), (src + "/linkdir").c_str()), 0);
    bool ok = false;
    FileOperate::CopyFolder({src, root_ + "/P", [&] { ok = true; }, {}});
    ASSERT_TRUE(RunUntil([&] { return ok; }));
    EXPECT_EQ(ReadAll(root_ + "/P/image/x.png"), "png");
    EXPECT_EQ(ReadAll(root_ + "/P/audio/heavy.metal.ogg"), "ogg");
    EXPECT_FALSE(fs::exists(root_ + "/P/image/x.png.meta"));
    EXPECT_FALSE(fs::exists(root_ + "/P/.meta"));
    // symlink_status looks at the link itself. A plain exists() follows it and would also say
    // false for a copied link whose target is gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root_ + "/P/link.txt")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(root_ + "/P/linkdir")));
}

TEST_F(FileBridgeTest, CopyDirectoryByNeedsAnExistingDestinationAndReplacesFiles) {
    std::string src = tmp_ / "s";
    Write(src + "/a.txt", "new");
    // This call refuses a missing destination; the queued folder copy makes one, as the case table
    // further down shows.
    EXPECT_FALSE(FileOperate::CopyDirectoryBy(src, tmp_ / "missing"));
    Write(tmp_ / "d/a.txt", "old");
    EXPECT_TRUE(FileOperate::CopyDirectoryBy(src, tmp_ / "d"));
    EXPECT_EQ(ReadAll(tmp_ / "d/a.txt"), "new");
    // A link standing where a file goes is replaced, never written through.
    Write(tmp_ / "victim.txt", "keep");
    // symlink() fails when the name is taken, so the file has to go first.
    fs::remove(tmp_ / "d/a.txt");
    ASSERT_EQ(::symlink((tmp_ / "victim.txt").c_str(), (tmp_ / "d/a.txt").c_str()), 0);
    EXPECT_TRUE(FileOperate::CopyDirectoryBy(src, tmp_ / "d"));
    EXPECT_EQ(ReadAll(tmp_ / "victim.txt"), "keep");
    EXPECT_EQ(ReadAll(tmp_ / "d/a.txt"), "new");
}

struct CopyCase {
    // Also becomes the name of the test case, so it has to be unique and made of letters and
    // digits.
    const char* name;
    const char* from;  // relative to the temp folder
    const char* to;
    bool ok;
};

// The fixture already derives from gtest's Test class, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class FolderCopyJobTest : public FileBridgeTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(FolderCopyJobTest, CompletesWithTheRightAction) {
    const CopyCase& c = GetParam();
    Write(tmp_ / "src/sub/a.txt", "a");
    Write(tmp_ / "single.txt", "one");
    // A regular file standing where some cases need a folder, which makes their destination
    // impossible to create.
    Write(tmp_ / "regular", "I am a file");
    std::string result;
    FileOperate::CopyFolder({tmp_ / c.from, tmp_ / c.to, [&] { result = "ok"; }, [&] { result = "fail"; }});
    ASSERT_TRUE(RunUntil([&] { return !result.empty(); }));
    EXPECT_EQ(result, c.ok ? "ok" : "fail");
    // Checked in every case: a failed copy must not clear the file out of its way to make room for
    // a folder.
    EXPECT_EQ(ReadAll(tmp_ / "regular"), "I am a file");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FolderCopyJobTest,
    ::testing::Values(CopyCase{"MissingNestedDestinationIsMade", "src", "new/deeper/dest", true},
                      CopyCase{"SingleFile", "single.txt", "copied.txt", true},
                      CopyCase{"DestinationUnderARegularFile", "src", "regular/dest", false},
                      CopyCase{"SingleFileUnderARegularFile", "single.txt", "regular/x.txt", false},
                      CopyCase{"MissingSource", "nothing", "dest", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileBridgeTest, SingleFileCopyArrivesWhole) {
    Write(tmp_ / "single.txt", "one");
    // Longer than the new text on purpose. Writing "one" over its start without cutting the rest
    // would leave "oneolder and longer text".
    Write(tmp_ / "copied.txt", "an older and longer text");
    bool ok = false;
    FileOperate::CopyFolder({tmp_ / "single.txt", tmp_ / "copied.txt", [&] { ok = true; }, {}});
    ASSERT_TRUE(RunUntil([&] { return ok; }));
    EXPECT_EQ(ReadAll(tmp_ / "copied.txt"), "one");
}

// ---- deletes -------------------------------------------------------------------------

TEST_F(FileBridgeTest, DeletingAMissingPathSucceeds) {
    std::string result;
    // The wanted state is already reached when nothing is there, so this counts as ok. A delete
    // has no destination, hence the empty second field.
    FileOperate::DeleteFolder({root_ + "/never-there", "", [&] { result = "ok"; }, [&] { result = "fail"; }});
    ASSERT_TRUE(RunUntil([&] { return !result.empty(); }));
    EXPECT_EQ(result, "ok");
}

TEST_F(FileBridgeTest, DeleteRemovesAFolderOrAFileAndALinkOnlyAsALink) {
    Write(root_ + "/Proj/data/version.json", "{}");
    // Lies below the private folder, which allows deletes too, and is requested below with a
    // trailing slash.
    Write(private_ + "/cachezip/release.zip", "zip");
    Write(tmp_ / "outside/keep.txt", "keep");
    ASSERT_EQ(::symlink((tmp_ / "outside").c_str(), (root_ + "/link").c_str()), 0);
    int done = 0;
    // "link/" would name the link's target: only the link goes.
    for (const std::string& p : {root_ + "/Proj", private_ + "/cachezip/", root_ + "/link/"})
        FileOperate::DeleteFolder({p, "", [&] { ++done; }, {}});
    ASSERT_TRUE(RunUntil([&] { return done == 3; }));
    EXPECT_FALSE(fs::exists(root_ + "/Proj"));
    EXPECT_FALSE(fs::exists(private_ + "/cachezip"));
    // Looks at the link itself, so a link left behind would be seen whatever its target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root_ + "/link")));
    EXPECT_EQ(ReadAll(tmp_ / "outside/keep.txt"), "keep");
}

TEST_F(FileBridgeTest, DeleteOutsideTheRootsIsRefusedWithTheFailAction) {
    Write(tmp_ / "outside/keep.txt", "keep");
    Write(shared_ + "/Other/keep.txt", "keep");
    // The link's own path lies below the allowed root, but a path continuing through it ends
    // outside.
    ASSERT_EQ(::symlink((tmp_ / "outside").c_str(), (root_ + "/linked").c_str()), 0);
    // The list covers neighbours of the roots, the roots themselves with and without a slash,
    // paths that climb out with "..", a path through a link, a relative path and an empty one.
    std::vector<std::string> refused = {
        tmp_ / "outside",
        shared_ + "/Other",
        root_,
        root_ + "/",
        private_,
        root_ + "/..",
        root_ + "/../Other",
        root_ + "/linked/keep.txt",  // below a link that leads outside
        "relative/path",
        "",
    };
    std::vector<std::string> results;
    // Each action carries its own copy of the path, so an entry names the request it belongs to.
    // Jobs run in the order they were queued, which is why results can be compared by index.
    for (const std::string& p : refused)
        FileOperate::DeleteFolder({p, "", [&, p] { results.push_back("ok " + p); }, [&, p] { results.push_back("refused " + p); }});
    ASSERT_TRUE(RunUntil([&] { return results.size() == refused.size(); }));
    for (size_t i = 0; i < refused.size(); ++i) EXPECT_EQ(results[i], "refused " + refused[i]);
    EXPECT_EQ(ReadAll(tmp_ / "outside/keep.txt"), "keep");
    EXPECT_EQ(ReadAll(shared_ + "/Other/keep.txt"), "keep");
    // The roots were in the list as well, so they have to be still there and not just their
    // neighbours.
    EXPECT_TRUE(fs::is_directory(root_));
    EXPECT_TRUE(fs::is_directory(private_));
}

TEST_F(FileBridgeTest, TheFileSystemRootAndHomeAreNeverDeletable) {
    const char* home = std::getenv("HOME");
    // The long row of ".." climbs out of the allowed folder; once at "/", further steps stay
    // there.
    std::vector<std::string> paths = {"/", "//", "/.", "/tmp", root_ + "/../../../../../../../.."};
    // HOME may be unset or empty; the checks for it are then left out.
    if (home && *home) paths.push_back(home);
    for (const std::string& p : paths) EXPECT_FALSE(FileOperate::DeletableFolder(p)) << p;
    // Even with the private folder set to the home folder itself.
    if (home && *home) {
        // The private folder is normally a place below which deletes are allowed, so this setting
        // puts the ban on the home folder to the test.
        eng::Paths::SetPrivateRoot(home);
        EXPECT_FALSE(FileOperate::DeletableFolder(home));
        EXPECT_FALSE(FileOperate::DeletableFolder(std::string(home) + "/"));
    }
    // These two must be allowed, or a function that refuses everything would pass the test. In the
    // second, "a/.." cancels out and the path ends inside the root, although no folder "a" exists.
    EXPECT_TRUE(FileOperate::DeletableFolder(root_ + "/Proj"));
    EXPECT_TRUE(FileOperate::DeletableFolder(root_ + "/a/../Proj"));
}

TEST_F(FileBridgeTest, DeleteDirectoryTakesFilesFoldersAndNothing) {
    Write(tmp_ / "f.txt", "x");
    Write(tmp_ / "d/e/f.txt", "x");
    // Acts at once, without a queue or a frame, and also on paths outside the two roots, which a
    // DeleteFolder job would refuse. The rule about the roots therefore belongs to the job and not
    // to this call.
    FileOperate::DeleteDirectory(tmp_ / "f.txt");
    FileOperate::DeleteDirectory(tmp_ / "d");
    FileOperate::DeleteDirectory(tmp_ / "none");
    EXPECT_FALSE(fs::exists(tmp_ / "f.txt"));
    EXPECT_FALSE(fs::exists(tmp_ / "d"));
}

// ---- shutdown -------------------------------------------------------------------------

TEST_F(FileBridgeTest, ResetJoinsARunningCopy) {
    std::string src = tmp_ / "big";
    // Many files make it likely that the copy is still running when the reset comes.
    for (int i = 0; i < 200; ++i) Write(src + "/f" + std::to_string(i), "x");
    FileOperate::CopyFolder({src, root_ + "/copy"});
    eng::Engine::Reset();  // destroys the bridge; the worker must be finished when this returns
    // No frame is stepped after the request, so the files can only be complete because the reset
    // waited. The assert stops at the first missing one.
    for (int i = 0; i < 200; ++i) ASSERT_EQ(ReadAll(root_ + "/copy/f" + std::to_string(i)), "x") << i;
    // The new run starts empty.
    EXPECT_EQ(FileOperate::PendingJobs(), 0u);
    EXPECT_EQ(FileOperate::PendingActions(), 0u);
}

// ---- the desktop plug-in ------------------------------------------------------------------

struct ZipItem {
    // The full name inside the archive, written as given, so a test can also add names with "..".
    std::string name;
    std::string bytes;
};

void MakeZip(const std::string& path, const std::vector<ZipItem>& items) {
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (const ZipItem& e : items) {
        // The last argument 0 means that libzip neither copies nor frees the buffer. It reads the
        // bytes in zip_close, so the items have to live until then; the loop takes references into
        // the caller's list for that reason.
        zip_source_t* src = zip_source_buffer(z, e.bytes.data(), e.bytes.size(), 0);
        ASSERT_GE(zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_UTF_8), 0) << e.name;
    }
    // The archive is written here, so this is where a write error shows.
    ASSERT_EQ(zip_close(z), 0);
}

class DesktopFilePluginTest : public FileBridgeTest {
public:
    void UsePackage(const std::vector<ZipItem>& items) {
        pkg_ = tmp_ / "quillora.apk";
        MakeZip(pkg_, items);
        eng::Paths::SetAssetsRoot("jar:file://" + pkg_ + "!/assets");
        // Drops what is open from the previous assets root, so the next read opens the new
        // package.
        eng::Assets::Close();
    }
    // Passes an ok and a fail action to start and steps frames until one has run. An empty return
    // text means that neither came in time.
    std::string Run(const std::function<void(std::function<void()>, std::function<void()>)>& start) {
        std::string result;
        start([&] { result = "ok"; }, [&] { result = "fail"; });
        EXPECT_TRUE(RunUntil([&] { return !result.empty(); }));
        return result;
    }
    std::string pkg_;
};

TEST_F(DesktopFilePluginTest, CopiesAnAssetFolderOutOfThePackage) {
    // Two entries are near misses: "NewProjectOther" shares the beginning of the folder's name,
    // and the last one has the right folder name but lies outside "assets/".
    UsePackage({{"assets/config.txt", "{\"type\":1}"},
                {"assets/NewProject/data/version.json", "{\"v\":\"1.3\"}"},
                {"assets/NewProject/image/中文.png", "png"},
                {"assets/NewProjectOther/x.txt", "other"},
                {"NewProject/y.txt", "outside assets"}});
    std::string dest = root_ + "/游戏";
    EXPECT_EQ(Run([&](auto ok, auto fail) {
                  FileOperate::CopyAsset({eng::Paths::AssetsRoot() + "/NewProject", dest, ok, fail});
              }),
              "ok");
    EXPECT_EQ(ReadAll(dest + "/data/version.json"), "{\"v\":\"1.3\"}");
    EXPECT_EQ(ReadAll(dest + "/image/中文.png"), "png");
    EXPECT_FALSE(fs::exists(dest + "/x.txt"));
    EXPECT_FALSE(fs::exists(dest + "/y.txt"));
    EXPECT_FALSE(fs::exists(dest + "/config.txt"));
    // The listing also rules out leftovers that the single checks above don't name.
    EXPECT_EQ(eng::files::ListDirectory(dest), (std::vector<std::string>{"data", "image"}));
}

TEST_F(DesktopFilePluginTest, AssetFolderThatTheRulesRefuseFailsAndWritesNothingOutside) {
    // The first entry alone would be fine; one refused entry makes the whole copy fail.
    UsePackage({{"assets/NewProject/a.txt", "a"}, {"assets/NewProject/../../../evil.txt", "evil"}});
    std::string dest = root_ + "/P";
    EXPECT_EQ(Run([&](auto ok, auto fail) {
                  FileOperate::CopyAsset({eng::Paths::AssetsRoot() + "/NewProject", dest, ok, fail});
              }),
              "fail");
    EXPECT_FALSE(fs::exists(dest));  // made by this copy, removed again
    EXPECT_FALSE(fs::exists(root_ + "/../evil.txt"));
    EXPECT_FALSE(fs::exists(shared_ + "/evil.txt"));
}

TEST_F(DesktopFilePluginTest, MissingAssetFolderFails) {
    // The package opens, but nothing in it lies below "NewProject", and that counts as a failure,
    // not as an empty folder.
    UsePackage({{"assets/config.txt", "{}"}});
    EXPECT_EQ(Run([&](auto ok, auto fail) {
                  FileOperate::CopyAsset({eng::Paths::AssetsRoot() + "/NewProject", root_ + "/P", ok, fail});
              }),
              "fail");
}

TEST_F(DesktopFilePluginTest, CopiesAnAssetFolderFromADevelopmentFolder) {
    Write(assets_ + "/NewProject/data/map.json", "{\"map\":1}");
    Write(assets_ + "/NewProject/audio/heavy.metal.ogg", "ogg");
    Write(assets_ + "/other.txt", "not copied");
    // The folder form has no "!/assets/", so this is a plain folder copy...
    std::string dest = root_ + "/P";
    EXPECT_EQ(Run([&](auto ok, auto fail) { FileOperate::CopyAsset({assets_ + "/NewProject", dest, ok, fail}); }), "ok");
    EXPECT_EQ(ReadAll(dest + "/data/map.json"), "{\"map\":1}");
    // ...and the plug-in itself copies from the folder too.
    std::string viaPlugin = root_ + "/Q";
    EXPECT_EQ(Run([&](auto ok, auto fail) {
                  // The package named here doesn't exist. Only the part after "!/assets/" is used,
                  // and the bytes come from the current assets root, here a folder.
                  FileOperate::CopyAsset({"jar:file:///unused.apk!/assets/NewProject", viaPlugin, ok, fail});
              }),
              "ok");
    EXPECT_EQ(ReadAll(viaPlugin + "/audio/heavy.metal.ogg"), "ogg");
    EXPECT_FALSE(fs::exists(viaPlugin + "/other.txt"));
}

TEST_F(DesktopFilePluginTest, CopiesTheOwnPackageOnlyWhenThereIsOne) {
    EXPECT_EQ(Run([&](auto ok, auto fail) { FileOperate::CopyPackage({"", private_ + "/release.zip", ok, fail}); }),
              "fail");  // running from an assets folder
    EXPECT_FALSE(fs::exists(private_ + "/release.zip"));
    UsePackage({{"assets/config.txt", "{\"type\":1}"}, {"AndroidManifest.xml", "<manifest/>"}});
    EXPECT_EQ(Run([&](auto ok, auto fail) { FileOperate::CopyPackage({"", private_ + "/release.zip", ok, fail}); }),
              "ok");
    // The copy has the same bytes as the package file, so it is not unpacked and packed again.
    EXPECT_EQ(ReadAll(private_ + "/release.zip"), ReadAll(pkg_));
}

TEST_F(DesktopFilePluginTest, ReadsSingleAssetFiles) {
    UsePackage({{"assets/config.txt", "{\"type\":3}"}, {"assets/empty.txt", ""}, {"assets/data/a.json", "[1]"}});
    // A leading slash is optional, as the next line reads a path without one.
    EXPECT_EQ(FileOperate::ReadAssetsFileByte("/config.txt"), std::optional<std::string>("{\"type\":3}"));
    EXPECT_EQ(FileOperate::ReadAssetsFileByte("data/a.json"), std::optional<std::string>("[1]"));
    // An empty file gives the same answer as a missing one, so a caller can't tell the two apart.
    EXPECT_EQ(FileOperate::ReadAssetsFileByte("/empty.txt"), std::nullopt);
    EXPECT_EQ(FileOperate::ReadAssetsFileByte("/missing.txt"), std::nullopt);
    EXPECT_EQ(FileOperate::ReadAssetsFileByte("/../config.txt"), std::nullopt);

    // Readers on several threads share the one package handle.
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 8; ++t)
        readers.emplace_back([&] {
            for (int i = 0; i < 100; ++i)
                if (FileOperate::ReadAssetsFileByte("/data/a.json") != std::optional<std::string>("[1]")) ++wrong;
        });
    // The threads hold references to wrong, so they have to end before it is read. Together they
    // make 8 * 100 = 800 reads.
    for (auto& r : readers) r.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST_F(DesktopFilePluginTest, ReadsGoThroughThePlugin) {
    UseRecorder();
    EXPECT_EQ(FileOperate::ReadAssetsFileByte("/config.txt"), std::optional<std::string>("{\"type\":1}"));
    EXPECT_EQ(FileOperate::ReadAssetsFileByte("/other"), std::nullopt);
    // The leading slash is gone before the plug-in sees the path. No callback line comes first, so
    // reading a file doesn't register the bridge.
    EXPECT_EQ(rec_->calls, (std::vector<std::string>{"readFilebytes config.txt", "readFilebytes other"}));
}

TEST_F(DesktopFilePluginTest, ResetJoinsTheAssetCopy) {
    std::vector<ZipItem> items;
    for (int i = 0; i < 100; ++i) items.push_back({"assets/NewProject/f" + std::to_string(i), std::string(1000, 'a')});
    UsePackage(items);
    // Without actions, as nothing here waits for a result; the files alone show that the copy ran
    // to its end.
    FileOperate::CopyAsset({eng::Paths::AssetsRoot() + "/NewProject", root_ + "/P"});
    eng::Engine::Reset();
    for (int i = 0; i < 100; ++i) ASSERT_EQ(ReadAll(root_ + "/P/f" + std::to_string(i)), std::string(1000, 'a'));
    // No frame has run since the request, so the copy's answer may still wait in the channel;
    // clearing it keeps it from reaching the next test.
    device::MessageChannel::Clear();
}

}  // namespace
