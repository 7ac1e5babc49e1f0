#pragma once
// The event editors' tests: a headless editor with its package, a small
// project in a temporary folder (switches, variables, enemies, an open map,
// the common events), a home screen under the editors that keeps what they
// hand back, and captured toasts and dialogs.
#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/servers/database_servers.h"
#include "data/servers/event_data_server.h"
#include "data/store/single_data.h"
#include "engine/files.h"
#include "events/screens/ComEventUIController.h"
#include "events/screens/EventEditorUIController.h"
#include "shell/states/StateManager.h"
#include "shell/support/shell_test.h"
#include "support/ui_capture.h"
#include "ui/factory.h"
#include "ui/package.h"
#include "ui_bindings/editor/EventEditorBinder.h"

namespace evtest {

class HomeScreen : public shelltest::PlainScreen {
public:
    std::vector<std::any> results;
};

inline EnemyModel Enemy(int id, const std::string& name) {
    EnemyModel e;
    e.id = id;
    e.name = name;
    return e;
}

class EventScreenTest : public shelltest::ShellTest {
public:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_NE(ui::Packages::Add("UI/EventEditor"), nullptr);
        EventEditor::EventEditorBinder::BindAll();
        DataManager::Inst().ResetForTest();
        SingleData::ResetForTest();
        // The editor reads the project's files, never the package's.
        Config::isGame = false;
        Config::ProjectPath = Config::RootPath() + "Fixture";
        std::filesystem::create_directories(Config::DataLibFolder());
        *SingleData::switches = {"门开了", "见过长老", "s003"};
        *SingleData::variables = {"金币数", "步数"};
        *SingleData::enemys = {Enemy(0, "史莱姆"), Enemy(3, "蝙蝠")};
        mapPath = Config::DataLibFolder() + "map1.json";
        auto& map = DataManager::Inst().Init<EventDataServer>(mapPath);
        map.Data().Width = 12;
        map.Data().Height = 10;
        MapElementModel door;
        door.Id = 1;
        door.Pos = 5;
        door.Name = "Door";
        door.PageList.emplace_back();
        map.eventList().push_back(door);
        SingleData::SetEvents(map);
        toasts = std::make_unique<qtest::ToastCapture>();
        home = BaseController::CreateK<HomeScreen>({}, nullptr, "Home");
        State1_0::StateManager::Instance()->Push(home);
        Step(2);
    }
    void TearDown() override {
        toasts.reset();
        State1_0::StateManager::Instance()->Clear();
        Step(2);
        ui::ObjectFactory::ClearRegistrations();
        DataManager::Inst().ResetForTest();
        SingleData::ResetForTest();
        SingleData::pagecopy.reset();
        SingleData::commandcopy.reset();
        Config::ProjectPath.clear();
        Config::isGame = true;
        ShellTest::TearDown();
    }

    EventDataServer& Map() { return *DataManager::Inst().Find<EventDataServer>(); }

    // A new event at a cell, as the map editor makes one.
    static MapElementModel NewEvent(int id, int pos) {
        MapElementModel e;
        e.Id = id;
        e.Pos = pos;
        e.Name = "Ev00" + std::to_string(id);
        e.PageList.emplace_back();
        return e;
    }

    // Pushes the event editor with a result callback, or gives the kept one
    // the next event, as the map editor does.
    EventEditorUIController* OpenEvent(const MapElementModel& e) {
        editor = kept.get();
        if (!editor) {
            HomeScreen* h = home;
            editor = BaseController::CreateK<EventEditorUIController>(
                {}, [h](const std::any& r) { h->results.push_back(r); });
            kept = eng::Handle<EventEditorUIController>(editor);
        }
        editor->SetData(std::any(e));
        State1_0::StateManager::Instance()->Push(editor);
        Step(8);
        return editor;
    }

    ComEventUIController* OpenCommonEvents() {
        comev = BaseController::CreateK<ComEventUIController>();
        State1_0::StateManager::Instance()->Push(comev);
        Step(8);
        return comev;
    }

    // The events the editor handed back (empty results are skipped).
    std::vector<MapElementModel> Returned() const {
        std::vector<MapElementModel> out;
        for (const std::any& r : home->results)
            if (auto* e = std::any_cast<MapElementModel>(&r)) out.push_back(*e);
        return out;
    }

    std::unique_ptr<qtest::ToastCapture> toasts;
    std::string mapPath;
    HomeScreen* home = nullptr;
    EventEditorUIController* editor = nullptr;
    // The editor the "map editor" keeps between openings.
    eng::Handle<EventEditorUIController> kept;
    ComEventUIController* comev = nullptr;
};

}  // namespace evtest
