#pragma once
// Shared test harness: temporary roots, a reset engine, a headless backend on
// request, frame stepping with a fixed delta, PNG dumps.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "engine/image.h"
#include "engine/log.h"

namespace qtest {

// A fresh temporary folder, removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

private:
    std::string path_;
};

// Base fixture: every root points into a temporary folder, the engine is
// reset before and after the test, logging is on.
class EngineTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // Creates the headless backend (a device screen of w x h).
    void UseHeadless(int w = 720, int h = 1280);
    // Runs n frames of dt seconds each (1/32 is exact in binary).
    void Step(int n = 1, float dt = 1.f / 32.f);
    eng::Image Frame();
    // Writes the last frame to $QUILLORA_TEST_DUMP/<name>.png when that is set.
    void Dump(const std::string& name);

    TempDir tmp_;
    std::string assets_, private_, shared_;
};

// Fixture files shipped with the tests.
std::string FixturePath(const std::string& rel);

}  // namespace qtest
