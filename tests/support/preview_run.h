#pragma once
// Runs the preview tool (the test program defines QUILLORA_PREVIEW_BINARY) on
// one item of a UI package, with `home` as the program's home folder, and
// writes the picture to `png`. True when the tool exited with 0. The fixture
// and the pixel probes of the tests that look at such pictures come with it
// (support/pixel_probes.h).
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/harness.h"

namespace qtest {

inline bool RunPreview(const TempDir& home, const std::string& package, const std::string& item,
                       const std::string& args, const std::string& png) {
    std::string cmd = "QUILLORA_HOME=" + home.path() + " " + QUILLORA_PREVIEW_BINARY + " " + package + " " + item +
                      " " + args + " " + png + " >/dev/null 2>&1";
    int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) && WEXITSTATUS(rc) == 0;
}

}  // namespace qtest

#include "support/pixel_probes.h"
