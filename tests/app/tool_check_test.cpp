// The rule for tests that need an outside program: skipped on a developer's
// machine, failed in CI.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/harness.h"
#include "support/tools.h"

namespace {

// Sets or clears CI for one test and puts the old value back.
class ScopedCI {
public:
    explicit ScopedCI(const char* value) {
        // The value is copied into a string at once, because the pointer getenv returns need not
        // survive the setenv or unsetenv below.
        if (const char* old = std::getenv("CI")) old_ = old;
        if (value) ::setenv("CI", value, 1);
        else ::unsetenv("CI");
    }
    ~ScopedCI() {
        if (old_) ::setenv("CI", old_->c_str(), 1);
        else ::unsetenv("CI");
    }

private:
    // Empty means CI was not set at all, which is kept apart from CI set to an empty text, so the
    // destructor knows whether to restore or to remove it.
    std::optional<std::string> old_;
};

TEST(ToolCheck, CIIsAnyNonEmptyValue) {
    struct Case {
        const char* value;
        bool ci;
    };
    for (const Case& c : {Case{nullptr, false}, Case{"", false}, Case{"true", true}, Case{"1", true}}) {
        ScopedCI env(c.value);
        EXPECT_EQ(qtest::InCI(), c.ci) << (c.value ? c.value : "(unset)");
    }
}

TEST(ToolCheck, AMissingToolSkipsOnlyOutsideCI) {
    using V = qtest::ToolVerdict;
    struct Case {
        bool found, ci;
        V want;
    };
    // A tool that is found is Present whatever CI says; only for a missing one does CI choose
    // between Skip and Fail.
    for (const Case& c : {Case{true, false, V::Present}, Case{true, true, V::Present}, Case{false, false, V::Skip},
                          Case{false, true, V::Fail}})
        EXPECT_EQ(qtest::JudgeTool(c.found, c.ci), c.want) << c.found << " " << c.ci;
}

TEST(ToolCheck, FindsProgramsByNameAndByPath) {
    qtest::TempDir tmp;
    std::string script = tmp / "tool.sh";
    std::string plain = tmp / "plain.txt";
    ASSERT_EQ(std::system(("printf '#!/bin/sh\\n' > " + script + " && chmod +x " + script + " && touch " + plain).c_str()),
              0);
    EXPECT_FALSE(qtest::FindTool("sh").empty());
    EXPECT_EQ(qtest::FindTool(script), script);
    EXPECT_EQ(qtest::FindTool(plain), "");         // not executable
    EXPECT_EQ(qtest::FindTool(tmp.path()), "");    // a folder
    EXPECT_EQ(qtest::FindTool("quillora-no-such-tool"), "");
    EXPECT_EQ(qtest::FindTool(""), "");
    // A name is looked up on PATH.
    const char* oldPath = std::getenv("PATH");
    std::string saved = oldPath ? oldPath : "";
    ::setenv("PATH", ("/nonexistent:" + tmp.path()).c_str(), 1);
    // The first folder on PATH does not exist, so the search has to go on to the second. These
    // checks are EXPECT, not ASSERT, so that a failure still reaches the line that restores PATH.
    EXPECT_EQ(qtest::FindTool("tool.sh"), script);
    EXPECT_EQ(qtest::FindTool("plain.txt"), "");
    ::setenv("PATH", saved.c_str(), 1);
}

// A fatal failure returns from the function it happens in, so the macro gets a void function of
// its own.
void NeedMissingTool() { QTEST_REQUIRE_TOOL("quillora-no-such-tool"); }
bool reachedAfterPresentTool = false;
void NeedShell() {
    QTEST_REQUIRE_TOOL("sh");
    reachedAfterPresentTool = true;
}

TEST(ToolCheck, InCIAMissingToolFailsTheTest) {
    ScopedCI env("true");
    // Passes only if the call gives exactly one fatal failure holding this text; a skip would give
    // none.
    EXPECT_FATAL_FAILURE(NeedMissingTool(), "quillora-no-such-tool is not installed, and CI is set");
}

TEST(ToolCheck, APresentToolLetsTheTestGoOn) {
    ScopedCI env("true");
    // Cleared first, so a repeated run in the same process can't pass on the value left by the
    // last one.
    reachedAfterPresentTool = false;
    NeedShell();
    EXPECT_TRUE(reachedAfterPresentTool);
}

}  // namespace
