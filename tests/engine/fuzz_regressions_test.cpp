// Replays the kept inputs of the preferences fuzz target
// (tests/fixtures/fuzz/prefs/), and a few numbers a hand-edited file may
// hold, through the entry the fuzzer calls.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "../../fuzz/targets/prefs_file.h"
#include "engine/files.h"
#include "engine/paths.h"
#include "engine/prefs.h"
#include "support/harness.h"

namespace {

class PrefsFuzzRegressions : public qtest::EngineTest {};

TEST_F(PrefsFuzzRegressions, KeptInputsKeepTheirPromises) {
    fuzzentry::Replay(fuzzentry::FilesIn(qtest::FixturePath("fuzz/prefs")), fuzzentry::PrefsFile);
}

// Each number goes into the file as raw JSON text and is read back through both getters. The
// default of 1 matches no expected value, so a getter that fell back to it would fail the case.
TEST_F(PrefsFuzzRegressions, NumbersOutsideTheRangeOfTheGetterAreClamped) {
    struct Case {
        const char* stored;
        int asInt;
        float asFloat;
    };
    // The two getters have different limits: 3000000000 is above INT_MAX, so the int stops there
    // while the float still holds 3e9. Fractions are cut toward zero, so -2.75 reads as -2, not
    // -3.
    const Case cases[] = {
        {"1e300", INT_MAX, std::numeric_limits<float>::max()},
        {"-1e300", INT_MIN, -std::numeric_limits<float>::max()},
        {"3000000000", INT_MAX, 3e9f},
        {"-3000000000", INT_MIN, -3e9f},
        {"18446744073709551615", INT_MAX, 1.8446744e19f},
        {"2.75", 2, 2.75f},
        {"-2.75", -2, -2.75f},
        {"7", 7, 7.f},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(eng::files::WriteFileAtomic(eng::Prefs::FilePath(), std::string("{\"k\":") + c.stored + "}").ok);
        eng::Prefs::Reload();
        EXPECT_EQ(eng::Prefs::GetInt("k", 1), c.asInt) << c.stored;
        EXPECT_FLOAT_EQ(eng::Prefs::GetFloat("k", 1), c.asFloat) << c.stored;
    }
}

TEST_F(PrefsFuzzRegressions, ADeeplyNestedFileIsDamagedAndTheNextWriteDoesNotOverflow) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The plain key stands once after the nesting and once before it. Both times n must read as
    // the default 1, not 4, so nothing from a damaged file is kept.
    for (const std::string& nested : {"{\"k\":" + deep + ",\"n\":4}", "{\"n\":4,\"k\":" + deep + "}"}) {
        ASSERT_TRUE(eng::files::WriteFileAtomic(eng::Prefs::FilePath(), nested).ok);
        eng::Prefs::Reload();
        EXPECT_EQ(eng::Prefs::GetInt("n", 1), 1);
        eng::Prefs::SetInt("m", 2);
        eng::Prefs::Reload();
        EXPECT_EQ(eng::Prefs::GetInt("m", 0), 2);
    }
}

}  // namespace
