// Both kinds of atomic write: the unsynced one used for folder copies keeps
// the promise of the synced one (whole file or the old one, no temporary left).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "engine/files.h"
#include "support/harness.h"

namespace {

using eng::files::Durability;

class AtomicWriteDurability : public ::testing::TestWithParam<Durability> {};

TEST_P(AtomicWriteDurability, ReplacesWholeOrKeepsTheOldFile) {
    qtest::TempDir dir;
    const std::string file = dir / "a/data.json";
    ASSERT_TRUE(eng::files::WriteFileAtomic(file, "old", true, GetParam()));
    ASSERT_TRUE(eng::files::WriteFileAtomic(file, "new content", false, GetParam()));
    EXPECT_EQ(eng::files::ReadFile(file).value_or(""), "new content");
    EXPECT_EQ(eng::files::ListDirectory(dir / "a"), std::vector<std::string>{"data.json"});
    // Under a regular file nothing can be made.
    EXPECT_FALSE(eng::files::WriteFileAtomic(file + "/x", "x", true, GetParam()));

    // A full disk, in a child process: the write fails and the old file stays.
    const std::string big(100000, 'x');
    pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit rl{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &rl);
        ::_exit(eng::files::WriteFileAtomic(file, big, false, GetParam()).ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(eng::files::ReadFile(file).value_or(""), "new content");
    EXPECT_EQ(eng::files::ListDirectory(dir / "a"), std::vector<std::string>{"data.json"});
}

INSTANTIATE_TEST_SUITE_P(Both, AtomicWriteDurability, ::testing::Values(Durability::Synced, Durability::Unsynced),
                         [](const auto& info) { return info.param == Durability::Synced ? "Synced" : "Unsynced"; });

}  // namespace
