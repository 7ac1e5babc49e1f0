// The home screen of the real program driven by scripts on a temporary
// storage root: backing a project up and deleting one through the long-press
// menu, the back key, and screenshots of the list, the menu and the empty hint.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/image.h"
#include "support/harness.h"
#include "support/scripted_run.h"
#include "support/tools.h"

namespace fs = std::filesystem;

namespace {

// Where things are on the 720 x 1280 screen.
constexpr const char* kRow0 = "360 142";       // the first row (the newest project)
// Each point is the middle of the text band probed further down: 584 lies halfway between 560 and
// 608, 664 between 640 and 688.
constexpr const char* kMenuBackup = "360 584";  // the menu's entries
constexpr const char* kMenuDelete = "360 664";
constexpr const char* kConfirm = "498 729";     // a one-line confirm dialog's confirm button

// Sets up a home folder for the real program and runs it there. Project and List must come before
// Run, since the program reads the list file and folders they write. Afterwards Shot and Zips look
// at what the run left behind.
class ProjectListScript : public ::testing::Test {
public:
    std::string Home() const { return tmp.path(); }
    // The closing slash matters: Project and Zips append bare names to this.
    std::string Root() const { return tmp.path() + "/sdcard/Quillora/"; }
    std::string ListFile() const { return tmp.path() + "/projectlist"; }

    // Writes a small project folder under the storage root and returns its path, ready for an
    // entry of List. The folder is not on the home screen until List names it.
    std::string Project(const std::string& name, bool icon = true) {
        std::string p = Root() + name;
        // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns
        // void.
        EXPECT_TRUE(eng::files::WriteFileAtomic(p + "/data/version.json", R"({"version":"1.3"})"));
        EXPECT_TRUE(eng::files::WriteFileAtomic(p + "/data/mapinfos.json", R"({"MapList":[]})"));
        if (icon) {
            auto png = eng::files::ReadFile(std::string(QUILLORA_SOURCE_ROOT) + "/assets/NewProject/icon/icon.png");
            EXPECT_TRUE(png);
            // A failed EXPECT does not stop the method, so the empty optional must still be kept
            // from being dereferenced.
            if (png) {
                EXPECT_TRUE(eng::files::WriteFileAtomic(p + "/icon/icon.png", *png));
            }
        }
        return p;
    }
    // Entries oldest first: {Name, Path}.
    void List(const std::vector<std::pair<std::string, std::string>>& entries) {
        // The JSON is put together without escaping, so names and paths must hold no quotes or
        // backslashes.
        std::string text = "{\"list\":[";
        for (size_t i = 0; i < entries.size(); ++i) {
            if (i) text += ",";
            // The timer grows with the position, which gives each entry its own value: 3700 for
            // the first, 7400 for the second.
            text += "{\"Name\":\"" + entries[i].first + "\",\"Path\":\"" + entries[i].second +
                    "\",\"Create\":\"1766750400\",\"Timer\":" + std::to_string(3700 * (i + 1)) + "}";
        }
        text += "]}";
        ASSERT_TRUE(eng::files::WriteFileAtomic(ListFile(), text));
    }
    // Replaces err with this run's messages, which the tests print when a check fails. Pictures a
    // script saves under "@/" are the ones Shot finds in tmp.
    int Run(std::string script) { return qtest::RunScripted(QUILLORA_BINARY, tmp, std::move(script), &err); }
    std::optional<eng::Image> Shot(const std::string& name) const { return eng::Image::Load(tmp / name); }
    std::vector<std::string> Zips() const {
        std::vector<std::string> out;
        for (const std::string& n : eng::files::ListDirectory(Root()))
            if (fs::path(n).extension() == ".zip") out.push_back(Root() + n);
        return out;
    }
    // Reads the command's output to its end before pclose, so the child cannot hang on a full
    // pipe. Only standard output is caught; callers add 2>&1 for the rest. When popen fails, rc
    // keeps the caller's value.
    static std::string Output(const std::string& cmd, int* rc = nullptr) {
        std::string out;
        if (FILE* p = popen(cmd.c_str(), "r")) {
            char buf[4096];
            size_t n;
            while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
            int st = pclose(p);
            if (rc) *rc = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        }
        return out;
    }

    qtest::TempDir tmp;
    std::string err;
};

// The tolerance applies to each channel and includes its ends: with 12, an expected 100 takes 88
// to 112.
bool Near(eng::Color c, int r, int g, int b, int tol = 12) {
    return std::abs(c.R8() - r) <= tol && std::abs(c.G8() - g) <= tol && std::abs(c.B8() - b) <= tol;
}
// Counts dark pixels, leaving out column x1 and row y1. White and the pale page are above the
// limits, so on them text is what gets counted.
int Inked(const eng::Image& img, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            eng::Color c = img.GetPixel(x, y);
            n += c.R8() < 150 && c.G8() < 150 && c.B8() < 170;
        }
    return n;
}

TEST_F(ProjectListScript, BackingUpThroughTheLongPressWritesAZipThatUnzipAccepts) {
    QTEST_REQUIRE_TOOL("unzip");
    // The folder and the list entry have different names on purpose: the zip's name is checked to
    // begin with the folder's, followed by an underscore.
    std::string p = Project("勇者");
    // A name with two dots, which must come through whole in the zip's listing.
    ASSERT_TRUE(eng::files::WriteFileAtomic(p + "/audio/SE/heavy.metal.ogg", "OggS"));
    List({{"勇者的冒险", p}});
    // Each line starts with the frame it acts on. The gaps leave time for the menu and dialog to
    // open, and the 198 frames between the confirm at 62 and the last picture at 260 are for the
    // backup itself.
    std::ostringstream s;
    s << "25 longpress " << kRow0 << "\n"
      << "48 screenshot @/menu.png\n"
      << "50 tap " << kMenuBackup << "\n"
      << "60 screenshot @/confirm.png\n"
      << "62 tap " << kConfirm << "\n"
      << "260 screenshot @/done.png\n"
      << "260 quit\n";
    ASSERT_EQ(Run(s.str()), 0) << err;
    std::vector<std::string> zips = Zips();
    ASSERT_EQ(zips.size(), 1u) << err;
    EXPECT_EQ(fs::path(zips[0]).filename().string().rfind("勇者_", 0), 0u) << zips[0];
    // Starts at -1 so that a command that could not be started does not read as success.
    int rc = -1;
    std::string test = Output("unzip -t '" + zips[0] + "' 2>&1", &rc);
    EXPECT_EQ(rc, 0) << test;
    std::string names = Output("unzip -Z1 '" + zips[0] + "' 2>&1");
    // A set, because the order of entries in the zip does not matter. The comparison is exact: one
    // entry too many fails just like a missing one.
    std::set<std::string> got;
    std::istringstream in(names);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) got.insert(line);
    EXPECT_EQ(got, (std::set<std::string>{"assets/config.txt", "assets/data/version.json", "assets/data/mapinfos.json",
                                          "assets/icon/icon.png", "assets/audio/SE/heavy.metal.ogg"}));
    // No 2>&1 here, so a message from unzip cannot mix with the file's text.
    std::string config = Output("unzip -p '" + zips[0] + "' assets/config.txt");
    EXPECT_EQ(config.rfind("{\"type\":4,\"version\":\"", 0), 0u) << config;
    EXPECT_EQ(config.find(' '), std::string::npos);
    // The work folder is gone and the project untouched.
    EXPECT_FALSE(fs::exists(tmp / "cachezip"));
    EXPECT_TRUE(fs::exists(p + "/data/version.json"));
    // The menu and the confirm were on screen; the end shows the success dialog.
    auto menu = Shot("menu.png"), confirm = Shot("confirm.png"), done = Shot("done.png");
    ASSERT_TRUE(menu && confirm && done);
    EXPECT_GT(Inked(*menu, 240, 560, 480, 608), 100);
    EXPECT_LT(confirm->GetPixel(360, 300).R8(), 100);           // the dialog's backdrop
    // A tolerance of 10 keeps the page colour out: its red, 0xF4, is 11 below 0xFF.
    EXPECT_TRUE(Near(confirm->GetPixel(150, 700), 0xFF, 0xFF, 0xFF, 10));  // its card
    EXPECT_TRUE(Near(done->GetPixel(150, 700), 0xFF, 0xFF, 0xFF, 10));
}

TEST_F(ProjectListScript, DeletingThroughTheLongPressRemovesFolderRowAndEntry) {
    std::string keep = Project("keep"), gone = Project("gone");
    // The list runs oldest first and the screen newest first, so "gone" is in the top row, where
    // the long press lands.
    List({{"keep", keep}, {"gone", gone}});
    std::ostringstream s;
    s << "20 screenshot @/before.png\n"
      << "25 longpress " << kRow0 << "\n"
      << "50 tap " << kMenuDelete << "\n"
      << "62 tap " << kConfirm << "\n"
      << "150 screenshot @/after.png\n"
      << "150 quit\n";
    ASSERT_EQ(Run(s.str()), 0) << err;
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_TRUE(fs::exists(keep + "/data/version.json"));
    // A missing list file reads as empty text. That would satisfy the first check below, but not
    // the second, which needs the kept project's path.
    std::string list = eng::files::ReadFile(ListFile()).value_or("");
    EXPECT_EQ(list.find(gone), std::string::npos) << list;
    EXPECT_NE(list.find("\"" + keep + "\""), std::string::npos) << list;
    auto before = Shot("before.png"), after = Shot("after.png");
    ASSERT_TRUE(before && after);
    // Two rows before, one after: the second row's place is the page again.
    EXPECT_TRUE(Near(before->GetPixel(700, 230), 0xFF, 0xFF, 0xFF));
    EXPECT_TRUE(Near(after->GetPixel(700, 230), 0xF4, 0xF5, 0xF7));
    EXPECT_TRUE(Near(after->GetPixel(700, 142), 0xFF, 0xFF, 0xFF));
}

TEST_F(ProjectListScript, AnEntryWhosePathIsTheSlashOrOutsideTheRootIsNeverDeleted) {
    // A second temporary folder gives a path that really exists but is not under the storage root.
    qtest::TempDir outside;
    ASSERT_TRUE(eng::files::WriteFileAtomic(outside / "x/data/version.json", "{}"));
    std::string p = Project("mine");
    // Rows: outside (newest), "/", then the real project.
    List({{"mine", p}, {"slash", "/"}, {"outside", outside / "x"}});
    // Compared byte for byte after the run, so even rewriting the list with the same entries in
    // another layout would fail.
    std::string before = eng::files::ReadFile(ListFile()).value_or("");
    std::ostringstream s;
    // The second long press, at 230, is meant for the "/" row. It relies on the first delete
    // leaving its row in place; otherwise the rows would move up and the press would hit the real
    // project.
    s << "25 longpress 360 142\n50 tap " << kMenuDelete << "\n62 tap " << kConfirm << "\n"
      << "100 longpress 360 230\n125 tap " << kMenuDelete << "\n137 tap " << kConfirm << "\n"
      << "180 screenshot @/after.png\n180 quit\n";
    ASSERT_EQ(Run(s.str()), 0) << err;
    EXPECT_TRUE(fs::exists(outside / "x/data/version.json"));
    EXPECT_TRUE(fs::exists(p + "/data/version.json"));
    EXPECT_EQ(eng::files::ReadFile(ListFile()).value_or(""), before);
    auto after = Shot("after.png");
    ASSERT_TRUE(after);
    // All three rows still there.
    EXPECT_TRUE(Near(after->GetPixel(700, 318), 0xFF, 0xFF, 0xFF));
}

TEST_F(ProjectListScript, ScreenshotsOfTheListTheMenuAndTheEmptyHint) {
    std::string a = Project("first"), b = Project("second");
    List({{"第一个项目", a}, {"第二个项目", b}});
    ASSERT_EQ(Run("20 screenshot @/list.png\n25 longpress 360 142\n48 screenshot @/menu.png\n48 quit\n"), 0) << err;
    auto list = Shot("list.png"), menu = Shot("menu.png");
    ASSERT_TRUE(list && menu);
    // Two white rows with an icon and their texts, then the page; no hint.
    for (int row = 0; row < 2; ++row) {
        // Rows are 88 high and start below the bar at 98, so their tops are 98 and 186 and their
        // middles 142 and 230, the heights used for long presses.
        int top = 98 + 88 * row;
        EXPECT_TRUE(Near(list->GetPixel(700, top + 4), 0xFF, 0xFF, 0xFF)) << row;
        // Counts the pixels that differ from white in the 64 x 64 icon box. More than 400 of its
        // 4096 must do so, about a tenth.
        int icon = 0;
        for (int y = top + 12; y < top + 76; ++y)
            for (int x = 24; x < 88; ++x) icon += !Near(list->GetPixel(x, y), 0xFF, 0xFF, 0xFF, 20);
        EXPECT_GT(icon, 400) << row;
        EXPECT_GT(Inked(*list, 104, top + 6, 432, top + 46), 100) << row;
    }
    EXPECT_TRUE(Near(list->GetPixel(360, 300), 0xF4, 0xF5, 0xF7));
    // The same area is probed on the fresh root below, where the hint must put more than 150 dark
    // pixels.
    EXPECT_EQ(Inked(*list, 24, 444, 696, 492), 0);
    EXPECT_LT(menu->GetPixel(360, 300).R8(), 180);
    EXPECT_GT(Inked(*menu, 240, 640, 480, 688), 100);

    // A fresh storage root: the empty hint.
    qtest::TempDir fresh;
    // Run is tied to tmp, which has projects by now, so this start is put together by hand with
    // its own home. No list file is written there, and a fixed 20 frames replace the script.
    std::string cmd = std::string("QUILLORA_HOME=") + fresh.path() + " " + QUILLORA_BINARY +
                      " --headless --frames 20 --quiet --screenshot " + fresh / "empty.png" + " >/dev/null 2>&1";
    // The raw wait status is enough here: it is 0 only for a normal exit with code 0.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    auto empty = eng::Image::Load(fresh / "empty.png");
    ASSERT_TRUE(empty);
    EXPECT_GT(Inked(*empty, 24, 444, 696, 492), 150);
    EXPECT_TRUE(Near(empty->GetPixel(700, 142), 0xF4, 0xF5, 0xF7));
}

TEST_F(ProjectListScript, TheBackKeyAsksAndConfirmingQuits) {
    // The run ends at the confirm, long before its last frame.
    ASSERT_EQ(Run("20 key back\n30 screenshot @/ask.png\n32 tap 498 729\n400 screenshot @/late.png\n"), 0) << err;
    auto ask = Shot("ask.png");
    ASSERT_TRUE(ask);
    EXPECT_LT(ask->GetPixel(360, 300).R8(), 100);
    // Shot is empty when there is no picture to load. The one due at frame 400 must be missing,
    // which shows that the program stopped before it.
    EXPECT_FALSE(Shot("late.png"));
}

}  // namespace
