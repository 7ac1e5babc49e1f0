/*
 * Runs real child processes to check that arguments arrive byte for byte, with no shell splitting,
 * expanding or running them. A stub script writes its arguments to a file, and the tests read that
 * file back after the program has ended. The installer and browser functions are pointed at the
 * same stub, so their checks cover both what is passed on and what is refused before a program
 * starts. The fixture makes its own folder the working directory, where a stray file would show
 * that an argument was run as a command.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "device/AppOption.h"
#include "device/Spawn.h"
#include "engine/files.h"
#include "engine/log.h"
#include "support/harness.h"

namespace fs = std::filesystem;

namespace {

// A stub program: writes each argument it got, NUL-ended, to out.
std::string MakeArgStub(const std::string& dir, const std::string& out) {
    // The quoted "$@" in the script keeps each argument whole, and the NUL after each one keeps
    // empty arguments and line breaks apart. The out path sits in single quotes, so it must not
    // contain one itself.
    std::string path = dir + "/stub-args";
    std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" << out << "'\n";
    ::chmod(path.c_str(), 0755);
    return path;
}

// Splits at each NUL, so "a\0\0" gives "a" and an empty argument. A missing file reads as no
// arguments, and bytes after the last NUL are dropped.
std::vector<std::string> ReadArgs(const std::string& out) {
    std::vector<std::string> args;
    std::string s = eng::files::ReadFile(out).value_or("");
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == '\0') {
            args.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    return args;
}

// The arguments a shell string would have split, expanded or run.
const std::vector<std::string> kHostile = {
    "a file with spaces.apk", "it's \"quoted\"", ";rm -rf ~", "$(touch pwned)", "`touch pwned2`", "*", "-n", "",
    "中文 路径"};

class SpawnTest : public qtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir = tmp_ / "spawn";
        fs::create_directories(dir);
        out = dir + "/args.bin";
        stub = MakeArgStub(dir, out);
        cwd = fs::current_path();
        fs::current_path(dir);  // where a shell would have made "pwned"
    }
    void TearDown() override {
        // Leaves the test's folder before the engine is torn down, so the process does not stay in
        // it.
        fs::current_path(cwd);
        EngineTest::TearDown();
    }
    std::string dir, out, stub;
    fs::path cwd;
};

}  // namespace

TEST_F(SpawnTest, EveryArgumentReachesTheProgramLiterally) {
    std::vector<std::string> argv = {stub};
    argv.insert(argv.end(), kHostile.begin(), kHostile.end());
    device::SpawnResult r = device::RunProgram(argv);
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_EQ(r.exitCode, 0);
    // "$@" leaves out the program name, so the file must equal kHostile alone, including its empty
    // string.
    EXPECT_EQ(ReadArgs(out), kHostile);
    EXPECT_FALSE(fs::exists(dir + "/pwned"));
    EXPECT_FALSE(fs::exists(dir + "/pwned2"));
}

TEST_F(SpawnTest, ExitCodeOutputAndStartFailure) {
    std::string script = dir + "/answer";
    std::ofstream(script) << "#!/bin/sh\nprintf 'line one\\nline two\\n'\nexit 3\n";
    ::chmod(script.c_str(), 0755);
    device::SpawnResult r = device::RunProgram({script}, true);
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.out, "line one\nline two\n");

    // The limit of 4 cuts the captured text to "line", yet the script still ends by itself with
    // its own code 3.
    device::SpawnResult cut = device::RunProgram({script}, true, {}, 4);
    EXPECT_EQ(cut.out, "line");
    EXPECT_EQ(cut.exitCode, 3);

    device::SpawnResult missing = device::RunProgram({dir + "/no-such-program"}, true);
    EXPECT_FALSE(missing.started);
    EXPECT_NE(missing.error.find("no-such-program"), std::string::npos) << missing.error;

    EXPECT_FALSE(device::RunProgram({}).started);
    // The explicit length keeps all four bytes. Passed on as a C string, the name would end at the
    // NUL and run "sh" instead.
    EXPECT_FALSE(device::RunProgram({std::string("sh\0x", 4)}).started);  // a NUL cannot be passed on
}

TEST_F(SpawnTest, FindProgramLooksOnThePath) {
    std::string found;
    EXPECT_TRUE(device::FindProgram("sh", &found));
    // Only the last letter is checked, because the folder that holds sh differs between systems.
    EXPECT_EQ(found.back(), 'h');
    EXPECT_TRUE(device::FindProgram(stub));
    EXPECT_FALSE(device::FindProgram("quillora-no-such-program-x"));
    EXPECT_FALSE(device::FindProgram(out));  // not executable
    EXPECT_FALSE(device::FindProgram(""));
}

// ---- installer and browser ---------------------------------------------------------

TEST_F(SpawnTest, InstallerGetsThePathAsOneArgument) {
    AppOption::SetInstallerCommand({stub, "--install"});
    std::string pkg = dir + "/my game; rm -rf ~ 'v2'.deb";
    std::ofstream(pkg) << "package";
    ASSERT_TRUE(AppOption::InstallAPK(pkg));
    // InstallAPK returns while the program may still be running, so the argument file is complete
    // only after this wait.
    EXPECT_EQ(device::WaitProgram(AppOption::lastPid()), 0);
    // The fixed options come first and the package path last, still one argument despite its
    // spaces, quotes and semicolon.
    EXPECT_EQ(ReadArgs(out), (std::vector<std::string>{"--install", pkg}));
}

TEST_F(SpawnTest, InstallerGetsACachedDownloadUnderItsOwnExtension) {
    // A download is cached as caches/<ext>/<md5>.data; the handler needs ".apk".
    AppOption::SetInstallerCommand({stub});
    std::string cached = private_ + "/caches/apk/0123abcd.data";
    fs::create_directories(private_ + "/caches/apk");
    std::ofstream(cached) << "the package bytes";
    ASSERT_TRUE(AppOption::InstallAPK(cached));
    EXPECT_EQ(device::WaitProgram(AppOption::lastPid()), 0);
    std::vector<std::string> args = ReadArgs(out);
    ASSERT_EQ(args.size(), 1u);
    // The new extension matches the name of the cache folder: caches/apk/0123abcd.data is handed
    // over as 0123abcd.apk.
    EXPECT_EQ(fs::path(args[0]).filename().string(), "0123abcd.apk");
    EXPECT_EQ(eng::files::ReadFile(args[0]).value_or(""), "the package bytes");
    EXPECT_EQ(eng::files::ReadFile(cached).value_or(""), "the package bytes");  // the cache stays
}

TEST_F(SpawnTest, InstallerFailuresReachTheCaller) {
    eng::LogCapture cap;
    AppOption::SetInstallerCommand({dir + "/no-installer"});
    std::string pkg = dir + "/a.deb";
    std::ofstream(pkg) << "x";
    EXPECT_FALSE(AppOption::InstallAPK(pkg));
    EXPECT_TRUE(cap.Contains("no-installer"));
    // With an installer that works, the refusals below can only come from the package path.
    AppOption::SetInstallerCommand({stub});
    EXPECT_FALSE(AppOption::InstallAPK(dir + "/missing.deb"));
    EXPECT_FALSE(AppOption::InstallAPK(dir));  // a folder is no package
    EXPECT_FALSE(AppOption::InstallAPK(""));
    // The stub creates this file whenever it runs, so its absence proves that no refused call
    // started it.
    EXPECT_FALSE(fs::exists(out));
}

struct UrlCase {
    std::string url;
    bool opened;
};

class OpenUrlTest : public SpawnTest, public ::testing::WithParamInterface<UrlCase> {};

TEST_P(OpenUrlTest, OnlyWebLinksReachTheBrowser) {
    const UrlCase& c = GetParam();
    AppOption::SetBrowserCommand({stub});
    EXPECT_EQ(AppOption::OpenURL(c.url), c.opened);
    if (c.opened) {
        EXPECT_EQ(device::WaitProgram(AppOption::lastPid()), 0);
        EXPECT_EQ(ReadArgs(out), std::vector<std::string>{c.url});
    } else {
        // A refused link leaves no process to wait for; the short pause gives a wrongly started
        // stub time to write its file.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(fs::exists(out));
    }
}

// The scheme is matched without regard to case, and shell characters in an accepted link are
// passed on unchanged. Refused are other schemes, text that looks like an option, a link with
// nothing after the scheme, a line break and an empty string.
INSTANTIATE_TEST_SUITE_P(Cases, OpenUrlTest,
                         ::testing::Values(UrlCase{"https://example.org/help", true},
                                           UrlCase{"http://127.0.0.1:8080/a?b=c&d=e", true},
                                           UrlCase{"HTTPS://example.org/", true},
                                           UrlCase{"https://example.org/;rm -rf ~ $(id) 'x'", true},
                                           UrlCase{"file:///etc/passwd", false},
                                           UrlCase{"javascript:alert(1)", false},
                                           UrlCase{"ftp://example.org/", false},
                                           UrlCase{"--help", false},
                                           UrlCase{"https://", false},
                                           UrlCase{"https://example.org/\nsecond", false},
                                           UrlCase{"", false}));
