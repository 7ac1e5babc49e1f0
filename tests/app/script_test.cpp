// Scripted runs of the real program: a script file against a temporary
// storage root, checked by exit code, messages and the screenshots it wrote.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/files.h"
#include "engine/image.h"
#include "support/harness.h"

namespace {

// The tests' files go through the program's own file helpers.
std::string ReadText(const std::string& path) { return eng::files::ReadFile(path).value_or(""); }
bool WriteText(const std::string& path, const std::string& text) {
    return static_cast<bool>(eng::files::WriteFileAtomic(path, text));
}

class ScriptRun : public ::testing::Test {
public:
    // Runs the program on a script (with "@" standing for the temporary
    // folder, in the script and the extra options) and gives its exit code; its error output lands in `err`.
    int Run(std::string script, std::string extra = "") {
        for (std::string* s : {&script, &extra})
            for (size_t at = s->find('@'); at != std::string::npos; at = s->find('@', at + tmp.path().size()))
                s->replace(at, 1, tmp.path());
        std::string file = tmp / "run.txt";
        EXPECT_TRUE(WriteText(file, script));
        std::string log = tmp / "err.txt";
        std::string cmd = std::string("QUILLORA_HOME=") + tmp.path() + " " + QUILLORA_BINARY +
                          " --headless --script " + file + " " + extra + " >/dev/null 2>" + log;
        int rc = std::system(cmd.c_str());
        err = ReadText(log);
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    bool Exists(const std::string& rel) const { return std::filesystem::exists(tmp / rel); }
    std::optional<eng::Image> Shot(const std::string& rel) const { return eng::Image::Load(tmp / rel); }

    qtest::TempDir tmp;
    std::string err;
};

struct BadCase {
    const char* script;
    int line;          // the line the message names
    const char* says;  // part of the message
};

// Every bad script is refused whole before the program starts: the
// screenshot of its first line is never written.
TEST_F(ScriptRun, ABadLineStopsWithCodeTwoNamingItsLine) {
    const BadCase cases[] = {
        {"1 screenshot @/a.png\n2 tapp 1 2\n", 2, "unknown command \"tapp\""},
        {"1 screenshot @/a.png\n\n# a comment\n2 tap 1\n", 4, "tap takes 2 arguments"},
        {"1 screenshot @/a.png\n2 tap 1 2 3\n", 2, "tap takes 2 arguments"},
        {"1 screenshot @/a.png\n2 release now\n", 2, "unknown mouse button \"now\""},
        {"1 screenshot @/a.png\n2 press 1 2\n3 release left right\n", 3, "release takes 0 arguments"},
        {"1 screenshot @/a.png\n2 tap x 2\n", 2, "\"x\" is not a number"},
        {"1 screenshot @/a.png\n2 tap 1,5 2\n", 2, "\"1,5\" is not a number"},
        {"1 screenshot @/a.png\n2 tap nan 2\n", 2, "is not a number"},
        {"1 screenshot @/a.png\nten tap 1 2\n", 2, "frame number"},
        {"1 screenshot @/a.png\n0 tap 1 2\n", 2, "out of range"},
        {"1 screenshot @/a.png\n-3 tap 1 2\n", 2, "out of range"},
        {"1 screenshot @/a.png\n5 tap 1 2\n4 tap 1 2\n", 3, "frames must not go back"},
        {"1 screenshot @/a.png\n7\n", 2, "a command follows"},
        {"1 screenshot @/a.png\n2 key escape\n", 2, "unknown key \"escape\""},
        {"1 screenshot @/a.png\n2 key ab\n", 2, "unknown key"},
        {"1 screenshot @/a.png\n2 drag 1 2 3 4 0\n", 2, "a drag lasts"},
        {"1 screenshot @/a.png\n2 drag 1 2 3 4 2.5\n", 2, "a drag lasts"},
        {"1 screenshot @/a.png\n2 wheel 1 2 0\n", 2, "wheel turn"},
        {"1 screenshot @/a.png\n2 wheel 1 2 1.5\n", 2, "wheel turn"},
        {"1 screenshot @/a.png\n2 text   \n", 2, "text needs"},
        {"1 screenshot @/a.png\n2 text \xff\xfe\n", 2, "not UTF-8"},
        {"1 screenshot @/a.png\n2 quit\n3 tap 1 2\n", 3, "after the quit of line 2"},
        {"1 screenshot @/a.png\n2 tap 1 2\n3 quit\n3 longpress 5 5\n", 4, "after the quit of line 3"},
        {"1 screenshot @/a.png\n2 longpress 1 2\n5 quit\n", 2, "goes on past the quit of line 3 (to frame 20)"},
        {"1 screenshot @/a.png\n2 release\n", 2, "releases the pointer while it is up"},
        {"1 screenshot @/a.png\n2 move 3 4\n", 2, "moves the pointer while it is up"},
        {"1 screenshot @/a.png\n2 press 3 4\n3 press 3 4\n", 3, "presses while the pointer is down since line 2"},
        // A tap while a drag still holds the pointer.
        {"1 screenshot @/a.png\n2 drag 0 0 100 100 5\n4 tap 9 9\n", 3, "since line 2"},
        {"1 screenshot @/a.png\n2 screenshot\n", 2, "screenshot takes 1 argument"},
        {"1 screenshot @/a.png\n2 tap 1 2 thumb\n", 2, "unknown mouse button \"thumb\""},
        {"1 screenshot @/a.png\n2 move 1 2 left\n", 2, "move takes 2 arguments"},
        {"1 screenshot @/a.png\n2 press 1 2 middle\n3 press 1 2\n4 press 1 2 middle\n", 4,
         "presses while the middle button is down since line 2"},
        {"1 screenshot @/a.png\n2 press 1 2 middle\n3 release right\n", 3, "releases the right button while it is up"},
        {"1 screenshot @/a.png\n2 drag 1 2 3 4 5 right\n3 release\n", 3, "releases the pointer while it is up"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        std::filesystem::remove(tmp / "a.png");
        EXPECT_EQ(Run(c.script), 2);
        EXPECT_NE(err.find("line " + std::to_string(c.line) + ": "), std::string::npos) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_FALSE(Exists("a.png")) << "the program ran";
    }
}

TEST_F(ScriptRun, AMissingOrEmptyScriptIsRefused) {
    std::string cmd = std::string(QUILLORA_BINARY) + " --headless --script " + tmp.path() + "/none.txt 2>" +
                      tmp.path() + "/err.txt";
    int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 2);
    EXPECT_NE(ReadText(tmp / "err.txt").find("cannot read"), std::string::npos);
    EXPECT_EQ(Run("# nothing but a comment\n\n"), 2);
    EXPECT_NE(err.find("no commands"), std::string::npos) << err;
}

bool IsDark(eng::Color c) { return c.R8() < 90 && c.G8() < 90 && c.B8() < 110; }
bool IsLight(eng::Color c) { return c.R8() > 200 && c.G8() > 200 && c.B8() > 200; }

// How many pixels of a rectangle differ between two frames.
int Changed(const eng::Image& a, const eng::Image& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            eng::Color p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            if (p.R8() != q.R8() || p.G8() != q.G8() || p.B8() != q.B8()) ++n;
        }
    return n;
}

// The editor's first screen, driven by a script: its back arrow (top left)
// shows its press where the script pressed it, and let go it covers the page
// with the question whether to quit.
TEST_F(ScriptRun, ATapAtDesignCoordinatesPressesAndClicksTheButtonThere) {
    const char* script =
        "# the back arrow of the project list, pressed, held, let go\n"
        "20 screenshot @/idle.png\n"
        "21 press 48 49\n"
        "23 screenshot @/pressed.png\n"
        "24 move 49 51\n"
        "25 release\n"
        "27 screenshot @/after.png\n"
        "# the rest of the commands play on the empty stage\n"
        "30 tap 360 40\n"
        "32 drag 360 300 360 200 5   # a comment after a command\n"
        "40 longpress 360 300\n"
        "60 wheel 360 300 -3\n"
        "61 key back\n"
        "62 key A\n"
        "63 text 你好 #1\n"
        "70 screenshot @/end.png\n"
        "70 quit\n";
    ASSERT_EQ(Run(script, "--screenshot @/last.png"), 0) << err;
    auto idle = Shot("idle.png"), pressed = Shot("pressed.png"), after = Shot("after.png");
    ASSERT_TRUE(idle && pressed && after);
    ASSERT_EQ(idle->width, 720);
    ASSERT_EQ(idle->height, 1280);
    EXPECT_TRUE(IsDark(idle->GetPixel(360, 40)));
    EXPECT_TRUE(IsLight(idle->GetPixel(360, 600)));
    // Only the arrow's button changes while it is held.
    EXPECT_GT(Changed(*idle, *pressed, 10, 10, 86, 88), 500);
    EXPECT_EQ(Changed(*idle, *pressed, 90, 0, 720, 1280), 0);
    EXPECT_EQ(Changed(*idle, *pressed, 0, 90, 90, 1280), 0);
    // The click covered the page: the light page is gone under the backdrop.
    EXPECT_FALSE(IsLight(after->GetPixel(360, 600)));
    EXPECT_FALSE(IsDark(idle->GetPixel(360, 600)));
    EXPECT_TRUE(IsDark(after->GetPixel(360, 600)));
    // The run ended at its quit: the last frame is the one of frame 70.
    auto end = Shot("end.png"), last = Shot("last.png");
    ASSERT_TRUE(end && last);
    EXPECT_EQ(Changed(*end, *last, 0, 0, 720, 1280), 0);
}

// A press that slides off the button is no click, nor are the middle and
// right buttons (they are no touch); a long press and the wheel over an
// empty page do nothing.
TEST_F(ScriptRun, ADragOffTheButtonOrAnotherMouseButtonIsNoClick) {
    const char* script =
        "20 screenshot @/idle.png\n"
        "21 drag 48 49 360 600 4\n"
        "30 longpress 360 600\n"
        "50 wheel 360 600 2\n"
        "53 tap 48 49 right\n"
        "55 press 48 49 middle\n"
        "56 tap 360 600        # the left button while the middle one is held\n"
        "58 drag 48 49 60 60 3 right\n"
        "62 release middle\n"
        "65 screenshot @/end.png\n";
    ASSERT_EQ(Run(script), 0) << err;
    auto idle = Shot("idle.png"), end = Shot("end.png");
    ASSERT_TRUE(idle && end);
    EXPECT_TRUE(IsLight(end->GetPixel(360, 600)));
    EXPECT_EQ(Changed(*idle, *end, 0, 0, 720, 1280), 0);
}

TEST_F(ScriptRun, AScreenshotThatCannotBeWrittenFailsTheRun) {
    // A file stands where the screenshot's folder would have to be.
    ASSERT_TRUE(WriteText(tmp / "blocker", "x"));
    EXPECT_EQ(Run("3 screenshot @/blocker/a.png\n5 screenshot @/b.png\n"), 1);
    EXPECT_NE(err.find("script line 1: cannot write"), std::string::npos) << err;
    EXPECT_TRUE(Exists("b.png"));  // the run went on to its end
}

TEST_F(ScriptRun, WithoutQuitTheRunEndsAfterItsLastFrameOrAtFrames) {
    // The release of the tap is the last frame the script touches.
    ASSERT_EQ(Run("9 screenshot @/a.png\n9 tap 60 590\n", "--screenshot @/last.png"), 0) << err;
    EXPECT_TRUE(Exists("a.png"));
    EXPECT_TRUE(Exists("last.png"));
    // --frames cuts the script short: its later lines never run.
    ASSERT_EQ(Run("2 screenshot @/b.png\n40 screenshot @/c.png\n", "--frames 10"), 0) << err;
    EXPECT_TRUE(Exists("b.png"));
    EXPECT_FALSE(Exists("c.png"));
}

}  // namespace
