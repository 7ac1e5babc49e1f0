#include "events/screens/EventScreens.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/servers/event_data_server.h"
#include "data/store/single_data.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "events/screens/ComEventUIController.h"
#include "events/screens/EventEditorUIController.h"
#include "shell/states/StateManager.h"
#include "shell/states/UState.h"

namespace {

// Scripted runs reach the event editor before the map editor that opens it
// is part of the program: QUILLORA_OPEN_EVENT_EDITOR="PROJECT:MAPFILE:CELLS"
// opens the project PROJECT (a folder of the storage root) and its map
// MAPFILE once the first screen runs, then the event of each cell of the
// comma-separated CELLS in turn, the next one when the editor hands back, as
// taps on the map editor's event layer do: a copy of the cell's event, or a
// new one with the next free id and one page. Each result is logged as
// "event editor result: NAME PAGES" (or "none"); a confirmed event is written
// to the map file at once, as leaving the map editor would.
struct ScriptedOpening {
    std::vector<int> cells;
    size_t next = 0;
    eng::Handle<BaseController> editor;
};

void OpenNextCell(const std::shared_ptr<ScriptedOpening>& run) {
    auto* server = DataManager::Inst().Find<EventDataServer>();
    if (!server || run->next >= run->cells.size()) return;
    int cell = run->cells[run->next++];
    MapElementModel ev;
    if (MapElementModel* there = server->GetElementModel(cell)) {
        ev = *there;
    } else {
        ev.Id = server->GetNewID();
        if (ev.Id < 0) {
            eng::Log::Error("QUILLORA_OPEN_EVENT_EDITOR: no free event id");
            return;
        }
        ev.Pos = cell;
        char name[16];
        std::snprintf(name, sizeof name, "Ev%03d", ev.Id);
        ev.Name = name;
        ev.PageList.emplace_back();
    }
    if (BaseController* kept = run->editor.get()) {
        kept->SetData(std::any(ev));
        State1_0::StateManager::Instance()->Push(kept);
        return;
    }
    std::weak_ptr<ScriptedOpening> weak = run;
    run->editor = eng::Handle<BaseController>(
        BaseController::PushScreen("EventEditorUIController", std::any(ev), [weak](const std::any& r) {
            if (const auto* e = std::any_cast<MapElementModel>(&r)) {
                eng::Log::Info("event editor result: " + e->Name + " " + std::to_string(e->PageList.size()));
                if (!DataManager::Inst().Save<EventDataServer>()) eng::Log::Error("the map file cannot be written");
            } else {
                eng::Log::Info("event editor result: none");
            }
            // The next cell opens on a later frame, once this exit is done.
            auto hook = std::make_shared<eng::HookId>(0);
            *hook = eng::Engine::Get().AddHook(eng::Phase::Late, [hook, weak] {
                eng::Engine::Get().RemoveHook(*hook);
                auto run = weak.lock();
                if (!run) return;
                // A screen that only covered the editor (a picker, an edit
                // screen) also hands back nothing; the editor is still there.
                if (BaseController* e = run->editor.get(); e && e->state() == State1_0::UState::STATE_PAUSED) return;
                OpenNextCell(run);
            });
        }));
}

void OpenFromEnvironment() {
    const char* env = std::getenv("QUILLORA_OPEN_EVENT_EDITOR");
    if (!env || !*env) return;
    std::string request = env;
    size_t a = request.find(':');
    size_t b = a == std::string::npos ? std::string::npos : request.find(':', a + 1);
    if (b == std::string::npos) {
        eng::Log::Error("QUILLORA_OPEN_EVENT_EDITOR: expected PROJECT:MAPFILE:CELLS");
        return;
    }
    std::string project = request.substr(0, a);
    std::string map = request.substr(a + 1, b - a - 1);
    // Kept alive by the hook and then by the editor's callback.
    static std::shared_ptr<ScriptedOpening> run;
    run = std::make_shared<ScriptedOpening>();
    for (size_t at = b + 1; at <= request.size();) {
        size_t comma = request.find(',', at);
        if (comma == std::string::npos) comma = request.size();
        run->cells.push_back(std::atoi(request.c_str() + at));
        at = comma + 1;
    }
    auto hook = std::make_shared<eng::HookId>(0);
    *hook = eng::Engine::Get().AddHook(eng::Phase::Late, [hook, project, map] {
        State1_0::StateManager* m = State1_0::StateManager::Instance();
        State1_0::UState* cur = m ? m->CurState() : nullptr;
        if (!cur || !cur->isRunning()) return;
        eng::Engine::Get().RemoveHook(*hook);
        Config::ProjectPath = Config::RootPath() + project;
        ProjectLoadResult loaded = SingleData::Load();
        if (!loaded.ok) {
            eng::Log::Error("QUILLORA_OPEN_EVENT_EDITOR: the project cannot be read: " + loaded.message);
            return;
        }
        Config::MapPath = Config::DataLibFolder() + map;
        SingleData::SetEvents(DataManager::Inst().Init<EventDataServer>(Config::MapPath));
        OpenNextCell(run);
    });
}

}  // namespace

void RegisterEventScreens() {
    State1_0::UState::RegisterType<EventEditorUIController>();
    State1_0::UState::RegisterType<ComEventUIController>();
    OpenFromEnvironment();
}
