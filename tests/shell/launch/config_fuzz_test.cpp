// Replays "config.txt" inputs kept by its fuzz target
// (tests/fixtures/fuzz/config/) and the program's own config.txt through the
// entry the fuzzer calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../fuzz/targets/config_text.h"
#include "support/harness.h"

namespace {

class ConfigFuzzRegressions : public qtest::EngineTest {};

TEST_F(ConfigFuzzRegressions, KeptInputsKeepTheirPromises) {
    std::vector<std::string> files = fuzzentry::FilesIn(qtest::FixturePath("fuzz/config"));
    files.push_back(std::string(QUILLORA_TEST_FIXTURES) + "/../../assets/config.txt");
    fuzzentry::Replay(files, fuzzentry::ConfigText);
    for (const char* text : {"", "{}", R"({"type":3,"version":"版本"})", "[1]", R"({"type":"1"})"})
        fuzzentry::ConfigText(text);
}

}  // namespace
