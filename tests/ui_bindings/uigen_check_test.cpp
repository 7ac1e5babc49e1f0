// The generator's own lint in CI: the package files against the item table,
// and the committed classes against what the table generates.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

#include "support/harness.h"
#include "support/tools.h"

extern char** environ;

namespace {

TEST(UigenCheck, PackagesAndGeneratedClassesMatchTheTable) {
    const char* python = "/usr/bin/python3";
    QTEST_REQUIRE_TOOL(python);
    std::filesystem::path root = std::filesystem::path(qtest::FixturePath("")).parent_path().parent_path().parent_path();
    std::string script = (root / "tools" / "uigen.py").string();
    ASSERT_TRUE(std::filesystem::exists(script)) << script;

    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, out[1], 2);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    std::string a0 = python, a2 = "--check";
    char* argv[] = {a0.data(), script.data(), a2.data(), nullptr};
    pid_t pid = 0;
    int rc = ::posix_spawn(&pid, python, &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(out[1]);
    ASSERT_EQ(rc, 0);
    std::string text;
    std::array<char, 4096> buf;
    for (ssize_t n; (n = ::read(out[0], buf.data(), buf.size())) > 0;) text.append(buf.data(), n);
    ::close(out[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << text;
}

}  // namespace
