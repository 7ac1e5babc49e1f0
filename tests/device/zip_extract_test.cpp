/*
 * Tests zip extraction on real archives, which helpers write with libzip and then damage or patch
 * where libzip would refuse to produce the wanted bytes. It covers three entry points: the
 * whole-archive job, which ends at the first refused entry; the chosen-folders job, which counts
 * refused entries and goes on; and the reading of one entry into memory. The fixture keeps a
 * folder named outside next to the destination, so anything that escapes shows up in a tree
 * listing. Whether the destination existed before a failed job decides if it is removed, so many
 * tests set that up on purpose.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "device/ZipExtract.h"
#include "engine/files.h"
#include "support/harness.h"

namespace fs = std::filesystem;
using device::ZipEntryKind;
using device::ZipFailure;

namespace {

struct Entry {
    std::string name;
    std::string bytes;
    bool symlink = false;  // marked as a Unix symbolic link; bytes is the target
    bool store = false;    // stored instead of deflated
};

// A real archive written by libzip (which accepts "../x", "/abs" and "a\b").
void MakeZip(const std::string& path, const std::vector<Entry>& entries) {
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on with
    // whatever archive is on disk.
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (const Entry& e : entries) {
        // The last argument 0 means libzip neither copies nor frees the bytes. They are read at
        // zip_close, so entries must stay alive until then.
        zip_source_t* src = zip_source_buffer(z, e.bytes.data(), e.bytes.size(), 0);
        ASSERT_NE(src, nullptr);
        // A trailing slash makes a folder entry; it is cut off here because zip_dir_add puts one
        // back. Calling back() needs a name that is not empty.
        zip_int64_t i = e.name.back() == '/' ? zip_dir_add(z, e.name.substr(0, e.name.size() - 1).c_str(), 0)
                                             : zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
        // zip_file_add takes over the source, but the folder branch did not use it, so it is freed
        // here.
        if (e.name.back() == '/') zip_source_free(src);
        ASSERT_GE(i, 0) << e.name << ": " << zip_strerror(z);
        if (e.store) zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_STORE, 0);
        if (e.symlink) {
            // For Unix entries the file mode sits in the upper 16 bits of the external attributes,
            // and S_IFLNK there is what marks a link. The entry's data is then the link's target.
            ASSERT_EQ(zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX,
                                                       static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16),
                      0);
        }
    }
    // libzip writes the archive only now, so reading or patching the file has to come after this
    // call.
    ASSERT_EQ(zip_close(z), 0);
}

// The fallback text keeps a file that is absent apart from one that is empty.
std::string ReadAll(const std::string& path) { return eng::files::ReadFile(path).value_or("<missing>"); }

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Replaces every occurrence of from by to (same length) in a file: libzip
// refuses to write duplicate names, so "dup2.txt" becomes "dup1.txt" in the
// local headers and in the central directory.
void PatchBytes(const std::string& path, const std::string& from, const std::string& to) {
    std::string s = ReadAll(path);
    size_t n = 0;
    // Equal lengths matter because the archive stores name lengths and offsets, which a shift of
    // the bytes would break.
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + 1), ++n) s.replace(p, to.size(), to);
    // Without a match the archive would stay as it was, and the test would pass or fail for the
    // wrong reason.
    ASSERT_GT(n, 0u);
    WriteAll(path, s);
}

// The same length and seed give the same bytes each time, so a test can call this again for the
// expected content instead of keeping a copy. Such bytes hardly compress, which keeps packed and
// unpacked sizes close.
std::string Random(size_t n, unsigned seed) {
    std::mt19937 g(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(g());
    return s;
}

// Every path below root (files, folders, links), relative and sorted.
std::vector<std::string> Tree(const std::string& root) {
    // A symbolic link gets an "@" at its end, so tests find links by searching for that character.
    // A root that does not exist gives an empty list.
    std::vector<std::string> out;
    std::error_code ec;
    if (!fs::exists(root, ec)) return out;
    // The iterator does not descend into linked folders by default, so what lies behind a link is
    // not listed under it.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        out.push_back(fs::relative(it->path(), root).string() + (it->is_symlink() ? "@" : ""));
    std::sort(out.begin(), out.end());
    return out;
}

class ZipExtractTest : public qtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Layout: <base>/in.zip, <base>/out (the destination), <base>/outside.
        base = tmp_ / "zipcase";
        fs::create_directories(base + "/outside");
        zipPath = base + "/in.zip";
        // Only the path is set. Each test decides whether the folder exists, because a failed job
        // treats a folder it made differently from one it found.
        dest = base + "/out";
    }
    // What exists outside the destination, besides the archive.
    std::vector<std::string> Outside() {
        // The prefix is "out/" with its slash, so "outside/evil.txt" is not taken for part of the
        // destination and does get reported.
        std::vector<std::string> out;
        for (const auto& p : Tree(base))
            if (p != "in.zip" && p != "out" && p.rfind("out/", 0) != 0 && p != "outside") out.push_back(p);
        return out;
    }
    std::string base, zipPath, dest;
};

}  // namespace

// ---- the name table -------------------------------------------------------------

struct NameCase {
    std::string raw;
    ZipEntryKind kind;
    std::string path;  // the normalised path for safe names
};

TEST(ZipEntryNames, ClassificationTable) {
    // Backslashes count as separators, so "a\b\" is the folder a/b. Dots matter only when they
    // fill a whole part: "x..y/a..b" passes, while "a/.." is refused although it would stay
    // inside. One trailing slash marks a folder, but "a//" has an empty part. The NUL names need
    // an explicit length, since a plain literal would end at the NUL; the second one also holds
    // ".." and is still reported as Nul.
    const std::vector<NameCase> cases = {
        {"a.txt", ZipEntryKind::File, "a.txt"},
        {"data/map1.json", ZipEntryKind::File, "data/map1.json"},
        {"a\\b\\c.txt", ZipEntryKind::File, "a/b/c.txt"},
        {"...", ZipEntryKind::File, "..."},
        {"x..y/a..b", ZipEntryKind::File, "x..y/a..b"},
        {"\xe4\xb8\xad/\xe5\x90\x8d.txt", ZipEntryKind::File, "\xe4\xb8\xad/\xe5\x90\x8d.txt"},
        {"dir/", ZipEntryKind::Folder, "dir"},
        {"META-INF/", ZipEntryKind::Folder, "META-INF"},
        {"a\\b\\", ZipEntryKind::Folder, "a/b"},
        {"", ZipEntryKind::Empty, ""},
        {"/", ZipEntryKind::Absolute, ""},
        {"/abs.txt", ZipEntryKind::Absolute, ""},
        {"\\abs.txt", ZipEntryKind::Absolute, ""},
        {"/etc/", ZipEntryKind::Absolute, ""},
        {"C:/Windows/x", ZipEntryKind::DriveLetter, ""},
        {"c:x.txt", ZipEntryKind::DriveLetter, ""},
        {"D:\\x", ZipEntryKind::DriveLetter, ""},
        {"..", ZipEntryKind::DotDot, ""},
        {"../x", ZipEntryKind::DotDot, ""},
        {"a/../../x", ZipEntryKind::DotDot, ""},
        {"a\\..\\..\\x", ZipEntryKind::DotDot, ""},
        {"a/..", ZipEntryKind::DotDot, ""},
        {"../", ZipEntryKind::DotDot, ""},
        {"./x", ZipEntryKind::Dot, ""},
        {"a/./b", ZipEntryKind::Dot, ""},
        {"a//b", ZipEntryKind::EmptyPart, ""},
        {"a\\\\b", ZipEntryKind::EmptyPart, ""},
        {"a//", ZipEntryKind::EmptyPart, ""},
        {std::string("a\0b", 3), ZipEntryKind::Nul, ""},
        {std::string("x.png\0../../e", 13), ZipEntryKind::Nul, ""},
    };
    for (const NameCase& c : cases) {
        device::ZipEntryName n = device::ClassifyZipEntry(c.raw);
        EXPECT_EQ(n.kind, c.kind) << device::EscapeForLog(c.raw) << " gave " << device::ZipEntryKindName(n.kind);
        // For refused kinds the path column is not compared.
        if (n.safe()) {
            EXPECT_EQ(n.path, c.path) << device::EscapeForLog(c.raw);
            // Whatever is safe can be joined under a folder by the one checked join.
            EXPECT_TRUE(eng::files::SafeJoin("/dest", n.path).has_value()) << n.path;
        }
    }
}

TEST(ZipEntryNames, LogEscapingHidesControlBytes) {
    // The length 8 takes in the final NUL, which must appear as \x00. Line break and escape byte
    // become hex too, while the UTF-8 name below stays readable.
    EXPECT_EQ(device::EscapeForLog(std::string("a\nb\x1b[2J\0", 8)), "a\\x0ab\\x1b[2J\\x00");
    EXPECT_EQ(device::EscapeForLog("\xe4\xb8\xad.txt"), "\xe4\xb8\xad.txt");
}

TEST(ZipEntryNames, ChosenFolderCutTable) {
    const std::vector<std::string> folders = {"assets/data", "assets/audio", "assets/icon", "assets/image",
                                              "assets/splash"};
    struct Row {
        std::string folderPart;
        int cut;
    };
    // The cut is the index at which the kept path begins: 7 is the length of "assets/", so
    // "assets/data" keeps "data", and "x/assets/data" gives 9. The match is on plain text, not on
    // whole parts, which is why "assets/images" is found through "assets/image". A result of -1
    // means no chosen folder matches.
    const std::vector<Row> rows = {
        {"assets/data", 7},       {"assets/audio/BGM", 7}, {"assets/icon", 7}, {"assets/images", 7},
        {"assets\\data", 7},      {"assets", -1},          {"assets/bin/Data", -1},
        {"", -1},                 {"x/assets/data", 9},
    };
    for (const Row& r : rows) EXPECT_EQ(device::ZipFolderCut(folders, r.folderPart), r.cut) << r.folderPart;
}

// ---- whole archive -------------------------------------------------------------------

TEST_F(ZipExtractTest, WholeArchiveWritesFilesAndSkipsFolderEntries) {
    MakeZip(zipPath, {{"META-INF/", ""},
                      {"assets/", ""},
                      {"assets/config.txt", "{\"type\":1}"},
                      {"assets\\data\\system.json", "{}"},
                      {"res/big.bin", Random(300000, 1), false, true}});
    fs::create_directories(dest);
    // Shares the start of its name with the archive's folder, yet must be left alone.
    WriteAll(dest + "/assets.old", "kept");
    auto r = device::ExtractZip(zipPath, dest);
    ASSERT_TRUE(r.ok) << r.error;
    // Config, system.json and big.bin are the three files; the two names ending in a slash are
    // counted as skipped and not made by themselves.
    EXPECT_EQ(r.filesWritten, 3u);
    EXPECT_EQ(r.foldersSkipped, 2u);
    EXPECT_EQ(ReadAll(dest + "/assets/config.txt"), "{\"type\":1}");
    EXPECT_EQ(ReadAll(dest + "/assets/data/system.json"), "{}");
    EXPECT_EQ(ReadAll(dest + "/res/big.bin"), Random(300000, 1));
    EXPECT_EQ(ReadAll(dest + "/assets.old"), "kept");
}

TEST_F(ZipExtractTest, ExistingFilesAreOverwritten) {
    MakeZip(zipPath, {{"a.txt", "new"}});
    fs::create_directories(dest);
    // The old text is longer than the new, so a file overwritten without being cut first would
    // keep a visible tail.
    WriteAll(dest + "/a.txt", "old and longer");
    ASSERT_TRUE(device::ExtractZip(zipPath, dest).ok);
    EXPECT_EQ(ReadAll(dest + "/a.txt"), "new");
}

// Each evil name, placed after a good entry, ends the whole-archive job and
// writes nothing outside the destination.
TEST_F(ZipExtractTest, ZipSlipInEveryFormWritesNothingOutside) {
    // Among the names are forward and backward slashes, an absolute path to the real outside
    // folder, a drive letter, and ".." behind a "." or an empty part.
    const std::vector<std::string> evil = {
        "../outside/evil.txt",       "..\\outside\\evil.txt",  "a/../../outside/evil.txt",
        "a\\..\\..\\outside\\evil.txt", base + "/outside/evil.txt", "C:/outside/evil.txt",
        "./../outside/evil.txt",     "a//../../outside/evil.txt",
    };
    for (const std::string& name : evil) {
        SCOPED_TRACE(name);
        // Each round starts without a destination, so the check at its end covers both creation
        // and removal by the job.
        fs::remove_all(dest);
        MakeZip(zipPath, {{"good.txt", "g"}, {name, "evil"}, {"after.txt", "a"}});
        auto r = device::ExtractZip(zipPath, dest);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.failure, ZipFailure::UnsafeName);
        EXPECT_NE(r.error.find("unsafe entry name"), std::string::npos) << r.error;
        // The text after << is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(Outside().empty()) << Outside().front();
        EXPECT_TRUE(Tree(base + "/outside").empty());
        // The destination did not exist before: the failed job removes it.
        EXPECT_FALSE(fs::exists(dest));
    }
}

TEST_F(ZipExtractTest, SymlinkEntryIsNeverCreated) {
    // "plain" only holds bytes that look like a path; "link2" is marked as a link.
    MakeZip(zipPath, {{"plain", base + "/outside"}, {"link2", "../outside", true}, {"link2/x.txt", "through"}});
    // If link2 were created, the third entry would be written through it into the outside folder;
    // the job ends at the link entry instead.
    auto r = device::ExtractZip(zipPath, dest);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, ZipFailure::Symlink);
    EXPECT_TRUE(Tree(base + "/outside").empty());
    for (const auto& p : Tree(base)) EXPECT_EQ(p.find('@'), std::string::npos) << p;
}

TEST_F(ZipExtractTest, SymlinkAlreadyInTheDestinationIsNotFollowed) {
    fs::create_directories(dest);
    fs::create_directory_symlink(base + "/outside", dest + "/data");
    // The target does not exist, so following this link would create target.txt in the outside
    // folder, where the check below would see it.
    fs::create_symlink(base + "/outside/target.txt", dest + "/file.txt");
    // The first name meets a link as its parent folder, the second as the file itself.
    for (std::string name : {"data/x.txt", "file.txt"}) {
        SCOPED_TRACE(name);
        MakeZip(zipPath, {{name, "through the link"}});
        auto r = device::ExtractZip(zipPath, dest);
        EXPECT_FALSE(r.ok);
        // Symlink is the failure for link entries in the archive; a link found on disk is reported
        // as Io.
        EXPECT_EQ(r.failure, ZipFailure::Io);
        EXPECT_TRUE(Tree(base + "/outside").empty());
        // The folder existed before the call, so it stays.
        EXPECT_TRUE(fs::exists(fs::symlink_status(dest + "/data")));
    }
}

TEST_F(ZipExtractTest, DuplicateNamesStayInsideAndTheLaterWins) {
    MakeZip(zipPath, {{"dir/dup1.txt", "first"}, {"dir/dup2.txt", "second"}});
    // The patch gives both entries the same stored name, so they aim at one file.
    PatchBytes(zipPath, "dup2.txt", "dup1.txt");
    auto r = device::ExtractZip(zipPath, dest);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(Tree(dest), (std::vector<std::string>{"dir", "dir/dup1.txt"}));
    EXPECT_EQ(ReadAll(dest + "/dir/dup1.txt"), "second");
    // Reading one entry takes the first in stored order.
    auto one = device::ReadZipEntry(zipPath, "dir/dup1.txt");
    // This differs from extraction on purpose: the search ends at the first match, while
    // extraction writes both and leaves the second.
    ASSERT_TRUE(one.ok && one.found) << one.error;
    EXPECT_EQ(one.bytes, "first");
}

// ---- caps (zip bombs) -------------------------------------------------------------------

TEST_F(ZipExtractTest, CapsStopTheJob) {
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        device::ZipLimits limits;
        ZipFailure failure;
        uint64_t maxWritten;  // files fully written before the stop, at most
    };
    device::ZipLimits count;
    count.maxEntries = 3;
    device::ZipLimits total;
    total.maxTotalBytes = 100000;
    device::ZipLimits ratio;
    ratio.maxRatio = 100;
    ratio.ratioGrace = 1 << 20;
    // Five entries exceed the limit of 3 before anything is written, hence 0. In the second case
    // 60000 bytes fit into 100000 but 120000 do not, so one file may be complete. In the third,
    // deflate packs 8 MiB of zeros at roughly 1000 to 1, far beyond the ratio of 100, after one
    // small file.
    const std::vector<Case> cases = {
        {"entry count",
         {{"1", "a"}, {"2", "b"}, {"3", "c"}, {"4", "d"}, {"5", "e"}},
         count,
         ZipFailure::TooManyEntries,
         0},
        {"total size",
         {{"a.bin", Random(60000, 2), false, true}, {"b.bin", Random(60000, 3), false, true}, {"c.bin", "x"}},
         total,
         ZipFailure::TooLarge,
         1},
        {"ratio", {{"small.txt", "s"}, {"bomb.bin", std::string(8u << 20, '\0')}}, ratio, ZipFailure::Ratio, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dest);
        MakeZip(zipPath, c.entries);
        auto r = device::ExtractZip(zipPath, dest, c.limits);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.failure, c.failure) << r.error;
        EXPECT_LE(r.filesWritten, c.maxWritten);
        EXPECT_FALSE(fs::exists(dest));
        // The chosen-folders job stops at the same caps.
        std::vector<Entry> under;
        // e is a copy, so the prefix added here leaves the case's own entries unchanged.
        for (Entry e : c.entries) {
            e.name = "assets/data/" + e.name;
            under.push_back(e);
        }
        MakeZip(zipPath, under);
        auto rf = device::ExtractZipFolders(zipPath, dest, {"assets/data"}, c.limits);
        // Caps end this job as well, unlike a refused name, which it merely counts.
        EXPECT_FALSE(rf.ok);
        EXPECT_EQ(rf.failure, c.failure) << rf.error;
        EXPECT_FALSE(fs::exists(dest));
    }
}

TEST_F(ZipExtractTest, CapInAnExistingFolderRemovesOnlyThePartialFile) {
    fs::create_directories(dest);
    WriteAll(dest + "/mine.txt", "mine");
    device::ZipLimits ratio;
    ratio.maxRatio = 100;
    MakeZip(zipPath, {{"bomb.bin", std::string(8u << 20, '\0')}});
    auto r = device::ExtractZip(zipPath, dest, ratio);
    EXPECT_EQ(r.failure, ZipFailure::Ratio);
    // The folder was there before the job, so it stays with its old file, and only the unfinished
    // bomb.bin is gone.
    EXPECT_EQ(Tree(dest), (std::vector<std::string>{"mine.txt"}));
}

// ---- damaged archives ----------------------------------------------------------------------

TEST_F(ZipExtractTest, TruncatedOrMissingArchiveCreatesNothing) {
    MakeZip(zipPath, {{"a.txt", Random(5000, 4)}, {"b.txt", "b"}});
    std::string whole = ReadAll(zipPath);
    // The central directory sits at the end of a zip, so half a file has lost it and cannot be
    // opened at all.
    WriteAll(zipPath, whole.substr(0, whole.size() / 2));
    // The three paths are the cut archive, a file that does not exist and a folder.
    for (const std::string& path : {zipPath, base + "/missing.zip", base + "/outside"}) {
        SCOPED_TRACE(path);
        auto r = device::ExtractZip(path, dest);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.failure, ZipFailure::Open);
        EXPECT_FALSE(r.error.empty());
        EXPECT_FALSE(fs::exists(dest));
        auto rf = device::ExtractZipFolders(path, dest, {"a"});
        EXPECT_EQ(rf.failure, ZipFailure::Open);
        EXPECT_FALSE(fs::exists(dest));
        auto one = device::ReadZipEntry(path, "b.txt");
        EXPECT_FALSE(one.ok);
        EXPECT_FALSE(one.error.empty());
    }
}

TEST_F(ZipExtractTest, DamagedDeflateDataIsAnError) {
    std::string payload = Random(4000, 5);
    // Text compresses, so the entry is really deflated; the random tail marks its place.
    std::string text(20000, 'q');
    MakeZip(zipPath, {{"assets/data/ok.txt", "fine"}, {"assets/data/bad.txt", text + payload}});
    std::string s = ReadAll(zipPath);
    // Damage the middle of the second entry's compressed data.
    size_t at = s.find("assets/data/bad.txt") + 19 + 40;
    for (size_t i = 0; i < 64; ++i) s[at + i] = static_cast<char>(s[at + i] ^ 0x5a);
    WriteAll(zipPath, s);

    auto r = device::ExtractZip(zipPath, dest);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, ZipFailure::Corrupt) << r.error;
    // ok.txt came first in the archive, but the failed job removes the folder it created along
    // with it.
    EXPECT_FALSE(fs::exists(dest));

    auto one = device::ReadZipEntry(zipPath, "assets/data/bad.txt");
    EXPECT_FALSE(one.ok);
    // A failed read hands out no partial content.
    EXPECT_TRUE(one.bytes.empty());

    // The chosen-folders job counts the damaged entry and keeps what it wrote.
    auto rf = device::ExtractZipFolders(zipPath, dest, {"assets/data"});
    // One damaged entry does not fail this job, so callers have to look at failedEntries as well
    // as ok.
    EXPECT_TRUE(rf.ok) << rf.error;
    EXPECT_EQ(rf.failedEntries.size(), 1u);
    EXPECT_EQ(ReadAll(dest + "/data/ok.txt"), "fine");
    // The part unpacked before the damage was noticed must not be left under the final name.
    EXPECT_FALSE(fs::exists(dest + "/data/bad.txt"));
}

// ---- chosen folders ------------------------------------------------------------------------

TEST_F(ZipExtractTest, ChosenFoldersFollowTheImportTable) {
    MakeZip(zipPath, {{"assets/", ""},
                      {"assets/data/", ""},
                      {"assets/data/system.json", "sys"},
                      {"assets/audio/BGM/town.ogg", "ogg"},
                      {"assets/icon/icon.png", "png"},
                      {"assets/config.txt", "{\"type\":3}"},
                      {"assets/bin/Data/level0", "bin"},
                      {"AndroidManifest.xml", "<manifest/>"},
                      {"assets/images/a.png", "a"},
                      {"assets\\splash\\splash.png", "sp"}});
    auto r = device::ExtractZipFolders(zipPath, dest,
                                       {"assets/data", "assets/audio", "assets/icon", "assets/image", "assets/splash"});
    ASSERT_TRUE(r.ok) << r.error;
    // Entries outside the chosen folders, such as config.txt and the manifest, are passed over and
    // do not count as failures.
    EXPECT_TRUE(r.failedEntries.empty());
    // The leading "assets/" is cut from each path, and "images" comes along through the chosen
    // name "assets/image".
    EXPECT_EQ(Tree(dest), (std::vector<std::string>{"audio", "audio/BGM", "audio/BGM/town.ogg", "data",
                                                    "data/system.json", "icon", "icon/icon.png", "images",
                                                    "images/a.png", "splash", "splash/splash.png"}));
    EXPECT_EQ(ReadAll(dest + "/audio/BGM/town.ogg"), "ogg");
}

TEST_F(ZipExtractTest, ChosenFoldersCountRefusedEntriesAndGoOn) {
    fs::create_directories(dest + "/data/blocked.json");  // a folder where a file should go: EISDIR
    MakeZip(zipPath, {{"assets/data/a.json", "a"},
                      {"assets/data/../../../outside/evil.txt", "evil"},
                      {"assets/data/../../outside/evil2.txt", "evil"},
                      {"assets/data/link", "../../outside", true},
                      {"assets/data/blocked.json", "b"},
                      {"assets/data/z.json", "z"},
                      {"/abs/assets/data/x", "x"}});
    auto r = device::ExtractZipFolders(zipPath, dest, {"assets/data"});
    ASSERT_TRUE(r.ok) << r.error;
    // The five are the two ".." names, the link, the blocked file and the absolute path, which
    // counts even though it does not begin with a chosen folder.
    EXPECT_EQ(r.failedEntries.size(), 5u);
    EXPECT_EQ(ReadAll(dest + "/data/a.json"), "a");
    // z.json comes after four of the refused entries, so its content proves that the job went on.
    EXPECT_EQ(ReadAll(dest + "/data/z.json"), "z");
    EXPECT_TRUE(Outside().empty());
    EXPECT_TRUE(Tree(base + "/outside").empty());
    for (const auto& p : Tree(dest)) EXPECT_EQ(p.find('@'), std::string::npos) << p;
}

// ---- one entry -------------------------------------------------------------------------------

TEST_F(ZipExtractTest, ReadOneEntry) {
    MakeZip(zipPath, {{"assets\\config.txt", "{\"type\":3}"}, {"big.txt", std::string(70000, 'b')}});
    // The entry is stored with a backslash and still found by the forward-slash name.
    auto r = device::ReadZipEntry(zipPath, "assets/config.txt");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.bytes, "{\"type\":3}");

    auto none = device::ReadZipEntry(zipPath, "assets/Config.txt");
    // An absent name is not an error: ok stays true and found tells the difference. The lookup is
    // case-sensitive, as "Config" shows.
    EXPECT_TRUE(none.ok);
    EXPECT_FALSE(none.found);
    EXPECT_TRUE(none.bytes.empty());

    // The default limit is 65536 bytes, so 70000 fail with an error instead of giving back a
    // shortened text.
    auto big = device::ReadZipEntry(zipPath, "big.txt");
    EXPECT_FALSE(big.ok);
    EXPECT_TRUE(big.bytes.empty());
    EXPECT_NE(big.error.find("larger than 65536"), std::string::npos) << big.error;
    // The limit is inclusive: exactly 70000 bytes pass a limit of 70000.
    EXPECT_TRUE(device::ReadZipEntry(zipPath, "big.txt", 70000).ok);
}

// The calls share no state, so worker threads may run several at once.
TEST_F(ZipExtractTest, ConcurrentExtractionsStayApart) {
    std::vector<Entry> entries;
    for (int i = 0; i < 20; ++i) entries.push_back({"assets/data/f" + std::to_string(i) + ".bin", Random(3000, i)});
    MakeZip(zipPath, entries);
    // The vector gets its full size before the threads start, so each one writes its own element
    // without a lock and nothing is moved meanwhile.
    std::vector<device::ZipExtractResult> results(6);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < results.size(); ++t)
        threads.emplace_back([&, t] {
            std::string to = dest + std::to_string(t);
            // Odd numbers unpack the whole archive and even ones the chosen folder, so both jobs
            // read the same zip file side by side.
            results[t] = t % 2 ? device::ExtractZip(zipPath, to) : device::ExtractZipFolders(zipPath, to, {"assets/data"});
        });
    for (auto& th : threads) th.join();
    for (size_t t = 0; t < results.size(); ++t) {
        ASSERT_TRUE(results[t].ok) << results[t].error;
        EXPECT_EQ(results[t].filesWritten, 20u);
        // The whole archive keeps "assets/data", while the chosen-folders job cuts "assets/",
        // hence the two paths for f7.bin.
        std::string file = dest + std::to_string(t) + (t % 2 ? "/assets/data/f7.bin" : "/data/f7.bin");
        EXPECT_EQ(ReadAll(file), Random(3000, 7));
    }
}
