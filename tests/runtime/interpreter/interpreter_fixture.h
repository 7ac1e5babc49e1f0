/*
 * Lets tests drive the interpreter by hand and compare what it did as plain values. FakeHud turns
 * display requests into short strings in `calls`, and the free builders make command rows, pages
 * and events. InterpreterTest joins them: SetUp prepares the manager, save and an empty map, but
 * loads nothing. A test fills the map's events, calls Load, may add threads with Start, then steps
 * with StepRow or RunMain. The onRow hook writes every reported row to `rows` and `tagged`, from
 * which the traces come.
 */
#pragma once
// A running map without a screen: the interpreter with a recording display,
// command rows built by layer, and traces of the rows each step executes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/servers/event_data_server.h"
#include "data/servers/map_info_data_server.h"
#include "engine/files.h"
#include "engine/texture.h"
#include "runtime/actors/CameraBehaviour.h"
#include "runtime/interpreter/EventManager.h"
#include "runtime/runtime_fixture.h"
#include "support/commands_builder.h"

namespace itest {

using TL = EventManager::ThreadList;

// Records what the interpreter asks of the display; panes are answered by
// the test through the kept callbacks.
class FakeHud : public IGameHud {
public:
    std::vector<std::string> calls;
    std::function<void(int)> pending;  // the last choice or number pane's answer
    std::vector<std::string> options;
    // Not owned. Null unless a test attaches a camera, and such a test sets it back to null after
    // destroying the node.
    CameraBehaviour* cam = nullptr;

    // The callback is dropped, here and in ShowMini, so text panes cannot be answered through
    // `pending`; it keeps the answer of an earlier choice or number pane.
    void ShowDialog(int pos, bool showBg, const std::string& text, std::function<void(int)>) override {
        calls.push_back("dialog " + std::to_string(pos) + (showBg ? " bg " : " ") + text);
    }
    void ShowMini(eng::Vec3 p, const std::string& text, std::function<void(int)>) override {
        calls.push_back("bubble " + Num(p.x) + "," + Num(p.y) + " " + text);
    }
    // Replaces any earlier `pending`, so only the latest pane can be answered. Nothing clears it
    // after the call.
    void ShowOption(const std::vector<std::string>& o, std::function<void(int)> cb) override {
        options = o;
        pending = std::move(cb);
        calls.push_back("option");
    }
    void ShowInputText(std::function<void(int)> cb) override {
        pending = std::move(cb);
        calls.push_back("number");
    }
    // The value arrives as a percentage: 15 of 50 HP is recorded as "hp 30".
    void SetHp(float p) override { calls.push_back("hp " + Num(p)); }
    void SetLevel(int l) override { calls.push_back("level " + std::to_string(l)); }
    void ShowTimer(const std::string& t) override { calls.push_back("timer " + t); }
    void HideTimer() override { calls.push_back("timer off"); }
    void HideInput() override { calls.push_back("input off"); }
    void ShowInput() override { calls.push_back("input on"); }
    void SetHideInfo() override { calls.push_back("info off"); }
    void SetShowInfo() override { calls.push_back("info on"); }
    void Toast(const std::string& t) override { calls.push_back("toast " + t); }
    // The position is not recorded. The text brings its own sign, so a loss of 5 reads "float-
    // -5".
    void FloatText(eng::Vec3, const std::string& t, bool loss) override {
        calls.push_back(std::string(loss ? "float- " : "float ") + t);
    }
    eng::Vec2 GetScreenPos(float x, float y) const override { return {x * 10, -y * 10}; }
    void PlayBgm(const std::string& p) override { calls.push_back("bgm " + p); }
    void StopBgm() override { calls.push_back("bgm off"); }
    void PlayEnv(const std::string& p) override { calls.push_back("env " + p); }
    void StopEnv() override { calls.push_back("env off"); }
    void PlayEffect(const std::string& p) override { calls.push_back("se " + p); }
    void OpenFinsh() override { calls.push_back("finish"); }
    void OpenTitle() override { calls.push_back("title"); }
    void OpenMenu() override { calls.push_back("menu"); }
    void OpenSeve() override { calls.push_back("save"); }
    void OpenShop(const ShopModel&) override { calls.push_back("shop"); }
    void ShowImage(int id, const std::string& path, float x, float y, float sx, float sy, eng::Vec2 pv,
                   float r) override {
        calls.push_back("show " + std::to_string(id) + " " + path + " " + Num(x) + "," + Num(y) + " " + Num(sx) + "," +
                        Num(sy) + " " + Num(pv.x) + "," + Num(pv.y) + " " + Num(r));
    }
    // Unlike ShowImage, the pivot is left out of the record; the number between scale and rotation
    // is `s`.
    void AniImage(int id, float x, float y, float sx, float sy, float s, eng::Vec2, float r) override {
        calls.push_back("ani " + std::to_string(id) + " " + Num(x) + "," + Num(y) + " " + Num(sx) + "," + Num(sy) +
                        " " + Num(s) + " " + Num(r));
    }
    void HideImage(int id) override { calls.push_back("hide " + std::to_string(id)); }
    void SetColor(float r, float g, float b, float gray, int f) override {
        calls.push_back("tint " + Num(r) + "," + Num(g) + "," + Num(b) + "," + Num(gray) + " " + std::to_string(f));
    }
    void SetFlash(float r, float g, float b, float p, int f) override {
        calls.push_back("flash " + Num(r) + "," + Num(g) + "," + Num(b) + "," + Num(p) + " " + std::to_string(f));
    }
    void PlayAnimation(int id, eng::Vec3 p, int dir) override {
        calls.push_back("anim " + std::to_string(id) + " " + Num(p.x) + "," + Num(p.y) + " " + std::to_string(dir));
    }
    CameraBehaviour* camera() const override { return cam; }

    // Shortest text for a float with at most four decimals, so expected strings can be written by
    // hand: 0.5 gives "0.5", 100 gives "100".
    static std::string Num(float v) {
        // Rounding first hides float noise from position sums; to_string then always prints six
        // decimals, which the loop trims.
        std::string s = std::to_string(std::round(v * 10000.f) / 10000.f);
        while (!s.empty() && s.back() == '0') s.pop_back();
        // The point has stopped the loop before the integer digits: "100.000000" becomes "100."
        // and then "100", not "1".
        if (!s.empty() && s.back() == '.') s.pop_back();
        // A tiny negative such as -0.00001 rounds to negative zero, which would print with a sign.
        return s == "-0" ? "0" : s;
    }
};

// ---- rows by layer

template <class... R>
std::vector<CommandPtr> Vec(R&&... r) {
    // Rows are moved in one by one because a braced initializer list would copy them. The fold
    // runs left to right, so a row's index in a trace is its argument position.
    std::vector<CommandPtr> v;
    (v.push_back(std::forward<R>(r)), ...);
    return v;
}

inline CommandPtr Text(int layer, const std::string& t = "t") {
    auto d = std::make_unique<DialogModel>();
    d->layer = layer;
    d->place = 3;
    d->content = t;
    return CommandPtr(std::move(d));
}
inline CommandPtr Else(int layer) { return qtest::CommandRow('E', layer); }
inline CommandPtr End(int layer) { return qtest::CommandRow('J', layer); }
inline CommandPtr Add(int layer = 0) { return qtest::CommandRow('A', layer); }
template <class M>
CommandPtr Row(int layer, std::vector<int> parm) {
    return qtest::ParmRow<M>(layer, std::move(parm));
}
// A branch on switch 0 (on) or 1 (off).
inline CommandPtr If(int layer, bool holds, bool withElse) {
    // Kind 1 compares a switch with the third number. SetUp leaves switch 0 at 1 and switch 1 at
    // 0, so If(0, false, true) gives {1, 1, 1, 0, 0, 1} and does not hold. A test that writes
    // either switch changes these branches.
    return Row<DecideModel>(layer, {1, holds ? 0 : 1, 1, 0, 0, withElse ? 1 : 0});
}
inline CommandPtr Choice(int layer, std::vector<std::string> texts) {
    auto r = std::make_unique<OptionModel>();
    r->layer = layer;
    r->optionlist = std::move(texts);
    return CommandPtr(std::move(r));
}
inline CommandPtr More(std::vector<int> parm, int layer = 0) { return Row<MoreModel>(layer, std::move(parm)); }
inline CommandPtr Var(std::vector<int> parm, int layer = 0) { return Row<VariableModel>(layer, std::move(parm)); }
// The map comes first here but after the cell in the row: JumpTo(3, 7) gives {0, 0, 7, 3, 0}. The
// leading 0 means direct numbers rather than variables; target 0 is the hero, -1 the subject.
inline CommandPtr JumpTo(int mapId, int cell, int target = 0) { return Row<JumpModel>(0, {0, target, cell, mapId, 0}); }

// Shared and const, so one list can be passed to several Start calls.
inline std::shared_ptr<const CommandVec> List(std::vector<CommandPtr> rows) {
    auto v = std::make_shared<CommandVec>();
    for (auto& r : rows) v->push_back(std::move(r));
    return v;
}

inline EventPageModel Page(std::vector<CommandPtr> rows, int execute = 0, std::string head = "hero.png") {
    EventPageModel p;
    p.HeadPath = std::move(head);
    p.Execute = execute;
    // Drops whatever rows a new page starts with, so row 0 is the caller's first.
    p.CommandList.clear();
    for (auto& r : rows) p.CommandList.push_back(std::move(r));
    return p;
}

// `cell` counts row by row: on the 6 x 6 map cell 8 is column 2, row 1 (8 = 1 * 6 + 2).
inline MapElementModel Event(int id, int cell, std::vector<EventPageModel> pages) {
    MapElementModel e;
    e.Id = id;
    e.Pos = cell;
    e.Name = "ev" + std::to_string(id);
    e.PageList = std::move(pages);
    return e;
}

// The character sheet "hero.png" (128 x 192) in the project's character
// folder, and a hero actor outside any map view.
inline PlayerController* SheetAndHero() {
    auto sheet = eng::Texture::Create(128, 192);
    sheet->Apply();
    // Page names this file by default, so it has to be on disk before a map with such pages is
    // loaded.
    EXPECT_TRUE(eng::files::WriteFileAtomic(Config::CharacterLibFolder() + "hero.png", *sheet->EncodePNG()));
    eng::Node* n = eng::Node::Create("hero");
    n->AddComponent<eng::SpriteRenderer>();
    return n->AddComponent<PlayerController>();
}

// Career 0 with 50 max HP and 5 in every other attribute at every level,
// and role `roleId` of that career with five free equipment slots.
inline RoleModel FlatCareerRole(int roleId) {
    CareerModel c;
    c.id = 0;
    c.param = std::vector<std::vector<int>>(5, std::vector<int>(99, 5));
    for (auto& v : c.param[0]) v = 50;
    c.exps = {10, 10, 10};
    // The career is registered here, but the role is only returned: the caller adjusts it, for
    // example freezes a slot, and adds it to the roles itself.
    SingleData::careers->push_back(c);
    RoleModel r;
    r.id = roleId;
    r.careerid = 0;
    r.equips = std::vector<SEquiModel>(5);
    return r;
}

// Base class of the interpreter suites. A derived SetUp calls this one first, then fills `map` and
// `save` and calls Load.
class InterpreterTest : public rtest::RuntimeTest {
public:
    static constexpr int kNone = -1;  // a step that executed no row

protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        EventBaseController::gameRun = true;
        Step(1);  // a frame time of 1/32 s for waits and the countdown
        hero = SheetAndHero();
        mgr.Init(hero);
        mgr.uictrl = &hud;
        // `rows` is emptied by each StepRow, while `tagged` keeps growing over the whole test and
        // also tells whose row it was.
        mgr.onRow = [this](const EventManager::EventExecuteUpdate& t, int row) {
            rows.push_back(row);
            tagged.push_back({t.eventid, row});
        };
        save = std::make_shared<ArchiveModel>();
        // Valid indices are 0 to 9, so tests use numbers such as 99 for a switch or variable that
        // does not exist.
        save->switches.assign(10, 0);
        save->variables.assign(10, 0);
        save->switches[0] = 1;  // "on" for the branches above
        map = rtest::Map(6, 6);
        map->MapID = 3;
    }
    // Reverse order of SetUp: the manager lets go while the base runtime is still up.
    void TearDown() override {
        mgr.Dispose();
        RuntimeTest::TearDown();
    }
    // May be called again after a test has changed the map's events. A failed assertion leaves
    // only this helper, not the calling test.
    void Load() { ASSERT_TRUE(mgr.LoadScene(map, save, comevs)); }

    // Lists map ids with their files (map 3 is `map` itself).
    void ListMaps(std::vector<std::shared_ptr<MapInfoModel>> others) {
        eng::files::MakeDirs(Config::DataLibFolder());
        auto& maps = DataManager::Inst().Init<MapInfoDataServer>(Config::MapListPath());
        others.push_back(map);
        for (auto& m : others) {
            MapListItemModel item;
            item.MapID = m->MapID;
            item.MapPath = MapListItemModel::FileNameFor(m->MapID);
            maps.MapList().push_back(item);
            EventDataServer server;
            // The file gets the map as it is now, so events must be filled in before ListMaps;
            // later changes to `map` do not reach it.
            server.GetMapInfo(Config::DataLibFolder() + item.MapPath) = *m;
            ASSERT_TRUE(server.SaveData());
        }
    }

    // One step; the row it executed (kNone when it only ended a range,
    // restarted a loop or waited).
    int StepRow() {
        // Cleared first, so the result belongs to this step alone. If several threads execute a
        // row in one step, only the first is returned; the others stay in `rows`.
        rows.clear();
        mgr.Update();
        return rows.empty() ? kNone : rows.front();
    }
    // Steps until the main list is empty (at most `limit` steps): the row
    // of every step, the finishing step as kNone.
    std::vector<int> RunMain(int limit = 40) {
        // The limit ends the run for lists that never empty, such as loops or a wait for an
        // answer. A trace as long as the limit may therefore be unfinished.
        std::vector<int> trace;
        while (!mgr.MainThreadList.empty() && limit-- > 0) trace.push_back(StepRow());
        return trace;
    }
    // `id` becomes the thread's subject, the event that commands aimed at -1 act on. The returned
    // handle lets a test call handlers on the thread directly.
    EventManager::Thread Start(std::shared_ptr<const CommandVec> list, TL where = TL::Main, bool loop = false,
                               int id = 1, int sw = -1) {
        return mgr.AddThread(where, std::move(list), loop, id, 0, sw, -1, 0, -1);
    }

    // Declared before `mgr`, which holds a pointer to it, so it is destroyed after it.
    FakeHud hud;
    EventManager mgr;
    PlayerController* hero = nullptr;
    // Shared with the manager once loaded: tests write here behind the commands' back and read
    // results from it.
    std::shared_ptr<ArchiveModel> save;
    std::shared_ptr<MapInfoModel> map;
    // Common events handed over by Load; empty unless a test adds some first.
    std::shared_ptr<std::vector<CommonEvModel>> comevs = std::make_shared<std::vector<CommonEvModel>>();
    std::vector<int> rows;
    std::vector<std::pair<int, int>> tagged;  // (subject, row) of every row
};

}  // namespace itest
