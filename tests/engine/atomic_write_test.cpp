// The names of the atomic writer's temporary files, and the sweep that
// removes those a killed write left behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "engine/files.h"
#include "support/harness.h"

namespace {

// A name counts only if something precedes ".tmp" and digits, an underscore and more digits follow
// right to its end. The table also pins the length limit: the ten-digit process number 1234567890
// is refused.
TEST(AtomicTemporaryName, RecognisesOnlyTheWritersNames) {
    struct Case {
        const char* name;
        bool ours;
        long pid;
    };
    const Case cases[] = {
        {"system.json.tmp123_0", true, 123},  {"save01.tmp9_4294967295", true, 9},
        {"a.tmp1_2", true, 1},                {".tmp1_2", false, 0},
        {"a.tmp_2", false, 0},                {"a.tmp12_", false, 0},
        {"a.tmp12", false, 0},                {"a.tmp1_2x", false, 0},
        {"a.tmp1234567890_1", false, 0},      {"system.json", false, 0},
    };
    for (const auto& c : cases) {
        long pid = 0;
        EXPECT_EQ(eng::files::IsAtomicTemporaryName(c.name, &pid), c.ours) << c.name;
        // The pid is checked only for accepted names, so nothing here fixes what a refused name
        // leaves in it.
        if (c.ours) {
            EXPECT_EQ(pid, c.pid) << c.name;
        }
    }
}

TEST(AtomicWrite, LeavesNoTemporaryFileAndTheSweepSparesLiveWriters) {
    qtest::TempDir dir;
    const std::string root = dir.path();
    ASSERT_TRUE(eng::files::WriteFileAtomic(root + "/a/b.json", "{}", true).ok);
    EXPECT_EQ(eng::files::ListDirectory(root + "/a"), std::vector<std::string>{"b.json"});
    // Nine digits pass the name rule, yet the number is above any pid Linux hands out, so no
    // running process can own this file.
    const std::string dead = root + "/a/b.json.tmp999999000_1";
    // The parent process is still running during the test, so its pid plays a writer in mid-write.
    const std::string live = root + "/a/c.json.tmp" + std::to_string(::getppid()) + "_1";
    ASSERT_TRUE(eng::files::WriteFileAtomic(dead, "x", true).ok);
    ASSERT_TRUE(eng::files::WriteFileAtomic(live, "x", true).ok);
    EXPECT_EQ(eng::files::RemoveStaleTemporaries(root), 1);
    EXPECT_FALSE(eng::files::Exists(dead));
    EXPECT_TRUE(eng::files::Exists(live));
    // A missing root counts as nothing removed.
    EXPECT_EQ(eng::files::RemoveStaleTemporaries(root + "/missing"), 0);
}

}  // namespace
