#pragma once
// A scripted run of the real program on a project made from the new-project
// template, listed as the only project of a temporary home ("游戏"), and the
// map file it leaves. For the program's own tests (QUILLORA_BINARY and
// QUILLORA_SOURCE_ROOT come from the test program).
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/files.h"
#include "engine/image.h"
#include "support/harness.h"
#include "support/scripted_run.h"
#include <nlohmann/json.hpp>

namespace qtest {

class TemplateProjectTest : public ::testing::Test {
public:
    void SetUp() override {
        project = tmp.path() + "/sdcard/Quillora/游戏";
        std::filesystem::create_directories(project);
        std::filesystem::copy(std::string(QUILLORA_SOURCE_ROOT) + "/assets/NewProject", project,
                              std::filesystem::copy_options::recursive);
        ASSERT_TRUE(eng::files::WriteFileAtomic(
            tmp.path() + "/projectlist",
            "{\"list\":[{\"Name\":\"游戏\",\"Path\":\"" + project + "\",\"Create\":\"1766750400\",\"Timer\":0}]}"));
    }
    int Run(const std::string& script) { return RunScripted(QUILLORA_BINARY, tmp, script, &err); }
    std::optional<eng::Image> Shot(const std::string& name) const { return eng::Image::Load(tmp / name); }
    // The first map's file as the run left it.
    nlohmann::ordered_json Map() const {
        auto text = eng::files::ReadFile(project + "/data/map0.json");
        EXPECT_TRUE(text);
        return nlohmann::ordered_json::parse(text.value_or("{}"), nullptr, false);
    }
    // The event on a cell of the map, or nullptr.
    static const nlohmann::ordered_json* EventAt(const nlohmann::ordered_json& map, int pos) {
        for (const auto& e : map["MapEventList"])
            if (e["Pos"] == pos) return &e;
        return nullptr;
    }

    TempDir tmp;
    std::string project, err;
};

}  // namespace qtest
