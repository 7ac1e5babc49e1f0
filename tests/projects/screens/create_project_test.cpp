// Creating a project from the template, the name rules it shares with the
// import, and opening an existing folder.
#include <gtest/gtest.h>

#include <string>

#include "data/servers/system_servers.h"
#include "engine/log.h"
#include "fixture.h"
#include "projects/screens/SelFolderUIController.h"
#include "ui/button.h"
#include "ui/text.h"
#include "ui_bindings/editor/UI_OrangeBtn.h"
#include "ui_bindings/editor/UI_OrangeTextBtn.h"

namespace {

using namespace projtest;

struct NameCase {
    const char* typed;
    const char* folder;  // below the root; "" = the root itself
    const char* says;    // "" = accepted
};

// The rules in the order they apply: empty, the root itself, characters that
// leave the root or make a subfolder, an existing folder, a name the file
// system cannot hold.
const NameCase kNames[] = {
    {"", "", ProjectCreateUIController::kEmptyName},
    {"  a  ", "a", ""},
    {"\xE3\x80\x80游戏 ", "游戏", ""},
    {"   ", "", ProjectCreateUIController::kFolderExists},
    {".", ".", ProjectCreateUIController::kFolderExists},
    {" . ", ".", ProjectCreateUIController::kFolderExists},
    {"a/b", "a/b", ProjectCreateUIController::kBadName},
    {"a\\b", "a\\b", ProjectCreateUIController::kBadName},
    {"..", "..", ProjectCreateUIController::kBadName},
    {"x..y", "x..y", ProjectCreateUIController::kBadName},
    {"/abs", "/abs", ProjectCreateUIController::kBadName},
    {"a\tb", "a\tb", ProjectCreateUIController::kBadName},
    {"a\x7f", "a\x7f", ProjectCreateUIController::kBadName},
    {"old", "old", ProjectCreateUIController::kFolderExists},
    {"file", "file", ProjectCreateUIController::kFolderExists},
    {"a.b c", "a.b c", ""},
};

TEST(ProjectName, TheTableOfNames) {
    qtest::TempDir tmp;
    std::string root = tmp.path() + "/Quillora/";
    std::filesystem::create_directories(root + "old");
    ASSERT_TRUE(Write(root + "file", "x"));
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(std::string("name [") + c.typed + "]");
        std::string folder;
        EXPECT_EQ(ProjectCreateUIController::CheckName(c.typed, root, folder), c.says);
        if (*c.typed) {
            EXPECT_EQ(folder, root + c.folder);
        }
    }
    // A name with a NUL byte inside it is refused, not cut short.
    std::string folder;
    EXPECT_EQ(ProjectCreateUIController::CheckName(std::string("ok\0../x", 7), root, folder),
              ProjectCreateUIController::kBadName);
    // Longer than a file name may be: the creation fails.
    std::string longName;
    for (int i = 0; i < 300; ++i) longName += "中";
    EXPECT_EQ(ProjectCreateUIController::CheckName(longName, root, folder), ProjectCreateUIController::kCreateFailed);
}

struct ConfigCase {
    const char* text;
    std::optional<long long> type;
};

TEST(ProjectImportConfig, OnlyARecordWithAnIntegerTypeCounts) {
    const ConfigCase cases[] = {
        {"{\"type\":4,\"version\":\"1.0.0\"}", 4},
        {"\xEF\xBB\xBF{\"type\":3}", 3},
        {" {\"type\": 2 } ", 2},
        {"{\"type\":-1}", -1},
        {"{\"type\":\"3\"}", std::nullopt},
        {"{\"type\":3.5}", std::nullopt},
        {"{\"type\":3.0}", std::nullopt},
        {"{\"version\":\"1\"}", std::nullopt},
        {"[3]", std::nullopt},
        {"3", std::nullopt},
        {"", std::nullopt},
        {"\xEF\xBB\xBF", std::nullopt},
        {"{\"type\":4", std::nullopt},
        {"not json", std::nullopt},
    };
    for (const ConfigCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ProjectCreateUIController::ConfigType(c.text), c.type);
    }
}

TEST_F(CreateTest, TheScreenShowsItsButtonsAndThePathFollowsTheTypedName) {
    Open();
    auto* v = View();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(screen->title(), "创建项目");
    EXPECT_EQ(v->m_createBtn->title(), "创建");
    EXPECT_EQ(v->m_openBtn->title(), "打开");
    EXPECT_EQ(v->m_importBtn->title(), "导入");
    EXPECT_EQ(v->m_path->text(), root);
    // A tap on the field gives its text input the keyboard.
    Tap(360, 214);
    Step(2);
    EXPECT_TRUE(v->m_projectName->m_title->focused());
    Type(" 我的 游戏");
    EXPECT_EQ(v->m_path->text(), root + " 我的 游戏");
}

TEST_F(CreateTest, CreatingCopiesTheTemplateWritesTheVersionAndHandsBackTheEntry) {
    Open();
    eng::LogCapture log;
    Type("  我的游戏 ");
    View()->m_createBtn->FireClick(false);
    EXPECT_TRUE(DialogManager::isWait());
    // The back key does nothing while the copy runs: the screen leaves once,
    // with the entry, never first with an empty result.
    BackKey();
    ASSERT_TRUE(Settle());
    ASSERT_EQ(home->results.size(), 1u);
    Step(10);
    std::string folder = root + "我的游戏";
    EXPECT_EQ(Read(folder + "/data/system.json"), Read(tpl + "/data/system.json"));
    EXPECT_EQ(Read(folder + "/icon/icon.png"), Read(tpl + "/icon/icon.png"));
    EXPECT_EQ(Read(folder + "/image/system/Skin.png"), Read(tpl + "/image/system/Skin.png"));
    EXPECT_NE(Read(folder + "/data/version.json").find("1.3"), std::string::npos);
    EXPECT_EQ(Config::ProjectPath, folder);
    EXPECT_TRUE(toasts->Shown(ProjectCreateUIController::kCreated));
    // No map list registered here: its name is logged, and the entry still reaches the list.
    EXPECT_TRUE(log.Contains("MapListUIController"));
    auto entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Name, "  我的游戏 ");
    EXPECT_EQ(entries[0].Path, folder);
    EXPECT_FALSE(entries[0].Create.empty());
    EXPECT_EQ(entries[0].Timer, 0);
    EXPECT_EQ(State1_0::StateManager::Instance()->CurState(), home);
}

// Every refused name shows its toast, makes no folder and keeps the screen.
TEST_F(CreateTest, ARefusedNameShowsItsToastAndMakesNothing) {
    Open();
    auto before = Tree(root);
    const std::pair<const char*, const char*> cases[] = {
        {"", ProjectCreateUIController::kEmptyName},
        {"a/b", ProjectCreateUIController::kBadName},
        {"..", ProjectCreateUIController::kBadName},
        {"    ", ProjectCreateUIController::kFolderExists},
    };
    for (auto [typed, says] : cases) {
        SCOPED_TRACE(typed);
        Type(typed);
        size_t shown = toasts->texts().size();
        View()->m_createBtn->FireClick(false);
        Step(3);
        ASSERT_EQ(toasts->texts().size(), shown + 1);
        EXPECT_EQ(toasts->texts().back(), says);
        EXPECT_FALSE(DialogManager::isWait());
    }
    EXPECT_TRUE(Settle());
    EXPECT_EQ(Tree(root), before);
    EXPECT_TRUE(Entries().empty());
    EXPECT_EQ(State1_0::StateManager::Instance()->CurState(), screen);
}

// A failing template copy or version write leaves no half-made folder, so a
// retry with the same name is not told that the folder exists.
TEST_F(CreateTest, AFailedCopyOrVersionWriteRemovesTheFolderAndSaysCreationFailed) {
    struct Case {
        const char* label;
        std::function<void(const std::string& tpl)> spoil;
    };
    const Case cases[] = {
        {"no template", [](const std::string& t) { std::filesystem::remove_all(t); }},
        // "data" a file: the copy goes through, the version file cannot be written.
        {"version unwritable",
         [](const std::string& t) {
             std::filesystem::remove_all(t + "/data");
             Write(t + "/data", "not a folder");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.spoil(tpl);
        Open();
        Type("坏项目");
        View()->m_createBtn->FireClick(false);
        ASSERT_TRUE(Settle());
        Step(3);
        EXPECT_EQ(toasts->texts().back(), ProjectCreateUIController::kCreateFailed);
        EXPECT_FALSE(toasts->Shown(ProjectCreateUIController::kCreated));
        EXPECT_FALSE(std::filesystem::exists(root + "坏项目"));
        EXPECT_TRUE(Entries().empty());
        EXPECT_EQ(State1_0::StateManager::Instance()->CurState(), screen);
        EXPECT_TRUE(View()->touchable());
        // Leave the screen for the next case.
        screen->ClickReturn();
        Step(8);
        home->results.clear();
    }
}

// Someone else's folder under the typed name is neither filled nor deleted.
TEST_F(CreateTest, AnExistingFolderIsNeitherFilledNorDeleted) {
    Open();
    Type("抢先");
    std::string folder = root + "抢先";
    ASSERT_TRUE(Write(folder + "/mine.txt", "keep"));
    View()->m_createBtn->FireClick(false);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(toasts->texts().back(), ProjectCreateUIController::kFolderExists);
    EXPECT_EQ(Tree(folder), (std::vector<std::string>{"mine.txt"}));
}

TEST_F(CreateTest, OpeningAFolderHandsBackItsNameAndPath) {
    ASSERT_TRUE(Write(root + "旧项目/data/version.json", "{\"version\":\"1.3\"}"));
    Open();
    View()->m_openBtn->FireClick(false);
    Step(8);
    auto children = screen->children();
    ASSERT_EQ(children.size(), 1u);
    auto* sel = dynamic_cast<SelFolderUIController*>(children[0]);
    ASSERT_NE(sel, nullptr);
    sel->ClickComfirm();
    Step(10);
    auto entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Name, "旧项目");
    EXPECT_EQ(entries[0].Path, root + "旧项目");
    EXPECT_EQ(Config::ProjectPath, root + "旧项目");
}

TEST_F(CreateTest, LeavingTheFolderSelectionByBackKeepsTheCreationScreen) {
    ASSERT_TRUE(Write(root + "旧项目/data/version.json", "{\"version\":\"1.3\"}"));
    Open();
    View()->m_openBtn->FireClick(false);
    Step(8);
    ASSERT_EQ(screen->children().size(), 1u);
    screen->children()[0]->OnBack();
    Step(8);
    EXPECT_TRUE(screen->children().empty());
    EXPECT_TRUE(home->results.empty());
    EXPECT_EQ(State1_0::StateManager::Instance()->CurState(), screen);
}

}  // namespace
