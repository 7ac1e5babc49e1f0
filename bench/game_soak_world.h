#pragma once
// The fighting world of the soak program and the combat benchmarks: the
// template project copied into a temporary folder and given enemies on its
// maps, then played as the editor's test play starts it (a new game on the
// map screen, headless at the design size, the software renderer).
//
// Every map is a copy of the template's village. A map may carry a parallel
// event that plays the strike animation on the hero every two seconds, heals
// the hero now and then, and after a while moves the hero to the next map
// (the last map leads back to the first); a defeated enemy comes back with
// the next visit, because the map loader rebuilds enemies whose self switch
// C is clear.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <any>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/store/single_data.h"
#include "engine/backend.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/paths.h"
#include "engine/random.h"
#include "runtime/actors/EnemyController.h"
#include "runtime/actors/PlayerController.h"
#include "runtime/interpreter/EventManager.h"
#include "runtime/screens/GameInputUICtrl.h"
#include "runtime/screens/GameRunInfo.h"
#include "runtime/screens/GameRunUICtrl.h"
#include "shell/states/StateManager.h"
#include "shell/textures/TextureLoader.h"
#include "shell/ui/Cameras.h"
#include "shell/ui/PopupManager.h"
#include "shell/ui/UIRoot.h"
#include "ui/factory.h"
#include "ui/package.h"
#include "ui/stage.h"
#include "ui/text.h"
#include "ui_bindings/game/RunUIBinder.h"
#include "ui_bindings/game/UI_Popup.h"

namespace soak {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

// Cells of the template's village (20 x 15) open enough for a fight; the
// hero starts at (9, 7).
constexpr int kMapWidth = 20;
constexpr int kHeroStart = 9 + 7 * kMapWidth;

// The `count` cells of the template's village nearest to `centre` (centre
// itself left out) where no layer holds a tile with a collider: room for
// enemies to stand and walk.
inline std::vector<int> OpenCellsNear(int centre, size_t count) {
    const fs::path data = fs::path(QUILLORA_RESOURCES_DIR) / ".." / "assets" / "NewProject" / "data";
    const auto map = eng::files::ReadFile((data / "map0.json").string());
    const auto tiles = eng::files::ReadFile((data / "tilesets.json").string());
    if (!map || !tiles) std::abort();
    const json m = json::parse(*map);
    const json collider = json::parse(*tiles)["tilesetList"][0]["collider"];
    const int w = m["Width"].get<int>(), h = m["Height"].get<int>();
    std::vector<std::pair<int, int>> open;  // (squared distance, cell)
    for (int c = 0; c < w * h; ++c) {
        bool blocked = c == centre;
        for (const json& layer : m["MapTileList"]) {
            const int id = layer[static_cast<size_t>(c)].get<int>();
            if (id >= 0 && static_cast<size_t>(id) < collider.size() && collider[static_cast<size_t>(id)].get<int>() != 0)
                blocked = true;
        }
        const int dx = c % w - centre % w, dy = c / w - centre / w;
        if (!blocked) open.push_back({dx * dx + dy * dy, c});
    }
    std::sort(open.begin(), open.end());
    std::vector<int> cells;
    for (size_t i = 0; i < open.size() && i < count; ++i) cells.push_back(open[i].second);
    return cells;
}

struct MapPlan {
    std::vector<int> enemyCells;  // one enemy (the template's slime) per cell
    // Frames on this map before the parallel event moves the hero on; 0:
    // no parallel event at all.
    int stayFrames = 0;
};

struct WorldPlan {
    std::vector<MapPlan> maps;
    int enemyHp = 300;  // the slime's life, raised so that fights last
};

inline json Row(const char* type, std::vector<int> parm) {
    return json{{"layer", 0}, {"type", type}, {"parm", std::move(parm)}};
}

// The parallel event of a map: in turns of two seconds the strike animation
// on the hero, every fifth turn a full recovery, and after `stayFrames` the
// hero moved to `nextMap` on its start cell.
inline json TravelEvent(const json& signTemplate, int id, int cell, int stayFrames, int nextMap) {
    json ev = signTemplate;
    ev["Id"] = id;
    ev["Pos"] = cell;
    ev["Name"] = "旅途";
    ev["tag"] = -1;
    json& page = ev["PageList"][0];
    page["Execute"] = 4;
    page["HeadPath"] = nullptr;
    page["Pass"] = 1;
    json rows = json::array();
    for (int turn = 0; turn * 60 < stayFrames; ++turn) {
        rows.push_back(Row("MoreModel", {0, 60, 0}));     // wait 60 frames
        rows.push_back(Row("MoreModel", {2, 0, 0}));      // animation 0 on the hero
        if (turn % 5 == 4) rows.push_back(Row("AttrModel", {5, 0, 0, 0, 0}));  // full recovery
    }
    rows.push_back(Row("JumpModel", {0, 0, kHeroStart, nextMap, 0}));
    rows.push_back(json{{"layer", 0}, {"type", "AddModel"}});
    page["CommandList"] = std::move(rows);
    return ev;
}

// The template project as it is, in a fresh temporary folder.
inline std::string CopyTemplate() {
    char tmpl[] = "/tmp/quillora-bench-XXXXXX";
    const char* d = mkdtemp(tmpl);
    if (!d) std::abort();
    const std::string project = std::string(d) + "/project";
    fs::copy(fs::path(QUILLORA_RESOURCES_DIR) / ".." / "assets" / "NewProject", project, fs::copy_options::recursive);
    return project;
}

// The template project in a fresh temporary folder with the plan's maps;
// aborts when the template cannot be copied or read.
inline std::string MakeProject(const WorldPlan& plan) {
    const std::string project = CopyTemplate();
    auto readJson = [&](const std::string& name) {
        auto text = eng::files::ReadFile(project + "/data/" + name);
        if (!text) std::abort();
        return json::parse(*text);
    };
    auto writeJson = [&](const std::string& name, const json& j) {
        if (!eng::files::WriteFileAtomic(project + "/data/" + name, j.dump())) std::abort();
    };

    json enemies = readJson("enemies.json");
    enemies["enemies"][0]["parm"][0] = plan.enemyHp;
    writeJson("enemies.json", enemies);

    // Immortal: a long fight must not end the game.
    json system = readJson("system.json");
    system["menuSwitch"][5] = true;
    writeJson("system.json", system);

    const json village = readJson("map0.json");
    json slime, sign, villager;
    for (const json& ev : village["MapEventList"]) {
        if (ev["tag"].get<int>() >= 0) slime = ev;
        else if (ev["PageList"][0]["HeadPath"].is_null()) sign = ev;
        else villager = ev;
    }
    if (slime.is_null() || sign.is_null() || villager.is_null()) std::abort();

    json infos = readJson("mapinfos.json");
    json list = json::array();
    const int n = static_cast<int>(plan.maps.size());
    for (int m = 0; m < n; ++m) {
        const MapPlan& mp = plan.maps[static_cast<size_t>(m)];
        json map = village;
        map["MapID"] = m;
        json events = json::array({villager});
        int id = 10;
        for (int cell : mp.enemyCells) {
            json e = slime;
            e["Id"] = id++;
            e["Pos"] = cell;
            e["PageList"][0]["MoveType"] = 1;  // wander while the hero is away
            events.push_back(std::move(e));
        }
        if (mp.stayFrames > 0) events.push_back(TravelEvent(sign, id++, 19 + 14 * kMapWidth, mp.stayFrames, (m + 1) % n));
        map["MapEventList"] = std::move(events);
        const std::string file = "map" + std::to_string(m) + ".json";
        writeJson(file, map);
        list.push_back(json{{"Order", m}, {"MapID", m}, {"MapName", "地图" + std::to_string(m)}, {"MapPath", file}});
    }
    infos["MapList"] = std::move(list);
    writeJson("mapinfos.json", infos);
    return project;
}

// The program's engine, the UI root and the game package at the portrait
// design size, the toasts of a published game, a fixed random seed, and a
// new game of `project` on its start map.
inline GameRunUICtrl* StartGame(const std::string& project) {
    eng::Engine::Reset();
    eng::Random::Get().Seed(20261227);  // the same fight on every run
    eng::Engine::Get().SetBackend(eng::Backend::CreateHeadless(720, 1280));
    ui::Stage::Get();
    eng::Node* cn = eng::Node::Create("Main Camera");
    auto* cam = cn->AddComponent<eng::Camera>();
    cam->isMain = true;
    Cameras::Inst();
    Framework2017::UIRoot::Instance();
    ui::ObjectFactory::SetLoaderClass<TextureLoader>();
    Config::isGame = false;
    Config::isDebug = false;
    Config::ProjectPath = project;
    SingleData::ResetForTest();
    DataManager::Inst().ResetForTest();
    if (!SingleData::Load().ok) std::abort();
    if (!ui::Packages::Add("UI/RunUI")) std::abort();
    RunUI::RunUIBinder::BindAll();
    // Toasts as a published game shows them (the reward texts).
    PopupManager::SetCompoment([](const std::string& text) -> ui::Object* {
        auto* pop = RunUI::UI_Popup::CreateInstance();
        if (pop && pop->m_title) pop->m_title->SetText(text);
        return pop;
    });
    auto* screen = GameBaseUICtrl::CreateK<GameRunUICtrl>(std::any(GameRunInfo{}));
    State1_0::StateManager::Instance()->Push(screen);
    for (int i = 0; i < 3; ++i) eng::Engine::Get().Step(1.f / 30);
    if (!GameRunUICtrl::eventmanager || !GameRunUICtrl::player) std::abort();
    return screen;
}

inline void Finish() {
    GameInputUICtrl::Dispose();
    eng::Engine::Reset();
    SingleData::ResetForTest();
    DataManager::Inst().ResetForTest();
}

// Step code (0 down, 1 left, 2 right, 3 up) from `from` toward `to`.
inline int DirToward(eng::Vec3 from, eng::Vec3 to) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    if (std::fabs(dx) > std::fabs(dy)) return dx > 0 ? 2 : 1;
    return dy > 0 ? 3 : 0;
}

// The nearest enemy still standing, or none.
inline EnemyController* NearestEnemy(const EventManager& mgr, eng::Vec3 from, float* distance = nullptr) {
    EnemyController* best = nullptr;
    float bestD = 1e9f;
    for (const auto& h : mgr.enemylist) {
        EnemyController* e = h.get();
        if (!e || e->isDead) continue;
        const eng::Vec3 p = e->position();
        const float d = std::hypot(p.x - from.x, p.y - from.y);
        if (d < bestD) {
            bestD = d;
            best = e;
        }
    }
    if (distance) *distance = bestD;
    return best;
}

}  // namespace soak
