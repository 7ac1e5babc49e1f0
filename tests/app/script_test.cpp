// Scripted runs of the real program: a script file against a temporary
// storage root, checked by exit code, messages and the screenshots it wrote.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/image.h"
#include "support/harness.h"

namespace {

std::string ReadText(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {};
    std::string s;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
    return s;
}

bool WriteText(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

class ScriptRun : public ::testing::Test {
public:
    // Runs the program on a script (with "@" standing for the temporary
    // folder) and gives its exit code; its error output lands in `err`.
    int Run(std::string script, const std::string& extra = "") {
        for (size_t at = script.find('@'); at != std::string::npos; at = script.find('@', at + tmp.path().size()))
            script.replace(at, 1, tmp.path());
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
        {"1 screenshot @/a.png\n2 release now\n", 2, "release takes 0 arguments"},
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
        {"1 screenshot @/a.png\n2 longpress 1 2\n5 quit\n", 2, "still going on at the quit of line 3"},
        {"1 screenshot @/a.png\n2 release\n", 2, "releases the pointer while it is up"},
        {"1 screenshot @/a.png\n2 move 3 4\n", 2, "moves the pointer while it is up"},
        {"1 screenshot @/a.png\n2 press 3 4\n3 press 3 4\n", 3, "presses while the pointer is down since line 2"},
        // A tap while a drag still holds the pointer.
        {"1 screenshot @/a.png\n2 drag 0 0 100 100 5\n4 tap 9 9\n", 4, "since line 2"},
        {"1 screenshot @/a.png\n2 screenshot\n", 2, "screenshot takes 1 argument"},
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

}  // namespace
