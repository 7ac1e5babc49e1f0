/*
 * Runs the events of a map: builds their actors, chooses the page each one shows, starts command
 * threads and keeps the saved game in step. Loading a scene fills actors, currentPageList and the
 * map's event list in parallel, so one index names the same event in all three. Update then
 * advances the timer, rebuilds the cell occupancy and steps the threads: the main list runs its
 * front thread alone, the other two lists run all of theirs. Movement hooks and the key check use
 * the occupancy to find events and queue their pages. Changes to switches and variables reach the
 * pages at the next CheckEvent.
 */
#include "runtime/interpreter/EventManager.h"

#include <algorithm>
#include <string>

#include "data/config.h"
#include "data/store/single_data.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "shell/media/PoolHandler.h"
#include "world/sprites/SpriteExtend.h"
#include "world/tiles/TilesetMaterial.h"

namespace {
// A value from a file used as an index into a five-entry table.
size_t TableIndex(int v, size_t n) {
    // With n = 5, -2 gives 0 and 7 gives 4. The table must not be empty, since n - 1 would wrap
    // around.
    if (v < 0) return 0;
    return static_cast<size_t>(v) < n ? static_cast<size_t>(v) : n - 1;
}
}  // namespace

EventManager::~EventManager() { Dispose(); }

void EventManager::Init(PlayerController* h) {
    hero = h;
    if (h) {
        h->mindex = -1;
        EventBaseController::SetPlayer(h);
    }
}

// ---- loading

bool EventManager::LoadScene(std::shared_ptr<MapInfoModel> map, std::shared_ptr<ArchiveModel> save,
                             std::shared_ptr<std::vector<CommonEvModel>> comevs) {
    // Nothing has been touched yet, so a missing map leaves the present scene running.
    if (!map) return false;
    if (!save) save = SingleData::archve ? SingleData::archve : std::make_shared<ArchiveModel>();
    if (!comevs) comevs = SingleData::comeves;
    mapdata = std::move(map);
    savedata = std::move(save);
    comevdata = std::move(comevs);
    SingleData::mapdata = mapdata;
    SingleData::archve = savedata;

    // ComThreadList is left alone, so parallel common events run on across a change of map.
    // CheckComEvent below does not start a second copy of one still in the list.
    MultiThreadList.clear();
    MainThreadList.clear();
    MultiRemoveList.clear();
    currentPageList.clear();
    // Forces CheckEvent into its full pass, because the old index holds event positions of the
    // former map.
    cond_.valid = false;
    eventList.clear();
    enemylist.clear();
    actors.clear();

    if (auto* old = scenemap.get()) old->node()->Destroy();
    scenemap = SceneMapDraw::GenerateMap(mapdata);

    if (auto* h = hero.get()) {
        BindHooks(*h);
        h->mindex = -1;
        eventList.emplace_back(kHeroId, h);
    }
    // All zero gives every cell an empty range, so occupancy queries made before the first
    // RefreshEventPos find nobody.
    cellStart_.assign(static_cast<size_t>(mapdata->Width) * static_cast<size_t>(mapdata->Height) + 1, 0);
    InitEvent();
    if (onCameraSetup) {
        const auto levels = Config::CameraScaleLevel();
        const float zoom = static_cast<float>(levels[TableIndex(savedata->scale, levels.size())]);
        onCameraSetup(mapdata->Width, mapdata->Height, hero ? hero->node() : nullptr, zoom);
    }
    // The order matters: CheckEvent applies each page's graphic, layer and speed, then
    // LoadSaveData puts the saved position, direction and speed over them. Swapped, the page would
    // overwrite the saved values. Occupancy comes last because the saved positions move actors.
    CheckEvent();
    CheckComEvent();
    LoadSaveData();
    RefreshEventPos();
    return true;
}

// Loads the map again even when it is the present one, and does not store the actors' positions
// first, unlike LoadSceneByID.
bool EventManager::LoadScene(int mapId) {
    auto map = SceneMapDraw::GetMapInfoByID(mapId);
    if (!map) return false;
    return LoadScene(std::move(map), savedata, comevdata);
}

bool EventManager::LoadSceneByID(int mapId) {
    if (mapdata && mapId == mapdata->MapID) return false;
    auto map = SceneMapDraw::GetMapInfoByID(mapId);
    if (!map) return false;
    // Has to run while mapdata is still the map being left, since its MapID goes into the record
    // keys. The new map was fetched before this, so a failed lookup changes nothing in the saved
    // game.
    SaveEventPosDir();
    if (savedata) savedata->mapID = mapId;
    return LoadScene(std::move(map), savedata, comevdata);
}

// SingleData::system must be set before this call. The scene is loaded before the skin and
// position are applied, because ChangeEventPos finds the hero through the eventList that LoadScene
// fills.
bool EventManager::StartNewGame() {
    const SystemModel& sys = *SingleData::system;
    auto map = SceneMapDraw::GetMapInfoByID(sys.StartMapID);
    if (!map) return false;
    auto save = SingleData::archve ? SingleData::archve : std::make_shared<ArchiveModel>();
    save->mapID = sys.StartMapID;
    if (!LoadScene(std::move(map), save, SingleData::comeves)) return false;
    ChangeRoleSkin(sys.RoleId);
    ChangeEventPos(kHeroId, sys.StartPos);
    // The shortcut buttons start as the system designs them; a fresh saved
    // game holds two empty bindings, which these take the place of.
    savedata->btnsc.resize(2);
    for (size_t i = 0; i < 2 && i < sys.btnsc.size(); ++i) savedata->btnsc[i] = sys.btnsc[i];
    if (auto* h = hero.get()) {
        h->SetCurrentDir(savedata->dir >= 0 && savedata->dir <= 3 ? savedata->dir : 0);
        if (savedata->speed > 0) h->SetMoveSpeed(savedata->speed);
        h->idleani = false;
        h->runani = true;
    }
    return true;
}

// Gives an actor its view of the map. The tile test goes through a handle and reports blocked once
// the scene view is gone; the other three hooks capture this manager, so they must not be called
// after it has died.
void EventManager::BindHooks(EventBaseController& a) {
    eng::Handle<SceneMapDraw> view = scenemap;
    a.IsCollionFunc = [view](eng::Vec3 p, eng::Vec3 d) {
        const SceneMapDraw* v = view.get();
        return v ? v->GetCollisionAtPosition(p, d) : true;
    };
    a.IsEventCollion = [this](eng::Vec3 p, int m) { return CheckEventCollider(p, m); };
    a.DoEventCheck = [this](eng::Vec3 p, int m) { CheckEventTriggerExecute(p, m); };
    a.IsOnMapFunc = [this](eng::Vec3 p) { return CellAt(p) >= 0; };
}

void EventManager::InitEvent() {
    if (!mapdata) return;
    const auto& events = mapdata->MapEventList;
    // Every event gets a slot, even one left out below. Its null actor and page -1 keep the later
    // indexes lined up with MapEventList.
    actors.assign(events.size(), nullptr);
    currentPageList.assign(events.size(), -1);
    const int w = mapdata->Width, cells = mapdata->Width * mapdata->Height;
    for (size_t i = 0; i < events.size(); ++i) {
        const MapElementModel& ev = events[i];
        // Id 0 is the hero's.
        if (ev.Id == kHeroId) {
            eng::Log::Warning("event \"" + ev.Name + "\" has id 0 and is left out");
            continue;
        }
        if (ev.Pos < 0 || ev.Pos >= cells) {
            eng::Log::Warning("event " + std::to_string(ev.Id) + " stands off the map and is left out");
            continue;
        }
        eng::Node* n = eng::Node::Create(ev.Name);
        if (auto* v = scenemap.get()) n->SetParent(v->node());
        // Pos counts cells row by row, and rows run downwards in the world. On a map 20 cells
        // wide, Pos 45 is column 5, row 2, so the position is built from (5, -2).
        n->position = GetEventPos(static_cast<float>(ev.Pos % w), -static_cast<float>(ev.Pos / w));
        n->AddComponent<eng::SpriteRenderer>();
        EventBaseController* actor = nullptr;
        // A negative tag is an ordinary event; any other value is the id of the enemy data to
        // load.
        if (ev.tag < 0) {
            actor = n->AddComponent<EventController>();
        } else {
            auto* enemy = n->AddComponent<EnemyController>();
            enemy->world = this;
            enemy->SetData(SingleData::GetEnemy(ev.tag));
            enemylist.emplace_back(enemy);
            actor = enemy;
        }
        BindHooks(*actor);
        // The hooks and collision checks identify a moving actor by this index. The hero has -1
        // instead.
        actor->mindex = static_cast<int>(i);
        actors[i] = actor;
        const bool known = std::any_of(eventList.begin(), eventList.end(), [&](const auto& e) { return e.first == ev.Id; });
        if (known)
            eng::Log::Warning("event id " + std::to_string(ev.Id) + " is used twice; the first one answers to it");
        else
            eventList.emplace_back(ev.Id, actor);
    }
}

eng::Vec3 EventManager::GetEventPos(float x, float y) {
    const eng::Vec3 o = Config::EventPosOffset;
    // Depth is derived from the shifted y, so it changes from row to row along with the height on
    // screen.
    return {x + o.x, y + o.y, (y + o.y) * Config::YZscale + o.z};
}

// ---- pages

bool EventManager::CheckEventCondition(int TriggerVarate, int Value, int TriggerSwitch, int TriggerInward,
                                       int id) const {
    // A negative id means the condition is not set. The variable has to exceed the value: with
    // Value 5, a variable of 5 fails and 6 passes. A switch must be exactly 1.
    if (TriggerVarate >= 0 && !(GetVariable(TriggerVarate) > Value)) return false;
    if (TriggerSwitch >= 0 && GetSwitch(TriggerSwitch) != 1) return false;
    if (TriggerInward >= 0 && !GetSelfSwitch(id, TriggerInward)) return false;
    return true;
}

int EventManager::GetAppearPageIndex(const MapElementModel& ev) const {
    // Searched from the back, so the highest page whose conditions hold wins. If pages 0 and 2 of
    // three both hold, the result is 2; if none holds, it is -1.
    for (int p = static_cast<int>(ev.PageList.size()) - 1; p >= 0; --p) {
        const EventPageModel& pg = ev.PageList[static_cast<size_t>(p)];
        if (CheckEventCondition(pg.TriggerVarate, pg.Value, pg.TriggerSwitch, pg.TriggerInward, ev.Id)) return p;
    }
    return -1;
}

// Null covers the hero's negative index, an event with no page showing and a page number outside
// the list. The pointer leads into mapdata and must not be kept past a change of map.
const EventPageModel* EventManager::ActivePage(int index) const {
    if (!mapdata || index < 0 || static_cast<size_t>(index) >= currentPageList.size()) return nullptr;
    const int p = currentPageList[static_cast<size_t>(index)];
    const auto& pages = mapdata->MapEventList[static_cast<size_t>(index)].PageList;
    if (p < 0 || static_cast<size_t>(p) >= pages.size()) return nullptr;
    return &pages[static_cast<size_t>(p)];
}

void EventManager::CheckEvent() {
    if (!mapdata) return;
    CondIndex& x = cond_;
    // Without a saved game the index is compared with its own copies, so no variable or switch
    // counts as changed.
    const auto& vars = savedata ? savedata->variables : x.vars;
    const auto& sws = savedata ? savedata->switches : x.sws;
    // The per-id lists fit only the save and list sizes they were built from. Any difference there
    // means every event is examined and the index is built anew.
    if (!x.valid || x.vars.size() != vars.size() || x.sws.size() != sws.size() || x.save != savedata.get()) {
        for (size_t i = 0; i < actors.size(); ++i) CheckEventPage(static_cast<int>(i));
        BuildCondIndex();
        return;
    }
    // A page's condition reads variables, switches and its event's self
    // switches only: the events that read nothing that changed since the
    // last pass keep their page, so only the others are looked at again.
    for (size_t v = 0; v < vars.size(); ++v)
        if (vars[v] != x.vars[v]) {
            x.vars[v] = vars[v];
            for (int e : x.byVar[v]) x.dirty[static_cast<size_t>(e)] = 1;
        }
    for (size_t v = 0; v < sws.size(); ++v)
        if (sws[v] != x.sws[v]) {
            x.sws[v] = sws[v];
            for (int e : x.bySwitch[v]) x.dirty[static_cast<size_t>(e)] = 1;
        }
    const auto& events = mapdata->MapEventList;
    for (size_t k = 0; k < x.selfUsers.size(); ++k) {
        const int e = x.selfUsers[k];
        const ArchiveModel::EventModel* r = SelfRecord(events[static_cast<size_t>(e)].Id);
        const int bits = r ? r->indepenes : 0;
        // The whole word is compared, so a change of any bit marks the event, even a bit its pages
        // do not read. That costs one more look, and CheckEventPage returns when the page is
        // unchanged.
        if (bits != x.selfBits[k]) {
            x.selfBits[k] = bits;
            x.dirty[static_cast<size_t>(e)] = 1;
        }
    }
    for (size_t i = 0; i < x.dirty.size(); ++i)
        if (x.dirty[i]) {
            x.dirty[i] = 0;
            CheckEventPage(static_cast<int>(i));
        }
}

void EventManager::BuildCondIndex() {
    CondIndex& x = cond_;
    x = CondIndex{};
    x.save = savedata.get();
    if (savedata) {
        x.vars = savedata->variables;
        x.sws = savedata->switches;
    }
    x.byVar.assign(x.vars.size(), {});
    x.bySwitch.assign(x.sws.size(), {});
    const auto& events = mapdata->MapEventList;
    x.dirty.assign(events.size(), 0);
    for (size_t i = 0; i < events.size(); ++i) {
        // An event without an actor has nothing to show, so it is not indexed and never marked.
        if (i >= actors.size() || !actors[i]) continue;
        bool self = false;
        for (const EventPageModel& p : events[i].PageList) {
            auto add = [i](std::vector<std::vector<int>>& by, int id) {
                // Ids outside the lists read as 0 and never change.
                if (id < 0 || static_cast<size_t>(id) >= by.size()) return;
                auto& list = by[static_cast<size_t>(id)];
                // Events are visited in rising order, so a repeat can only be the last entry. If
                // two pages of event 4 read variable 7, byVar[7] still holds 4 once.
                if (list.empty() || list.back() != static_cast<int>(i)) list.push_back(static_cast<int>(i));
            };
            add(x.byVar, p.TriggerVarate);
            add(x.bySwitch, p.TriggerSwitch);
            self = self || p.TriggerInward >= 0;
        }
        if (self) {
            x.selfUsers.push_back(static_cast<int>(i));
            const ArchiveModel::EventModel* r = SelfRecord(events[i].Id);
            x.selfBits.push_back(r ? r->indepenes : 0);
        }
    }
    x.valid = true;
}

void EventManager::CheckEventPage(int index) {
    EventBaseController* actor = actors[static_cast<size_t>(index)].get();
    if (!actor) return;
    const MapElementModel& ev = mapdata->MapEventList[static_cast<size_t>(index)];
    const int P = GetAppearPageIndex(ev);
    int& cur = currentPageList[static_cast<size_t>(index)];
    // An unchanged page is left as it is; applying it again would reset the actor's direction,
    // speed and route in the middle of play.
    if (P == cur) return;
    cur = P;
    // No thread is ended here. A looping thread of the old page tests that page's conditions after
    // its pass, and they no longer hold, so it stops by itself.
    if (P < 0) {
        actor->SetSprite(nullptr);
        return;
    }
    const EventPageModel& page = ev.PageList[static_cast<size_t>(P)];
    // Both guards run: each also ends the looping of this event's threads of other pages.
    if (RemoveMainList(ev.Id, P) && page.Execute == 3) StartPage(index, P, ThreadList::Main, true);
    if (RemoveMultiList(ev.Id, P) && page.Execute == 4) StartPage(index, P, ThreadList::Multi, true);
    actor->runani = page.run == 1;
    actor->idleani = page.idle == 1;
    ApplyGraphic(*actor, page);
    actor->SetTopLayer(page.TopLayer == 1);
    actor->SetMoveSpeed(Config::MoveSpeed[TableIndex(page.MoveSpeed, Config::MoveSpeed.size())]);
    actor->MoveFrequency = Config::MoveFrequency[TableIndex(page.MoveFrequency, Config::MoveFrequency.size())];
    actor->MoveType = page.MoveType;
    actor->CustomMove = page.MoveRout;
    // Type 3 is the custom route, and it starts as soon as the page comes up. The route was stored
    // on the actor just above.
    if (page.MoveType == 3) actor->InputMovement(actor->CustomMove);
}

void EventManager::ApplyGraphic(EventBaseController& actor, const EventPageModel& page) {
    const std::string& head = page.HeadPath;
    if (head.empty()) {
        actor.SetSprite(nullptr);
        return;
    }
    // A leading bracket means the graphic is a tile: HeadIndex is then a tile number in the
    // texture of the present map's tileset, not a frame of a character sheet.
    if (head[0] == '[') {
        std::shared_ptr<eng::Texture> tex;
        if (auto* v = scenemap.get())
            if (auto m = TilesetMaterial::Get(v->_tileset)) tex = m->mainTexture;
        actor.SetSprite(SpriteExtend::CreateMaptile(tex, page.HeadIndex));
        return;
    }
    std::shared_ptr<eng::Texture> tex;
    if (eng::files::IsSafeName(head)) tex = ImagePool::Inst().GetTexture(Config::CharacterLibFolder() + head);
    if (!tex || !tex->valid()) {
        actor.SetSprite(nullptr);
        return;
    }
    // A frozen page shows a single frame of the sheet, 0 to 15, with frame 0 standing in for other
    // values. Otherwise the actor receives the whole sheet and HeadIndex sets its starting
    // direction and frame.
    if (page.FreezeDir == 1) {
        const int i = page.HeadIndex >= 0 && page.HeadIndex < 16 ? page.HeadIndex : 0;
        actor.SetSprite(SpriteExtend::CreateRole(tex, i));
        return;
    }
    const float w = static_cast<float>(tex->width()), h = static_cast<float>(tex->height());
    actor.SetCharSprite(eng::Sprite::Create(tex, {0, 0, w, h}, {0, 0}, SpriteExtend::kMapPixelsPerUnit));
    actor.SetDirFrameToInt(page.HeadIndex);
}

void EventManager::CheckComEvent() {
    if (!comevdata) return;
    for (const CommonEvModel& ce : *comevdata) {
        if (ce.triggerSwitch < 0 || GetSwitch(ce.triggerSwitch) != 1) continue;
        // This pointer leads to the command list but shares ownership of the whole common event
        // vector, so the rows stay alive while a thread runs them. StartPage does the same with
        // the map.
        std::shared_ptr<const CommandVec> list(comevdata, &ce.commandList);
        // Common events use page 0 throughout, so an event already in the list is refused. The
        // trigger switch travels with the looping thread, which ends after a pass that finds the
        // switch no longer 1.
        if (ce.execute == 1 && RemoveMainList(ce.id, 0))
            AddThread(ThreadList::Main, list, true, ce.id, 0, ce.triggerSwitch, -1, 0, -1);
        else if (ce.execute == 2 && RemoveComList(ce.id, 0))
            AddThread(ThreadList::Com, list, true, ce.id, 0, ce.triggerSwitch, -1, 0, -1);
    }
}

const CommonEvModel* EventManager::FindCommonEvent(int id) const {
    if (!comevdata) return nullptr;
    for (const auto& ce : *comevdata)
        if (ce.id == id) return &ce;
    return nullptr;
}

// Starts a single pass with no conditions attached. False means the event is already in the main
// list; an unknown id that is not in the list gives true and adds no thread.
bool EventManager::AddCommomEvent(int id) {
    const CommonEvModel* found = FindCommonEvent(id);
    if (!RemoveMainList(id, 0)) return false;
    if (found)
        AddThread(ThreadList::Main, std::shared_ptr<const CommandVec>(comevdata, &found->commandList), false, id, 0,
                  -1, -1, 0, -1);
    return true;
}

// ---- threads

EventManager::Thread EventManager::AddThread(ThreadList list, std::shared_ptr<const CommandVec> cmds, bool loop, int id,
                                             int page, int sw, int var, int value, int inward) {
    // The conditions go into the outermost fragment, where DoEvent looks for them before a loop
    // restarts. No row runs here: the thread waits for Update to reach it, and in the main list
    // that means until it is at the front.
    auto t = std::make_shared<EventExecuteUpdate>();
    t->evmanager = this;
    t->eventid = t->oldid = id;
    t->eventpage = page;
    t->isloop = loop;
    auto f = std::make_shared<ExecuteFragment>();
    f->end = cmds ? static_cast<int>(cmds->size()) : 0;
    f->commandlist = std::move(cmds);
    f->TriggerSwitch = sw;
    f->TriggerVarate = var;
    f->Value = value;
    f->TriggerInward = inward;
    t->executequeue.push_back(std::move(f));
    switch (list) {
    case ThreadList::Main: MainThreadList.push_back(t); break;
    case ThreadList::Multi: MultiThreadList.push_back(t); break;
    case ThreadList::Com: ComThreadList.push_back(t); break;
    }
    if (onThreadAdded) onThreadAdded(*t, list);
    return t;
}

// Both indexes must be valid, as neither is checked. The page's conditions are handed on even when
// loop is false, though DoEvent then does not consult them.
bool EventManager::StartPage(int index, int page, ThreadList list, bool loop) {
    const MapElementModel& ev = mapdata->MapEventList[static_cast<size_t>(index)];
    const EventPageModel& pg = ev.PageList[static_cast<size_t>(page)];
    AddThread(list, std::shared_ptr<const CommandVec>(mapdata, &pg.CommandList), loop, ev.Id, page, pg.TriggerSwitch,
              pg.TriggerVarate, pg.Value, pg.TriggerInward);
    return true;
}

// Tells whether a thread for this page may be added. A thread of the same page refuses it; threads
// of the event's other pages lose their loop and finish their present pass. Ending the loop is
// needed because an older page's conditions may still hold after a higher page takes over. Nothing
// is erased, so a call in the middle of StepList does not disturb its walk.
bool EventManager::RemoveFrom(std::vector<Thread>& list, int id, int page) {
    for (auto& t : list) {
        if (t->eventid != id) continue;
        if (t->eventpage == page) return false;
        t->isloop = false;
    }
    return true;
}

bool EventManager::RemoveMainList(int id, int page) { return RemoveFrom(MainThreadList, id, page); }
bool EventManager::RemoveMultiList(int id, int page) { return RemoveFrom(MultiThreadList, id, page); }
bool EventManager::RemoveComList(int id, int page) { return RemoveFrom(ComThreadList, id, page); }

// ---- saved state

void EventManager::LoadSaveData() {
    if (!mapdata || !savedata) return;
    const int w = mapdata->Width;
    for (size_t i = 0; i < actors.size(); ++i) {
        EventBaseController* a = actors[i].get();
        if (!a) continue;
        const MapElementModel& ev = mapdata->MapEventList[i];
        // Taken as a copy, so it stays valid if the saved list grows during this pass. Negative
        // fields mean nothing was saved, and the page's own value stands.
        const ArchiveModel::EventModel r = savedata->GetEvent(mapdata->MapID, ev.Id);
        if (r.pos >= 0) {
            if (OnMap(r.pos % w, r.pos / w)) {
                eng::Vec3 p = GetEventPos(static_cast<float>(r.pos % w), -static_cast<float>(r.pos / w));
                // Actors on the top layer sit at one fixed depth instead of the one derived from
                // their row.
                if (a->onTopLayer()) p.z = EventBaseController::kTopZ;
                a->SetPosition(p);
            } else {
                eng::Log::Warning("saved cell " + std::to_string(r.pos) + " of event " + std::to_string(ev.Id) +
                                  " is off the map; the event stays");
            }
        }
        if (r.dir >= 0) a->SetDirFrameToInt(r.dir);
        if (r.speed >= 0) a->SetMoveSpeed(r.speed);
        // Bit 2, value 4, of the word that also holds the self switches records that an enemy is
        // dead.
        if (auto* enemy = dynamic_cast<EnemyController*>(a))
            if (r.indepenes & (1 << 2)) enemy->Dead();
    }
}

void EventManager::SaveEventPosDir() {
    if (!mapdata || !savedata) return;
    for (const auto& [id, h] : eventList) {
        const EventBaseController* a = h.get();
        if (!a) continue;
        ArchiveModel::EventModel& r = savedata->GetEvent(mapdata->MapID, id);
        const int cell = CellAt(a->position());
        // An actor standing off the map keeps the cell saved earlier, so a later load does not
        // receive -1 in its place.
        if (cell >= 0) r.pos = cell;
        r.dir = a->DirFrameToInt();
        r.speed = a->MoveSpeed();
        eng::Log::Info("save " + std::to_string(id) + ":dir is " + std::to_string(r.dir));
    }
}

// Brings the whole save up to date: the records of all listed actors, then the hero's own fields
// and the timer, cut to whole seconds. LoadSaveData does not read the hero's record back, as it
// walks the map events.
void EventManager::RefreshSaveEventPos() {
    SaveEventPosDir();
    if (!savedata) return;
    if (const auto* h = hero.get()) {
        const int cell = CellAt(h->position());
        if (cell >= 0) savedata->pos = cell;
        savedata->dir = static_cast<int>(h->CurrentDir());
        savedata->speed = h->MoveSpeed();
    }
    savedata->timer = static_cast<int>(timer);
}

void EventManager::Dispose() {
    cond_.valid = false;
    if (auto* v = scenemap.get()) v->node()->Destroy();
    scenemap = nullptr;
    if (auto* h = hero.get()) {
        // The hero outlives this manager; its hooks must not call into it.
        h->IsCollionFunc = nullptr;
        h->IsEventCollion = nullptr;
        h->DoEventCheck = nullptr;
        h->IsOnMapFunc = nullptr;
    }
    // Unlike a change of map, this drops the parallel common threads too, since each thread holds
    // a plain pointer to this manager.
    MainThreadList.clear();
    MultiThreadList.clear();
    ComThreadList.clear();
    MultiRemoveList.clear();
    ComRemoveList.clear();
    eventList.clear();
    actors.clear();
    enemylist.clear();
    currentPageList.clear();
}

// ---- step

void EventManager::Update() {
    TimeChange();
    // Done before any thread runs, so the rows of this step look up actors at their present cells.
    RefreshEventPos();
    if (!MainThreadList.empty()) {
        // Held across the row: a transfer empties the list that owns it.
        Thread t = MainThreadList.front();
        if (!t->DoEvent()) {
            // Undoes the turn towards the hero that CheckKeyBoard may have given the event when
            // its thread started.
            if (EventBaseController* a = GetActor(t->eventid)) a->RecoveryFace();
            // Searched for again because the row may have changed or emptied the list, so the
            // front need not be this thread any more.
            auto it = std::find(MainThreadList.begin(), MainThreadList.end(), t);
            if (it != MainThreadList.end()) MainThreadList.erase(it);
        }
    }
    StepList(MultiThreadList, MultiRemoveList);
    StepList(ComThreadList, ComRemoveList);
}

void EventManager::StepList(std::vector<Thread>& list, std::vector<Thread>& removed) {
    // The size is read afresh: a thread added during the walk runs this step
    // when its position has not been passed.
    for (size_t i = 0; i < list.size(); ++i) {
        Thread t = list[i];
        // Finished threads are gathered and erased after the walk; erasing here would shift the
        // next thread into a position already passed.
        if (!t->DoEvent()) removed.push_back(std::move(t));
    }
    for (const Thread& t : removed) {
        auto it = std::find(list.begin(), list.end(), t);
        if (it != list.end()) list.erase(it);
    }
    removed.clear();
}

void EventManager::StartTimer(int seconds) {
    // Both start equal, so the first step with any time passed falls below lastt and refreshes the
    // display at once.
    timer = lastt = static_cast<float>(seconds);
    if (uictrl) uictrl->ShowTimer(std::to_string(seconds) + " 秒");
}

void EventManager::StopTimer() {
    timer = 0;
    lastt = -1;
    if (savedata) savedata->timer = 0;
    if (uictrl) uictrl->HideTimer();
}

void EventManager::TimeChange() {
    // A value of -1 in lastt marks a stopped timer. While the timer runs, lastt is a second below
    // the last shown time and so stays above -1: with 0.5 seconds left it is -0.5.
    if (lastt <= -1) return;
    timer -= eng::Engine::Get().deltaTime();
    if (timer < lastt) {
        // Allows one refresh about every second. Started at 10, a step of 0.1 gives 9.9, shows 9
        // and sets lastt to 8.9, so the next refresh comes below 8.9. This must precede StopTimer,
        // which sets lastt to -1.
        lastt = timer - 1;
        if (timer <= 0) {
            StopTimer();
        } else {
            const int whole = static_cast<int>(timer);
            if (savedata) savedata->timer = whole;
            if (uictrl) uictrl->ShowTimer(std::to_string(whole) + " 秒");
        }
    }
}

// ---- placement

bool EventManager::OnMap(int cx, int cy) const {
    return mapdata && cx >= 0 && cy >= 0 && cx < mapdata->Width && cy < mapdata->Height;
}

int EventManager::CellAt(eng::Vec3 pos) const {
    // The signs are tested before the cast, because truncation would turn -0.5 into 0 and count it
    // as on the map. At (3.5, -2.2) on a map 10 wide, the cell is 3 + 2 * 10 = 23.
    if (!mapdata || pos.x < 0 || pos.y > 0) return -1;
    const int cx = static_cast<int>(pos.x), cy = static_cast<int>(-pos.y);
    if (!OnMap(cx, cy)) return -1;
    return cx + cy * mapdata->Width;
}

bool EventManager::ChangeEventPos(int id, int x, int y) {
    EventBaseController* a = GetActor(id);
    if (!a) return false;
    if (!OnMap(x, y)) {
        eng::Log::Warning("actor " + std::to_string(id) + " cannot be put on (" + std::to_string(x) + ", " +
                          std::to_string(y) + "), off the map");
        return false;
    }
    // Earlier movement is cleared before the actor is placed, so it does not carry on from the new
    // cell.
    a->ClearMove();
    eng::Vec3 p = GetEventPos(static_cast<float>(x), -static_cast<float>(y));
    if (a->onTopLayer()) p.z = EventBaseController::kTopZ;
    a->SetPosition(p);
    return true;
}

bool EventManager::ChangeEventPos(int id, int cell) {
    // This check also rules out a width of zero before the division below.
    if (!mapdata || cell < 0 || cell >= mapdata->Width * mapdata->Height) {
        eng::Log::Warning("actor " + std::to_string(id) + " cannot be put on cell " + std::to_string(cell) +
                          ", off the map");
        return false;
    }
    return ChangeEventPos(id, cell % mapdata->Width, cell / mapdata->Width);
}

bool EventManager::ChangeRoleSkin(int id) {
    eng::Log::Info("change role：" + std::to_string(SingleData::role() ? SingleData::role()->id : -1) + ":" +
                   std::to_string(id));
    PlayerController* h = hero.get();
    if (RoleModel* role = SingleData::GetRole(id)) {
        std::shared_ptr<eng::Texture> tex;
        if (eng::files::IsSafeName(role->path))
            tex = ImagePool::Inst().GetTexture(Config::CharacterLibFolder() + role->path);
        // Without a usable texture the hero keeps the former sprite, and the change of role still
        // goes ahead.
        if (h && tex && tex->valid()) {
            const float w = static_cast<float>(tex->width()), ht = static_cast<float>(tex->height());
            h->SetCharSprite(eng::Sprite::Create(tex, {0, 0, w, ht}, {0, 0}, SpriteExtend::kMapPixelsPerUnit));
        }
        if (ActorModel* actor = SingleData::ChangeArctor(id)) {
            eng::Log::Info("ok");
            // Read after ChangeArctor, so the percentage belongs to the new role: 30 points out of
            // a maximum of 120 give 25. A maximum of 0 gives 0 instead of a division by zero.
            const int maxHp = SingleData::property()[0];
            const float pct = maxHp > 0 ? static_cast<float>(actor->hp) / static_cast<float>(maxHp) * 100.f : 0.f;
            if (onHeroInfo) onHeroInfo(actor->level, role->name, pct);
            return true;
        }
    } else {
        if (h) h->SetSprite(nullptr);
        SingleData::ChangeArctor(-1);
    }
    if (onHeroInfo) onHeroInfo(0, "", 100);
    return false;
}

// ---- occupancy

void EventManager::RefreshEventPos() {
    if (!mapdata) return;
    const size_t cells = static_cast<size_t>(mapdata->Width) * static_cast<size_t>(mapdata->Height);
    cellStart_.assign(cells + 1, 0);
    actorCell_.assign(actors.size() + 1, -1);
    // The hero first, then the events in map order; anything off the map is left out.
    if (const auto* h = hero.get()) actorCell_[0] = CellAt(h->position());
    for (size_t i = 0; i < actors.size(); ++i)
        if (const auto* a = actors[i].get()) actorCell_[i + 1] = CellAt(a->position());
    // Counted per cell, summed up to each cell's end, then filled from the
    // back: every end moves down to its cell's start, and the map order stays.
    int count = 0;
    for (int c : actorCell_)
        if (c >= 0) {
            ++cellStart_[static_cast<size_t>(c)];
            ++count;
        }
    for (size_t c = 1; c < cells; ++c) cellStart_[c] += cellStart_[c - 1];
    // One entry past the last cell, so that cell has an end to read as well.
    cellStart_[cells] = count;
    cellEntries_.resize(static_cast<size_t>(count));
    for (size_t k = actorCell_.size(); k-- > 0;) {
        const int c = actorCell_[k];
        if (c < 0) continue;
        // Slot k stands for event k - 1, and slot 0 gives -1 for the hero. With the hero and event
        // 1 in cell 2 and event 0 in cell 5, the entries become -1, 1, 0: cell 2 covers the first
        // two and cell 5 the third.
        cellEntries_[static_cast<size_t>(--cellStart_[static_cast<size_t>(c)])] = static_cast<int>(k) - 1;
    }
}

// The span looks straight into cellEntries_, so it must not be used after the next
// RefreshEventPos. A cell outside the table gives an empty span.
std::span<const int> EventManager::Occupants(int cell) const {
    if (cell < 0 || static_cast<size_t>(cell) + 1 >= cellStart_.size()) return {};
    const int b = cellStart_[static_cast<size_t>(cell)], e = cellStart_[static_cast<size_t>(cell) + 1];
    if (b >= e || static_cast<size_t>(e) > cellEntries_.size()) return {};
    return {cellEntries_.data() + b, static_cast<size_t>(e - b)};
}

// Only answers whether the cell is taken, 1 or 0, and starts no event. An event blocks when its
// page has a graphic and Pass is 0.
int EventManager::CheckEventCollider(eng::Vec3 pos) const {
    if (CellAt(pos) < 0) return 1;
    for (int e : Occupants(pos)) {
        if (e == kHeroEntry) return 1;
        const EventPageModel* p = ActivePage(e);
        if (p && !p->HeadPath.empty() && p->Pass == 0) return 1;
    }
    return 0;
}

// A is the index of the mover. The result is 1 for blocked, 0 for an empty cell and 2 for a cell
// whose occupants all let the mover through. The first blocking occupant decides, and may have its
// page queued on the way.
int EventManager::CheckEventCollider(eng::Vec3 pos, int A) {
    if (CellAt(pos) < 0) return 1;
    const std::span<const int> occ = Occupants(pos);
    if (occ.empty()) return 0;
    for (int e : occ) {
        if (e == A) continue;
        if (e == kHeroEntry) {
            const EventPageModel* pa = ActivePage(A);
            if (!pa) continue;
            // An event has walked into the hero, so it is the mover's own page that starts.
            // RemoveMainList stands last in the condition because it ends loops of the event's
            // other pages, which must not happen when no start is wanted.
            if (pa->Execute == 2 && pa->CommandList.size() > 1 &&
                RemoveMainList(mapdata->MapEventList[static_cast<size_t>(A)].Id, currentPageList[static_cast<size_t>(A)]))
                StartPage(A, currentPageList[static_cast<size_t>(A)], ThreadList::Main, false);
            return 1;
        }
        const EventPageModel* p = ActivePage(e);
        if (!p || p->HeadPath.empty() || p->Pass != 0) continue;
        // Execute 1 answers to the hero's touch and 2 to contact made by an event. A command list
        // of one row or none starts nothing, yet the occupant still blocks.
        const int want = A == kHeroEntry ? 1 : 2;
        const MapElementModel& ev = mapdata->MapEventList[static_cast<size_t>(e)];
        if (p->Execute == want && p->CommandList.size() > 1 && RemoveMainList(ev.Id, currentPageList[static_cast<size_t>(e)])) {
            if (A == kHeroEntry) eng::Log::Info("主角检测 与主角接触触发 " + ev.Name);
            StartPage(e, currentPageList[static_cast<size_t>(e)], ThreadList::Main, false);
        }
        return 1;
    }
    return 2;
}

// Unlike the collision check, this does not stop at the first match and ignores graphic and Pass,
// so events that can be walked over are started too. Several matches queue up in the main list in
// map order.
void EventManager::CheckEventTriggerExecute(eng::Vec3 pos, int E) {
    if (CellAt(pos) < 0) return;
    for (int e : Occupants(pos)) {
        if (e == E || e == kHeroEntry) continue;
        const EventPageModel* p = ActivePage(e);
        if (!p || p->CommandList.size() <= 1) continue;
        if (p->Execute != (E == kHeroEntry ? 1 : 2)) continue;
        const MapElementModel& ev = mapdata->MapEventList[static_cast<size_t>(e)];
        const int page = currentPageList[static_cast<size_t>(e)];
        if (E == kHeroEntry) eng::Log::Info("碰到主角添加事件到主线");
        if (RemoveMainList(ev.Id, page)) StartPage(e, page, ThreadList::Main, false);
    }
}

void EventManager::CheckKayboardTriggerExecute() {
    PlayerController* h = hero.get();
    if (!h || !mapdata) return;
    const eng::Vec3 P = h->position();
    const int d = static_cast<int>(h->CurrentDir());
    const eng::Vec3 F = P + EventBaseController::movetemp[static_cast<size_t>(d)];
    // The hero's own cell is tried first, with -1 so that the event there does not turn. If it
    // answered, the cell in front is tried as well only when it is blocked.
    const bool R = CheckKeyBoard(P, -1);
    if (R) {
        const SceneMapDraw* v = scenemap.get();
        const bool frontFree = v && !v->GetCollisionAtPosition(F) && CheckEventCollider(F) == 0;
        if (frontFree) return;
    }
    // The facing 3 - d pairs direction 0 with 3 and 1 with 2.
    CheckKeyBoard(F, 3 - d);
}

// True means the search is settled, not that a thread started: a cell off the map, a list of one
// row or none, or an event already queued also give true. The first event with Execute 0 decides.
bool EventManager::CheckKeyBoard(eng::Vec3 pos, int face) {
    if (CellAt(pos) < 0) return true;
    for (int e : Occupants(pos)) {
        if (e < 0) continue;
        const EventPageModel* p = ActivePage(e);
        if (!p || p->Execute != 0) continue;
        const MapElementModel& ev = mapdata->MapEventList[static_cast<size_t>(e)];
        const int page = currentPageList[static_cast<size_t>(e)];
        if (p->CommandList.size() <= 1 || !RemoveMainList(ev.Id, page)) return true;
        eng::Log::Info("add new event");
        StartPage(e, page, ThreadList::Main, false);
        if (face >= 0)
            if (auto* a = actors[static_cast<size_t>(e)].get()) a->BeFaceTo(face);
        return true;
    }
    return false;
}

// ---- game state

int EventManager::GetSwitch(int i) const {
    if (!savedata || i < 0 || static_cast<size_t>(i) >= savedata->switches.size()) return 0;
    return savedata->switches[static_cast<size_t>(i)];
}

// Writes the value and nothing more. Pages follow when CheckEvent next compares the switches with
// its copies. An index outside the list is ignored, while GetSwitch reads it as 0.
void EventManager::SetSwitch(int i, int v) {
    if (!savedata || i < 0 || static_cast<size_t>(i) >= savedata->switches.size()) return;
    savedata->switches[static_cast<size_t>(i)] = v;
}

int EventManager::GetVariable(int i) const {
    if (!savedata || i < 0 || static_cast<size_t>(i) >= savedata->variables.size()) return 0;
    return savedata->variables[static_cast<size_t>(i)];
}

void EventManager::SetVariable(int i, int v) {
    if (!savedata || i < 0 || static_cast<size_t>(i) >= savedata->variables.size()) return;
    savedata->variables[static_cast<size_t>(i)] = v;
}

// Finds an event's saved record on the present map, remembering its place in the list to avoid
// repeated searches. The pointer holds only until the saved list grows.
ArchiveModel::EventModel* EventManager::SelfRecord(int eventId) const {
    // A common event's id would land on another map's key.
    if (!savedata || !mapdata || eventId < 0 || eventId >= ArchiveModel::kEventKeyStride) return nullptr;
    const int key = ArchiveModel::EventKey(mapdata->MapID, eventId);
    auto& list = savedata->eventlist;
    // Remembered places belong to one save and are dropped when another takes its place.
    if (indexedSave_ != savedata.get()) {
        recordIndex_.clear();
        indexedSave_ = savedata.get();
    }
    // A remembered place is used only if it still lies in the list and holds the right key.
    // Otherwise GetEvent looks the record up again.
    if (auto it = recordIndex_.find(key); it != recordIndex_.end() && it->second < list.size() &&
                                          list[it->second].id == key)
        return &list[it->second];
    ArchiveModel::EventModel& r = savedata->GetEvent(mapdata->MapID, eventId);
    // An offset is stored, not a pointer, because growth of the list may move its records.
    recordIndex_[key] = static_cast<size_t>(&r - list.data());
    return &r;
}

bool EventManager::GetSelfSwitch(int eventId, int bit) const {
    const ArchiveModel::EventModel* r = SelfRecord(eventId);
    // The mask keeps the shift within 0 to 31, so 33 reads bit 1. With a word of 6, bits 1 and 2
    // are on and bit 0 is off.
    return r && ((r->indepenes >> (bit & 31)) & 1);
}

void EventManager::OperateIndepenes(int eventId, int bit, int value) {
    ArchiveModel::EventModel* r = SelfRecord(eventId);
    if (!r) return;
    // Worked out as unsigned so that bit 31 can be shifted and masked like the others. From a word
    // of 5, setting bit 1 gives 7, and clearing bit 0 of 5 gives 4.
    const unsigned m = 1u << (bit & 31);
    r->indepenes = static_cast<int>(value ? (static_cast<unsigned>(r->indepenes) | m)
                                          : (static_cast<unsigned>(r->indepenes) & ~m));
}

// The first entry with this id answers. Null means an unknown id or an actor whose handle is no
// longer alive, so callers have to check.
EventBaseController* EventManager::GetActor(int id) const {
    for (const auto& [k, h] : eventList)
        if (k == id) return h.get();
    return nullptr;
}
