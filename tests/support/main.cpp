#include <gtest/gtest.h>

#include <cstdlib>

// The leak suppressions built in from tests/lsan.supp: referenced here so
// that every test program links them.
extern "C" const char* __lsan_default_suppressions();
[[maybe_unused]] static const char* (*volatile g_keepSuppressions)() = &__lsan_default_suppressions;

int main(int argc, char** argv) {
    // Every test runs without a display or a sound device.
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
