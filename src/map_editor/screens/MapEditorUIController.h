#pragma once
// The editor screen of one map: the map under the editor camera, a palette of
// the map's tileset and a tool bar. On the three tile layers the user paints
// with a brush picked in the palette (a transparent cell is the eraser, a
// double tap starts a rectangle); on the event layer the user opens, creates,
// moves, copies, cuts, pastes and deletes events and places the game's start
// point. The map file is written when a test play starts, when the tileset
// settings open, when the application pauses and when the screen goes; a map
// file that cannot be read never opens and is never written.
//
// The screen is made without a name of its own, so its node carries the
// class name: quitting a test play comes back with NavTo("MapEditorUIController").
#include <functional>
#include <string>

#include "data/records/map_records.h"
#include "engine/math.h"
#include "engine/node.h"
#include "shell/ui/BaseController.h"
#include "ui/events.h"

namespace EventEditor {
class UI_MapEditPanel;
}
class CameraController;
class EventDataServer;
class SystemDataServer;
class TileMapManager;
struct TilesetsModel;

class MapEditorUIController : public BaseController {
public:
    static constexpr float kPaletteCell = 90;      // UI pixels of one tileset tile
    static constexpr float kPaletteMinHeight = 542;
    static constexpr int kTexelsPerTile = 32;
    static constexpr float kTopGesture = 90;       // UI pixels of a bar drag
    static constexpr float kHoldDragStart = 20;    // screen pixels before a held event moves
    static constexpr double kDoubleTapSeconds = 0.3;
    static constexpr float kAutoScrollStep = 30;
    static constexpr int kEventLayer = 3;

    static constexpr const char* kEventEditorScreen = "EventEditorUIController";
    static constexpr const char* kTilesetScreen = "TilesetUIController";
    static constexpr const char* kGameTitleScreen = "GameTittleUICtrl";

    static constexpr const char* kMenuCopy = "复制";
    static constexpr const char* kMenuPaste = "粘贴";
    static constexpr const char* kMenuDelete = "删除";
    static constexpr const char* kMenuCut = "剪切";
    static constexpr const char* kMenuStart = "起始点";
    static constexpr const char* kNoCopy = "当前位置没有事件可复制";
    static constexpr const char* kNoPaste = "没有数据可以粘贴";
    static constexpr const char* kNoDelete = "当前位置没有事件可删除";
    static constexpr const char* kNoCut = "当前位置没有事件可剪切";
    static constexpr const char* kStartOnEvent = "不能在事件上设置起始点";
    static constexpr const char* kNoFreeId = "事件数量已达上限";

    // The device's vibration (a log line without one); tests record it.
    static inline std::function<void()> vibrate;

    MapListItemModel model;
    EventDataServer* eventdata = nullptr;
    SystemDataServer* systemdata = nullptr;
    EventEditor::UI_MapEditPanel* view = nullptr;
    CameraController* cameraController = nullptr;
    eng::Handle<TileMapManager> mapmanager;
    // Made on first use and given every event while it lives.
    eng::Handle<BaseController> eventEditor;

    eng::Vec2 _startpos;
    bool _lockBar = false;
    int _lastX = -1, _lastY = -1;
    int _seleX = -1, _seleY = -1;
    double _doubletimer = -1e9;
    float scale = -1;
    bool _islongpress = false;
    bool _clickignore = false;
    int lastlongpressindex = -1;

    // False when the map file could not be read: nothing shows, nothing saves.
    bool opened() const { return opened_; }
    // The palette's scroll offset (UI pixels from the top of the tileset).
    float paletteScroll() const { return paletteScroll_; }
    bool selectingRect() const { return selectingRect_; }
    const TilesetsModel* tileset() const { return tileset_; }

    // ---- handlers (public: the tests and the wiring call them)
    void StateChange();
    void UndoClick();
    void RedoClick();
    void SettingClick();
    void RunClick();
    void PopMenuCLick(const std::string& item);
    void ClickEventElement(int clicktype, int index);
    // The event editor's result: the edited event's icon on its cell.
    void EventEdited(const std::any& obj);

    // Palette touches in palette pixels (x right, y down from the top of the
    // visible palette).
    void TouchStartTileset(eng::Vec2 local);
    void TouchMoveTileset(eng::Vec2 local);
    void TouchEndTileset();
    // Whether no sampled pixel of tileset cell (x, y) has alpha above 0.
    bool GetAlpha(int x, int y) const;
    void ScrollPalette(float dy);

    // Tool bar gestures in UI pixels.
    void TopTouchStart(eng::Vec2 ui);
    void TopTouchMove(eng::Vec2 ui);
    void TopTouchEnd();

    void MenuViewCtl();
    void CheckFingerPos();
    bool IsHeroPos(int index) const;
    // Writes the map and the system record (unless the map never opened).
    void SaveAll();

    void ClickReturn() override;
    void EnterAnimation() override;

protected:
    void OnInit() override;
    void OnEnter() override;
    void OnExit() override;
    void OnDispose() override;
    void OnPause(bool paused) override;

private:
    void HookHandlers();
    void BuildMap();
    void ShowPalette();
    void LayoutPalette();
    void OpenMenu(int index);
    void DropHeld(int index);
    void EndDrag();
    void OpenEventEditor(int index);
    void RefreshHero();
    void Vibrate();
    int PaletteColumns() const;
    int PaletteRows() const;
    float PaletteContentHeight() const;
    float PaletteViewHeight() const;
    ui::ListenerKey Key(const char* what) const;

    bool opened_ = false;
    bool built_ = false;
    bool enteredBefore_ = false;
    const TilesetsModel* tileset_ = nullptr;
    float paletteScroll_ = 0;
    bool selectingRect_ = false;
    bool touchScroll_ = true;
    eng::Vec2 lastPaletteTouch_;
    bool topListening_ = false;
    // The frame in which an aborted drag was disarmed: the tap that the
    // camera controller reports for that same release is not a new tap.
    long long disarmedFrame_ = -1;
};
