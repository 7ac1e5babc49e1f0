/*
 * Builds small folder trees in a temporary directory and checks the byte total that FileHandle
 * reports for them, then checks how a byte count is turned into a short text with a unit. Paths
 * that aren't a folder count as 0 instead of failing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/files.h"
#include "shell/utils/FileHandle.h"
#include "support/harness.h"

namespace {

TEST(FileHandleTest, DirectoryLengthCountsSubfolders) {
    qtest::TempDir dir;
    ASSERT_TRUE(eng::files::WriteFileAtomic(dir / "caches/a.png", std::string(10, 'a')));
    ASSERT_TRUE(eng::files::WriteFileAtomic(dir / "caches/ewqs/b.bin", std::string(20, 'b')));
    ASSERT_TRUE(eng::files::WriteFileAtomic(dir / "caches/ewqs/deep/c", std::string(1000, 'c')));
    ASSERT_TRUE(eng::files::MakeDirs(dir / "caches/empty"));
    EXPECT_EQ(FileHandle::GetDirectoryLength(dir / "caches"), 1030.0);
    EXPECT_EQ(FileHandle::GetDirectoryLength(dir / "caches/empty"), 0.0);
    EXPECT_EQ(FileHandle::GetDirectoryLength(dir / "nothing-here"), 0.0);
    EXPECT_EQ(FileHandle::GetDirectoryLength(dir / "caches/a.png"), 0.0) << "a file is not a folder";
}

TEST(FileHandleTest, DirectoryLinkLoopDoesNotHang) {
    qtest::TempDir dir;
    ASSERT_TRUE(eng::files::WriteFileAtomic(dir / "c/x", "12345"));
    // The link points back to its own parent folder. The total of 5 shows that x is counted once
    // and the link isn't followed.
    std::filesystem::create_directory_symlink(dir.path() + "/c", dir / "c/loop");
    EXPECT_EQ(FileHandle::GetDirectoryLength(dir / "c"), 5.0);
}

TEST(FileHandleTest, HumanReadableFilesize) {
    struct Case {
        double size;
        const char* text;
    };
    const double K = 1024, M = K * K, G = M * K, P = G * K * K;
    // The unit is chosen before rounding: 1048575 is still below 1M, so it is divided by 1024 once
    // and rounds up to 1024K. Likewise 1023.5 stays in bytes.
    const Case cases[] = {
        {0, "0B"},           {512, "512B"},      {1023, "1023B"},  {1024, "1K"},
        {1536, "2K"},        {2560, "2K"},       {3584, "4K"},     // halves go to the even neighbour
        {1048575, "1024K"},  {M, "1M"},          {1.5 * G, "2G"},  {P, "1P"},
        {P * 1024, "1024P"},  // no unit beyond P: the number grows instead
        {1023.5, "1024B"},
    };
    for (const auto& c : cases) EXPECT_EQ(FileHandle::HumanReadableFilesize(c.size), c.text) << c.size;
}

}  // namespace
