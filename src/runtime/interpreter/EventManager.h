#pragma once
// The running map's side of the interpreter: the scene (map view, hero, one
// actor per event), each event's active page with its graphic, depth and
// movement, the cell occupancy and the answers given to actors (collision,
// touch, arrival), the action key, transfers and per-event saved state; and
// the game state the screens and handlers read (switches, variables, self
// switches, gold, the party). The thread lists are kept here so command
// Update steps them: one row per thread per call, main first, then the
// parallel map threads, then the parallel common-event threads.
//
// Plain object, one per map screen; main thread only.
#include <functional>
#include <span>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/commands/commands.h"
#include "data/records/archive.h"
#include "data/records/common_event.h"
#include "data/records/map_records.h"
#include "engine/math.h"
#include "engine/object.h"
#include "runtime/actors/EnemyController.h"
#include "runtime/actors/EventController.h"
#include "runtime/actors/EventBaseController.h"
#include "runtime/actors/PlayerController.h"
#include "runtime/interpreter/GameHud.h"
#include "runtime/view/SceneMapDraw.h"

class EventManager {
public:
    // One range [start, end) of a command list being executed.
    struct ExecuteFragment {
        int index = 0;  // next row
        int start = 0;
        int end = 0;  // exclusive
        bool doevent = true;  // false while the thread waits
        // Shares ownership of the map or common-event list the rows live in,
        // so a transfer that replaces the map mid-step frees nothing in use.
        std::shared_ptr<const CommandVec> commandlist;
        // The page condition; read only on the bottom fragment of a loop.
        int TriggerSwitch = -1, TriggerVarate = -1, Value = 0, TriggerInward = -1;
    };
    using Fragment = std::shared_ptr<ExecuteFragment>;

    // One running command list (page or common event): a stack of ranges,
    // the innermost on top, stepped one row per call of DoEvent.
    struct EventExecuteUpdate : std::enable_shared_from_this<EventExecuteUpdate> {
        EventManager* evmanager = nullptr;
        int eventid = 0;  // subject: map event Id (0 the hero) or common event id
        int oldid = 0;
        int eventpage = 0;
        bool isloop = false;
        // Polled once a step while the top range waits; true ends the wait.
        std::function<bool()> WaitAction;
        std::vector<Fragment> executequeue;
        std::shared_ptr<const CommandVec> curCommandList;

        // One row (or the end of a range, or a loop restart); false once the
        // thread has finished.
        bool DoEvent();
        bool iswait() const { return !executequeue.empty() && !executequeue.back()->doevent; }
        // Makes the top range wait until `poll` answers true.
        void StartWait(std::function<bool()> poll);
        // The bottom range's stored condition (what a loop tests).
        const ExecuteFragment* bottom() const { return executequeue.empty() ? nullptr : executequeue.front().get(); }

        // Block searches over rows [start, end) of curCommandList; end when
        // nothing matches.
        int FindEnd(int start, int end, int layer) const;
        int FindElse(int start, int end, int layer) const;
        int FindElse(int start, int end, int layer, int n) const;
        int FindElseOrEnd(int start, int end, int layer) const;
        void Push(int start, int end, std::shared_ptr<const CommandVec> list);
        // Drops the top range (kept for reuse when nothing else holds it).
        void Pop();

    private:
        std::vector<Fragment> spare_;
    };
    using Thread = std::shared_ptr<EventExecuteUpdate>;
    enum class ThreadList { Main, Multi, Com };

    // Hero id in eventList; hero entry in the occupancy.
    static constexpr int kHeroId = 0;
    static constexpr int kHeroEntry = -1;

    // ---- tables
    std::shared_ptr<MapInfoModel> mapdata;
    std::shared_ptr<ArchiveModel> savedata;
    std::shared_ptr<std::vector<CommonEvModel>> comevdata;
    eng::Handle<SceneMapDraw> scenemap;
    // The first actor of each Id (0 = the hero).
    std::vector<std::pair<int, eng::Handle<EventBaseController>>> eventList;
    // Per position in the map's event list: its actor (none for a skipped
    // event) and its active page (-1 none).
    std::vector<eng::Handle<EventBaseController>> actors;
    std::vector<int> currentPageList;
    eng::Handle<PlayerController> hero;
    std::vector<eng::Handle<EnemyController>> enemylist;
    std::vector<Thread> MainThreadList, MultiThreadList, ComThreadList;
    std::vector<Thread> MultiRemoveList, ComRemoveList;
    float timer = 0, lastt = -1;

    // ---- hooks for the map screen
    // After a map load: the camera gets the map size, the hero as target and
    // the zoom level (Config::CameraScaleLevel()[saved scale]).
    std::function<void(int width, int height, eng::Node* target, float zoom)> onCameraSetup;
    // The HUD's hero line: level, name, HP percent.
    std::function<void(int level, const std::string& name, float hpPercent)> onHeroInfo;
    // Every thread a trigger adds (for the logs of the next steps and tests).
    std::function<void(const EventExecuteUpdate&, ThreadList)> onThreadAdded;
    // Every row a thread executes, skipped rows included (traces in tests).
    std::function<void(const EventExecuteUpdate&, int row)> onRow;
    // The screen that shows panes and opens other screens; may be null.
    IGameHud* uictrl = nullptr;

    EventManager() = default;
    ~EventManager();
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    // ---- set-up
    // Binds the hero (which lives outside the map view).
    void Init(PlayerController* hero);
    // Loads a map with the saved game and common events (a null save uses
    // the store's, or a fresh one). False, with nothing changed, without a map.
    bool LoadScene(std::shared_ptr<MapInfoModel> map, std::shared_ptr<ArchiveModel> save,
                   std::shared_ptr<std::vector<CommonEvModel>> comevs);
    // The listed map of that id (SceneMapDraw::GetMapInfoByID) with the
    // store's saved game and common events; false for an unlisted id.
    bool LoadScene(int mapId);
    // A transfer: nothing for the current or an unlisted map; else the
    // per-event state is saved and the map loaded. True when a map was loaded.
    bool LoadSceneByID(int mapId);
    // Starting a new game on the system's start map and position; false
    // (and nothing loaded) when that map does not exist.
    bool StartNewGame();
    void InitEvent();
    void CheckEvent();
    void CheckComEvent();
    bool AddCommomEvent(int id);
    void LoadSaveData();
    void SaveEventPosDir();
    void RefreshSaveEventPos();
    // Destroys the map view with every event actor; the hero stays.
    void Dispose();

    // ---- the step (once a frame from the map screen while no pane is open)
    void Update();
    // The main list's first thread waits: hero, action key and menu are locked.
    bool isAnimation() const { return !MainThreadList.empty() && MainThreadList.front()->iswait(); }
    void StartTimer(int seconds);
    void StopTimer();
    // The thread that runs a page of the event at that map position, or a
    // common event (tests and the item bag start threads this way too).
    Thread AddThread(ThreadList list, std::shared_ptr<const CommandVec> cmds, bool loop, int id, int page, int sw,
                     int var, int value, int inward);
    // The common event of that id; nullptr when none.
    const CommonEvModel* FindCommonEvent(int id) const;

    // ---- command handlers (one row of thread t, in range F)
    void Dispatch(EventExecuteUpdate& t, ExecuteFragment& F, const CommandItemModel& row);
    void Dialog(EventExecuteUpdate& t, const DialogModel& m);
    void Option(EventExecuteUpdate& t, ExecuteFragment& F, const OptionModel& m);
    void More(EventExecuteUpdate& t, ExecuteFragment& F, const MoreModel& m);
    void Jump(EventExecuteUpdate& t, const JumpModel& m);
    void Audio(const AudioModel& m);
    void MoveList(EventExecuteUpdate& t, const MoveModel& m);
    void System(const SysEveModel& m);
    void Shop(const ShopModel& m);
    void Photo(EventExecuteUpdate& t, const PhotoModel& m);
    void Picture(EventExecuteUpdate& t, const PictureModel& m);
    // An effect animation at an actor (skipped, logged, when it is not here).
    void PlayAnimation(EventExecuteUpdate& t, int actorId, int animationId);
    bool Judge(const EventExecuteUpdate& t, const DecideModel& m) const;
    void Variable(EventExecuteUpdate& t, const VariableModel& m);
    void Attr(const AttrModel& m);
    // The operand of a variable command.
    int GetVariableValue(const EventExecuteUpdate& t, const VariableModel& m) const;
    // A hero attribute (0 level .. 7 luck) of a role; -1 the current hero.
    int GetRoleAttr(int role, int attr) const;

    // ---- party services
    void AddSubHp(int value);
    void AddSubExp(int value);
    void AddSubLv(int value);
    void AddSubPow(int index, int value);
    void FullHp();
    bool WearEqui(int role, int slot, int id);
    // Bag entries (type 0 goods, 1 weapons, 2 armors) keep at most 999.
    void AddItem(int type, int id, int n);
    void RemoveItem(int type, int id, int n);
    int HeldCount(int type, int id) const;
    // Using goods from the bag or a shortcut; false when a consumable is not held.
    bool UseGood(const GoodsModel& goods);
    // A defeated enemy's gold, experience and drops.
    void PlayerGetStuff(const EnemyModel& enemy);
    // An enemy's strike that reached the hero: its damage off the hero's HP.
    void AttackPlayer(const ICombat& source);
    // The hero's attack button: every enemy near the cell in front of the
    // hero is struck with the weapon in slot 0; nothing without a weapon.
    void PlayerAttack();
    static constexpr int kMaxHeld = 999;

    // ---- placement
    static eng::Vec3 GetEventPos(float x, float y);
    // Puts actor `id` on a cell; an off-map cell or an unknown id does
    // nothing (logged) and answers false.
    bool ChangeEventPos(int id, int x, int y);
    bool ChangeEventPos(int id, int cell);
    bool ChangeRoleSkin(int id);

    // ---- occupancy and triggers
    void RefreshEventPos();
    // The cell index under a world point; -1 off the map.
    int CellAt(eng::Vec3 pos) const;
    // The occupants of a cell (event-list positions in map order, -1 the
    // hero first), as of the last rebuild; empty off the map.
    std::span<const int> Occupants(int cell) const;
    std::span<const int> Occupants(eng::Vec3 pos) const { return Occupants(CellAt(pos)); }
    // Action-key form: 1 blocked (off the map, the hero, a solid event), 0 free.
    int CheckEventCollider(eng::Vec3 pos) const;
    // Actors' form: 0 free, 1 blocked, 2 occupied but passable; starts touch pages.
    int CheckEventCollider(eng::Vec3 pos, int mindex);
    void CheckEventTriggerExecute(eng::Vec3 pos, int mindex);
    void CheckKayboardTriggerExecute();
    bool CheckKeyBoard(eng::Vec3 pos, int face);

    // ---- pages and threads
    bool CheckEventCondition(int TriggerVarate, int Value, int TriggerSwitch, int TriggerInward, int id) const;
    int GetAppearPageIndex(const MapElementModel& ev) const;
    const EventPageModel* ActivePage(int index) const;
    bool RemoveMainList(int id, int page);
    bool RemoveMultiList(int id, int page);
    bool RemoveComList(int id, int page);

    // ---- game state
    int GetSwitch(int i) const;     // 0 for an id outside the list
    void SetSwitch(int i, int v);   // ignored outside the list
    int GetVariable(int i) const;
    void SetVariable(int i, int v);
    bool GetSelfSwitch(int eventId, int bit) const;
    void OperateIndepenes(int eventId, int bit, int value);
    int Gold() const { return savedata ? savedata->gold : 0; }
    int MapID() const { return mapdata ? mapdata->MapID : -1; }
    // The first actor with that Id (0 the hero); nullptr when none.
    EventBaseController* GetActor(int id) const;

private:
    bool StartPage(int index, int page, ThreadList list, bool loop);
    void StepList(std::vector<Thread>& list, std::vector<Thread>& removed);
    float HpPercent() const;
    eng::Vec3 HeroPos() const;
    ArchiveModel::EventModel* SelfRecord(int eventId) const;
    void CheckEventPage(int index);
    void ApplyGraphic(EventBaseController& actor, const EventPageModel& page);
    bool RemoveFrom(std::vector<Thread>& list, int id, int page);
    bool OnMap(int cx, int cy) const;
    void BindHooks(EventBaseController& actor);
    void TimeChange();

    // The occupancy, rebuilt by counting: the entries of cell c are
    // cellEntries_[cellStart_[c] .. cellStart_[c + 1]). Sizes are kept
    // between rebuilds, so a step allocates nothing.
    std::vector<int> cellStart_;
    std::vector<int> cellEntries_;
    std::vector<int> actorCell_;  // scratch: cell of the hero (0) and each event (1 + i)
    // Saved per-event records by key, so page conditions do not search the
    // whole list; checked against the list on every use.
    mutable std::unordered_map<int, size_t> recordIndex_;
    // What the pages of the current map read, and the values they saw at
    // the last re-selection.
    struct CondIndex {
        bool valid = false;
        const ArchiveModel* save = nullptr;
        std::vector<std::vector<int>> byVar, bySwitch;  // id -> event positions reading it
        std::vector<int> selfUsers;                     // event positions reading self switches
        std::vector<int> vars, sws, selfBits;
        std::vector<char> dirty;
    };
    CondIndex cond_;
    void BuildCondIndex();
    mutable const ArchiveModel* indexedSave_ = nullptr;
};
