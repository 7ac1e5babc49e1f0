// Replays the UI package inputs kept by its fuzz target
// (tests/fixtures/fuzz/uipackage/) and the fixture packages through the
// entry the fuzzer calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../fuzz/targets/ui_package.h"
#include "ui_test.h"

namespace {

class PackageFuzzRegressions : public uitest::UiTest {};

TEST_F(PackageFuzzRegressions, KeptInputsKeepTheirPromises) {
    std::vector<std::string> files = fuzzentry::FilesIn(qtest::FixturePath("fuzz/uipackage"));
    for (const char* f : {"ui/Fixture.json", "ui/Kinds.json", "ui/NoAtlas.json"})
        files.push_back(qtest::FixturePath(f));
    fuzzentry::Replay(files, fuzzentry::UiPackage);
}

}  // namespace
