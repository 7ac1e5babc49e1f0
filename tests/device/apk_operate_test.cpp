/*
 * Checks the packaging code at two levels: the pkg functions called directly on files in a temp
 * folder, and the same work requested through ApkOperate, where a text answer decides whether the
 * ok or the fail action runs on a later frame. Archives are looked at in two ways, through a small
 * central directory reader and through libzip. The bridge tests either install a recorder and send
 * the answers themselves, or leave the plug-in in place and step frames until a result shows.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "device/ApkOperate.h"
#include "device/BridgePlugins.h"
#include "device/MessageChannel.h"
#include "device/PackageTools.h"
#include "engine/files.h"
#include "support/harness.h"
#include "support/tools.h"

namespace fs = std::filesystem;
namespace pkg = device::package;

namespace {

// An unreadable file turns into a text no test writes, so a failed read shows up as a readable
// mismatch in the comparison.
std::string ReadAll(const std::string& path) { return eng::files::ReadFile(path).value_or("<missing>"); }

// A fatal gtest assert needs a void function and leaves only that function, so after a failed
// write the calling test still runs on and prints its own failures.
void Write(const std::string& path, const std::string& bytes) {
    ASSERT_TRUE(eng::files::WriteFileAtomic(path, bytes, true, eng::files::Durability::Unsynced)) << path;
}

// Serves as the starting content and also as the exact bytes a refused edit has to leave behind.
const std::string kManifest = pkg::ManifestText("com.quillora.editor", "1.0.0", 1);

// ---- package names, codes, names ---------------------------------------------------

struct NameCase {
    const char* name;
    bool ok;
};

class PackageNameTest : public ::testing::TestWithParam<NameCase> {};

// The cases are numbered, not named, so the text is streamed to show which row failed.
TEST_P(PackageNameTest, StrictRule) { EXPECT_EQ(pkg::IsValidPackageName(GetParam().name), GetParam().ok) << GetParam().name; }

// Together the rows pin the rule: two or more parts joined by dots, each starting with an ASCII
// letter and going on with letters, digits or underscores. "a" has one part, "com." has an empty
// last part, "com._a" starts a part with an underscore. The row with the newline catches a pattern
// match whose end anchor also accepts a position before a final line break.
INSTANTIATE_TEST_SUITE_P(Table, PackageNameTest,
                         ::testing::Values(NameCase{"com.game.app1", true}, NameCase{"Com.Game", true},
                                           NameCase{"a_b.c_9", true}, NameCase{"a..b", false}, NameCase{"..", false},
                                           NameCase{".", false}, NameCase{"1a.b", false}, NameCase{"a", false},
                                           NameCase{"com.game-app", false}, NameCase{"com.", false},
                                           NameCase{".com.game", false}, NameCase{"com.1game", false},
                                           NameCase{"com/game.x", false}, NameCase{"com.game\n", false},
                                           NameCase{"", false}, NameCase{"com._a", false}, NameCase{"中.文", false}));

struct CodeCase {
    const char* text;
    bool ok;
    // Compared only when ok is true; the 0 in the refused rows is a filler.
    long long value;
};

class VersionCodeTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(VersionCodeTest, WholeIntegersInRange) {
    // Starts at a value the parser can't return, since negative codes are refused. For the row "0"
    // a parser that says true without writing leaves -7 here and is caught.
    long long v = -7;
    EXPECT_EQ(pkg::ParseVersionCode(GetParam().text, &v), GetParam().ok) << GetParam().text;
    if (GetParam().ok) {
        EXPECT_EQ(v, GetParam().value);
    }
}

// 2100000000 and 2100000001 are the two sides of the upper limit. The long row of nines doesn't
// fit 64 bits and must be refused, not wrapped or clamped. " 1" and "+1" are forms the C library's
// strtoll would take, so a parser built on it needs its own check for them.
INSTANTIATE_TEST_SUITE_P(Table, VersionCodeTest,
                         ::testing::Values(CodeCase{"0", true, 0}, CodeCase{"12", true, 12},
                                           CodeCase{"2100000000", true, 2100000000LL},
                                           CodeCase{"2100000001", false, 0}, CodeCase{"-1", false, 0},
                                           CodeCase{"abc", false, 0}, CodeCase{"", false, 0}, CodeCase{" 1", false, 0},
                                           CodeCase{"1 ", false, 0}, CodeCase{"+1", false, 0}, CodeCase{"1.5", false, 0},
                                           CodeCase{"99999999999999999999999", false, 0}));

// ---- the manifest ---------------------------------------------------------------

class ManifestTest : public qtest::EngineTest {
public:
    // Most calls pass this path as both input and output, so they test editing in place.
    std::string path() { return tmp_ / "AndroidManifest.xml"; }
};

TEST_F(ManifestTest, WritesTheValuesAndKeepsTheRootChecked) {
    Write(path(), kManifest);
    ASSERT_TRUE(pkg::ModifyManifest("com.my.game", "2.5", "25", path(), path())) << ReadAll(path());
    // The edit takes the code as the text "25" and ManifestText takes the number 25; both ways
    // have to give the same bytes.
    EXPECT_EQ(ReadAll(path()), pkg::ManifestText("com.my.game", "2.5", 25));
    // A declaration and comments before the root are fine; another root is not.
    Write(path(), "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- built -->\n<manifest package=\"a.b\">\n</manifest>");
    // The text also starts with a UTF-8 byte order mark (EF BB BF), which must not hide the root
    // element.
    EXPECT_TRUE(pkg::ModifyManifest("com.my.game", "2.5", "25", path(), path()));
    // This root begins with the same letters as "<manifest", so a plain prefix search would accept
    // it. The name has to end there.
    Write(path(), "<manifestation package=\"a.b\"/>");
    EXPECT_FALSE(pkg::ModifyManifest("com.my.game", "2.5", "25", path(), path()));
    EXPECT_EQ(ReadAll(path()), "<manifestation package=\"a.b\"/>");
    // The output path exists and is writable; the missing input alone must make the call fail.
    EXPECT_FALSE(pkg::ModifyManifest("com.my.game", "2.5", "25", tmp_ / "missing.xml", path()));
}

TEST_F(ManifestTest, RefusedValuesLeaveTheFileAlone) {
    struct Bad {
        const char* pack;
        const char* name;
        const char* code;
    };
    // Each row spoils exactly one of the three values, so a refusal can only come from that one.
    // The byte FF never occurs in valid UTF-8, and the newline and the tab stand for control
    // characters in a version name.
    for (const Bad& b : {Bad{"..", "1.0", "1"}, Bad{"a..b", "1.0", "1"}, Bad{"com.game", "1.0", "-1"},
                         Bad{"com.game", "1.0", "abc"}, Bad{"com.game", "1.0\n", "1"},
                         Bad{"com.game", "bad\xFFutf8", "1"}, Bad{"com.game", "tab\there", "1"}}) {
        // Written anew for each row, so that damage done by one row can't decide the result of the
        // next.
        Write(path(), kManifest);
        EXPECT_FALSE(pkg::ModifyManifest(b.pack, b.name, b.code, path(), path())) << b.pack << " " << b.name << " " << b.code;
        EXPECT_EQ(ReadAll(path()), kManifest);
    }
}

// The values come back unchanged through a real XML parser.
TEST_F(ManifestTest, EscapedVersionNameRoundTripsThroughAnXmlParser) {
    QTEST_REQUIRE_TOOL("python3");
    Write(path(), kManifest);
    // Holds the characters that have a meaning in XML, with a double quote first, plus a space and
    // non-ASCII letters. Left unescaped, the quote could end the attribute at once.
    const std::string name = "\"<&'> 版本";
    ASSERT_TRUE(pkg::ModifyManifest("com.game.app1", name, "7", path(), path()));
    // ElementTree names an attribute with a namespace as "{uri}name", hence the prefix in a.
    // PYTHONIOENCODING fixes the output to UTF-8 whatever the locale, because the result is
    // compared byte for byte.
    std::string cmd =
        "PYTHONIOENCODING=utf-8 python3 -c \"import sys,xml.etree.ElementTree as E; r=E.parse(sys.argv[1]).getroot(); "
        "a='{http://schemas.android.com/apk/res/android}'; "
        "sys.stdout.write(r.tag+'|'+r.get('package')+'|'+r.get(a+'versionCode')+'|'+r.get(a+'versionName'))\" " +
        path();
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[256];
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    // Exit status 0 means the parser accepted the file; a Python exception would give another
    // status.
    EXPECT_EQ(::pclose(p), 0);
    EXPECT_EQ(out, "manifest|com.game.app1|7|" + name);
}

// ---- the resource table -------------------------------------------------------------

TEST_F(ManifestTest, AppNameReplacesEveryEqualStringOrFails) {
    std::string arsc = tmp_ / "resources.arsc";
    // The outer "x" holds the old name too but lies outside "strings", so it has to survive. The
    // number n checks that values of another type are passed over and kept.
    Write(arsc, R"({"strings":{"app_name":"Quillora","label":"Quillora","other":"Q","n":3},"x":"Quillora"})");
    // The new name contains double quotes, which must come out as \" or the table would no longer
    // be JSON.
    ASSERT_TRUE(pkg::ModifyAppName("Quillora", "我的\"游戏\"", arsc, arsc));
    EXPECT_EQ(ReadAll(arsc),
              R"({"strings":{"app_name":"我的\"游戏\"","label":"我的\"游戏\"","other":"Q","n":3},"x":"Quillora"})");
    const std::string before = ReadAll(arsc);
    EXPECT_FALSE(pkg::ModifyAppName("Quillora", "New", arsc, arsc));  // no string equal any more
    // The old name matches here, so the refusal can only come from the invalid UTF-8 in the new
    // one.
    EXPECT_FALSE(pkg::ModifyAppName("我的\"游戏\"", "bad\xFF", arsc, arsc));
    EXPECT_EQ(ReadAll(arsc), before);
    Write(arsc, "not json");
    EXPECT_FALSE(pkg::ModifyAppName("Quillora", "New", arsc, arsc));
    // The old name is present, but "strings" is an array where an object is needed.
    Write(arsc, R"({"strings":["Quillora"]})");
    EXPECT_FALSE(pkg::ModifyAppName("Quillora", "New", arsc, arsc));
}

// ---- packing -------------------------------------------------------------------------

struct CentralEntry {
    std::string name;
    // General purpose bits of the zip format; bit 11 (0x800) says that the name is UTF-8.
    uint16_t flags = 0;
    // 0 is stored, 8 is deflated.
    uint16_t method = 0;
};

// Zip numbers are little-endian, so the loop starts at the highest byte: 34 12 gives 0x12 first
// and then 0x1234. The at() call throws on a position past the end, so a cut-off archive ends the
// test with an exception. The result holds four bytes at most.
uint32_t Le(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b.at(at + i));
    return v;
}

// The central directory read byte by byte, independently of libzip.
std::vector<CentralEntry> CentralDirectory(const std::string& zip) {
    std::vector<CentralEntry> out;
    // The end record is the last structure in a zip file, so the search runs from the back; its
    // signature could also turn up earlier inside packed data.
    size_t eocd = zip.rfind(std::string("PK\x05\x06", 4));
    if (eocd == std::string::npos) return out;
    size_t count = Le(zip, eocd + 10, 2);
    size_t at = Le(zip, eocd + 16, 4);
    for (size_t i = 0; i < count; ++i) {
        // Stops at the first record without the signature. A damaged directory then yields a short
        // list, which the callers' name and size checks notice.
        if (zip.compare(at, 4, std::string("PK\x01\x02", 4)) != 0) break;
        CentralEntry e;
        e.flags = static_cast<uint16_t>(Le(zip, at + 8, 2));
        e.method = static_cast<uint16_t>(Le(zip, at + 10, 2));
        size_t n = Le(zip, at + 28, 2), extra = Le(zip, at + 30, 2), comment = Le(zip, at + 32, 2);
        e.name = zip.substr(at + 46, n);
        out.push_back(e);
        // A record is 46 fixed bytes followed by name, extra field and comment. For "B.txt" with
        // neither of the last two, the next record starts 46 + 5 = 51 bytes on.
        at += 46 + n + extra + comment;
    }
    return out;
}

// Keeps the directory's order, on which the check for sorted entries depends.
std::vector<std::string> Names(const std::vector<CentralEntry>& entries) {
    std::vector<std::string> out;
    for (auto& e : entries) out.push_back(e.name);
    return out;
}

// Returns the unpacked content, or one of three marker texts, so that a missing archive, a missing
// entry and a damaged entry look different in a failure message.
std::string Entry(const std::string& zipPath, const std::string& name) {
    int err = 0;
    zip_t* z = zip_open(zipPath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!z) return "<no archive>";
    std::string out = "<missing>";
    if (zip_file_t* f = zip_fopen(z, name.c_str(), 0)) {
        out.clear();
        char buf[4096];
        zip_int64_t n;
        while ((n = zip_fread(f, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
        // zip_fread returns a negative number on an error, bad checksums included, and that ends
        // the loop just as the 0 at the end does. Without this test a damaged entry would pass as
        // a shorter one.
        if (n < 0) out = "<corrupt>";
        zip_fclose(f);
    }
    // Closes the archive without writing anything back.
    zip_discard(z);
    return out;
}

// The seed is fixed, so a second call with the same length returns the same bytes and can serve as
// the expected value. Noise hardly shrinks under deflate, which keeps the archive about as large
// as its input.
std::string Noise(size_t n) {
    std::mt19937 rng(42);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

class CompressTest : public qtest::EngineTest {
public:
    void SetUp() override {
        EngineTest::SetUp();
        src_ = tmp_ / "release";
        Write(src_ + "/AndroidManifest.xml", kManifest);
        Write(src_ + "/assets/config.txt", "{\"type\":4}");
        Write(src_ + "/assets/游戏/data/地图.json", "{\"map\":1}");
        // The suffix is in capitals, so the choice between storing and deflating has to ignore
        // case.
        Write(src_ + "/assets/游戏/image/tiles.PNG", std::string(3000, 'p'));
        Write(src_ + "/assets/游戏/audio/heavy.metal.ogg", std::string(3000, 'o'));
        Write(src_ + "/B.txt", std::string(3000, 'b'));
    }
    std::string src_;
};

TEST_F(CompressTest, EntriesAreRelativeSortedFlaggedAndStoredByKind) {
    std::string out = tmp_ / "out.zip";
    ASSERT_TRUE(pkg::CompressFolder(src_, out));
    auto cd = CentralDirectory(ReadAll(out));
    // The order is by bytes: capitals come before small letters, so "B.txt" stands before
    // "assets/", and "config.txt" comes before the folder whose name begins with a byte above
    // 0x7F.
    EXPECT_EQ(Names(cd), (std::vector<std::string>{"AndroidManifest.xml", "B.txt", "assets/config.txt",
                                                   "assets/游戏/audio/heavy.metal.ogg", "assets/游戏/data/地图.json",
                                                   "assets/游戏/image/tiles.PNG"}));
    for (const CentralEntry& e : cd) {
        // An ASCII name reads the same with and without the UTF-8 flag, so the flag is demanded
        // only for the others.
        bool ascii = std::all_of(e.name.begin(), e.name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (!ascii) {
            EXPECT_TRUE(e.flags & 0x800) << e.name << ": the UTF-8 flag";
        }
        // The sample content is one byte repeated 3000 times and would deflate very well. Method 0
        // therefore shows that the name decides, not the size that packing would reach.
        bool stored = e.name.ends_with(".PNG") || e.name.ends_with(".ogg");
        EXPECT_EQ(e.method, stored ? 0 : 8) << e.name;
    }
    EXPECT_EQ(Entry(out, "assets/游戏/data/地图.json"), "{\"map\":1}");
    EXPECT_EQ(Entry(out, "B.txt"), std::string(3000, 'b'));
}

TEST_F(CompressTest, SameFolderGivesTheSameBytes) {
    // Both calls are asserted, because two unreadable files would also compare as equal.
    ASSERT_TRUE(pkg::CompressFolder(src_, tmp_ / "a.zip"));
    ASSERT_TRUE(pkg::CompressFolder(src_, tmp_ / "b.zip"));
    EXPECT_EQ(ReadAll(tmp_ / "a.zip"), ReadAll(tmp_ / "b.zip"));
}

TEST_F(CompressTest, LinksAreSkipped) {
    Write(tmp_ / "secret/key.pk8", "secret");
    ASSERT_EQ(::symlink((tmp_ / "secret/key.pk8").c_str(), (src_ + "/assets/key.pk8").c_str()), 0);
    // Following this link would bring in "assets/secretdir/key.pk8", which the search for "key"
    // below would find.
    ASSERT_EQ(::symlink((tmp_ / "secret").c_str(), (src_ + "/assets/secretdir").c_str()), 0);
    std::string out = tmp_ / "out.zip";
    ASSERT_TRUE(pkg::CompressFolder(src_, out));
    for (const std::string& n : Names(CentralDirectory(ReadAll(out))))
        EXPECT_EQ(n.find("key"), std::string::npos) << n;
    // Six is the number of files SetUp writes, so neither folders nor the links themselves get an
    // entry.
    EXPECT_EQ(CentralDirectory(ReadAll(out)).size(), 6u);
}

TEST_F(CompressTest, EmptyFolderPacksToAnEmptyArchiveAndAMissingOneFails) {
    fs::create_directories(tmp_ / "empty");
    ASSERT_TRUE(pkg::CompressFolder(tmp_ / "empty", tmp_ / "e.zip"));
    int err = 0;
    // By default libzip writes no file when an archive without entries is closed, so the empty
    // case needs its own check that a readable archive is there.
    zip_t* z = zip_open((tmp_ / "e.zip").c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    ASSERT_NE(z, nullptr) << err;
    EXPECT_EQ(zip_get_num_entries(z, 0), 0);
    zip_discard(z);
    EXPECT_FALSE(pkg::CompressFolder(tmp_ / "none", tmp_ / "n.zip"));
    // A failed call must not leave an archive behind.
    EXPECT_FALSE(fs::exists(tmp_ / "n.zip"));
    EXPECT_FALSE(pkg::CompressFolder(src_, tmp_ / "B.txt/under-a-file.zip"));
}

// Runs fn in a child process whose files may not grow past `bytes`, as on a
// full disk; the child's exit code (fn's result), or -1.
int RunInChildWithFileSizeLimit(rlim_t bytes, const std::function<int()>& fn) {
    pid_t pid = ::fork();
    // By default SIGXFSZ kills the process at the limit. Ignored, the signal lets the write fail
    // with an error, which is what the packing code has to handle. The limit is set in the child
    // alone, so the test process keeps its own, and _exit skips the exit handlers inherited from
    // the parent.
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit rl{bytes, bytes};
        ::setrlimit(RLIMIT_FSIZE, &rl);
        ::_exit(fn());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    // An exit status carries only 8 bits, which is enough for the 0 and 1 used here. A child
    // killed by a signal gives -1 and so matches neither.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(CompressTest, AFullDiskFailsAndLeavesTheOldArchive) {
    // 200000 bytes that hardly compress can't fit under the limit of 64 * 1024 = 65536, so the
    // write is sure to fail partway.
    Write(src_ + "/assets/noise.bin", Noise(200000));
    std::string out = tmp_ / "out/backup.zip";
    Write(out, "old archive");
    int code = RunInChildWithFileSizeLimit(64 * 1024, [&] { return pkg::CompressFolder(src_, out).ok ? 0 : 1; });
    EXPECT_EQ(code, 1);
    EXPECT_EQ(ReadAll(out), "old archive");
    // The old archive is the only file in the folder, so no half-written temporary file stays
    // behind either.
    EXPECT_EQ(eng::files::ListDirectory(tmp_ / "out"), (std::vector<std::string>{"backup.zip"}));
    // Without the limit the same call succeeds.
    EXPECT_EQ(RunInChildWithFileSizeLimit(RLIM_INFINITY, [&] { return pkg::CompressFolder(src_, out).ok ? 0 : 1; }), 0);
    EXPECT_EQ(Entry(out, "assets/noise.bin"), Noise(200000));
}

// ---- the bridge ------------------------------------------------------------------------

class RecordingPackagePlugin : public device::PackagePlugin {
public:
    // Recorded like the requests, so the tests see when the callback was registered: ahead of the
    // first request.
    void setOstrelCallback(const std::string& r, const std::string& m) override { calls.push_back("callback " + r + " " + m); }
    void ModifyPackage(const std::string& p, const std::string& vn, const std::string& vc, const std::string& in,
                       const std::string& out) override {
        calls.push_back("ModifyPackage " + p + " " + vn + " " + vc + " " + in + " " + out);
    }
    void ModifyAppName(const std::string& o, const std::string& n, const std::string& in, const std::string& out) override {
        calls.push_back("ModifyAppName " + o + " " + n + " " + in + " " + out);
    }
    void CompressApk(const std::string& f, const std::string& out) override { calls.push_back("CompressApk " + f + " " + out); }
    void SignApk(const std::string& c, const std::string& k, const std::string& in, const std::string& out) override {
        calls.push_back("SignApk " + c + " " + k + " " + in + " " + out);
    }
    std::vector<std::string> calls;
};

// Takes the route a plug-in's answer takes, through the channel to the receiver's name and method.
// The answer therefore waits for a frame, unlike a direct call of Receive.
void Answer(const std::string& text) { device::MessageChannel::Send(ApkOperate::Name, "Receive", text); }

class ApkBridgeTest : public qtest::EngineTest {
public:
    void TearDown() override {
        device::BridgePlugins::SetPackage(nullptr);
        EngineTest::TearDown();
    }
    // BridgePlugins owns the recorder after the move; rec_ is borrowed and holds only until
    // SetPackage is called again, as TearDown does.
    RecordingPackagePlugin* UseRecorder() {
        auto p = std::make_unique<RecordingPackagePlugin>();
        rec_ = p.get();
        device::BridgePlugins::SetPackage(std::move(p));
        return rec_;
    }
    // The short sleep gives work on other threads real time, which frames alone don't. 3000 frames
    // mean at least three seconds before it gives up, with one last look after the final frame.
    bool RunUntil(const std::function<bool()>& pred, int frames = 3000) {
        for (int i = 0; i < frames; ++i) {
            if (pred()) return true;
            Step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return pred();
    }
    RecordingPackagePlugin* rec_ = nullptr;
};

TEST_F(ApkBridgeTest, RequestsReachThePluginWithTheirArguments) {
    UseRecorder();
    ApkOperate::SetPackName("com.a.b", "1.2", "12", "/m.xml", {}, {});
    ApkOperate::SetApkName("Old", "New", "/r.arsc", {}, {});
    ApkOperate::CompressApk("/release", "/cache.apk", {}, {});
    ApkOperate::SignApk("/c.pem", "/k.pk8", "/cache.apk", "/out.apk", {}, {});
    // All four requests arrive although none was answered, so this bridge doesn't hold a request
    // back for the one before. The single path of the first two requests is sent as both input and
    // output.
    EXPECT_EQ(rec_->calls, (std::vector<std::string>{"callback _ApkOperate Receive",
                                                     "ModifyPackage com.a.b 1.2 12 /m.xml /m.xml",
                                                     "ModifyAppName Old New /r.arsc /r.arsc",
                                                     "CompressApk /release /cache.apk",
                                                     "SignApk /c.pem /k.pk8 /cache.apk /out.apk"}));
}

TEST_F(ApkBridgeTest, EachAnswerRunsOneActionOnALaterFrameAndAStrayAnswerNothing) {
    UseRecorder();
    std::vector<std::string> log;
    // The tag is captured by copy because the actions run on a later frame, after this call has
    // returned.
    auto request = [&](const std::string& tag) {
        ApkOperate::CompressApk("/f", "/o", [&log, tag] { log.push_back(tag + " ok"); },
                                [&log, tag] { log.push_back(tag + " fail"); });
    };
    request("1");
    Answer("success");
    EXPECT_TRUE(log.empty());
    Answer("success");  // repeated: must not run the step again
    Step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"1 ok"}));
    EXPECT_FALSE(ApkOperate::Inst()->pending());
    // Only the exact text "success" counts as success: other case, a trailing blank and an empty
    // text all run the fail action. The tag "success " keeps its blank, hence the two spaces in
    // the expected "success  fail".
    for (const char* text : {"fail", "Success", "success ", ""}) {
        request(text);
        Answer(text);
        Step(2);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"1 ok", "fail fail", "Success fail", "success  fail", " fail"}));
    // An empty action runs nothing, and the bridge still answers the next one.
    ApkOperate::CompressApk("/f", "/o", {}, {});
    Answer("fail");
    Step(2);
    request("last");
    Answer("success");
    Step(2);
    EXPECT_EQ(log.back(), "last ok");
}

TEST_F(ApkBridgeTest, TwoActionsNeverRunInOneFrame) {
    UseRecorder();
    std::vector<long long> frames;
    auto at = [&] { frames.push_back(eng::Engine::Get().frameCount()); };
    ApkOperate::CompressApk("/f", "/o", at, at);
    Answer("success");
    ApkOperate::Inst();
    Step(1);
    ApkOperate::CompressApk("/f", "/o", at, at);
    // Calling Receive directly skips the channel, so both answers are in before another frame
    // starts and two actions wait at the same time.
    ApkOperate::Inst()->Receive("fail");
    ApkOperate::CompressApk("/f", "/o", at, at);
    ApkOperate::Inst()->Receive("success");
    EXPECT_EQ(ApkOperate::Inst()->PendingActions(), 2u);
    Step(3);
    ASSERT_EQ(frames.size(), 3u);
    // Only the last two are compared, since they are the pair that waited together.
    EXPECT_LT(frames[1], frames[2]);
}

TEST_F(ApkBridgeTest, DesktopPluginPacksEditsAndRefusesToSignForNow) {
    std::string folder = tmp_ / "release";
    Write(folder + "/AndroidManifest.xml", kManifest);
    Write(folder + "/resources.arsc", R"({"strings":{"app_name":"Quillora"}})");
    Write(folder + "/assets/config.txt", "{\"type\":3}");
    std::string result;
    auto ok = [&] { result = "ok"; };
    auto fail = [&] { result = "fail"; };
    // Takes the result and clears it, so the next request can't be judged by the previous answer.
    // When time runs out it returns an empty text, which equals neither "ok" nor "fail".
    auto wait = [&] {
        EXPECT_TRUE(RunUntil([&] { return !result.empty(); }));
        std::string r = result;
        result.clear();
        return r;
    };

    ApkOperate::SetPackName("com.my.game", "1.1", "11", folder + "/AndroidManifest.xml", ok, fail);
    EXPECT_EQ(wait(), "ok");
    // Read again only after the answer, because the plug-in may still be writing before that.
    EXPECT_EQ(ReadAll(folder + "/AndroidManifest.xml"), pkg::ManifestText("com.my.game", "1.1", 11));
    ApkOperate::SetPackName("..", "1.1", "11", folder + "/AndroidManifest.xml", ok, fail);
    EXPECT_EQ(wait(), "fail");

    ApkOperate::SetApkName("Quillora", "勇者", folder + "/resources.arsc", ok, fail);
    EXPECT_EQ(wait(), "ok");
    ApkOperate::SetApkName("Absent", "X", folder + "/resources.arsc", ok, fail);
    EXPECT_EQ(wait(), "fail");

    ApkOperate::CompressApk(folder, tmp_ / "cache.apk", ok, fail);
    EXPECT_EQ(wait(), "ok");
    // Packing comes after the rename on purpose: the archive has to contain the edited table.
    EXPECT_EQ(Entry(tmp_ / "cache.apk", "resources.arsc"), R"({"strings":{"app_name":"勇者"}})");
    EXPECT_EQ(Entry(tmp_ / "cache.apk", "assets/config.txt"), "{\"type\":3}");

    ApkOperate::SignApk(tmp_ / "c.pem", tmp_ / "k.pk8", tmp_ / "cache.apk", tmp_ / "signed.apk", ok, fail);
    EXPECT_EQ(wait(), "fail");
    EXPECT_FALSE(fs::exists(tmp_ / "signed.apk"));
}

}  // namespace
