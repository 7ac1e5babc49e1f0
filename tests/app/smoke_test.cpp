#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/image.h"
#include "support/harness.h"

namespace {

TEST(App, HeadlessScreenshotHasDesignSize) {
    qtest::TempDir tmp;
    std::string png = tmp / "shot.png";
    std::string cmd = std::string("QUILLORA_HOME=") + tmp.path() + " " + QUILLORA_BINARY +
                      " --headless --frames 3 --screenshot " + png + " 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    auto img = eng::Image::Load(png);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 720);
    EXPECT_EQ(img->height, 1280);
}

TEST(App, BadOptionIsRefused) {
    std::string cmd = std::string(QUILLORA_BINARY) + " --frames x >/dev/null 2>&1";
    int rc = std::system(cmd.c_str());
    EXPECT_NE(rc, 0);
}

}  // namespace
