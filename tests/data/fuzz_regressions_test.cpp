// Replays the inputs the fuzz targets keep (tests/fixtures/fuzz/<target>/)
// and their seeds through the same entries the fuzzers call, so a mended
// fault stays mended. An entry aborts, naming the file, on a broken promise.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "../../fuzz/targets/command_list.h"
#include "../../fuzz/targets/data_files.h"
#include "data/core/data_manager.h"
#include "support/harness.h"

namespace {

std::string Fixtures(const std::string& rel) { return qtest::FixturePath(rel); }

class FuzzRegressions : public qtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        DataManager::Inst().ResetForTest();
    }
    void TearDown() override {
        DataManager::Inst().ResetForTest();
        EngineTest::TearDown();
    }
};

TEST_F(FuzzRegressions, EveryRecordFileTargetKeepsItsPromisesOnItsSeedsAndFindings) {
    const std::string data = Fixtures("data/project/data/");
    for (const auto& t : fuzzentry::DataTargets()) {
        SCOPED_TRACE(t.name);
        std::vector<std::string> files = fuzzentry::FilesIn(Fixtures(std::string("fuzz/") + t.name));
        const std::string name = t.name == std::string("roles") ? "rolelist" : t.name;
        if (std::filesystem::exists(data + name + ".json")) files.push_back(data + name + ".json");
        if (t.name == std::string("map"))
            for (const char* f : {"data/project/data/map0.json", "data/project/data/map1.json",
                                  "data/every_command_map.json", "data/old_format_map.json"})
                files.push_back(Fixtures(f));
        fuzzentry::Replay(files, t.run);
        // The empty file too: a default record that saves and reads back.
        t.run("");
    }
}

TEST_F(FuzzRegressions, CommandListEditsKeepTheirPromises) {
    fuzzentry::Replay(fuzzentry::FilesIn(Fixtures("fuzz/commands")), fuzzentry::CommandList);
}

TEST(FuzzFindings, EveryKeptFolderNamesATarget) {
    std::set<std::string> known = {"commands", "config", "prefs", "uipackage", "zipname", "zipfile"};
    for (const auto& t : fuzzentry::DataTargets()) known.insert(t.name);
    for (const auto& e : std::filesystem::directory_iterator(Fixtures("fuzz")))
        EXPECT_TRUE(known.count(e.path().filename().string())) << e.path() << " is not replayed";
}

}  // namespace
