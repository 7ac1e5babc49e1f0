#pragma once
// Tests that run an outside program (python3, xvfb-run). Without the program
// such a test is skipped on a developer's machine, but fails when CI is set in
// the environment, so a green CI run cannot hide a check that never ran.
#include <gtest/gtest.h>

#include <string>

namespace qtest {

// Whether this is a CI run: CI set to anything but the empty string.
bool InCI();

// The program's path: a name is looked up on PATH, a path is taken as given;
// empty when there is no executable file.
std::string FindTool(const std::string& name);

enum class ToolVerdict { Present, Skip, Fail };
ToolVerdict JudgeTool(bool found, bool ci);

}  // namespace qtest

// At the top of a test body: goes on when the program is there, else skips
// the test, or fails it in CI.
#define QTEST_REQUIRE_TOOL(name)                                                                        \
    do {                                                                                                \
        const std::string qtest_tool_ = (name);                                                         \
        switch (::qtest::JudgeTool(!::qtest::FindTool(qtest_tool_).empty(), ::qtest::InCI())) {        \
        case ::qtest::ToolVerdict::Present: break;                                                      \
        case ::qtest::ToolVerdict::Skip: GTEST_SKIP() << qtest_tool_ << " is not installed";            \
        case ::qtest::ToolVerdict::Fail:                                                                \
            FAIL() << qtest_tool_ << " is not installed, and CI is set: the check cannot be skipped there"; \
        }                                                                                               \
    } while (0)
