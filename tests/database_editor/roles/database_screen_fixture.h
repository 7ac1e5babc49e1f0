#pragma once
// The role and career screens' tests: a headless editor with its package,
// the small fixture project copied into the storage root with its weapons,
// armors, careers and roles replaced by a known set, loaded into the store
// as the map list does, and the character picker answered by the test.
#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/store/single_data.h"
#include "database_editor/roles/RoleScreens.h"
#include "engine/files.h"
#include "shell/states/StateManager.h"
#include "shell/support/shell_test.h"
#include "support/ui_capture.h"
#include "ui/package.h"
#include "ui_bindings/editor/EventEditorBinder.h"
#include "world/payloads/SelectCharInfo.h"

namespace dbtest {

// The character picker as the role screen sees it: it keeps the request and
// answers what the test says.
class SelectCharUIController : public shelltest::PlainScreen {
public:
    static inline std::vector<SelectCharInfo> asked;
    void OnEnter() override {
        if (auto* i = std::any_cast<SelectCharInfo>(&data)) asked.push_back(*i);
        PlainScreen::OnEnter();
    }
    void Answer(std::any a) {
        data = std::move(a);
        RemoveFromParent();
    }
};

// Weapons 0 铜剑, 1 铁剑, 2 法杖; armors 0 皮帽 (head), 1 布衣 (body),
// 2 皮靴 (feet), 3 铁盔 (head). Career 0 剑士 may wear 铜剑, 铁剑 and 皮帽;
// career 1 法师 the 法杖 and 布衣.
inline constexpr const char* kWeapons = R"({"weapons":[
 {"id":0,"name":"铜剑","describe":"","icon":0,"prince":10,"angle":0,"people":1,"distance":1,"variance":10,"ani":0,"parm":[0,3,0,0,0]},
 {"id":1,"name":"铁剑","describe":"","icon":0,"prince":30,"angle":0,"people":1,"distance":1,"variance":10,"ani":0,"parm":[0,8,0,0,0]},
 {"id":2,"name":"法杖","describe":"","icon":0,"prince":30,"angle":0,"people":1,"distance":1,"variance":10,"ani":0,"parm":[0,2,0,0,0]}]})";
inline constexpr const char* kArmors = R"({"armors":[
 {"id":0,"name":"皮帽","describe":"","icon":0,"prince":10,"part":1,"parm":[0,0,1,0,0]},
 {"id":1,"name":"布衣","describe":"","icon":0,"prince":10,"part":2,"parm":[0,0,2,0,0]},
 {"id":2,"name":"皮靴","describe":"","icon":0,"prince":10,"part":3,"parm":[0,0,1,0,0]},
 {"id":3,"name":"铁盔","describe":"","icon":0,"prince":50,"part":1,"parm":[0,0,4,0,0]}]})";
inline constexpr const char* kRoles = R"({"roleList":[
 {"id":0,"name":"勇者","descript":"离开村庄的少年","path":"hero.png","careerid":0,"slevel":0,"elevel":98,
  "equips":[{"freeze":0,"id":1},{"freeze":1,"id":0},{"freeze":0,"id":-1},{"freeze":0,"id":-1},{"freeze":0,"id":-1}]},
 {"id":1,"name":"魔女","descript":"","path":"","careerid":1,"slevel":4,"elevel":50,
  "equips":[{"freeze":0,"id":2},{"freeze":0,"id":-1},{"freeze":0,"id":1},{"freeze":0,"id":-1},{"freeze":0,"id":-1}]}]})";

// The levels 1..99 of curve a, as the careers file stores them.
inline std::string Curve(int a, int step) {
    std::string s = "[";
    for (int l = 1; l <= 99; ++l) s += (l > 1 ? "," : "") + std::to_string(a + step * l);
    return s + "]";
}

inline std::string CareersJson() {
    std::string p0 = "[" + Curve(100, 20) + "," + Curve(5, 2) + "," + Curve(5, 1) + "," + Curve(3, 1) + "," + Curve(1, 1) + "]";
    std::string p1 = "[" + Curve(60, 10) + "," + Curve(2, 1) + "," + Curve(2, 1) + "," + Curve(4, 2) + "," + Curve(2, 1) + "]";
    return R"({"careers":[{"id":0,"name":"剑士","param":)" + p0 +
           R"(,"equis":[{"type":0,"id":0},{"type":0,"id":1},{"type":1,"id":0}],"exps":[20,25,20]},)"
           R"({"id":1,"name":"法师","param":)" + p1 + R"(,"equis":[{"type":0,"id":2},{"type":2,"id":1}],"exps":[10,10,10]}]})";
}

class DatabaseScreenTest : public shelltest::ShellTest {
public:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_NE(ui::Packages::Add("UI/EventEditor"), nullptr);
        EventEditor::EventEditorBinder::BindAll();
        RegisterRoleCareerScreens();
        State1_0::UState::RegisterType<SelectCharUIController>();
        SelectCharUIController::asked.clear();
        toasts = std::make_unique<qtest::ToastCapture>();
        dialogs = std::make_unique<qtest::DialogCapture>();
        Config::isGame = false;
        DataManager::Inst().ResetForTest();
        SingleData::ResetForTest();
        Config::ProjectPath = Config::RootPath() + "proj";
        std::filesystem::create_directories(Config::ProjectPath);
        std::filesystem::copy(qtest::FixturePath("data/project"), Config::ProjectPath,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        Write("weapons.json", kWeapons);
        Write("armors.json", kArmors);
        Write("careers.json", CareersJson());
        Write("rolelist.json", kRoles);
    }
    void TearDown() override {
        State1_0::StateManager::Instance()->Clear();
        Step(4);
        dialogs.reset();
        toasts.reset();
        DataManager::Inst().ResetForTest();
        SingleData::ResetForTest();
        Config::isGame = true;
        ShellTest::TearDown();
    }
    void Write(const std::string& file, const std::string& text) {
        ASSERT_TRUE(eng::files::WriteFileAtomic(Config::DataLibFolder() + file, text));
    }
    std::string Read(const std::string& file) const {
        return eng::files::ReadFile(Config::DataLibFolder() + file).value_or("");
    }
    void Load() {
        auto r = SingleData::Load();
        ASSERT_TRUE(r.ok) << r.message << ": " << r.error;
    }
    template <class T>
    T* Open() {
        Load();
        T* s = BaseController::CreateK<T>();
        State1_0::StateManager::Instance()->Push(s);
        Step(12);
        return s;
    }
    // The pop-up added to the current screen, of type T.
    template <class T>
    T* Child() {
        State1_0::UState* cur = State1_0::StateManager::Instance()->CurState();
        if (!cur) return nullptr;
        for (State1_0::UState* c : cur->children())
            if (auto* t = dynamic_cast<T*>(c); t && t->isRunning()) return t;
        return nullptr;
    }

    std::unique_ptr<qtest::ToastCapture> toasts;
    std::unique_ptr<qtest::DialogCapture> dialogs;
};

}  // namespace dbtest
