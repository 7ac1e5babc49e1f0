// Every screen is opened by its registered type name, so a name that nothing
// registers would only be found when a person taps that button. This check
// reads every screen name the sources spell out (by convention they end in
// "UIController" or "UICtrl": constants, tables and direct calls alike) and
// asks the program's own start-up registration for each.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "first_screens.h"
#include "shell/states/UState.h"

namespace {

namespace fs = std::filesystem;

// Name -> the first file that spells it.
std::map<std::string, std::string> ScreenNamesInSources() {
    static const std::regex name(R"re("([A-Z][A-Za-z0-9]*(?:UIController|UICtrl))")re");
    std::map<std::string, std::string> names;
    const fs::path root(QUILLORA_SOURCE_ROOT);
    for (const char* folder : {"src", "app"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string s = text.str();
            for (std::sregex_iterator it(s.begin(), s.end(), name), end; it != end; ++it)
                names.emplace((*it)[1].str(), fs::relative(entry.path(), root).string());
        }
    }
    return names;
}

TEST(ScreenNames, EveryNameAScreenAsksForIsRegisteredAsAScreen) {
    app::RegisterFirstScreens();
    const auto names = ScreenNamesInSources();
    // The sources are read at all (a wrong root would pass with nothing found).
    ASSERT_TRUE(names.count("ProjectListUIController"));
    ASSERT_TRUE(names.count("GameTittleUICtrl"));
    for (const auto& [screen, file] : names) {
        const State1_0::StateType* t = State1_0::UState::FindType(screen);
        EXPECT_NE(t, nullptr) << screen << " (named in " << file << ") is not registered";
        if (t) {
            EXPECT_TRUE(t->isState) << screen << " is registered but is not a screen";
        }
    }
}

}  // namespace
