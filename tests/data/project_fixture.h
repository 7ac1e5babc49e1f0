/*
 * Puts the shared state of the data layer (Config, DataManager, SingleData and DataPlatform) into
 * a known condition before each test and clears it afterwards, so tests do not depend on their
 * order. SetUp only names the project folder; its files arrive when a test calls Write or
 * CopyFixture, and LoadFixture also runs SingleData::Load on them.
 */
#pragma once
// A test base for the project store: editor mode, a fixed clock and device
// id, toasts recorded, and the small fixture project copied into the
// storage root (so tests may change it).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/platform.h"
#include "data/store/single_data.h"
#include "engine/files.h"
#include "support/harness.h"

namespace qtest {

class ProjectTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Config::isGame = false;
        DataManager::Inst().ResetForTest();
        SingleData::ResetForTest();
        DataPlatform::Reset();
        // Month and second have one digit so that tests see the zero padding, as in the caption
        // "05/17/2024 14:32".
        DataPlatform::SetClock([] {
            LocalTime t;
            t.year = 2024;
            t.month = 5;
            t.day = 17;
            t.hour = 14;
            t.minute = 32;
            t.second = 5;
            return t;
        });
        DataPlatform::SetDeviceId([] { return std::string("test-device"); });
        // The callback holds this, so it must not outlive the test object; TearDown resets
        // DataPlatform for that reason.
        DataPlatform::SetToast([this](const std::string& t) { toasts.push_back(t); });
        Config::ProjectPath = Config::RootPath() + "Fixture";
    }
    void TearDown() override {
        DataManager::Inst().ResetForTest();
        SingleData::ResetForTest();
        DataPlatform::Reset();
        Config::ProjectPath.clear();
        Config::isGame = false;
        EngineTest::TearDown();
    }

    // Copies the fixture project into Config::ProjectPath.
    void CopyFixture() {
        // Copying again restores changed or deleted fixture files, but files a test added stay.
        std::filesystem::create_directories(Config::ProjectPath);
        std::filesystem::copy(FixturePath("data/project"), Config::ProjectPath,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }
    void LoadFixture() {
        CopyFixture();
        auto r = SingleData::Load();
        ASSERT_TRUE(r.ok) << r.message << ": " << r.error;
    }
    static void Write(const std::string& path, const std::string& text) {
        ASSERT_TRUE(eng::files::WriteFileAtomic(path, text, true).ok) << path;
    }
    static std::string Read(const std::string& path) { return eng::files::ReadFile(path).value_or(""); }

    std::vector<std::string> toasts;
};

}  // namespace qtest
