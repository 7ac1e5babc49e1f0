/*
 * Runs the map editing screen: it loads a map, builds a tile manager over it and turns touches
 * into layer, brush and event changes. OnInit loads and builds once; OnEnter and OnExit switch map
 * input on and off as other screens cover this one; disposal saves. opened_ marks a map that
 * decoded and guards saving. Taps, long presses and drags on event cells share _islongpress,
 * _clickignore and lastlongpressindex, the cell that the menu also works on. Palette touches keep
 * an anchor in _seleX and _seleY and the moving corner in _lastX and _lastY.
 */
#include "map_editor/screens/MapEditorUIController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/core/deep_copy.h"
#include "data/servers/event_data_server.h"
#include "data/servers/map_info_data_server.h"
#include "data/servers/system_servers.h"
#include "data/store/single_data.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "map_editor/tiles/MapGrid.h"
#include "map_editor/tiles/TileMapManager.h"
#include "shell/ui/Cameras.h"
#include "shell/ui/PopupManager.h"
#include "shell/ui/UIRoot.h"
#include "ui/button.h"
#include "ui/controller.h"
#include "ui/graph.h"
#include "ui/image.h"
#include "ui/list.h"
#include "ui/loader.h"
#include "ui/stage.h"
#include "ui/timers.h"
#include "ui/transition.h"
#include "ui_bindings/editor/UI_EditorBar.h"
#include "ui_bindings/editor/UI_MapEditPanel.h"
#include "ui_bindings/editor/UI_MaskBtn.h"
#include "ui_bindings/editor/UI_RunButton.h"
#include "ui_bindings/editor/UI_SetButton.h"
#include "ui_bindings/editor/UI_Tileset.h"
#include "ui_bindings/editor/UI_UndoButton.h"
#include "world/camera/CameraController.h"

namespace {

// Floor, not a cast: half a cell left of the palette must give -1, where a cast would give column
// 0.
int FloorDiv(float v, float cell) { return static_cast<int>(std::floor(v / cell)); }

// Pads to three digits: 7 gives "Ev007".
std::string EventName(int id) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "Ev%03d", id);
    return buf;
}

// On a map 20 wide, index 45 is column 5 of row 2 and reads "05,02 45". The width must not be 0;
// OpenMenu passes at least 1.
std::string Caption(int index, int width) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d,%02d %d", index % width, index / width, index);
    return buf;
}

}  // namespace

// The same text on the same owner names the same listener or timer, which is how the removals find
// what was added.
ui::ListenerKey MapEditorUIController::Key(const char* what) const { return ui::KeyOf(ui::Owner(this), what); }

void MapEditorUIController::Vibrate() {
    if (vibrate) vibrate();
    else eng::Log::Info("vibrate");
}

// ---------------------------------------------------------------- lifecycle

void MapEditorUIController::OnInit() {
    uiType = UIType::Normal;
    if (!view) {
        view = EventEditor::UI_MapEditPanel::CreateInstance();
        mview = view;
    }
    BaseController::OnInit();
    if (!view) {
        eng::Log::Error("the map editor's view cannot be built");
        return;
    }
    // A second run would hook the handlers again and build another tile manager.
    if (built_) return;
    built_ = true;
    if (const auto* m = std::any_cast<MapListItemModel>(&data)) model = *m;
    // Set before the event server is opened, because that is the path it loads from.
    Config::MapPath = Config::DataLibFolder() + model.SafeFileName();
    SetTitle(model.MapName);
    // The handlers are hooked before the map is loaded and stay hooked when loading fails, so they
    // must cope with an absent tile manager.
    HookHandlers();

    eventdata = &DataManager::Inst().Init<EventDataServer>(Config::MapPath);
    if (eventdata->Status().failed()) {
        // A map that does not decode is never shown, so nothing can save a
        // default map over it; the screen leaves as soon as it enters.
        eng::Log::Error("map file does not decode: " + Config::MapPath + ": " + eventdata->Status().error);
        PopupManager::ShowMessage("数据文件损坏: " + model.SafeFileName(), true);
        return;
    }
    opened_ = true;
    // The ID of the list entry replaces the one stored in the map file.
    eventdata->Data().MapID = model.MapID;
    SingleData::SetEvents(*eventdata);
    systemdata = &DataManager::Inst().Get<SystemDataServer>(Config::SystemPath());
    BuildMap();
}

void MapEditorUIController::BuildMap() {
    auto& tilesets = DataManager::Inst().Get<TilesetDataServer>(Config::TilesPath());
    MapInfoModel& map = eventdata->Data();
    tileset_ = &tilesets.GetTile(map.TileID);
    auto* m = eng::Node::Create("tileMapManager")->AddComponent<TileMapManager>();
    mapmanager = m;
    cameraController = CameraController::Inst();
    // The hooks hold a handle, so a call made after the camera controller is gone does nothing.
    eng::Handle<CameraController> cc(cameraController);
    m->hooks.camera = [] { return Cameras::main(); };
    m->hooks.setClick = [cc](std::function<void()> f) {
        // An empty function has to clear the action. Wrapped in the lambda it would look like a
        // real action and throw when called.
        if (CameraController* c = cc.get())
            c->SetClickAction(f ? CameraController::PointAction([f](eng::Vec2) { f(); }) : nullptr);
    };
    m->hooks.setLongPress = [cc](std::function<void()> f) {
        if (CameraController* c = cc.get())
            c->SetLongPressAction(f ? CameraController::PointAction([f](eng::Vec2) { f(); }) : nullptr);
    };
    m->hooks.setScaleLimit = [cc](float lo, float hi) {
        if (CameraController* c = cc.get()) c->SetScaleLimit(lo, hi);
    };
    m->hooks.vibrate = [] {
        if (vibrate) vibrate();
        else eng::Log::Info("vibrate");
    };
    m->hooks.now = [] { return CameraController::Now(); };
    // The manager gets a pointer to the event server's own record, the one SaveAll writes, and not
    // a copy.
    m->Initialize(tileset_, &map);
    const SystemModel& sys = systemdata->Data();
    // The start cell goes along with its map ID, since the game may start on another map.
    m->BuildEventGrid(sys.StartMapID, sys.StartPos);
    eng::Handle<MapEditorUIController> self(this);
    // type is 1 for a tap and 2 for a long press, as ClickEventElement reads it.
    m->SetEventClick([self](int type, int index) {
        if (MapEditorUIController* s = self.get()) s->ClickEventElement(type, index);
    });
    m->SetCurrentLayer(0);
    m->SetBrush(0, 0, 0, 0);
    if (eng::Camera* mini = Cameras::mini()) mini->SetEnabled(false);
    if (eng::Camera* main = Cameras::main()) main->SetEnabled(true);
    cameraController->SetCamera(Cameras::main());
    Cameras::ResetMain();
}

// Connects the view's controls to this class. Each part is tested first, so a panel without one of
// them loses that function alone.
void MapEditorUIController::HookHandlers() {
    EventEditor::UI_EditorBar* top = view->m_top;
    if (top && top->m_c1)
        top->m_c1->AddListener(ui::Ev::Changed, Key("layer"), [this](ui::EventContext&) { StateChange(); });
    if (top && top->m_undoBtn)
        top->m_undoBtn->AddListener(ui::Ev::Click, Key("undo"), [this](ui::EventContext&) { UndoClick(); });
    if (top && top->m_settingBtn)
        top->m_settingBtn->AddListener(ui::Ev::Click, Key("setting"), [this](ui::EventContext&) { SettingClick(); });
    if (top && top->m_runBtn)
        top->m_runBtn->AddListener(ui::Ev::Click, Key("run"), [this](ui::EventContext&) { RunClick(); });
    if (top) {
        // Converted to the view's coordinates, the same space TopTouchMove measures in; the two
        // points could not be compared otherwise.
        top->AddListener(ui::Ev::TouchBegin, Key("top down"), [this](ui::EventContext& e) {
            if (view) TopTouchStart(view->GlobalToLocal({e.x, e.y}));
        });
    }
    if (top && top->m_lock) top->m_lock->SetVisible(false);
    if (view->m_mask)
        view->m_mask->AddListener(ui::Ev::Click, Key("mask"), [this](ui::EventContext&) {
            if (view && view->m_c2) view->m_c2->SetSelectedIndex(0);
        });
    if (view->m_optionpop)
        view->m_optionpop->AddListener(ui::Ev::ClickItem, Key("menu"), [this](ui::EventContext& e) {
            std::string choice;
            // The event carries a pointer to the clicked row, whose text is the menu choice.
            if (ui::Object* const* row = e.DataAs<ui::Object*>(); row && *row) choice = (*row)->text();
            PopMenuCLick(choice);
        });
    if (EventEditor::UI_Tileset* pal = view->m_tileset) {
        // LayoutPalette shifts the picture up by the scroll offset, so what leaves the palette's
        // area has to be cut off.
        pal->clipChildren = true;
        pal->opaque = true;
        pal->AddListener(ui::Ev::TouchBegin, Key("palette down"), [this](ui::EventContext& e) {
            if (view && view->m_tileset) TouchStartTileset(view->m_tileset->GlobalToLocal({e.x, e.y}));
        });
        pal->AddListener(ui::Ev::TouchMove, Key("palette move"), [this](ui::EventContext& e) {
            if (view && view->m_tileset) TouchMoveTileset(view->m_tileset->GlobalToLocal({e.x, e.y}));
        });
        pal->AddListener(ui::Ev::TouchEnd, Key("palette up"), [this](ui::EventContext&) { TouchEndTileset(); });
        pal->AddListener(ui::Ev::MouseWheel, Key("palette wheel"), [this](ui::EventContext& e) {
            // One wheel step moves the palette by one cell; the minus makes a positive step scroll
            // back towards the top.
            if (const float* steps = e.DataAs<float>()) ScrollPalette(-*steps * kPaletteCell);
            e.StopPropagation();
        });
    }
    // Set silently, so no change event goes out while the screen is still being built.
    if (view->m_c2) view->m_c2->SetSelectedIndexSilently(0);
    if (view->m_c1) view->m_c1->SetSelectedIndexSilently(0);
}

void MapEditorUIController::OnEnter() {
    BaseController::OnEnter();
    if (!opened_) {
        // Leaves at the next update; the toast of OnInit stays.
        if (statemanager()) statemanager()->Pop();
        return;
    }
    TileMapManager* m = mapmanager.get();
    if (!m) return;
    // The tileset list may have changed under another screen (the tileset
    // settings): bind the record afresh and rebuild the chunks.
    auto& tilesets = DataManager::Inst().Get<TilesetDataServer>(Config::TilesPath());
    const TilesetsModel* now = &tilesets.GetTile(eventdata->Data().TileID);
    // The first entry skips the reload, because BuildMap has just bound the same record.
    if (enteredBefore_) {
        tileset_ = now;
        m->ReloadTileset(tileset_);
    }
    enteredBefore_ = true;
    // Comes after the reload, since it reads the manager's texture and the size in tileset_.
    ShowPalette();
    const MapInfoModel& map = eventdata->Data();
    if (cameraController) {
        cameraController->SetCamera(Cameras::main());
        // The map reaches right and down from the origin: 20 x 15 cells give limits from (0, -15)
        // to (20, 0).
        cameraController->SetPosLimit({0, -static_cast<float>(map.Height), 0}, {static_cast<float>(map.Width), 0, 0});
        cameraController->SetEnabled(true);
    }
    m->SetIsOperateMap(true);
    m->node()->SetActive(true);
    // The layer stays the same; the call runs the layer switch once more after the manager was
    // reloaded and made active.
    m->SetCurrentLayer(m->CurrentLayer());
    eng::Handle<MapEditorUIController> self(this);
    // Runs MenuViewCtl once a frame until OnExit removes it under the same key.
    ui::Timers::Get().FrameLoop(
        [self] {
            if (MapEditorUIController* s = self.get()) s->MenuViewCtl();
        },
        Key("menu view"));
    // Brings back the zoom OnExit stored, so a visit to another screen does not change it; a
    // negative scale leaves the camera as it is.
    if (scale >= 0)
        if (eng::Camera* main = Cameras::main()) main->orthographicSize = scale;
}

// Undoes what OnEnter switched on. A map that did not open set up nothing here, so the base call
// is enough for it.
void MapEditorUIController::OnExit() {
    BaseController::OnExit();
    if (!opened_) return;
    if (eng::Camera* main = Cameras::main()) scale = main->orthographicSize;
    if (cameraController) cameraController->SetEnabled(false);
    if (TileMapManager* m = mapmanager.get()) {
        m->SetIsOperateMap(false);
        m->node()->SetActive(false);
    }
    // Left running, these loops would go on reacting to the pointer while another screen is on
    // top.
    ui::Timers::Get().Remove(Key("menu view"));
    ui::Timers::Get().Remove(Key("finger"));
    // An exit can cut a drag on the bar short, before TopTouchEnd removes its stage listeners.
    if (ui::Stage::Exists()) {
        ui::Stage::Get().RemoveListener(ui::Ev::TouchMove, Key("top move"));
        ui::Stage::Get().RemoveListener(ui::Ev::TouchEnd, Key("top up"));
    }
}

void MapEditorUIController::OnDispose() {
    // The event editor is kept between openings and not rebuilt, so this screen releases it at the
    // end.
    if (BaseController* e = eventEditor.get()) e->Release();
    if (opened_) {
        if (cameraController) {
            // The actions lead into the tile manager, so they are cleared before it is disposed.
            cameraController->SetClickAction(nullptr);
            cameraController->SetLongPressAction(nullptr);
        }
        if (TileMapManager* m = mapmanager.get()) m->Dispose();
        SaveAll();
    }
    BaseController::OnDispose();
}

void MapEditorUIController::OnPause(bool paused) {
    // The phone may end a paused application without a release.
    if (paused && opened_) SaveAll();
}

// The two records are saved independently: a failure of the first is logged and does not keep the
// second from being written.
void MapEditorUIController::SaveAll() {
    if (!opened_) return;
    if (eventdata && !eventdata->SaveData()) eng::Log::Error("the map was not saved: " + Config::MapPath);
    if (systemdata && !systemdata->SaveData()) eng::Log::Error("the system record was not saved");
}

void MapEditorUIController::ClickReturn() {
    // Page 2 is the cell menu. Back closes it first and leaves the editor when it is not open.
    if (view && view->m_c2 && view->m_c2->selectedIndex() == 2) {
        view->m_c2->SetSelectedIndex(0);
        return;
    }
    BaseController::ClickReturn();
}

void MapEditorUIController::EnterAnimation() {
    ui::Component* v = mview.get();
    if (!v || !view) return;
    v->SetAlpha(1);
    v->SetXY(0, Framework2017::UIRoot::lefttop.y);
    const bool events = view->m_top && view->m_top->m_c1 && view->m_top->m_c1->selectedIndex() == kEventLayer;
    // The transition is skipped on the event layer and while the bar is locked, and touches then
    // stay enabled.
    if (events || _lockBar || !view->m_t0) return;
    // Touches are off while the transition plays and come back in its callback; the handle covers
    // a view destroyed before that.
    v->SetTouchable(false);
    ui::Handle<ui::Component> hv(v);
    view->m_t0->Play([hv] {
        if (ui::Component* c = hv.get()) c->SetTouchable(true);
    });
}

// ---------------------------------------------------------------- tool bar

void MapEditorUIController::StateChange() {
    if (!view || !view->m_top || !view->m_top->m_c1) return;
    const int index = view->m_top->m_c1->selectedIndex();
    if (TileMapManager* m = mapmanager.get()) m->SetCurrentLayer(index);
    // The event layer uses page 1 of m_c1, the tile layers page 0. The page is set when it
    // differs, so an unchanged one is not selected again.
    const int want = index == kEventLayer ? 1 : 0;
    if (view->m_c1 && view->m_c1->selectedIndex() != want) view->m_c1->SetSelectedIndex(want);
}

void MapEditorUIController::UndoClick() {
    if (TileMapManager* m = mapmanager.get()) m->UndoOperate();
}

void MapEditorUIController::RedoClick() {
    if (TileMapManager* m = mapmanager.get()) m->RedoOperate();
}

void MapEditorUIController::SettingClick() {
    // Saves the map before the tileset settings cover it; on return OnEnter binds the possibly
    // changed tileset.
    if (opened_ && eventdata && !eventdata->SaveData()) eng::Log::Error("the map was not saved: " + Config::MapPath);
    PushScreen(kTilesetScreen);
}

void MapEditorUIController::RunClick() {
    Config::isDebug = true;
    // The system record, the map and the map list are written before the title screen opens. A
    // failure is logged and does not stop the run.
    if (opened_) {
        if (systemdata && !systemdata->SaveData()) eng::Log::Error("the system record was not saved");
        if (eventdata && !eventdata->SaveData()) eng::Log::Error("the map was not saved: " + Config::MapPath);
        if (!DataManager::Inst().Save<MapInfoDataServer>()) eng::Log::Error("the map list was not saved");
    }
    ui::Config::buttonSound = nullptr;
    PushScreen(kGameTitleScreen);
}

void MapEditorUIController::TopTouchStart(eng::Vec2 at) {
    // Keeps a drag on the bar from also working on the map below; TopTouchEnd gives map input
    // back.
    if (TileMapManager* m = mapmanager.get()) m->SetIsOperateMap(false);
    _startpos = at;
    if (!ui::Stage::Exists()) return;
    topListening_ = true;
    // Listens on the stage and not on the bar, so a finger that slides off the bar is still
    // followed.
    ui::Stage::Get().AddListener(ui::Ev::TouchMove, Key("top move"), [this](ui::EventContext& e) {
        if (view) TopTouchMove(view->GlobalToLocal({e.x, e.y}));
    });
    ui::Stage::Get().AddListener(ui::Ev::TouchEnd, Key("top up"), [this](ui::EventContext&) { TopTouchEnd(); });
}

void MapEditorUIController::TopTouchMove(eng::Vec2 at) {
    if (!topListening_ || !view) return;
    // y grows downwards, so a drag down gives a negative value: from 10 to 90 it is -80. Down
    // locks the bar and selects page 1.
    const float diff = _startpos.y - at.y;
    ui::Controller* c1 = view->m_c1;
    ui::Image* lock = view->m_top ? view->m_top->m_lock : nullptr;
    if (diff < -kTopGesture) {
        _lockBar = true;
        if (lock) lock->SetVisible(true);
        if (c1) c1->SetSelectedIndex(1);
    } else if (diff > kTopGesture) {
        // A drag up on page 0 flips the lock. On another page it goes back to page 0, except on
        // the event layer, which keeps its page.
        if (c1 && c1->selectedIndex() == 0) {
            _lockBar = !_lockBar;
            if (lock) lock->SetVisible(_lockBar);
        } else {
            const bool events = view->m_top && view->m_top->m_c1 && view->m_top->m_c1->selectedIndex() == kEventLayer;
            if (!events && c1) c1->SetSelectedIndex(0);
        }
    } else {
        return;
    }
    // One touch triggers one action: further moves are ignored, while the touch end listener stays
    // to give map input back.
    topListening_ = false;
    if (ui::Stage::Exists()) ui::Stage::Get().RemoveListener(ui::Ev::TouchMove, Key("top move"));
}

void MapEditorUIController::TopTouchEnd() {
    if (TileMapManager* m = mapmanager.get()) m->SetIsOperateMap(true);
    topListening_ = false;
    if (ui::Stage::Exists()) {
        ui::Stage::Get().RemoveListener(ui::Ev::TouchMove, Key("top move"));
        ui::Stage::Get().RemoveListener(ui::Ev::TouchEnd, Key("top up"));
    }
}

// Runs each frame while the screen is entered. A press on the map selects page 1 and its release
// page 0, except on the event layer; a locked bar or a pointer over the interface leaves the page
// alone.
void MapEditorUIController::MenuViewCtl() {
    if (!view || !view->m_c1 || _lockBar || CameraController::PointerOverUI()) return;
    const CameraController::Pointer p = CameraController::PrimaryPointer();
    if (p.pressed) {
        view->m_c1->SetSelectedIndex(1);
    } else if (p.released) {
        const bool events = view->m_top && view->m_top->m_c1 && view->m_top->m_c1->selectedIndex() == kEventLayer;
        if (!events) view->m_c1->SetSelectedIndex(0);
    }
}

// ---------------------------------------------------------------- palette

int MapEditorUIController::PaletteColumns() const { return tileset_ ? std::max(tileset_->width, 0) : 0; }
int MapEditorUIController::PaletteRows() const { return tileset_ ? std::max(tileset_->height, 0) : 0; }

float MapEditorUIController::PaletteContentHeight() const {
    return std::max(static_cast<float>(PaletteRows()) * kPaletteCell, kPaletteMinHeight);
}

float MapEditorUIController::PaletteViewHeight() const {
    return view && view->m_tileset ? view->m_tileset->height() : kPaletteMinHeight;
}

void MapEditorUIController::ShowPalette() {
    if (!view || !view->m_tileset || !view->m_tileset->m_icon) return;
    TileMapManager* m = mapmanager.get();
    std::shared_ptr<eng::Texture> tex = m ? m->TilesetTexture() : nullptr;
    ui::Loader* icon = view->m_tileset->m_icon;
    // The texture is set when it is missing or has changed, but the size below is set on each
    // call, since the record's columns and rows can change under the same picture.
    if (!icon->texture().texture || icon->texture().texture != tex) {
        icon->SetFill(ui::LoaderFill::ScaleFree);
        icon->SetTexture(tex);
    }
    icon->SetSize(static_cast<float>(PaletteColumns()) * kPaletteCell, static_cast<float>(PaletteRows()) * kPaletteCell);
    // Moves nothing by itself, but clamps the old offset to the new content height and lays the
    // palette out.
    ScrollPalette(0);
}

void MapEditorUIController::LayoutPalette() {
    if (!view || !view->m_tileset) return;
    if (ui::Loader* icon = view->m_tileset->m_icon) icon->SetXY(0, -paletteScroll_);
    if (ui::Graph* box = view->m_tileset->m_selectbox) {
        // With a negative anchor column the box rests on the first tile and scrolls along with the
        // picture.
        if (_seleX < 0) {
            box->SetXY(0, -paletteScroll_);
            return;
        }
        // The anchor may lie on either side of the moving corner: a drag from (3, 5) to (1, 2)
        // puts the box at (1, 2).
        const int x0 = std::min(_seleX, _lastX), y0 = std::min(_seleY, _lastY);
        box->SetXY(static_cast<float>(x0) * kPaletteCell, static_cast<float>(y0) * kPaletteCell - paletteScroll_);
    }
}

void MapEditorUIController::ScrollPalette(float dy) {
    // Content 1000 high in a view of 600 scrolls up to 400. Content shorter than the view gives 0,
    // which also keeps the clamp's bounds in order.
    const float maxScroll = std::max(PaletteContentHeight() - PaletteViewHeight(), 0.f);
    paletteScroll_ = std::clamp(paletteScroll_ + dy, 0.f, maxScroll);
    LayoutPalette();
}

// Answers whether a tile counts as empty: true when none of 25 sample points has any alpha, and
// also when there is no texture.
bool MapEditorUIController::GetAlpha(int x, int y) const {
    TileMapManager* m = mapmanager.get();
    std::shared_ptr<eng::Texture> tex = m ? m->TilesetTexture() : nullptr;
    if (!tex) return true;
    static constexpr int kSamples[] = {2, 9, 16, 23, 30};
    for (int kx : kSamples)
        for (int ky : kSamples) {
            // Tile rows count from the top, pixel rows from the bottom: in a picture 256 high, row
            // 0 with ky 2 reads pixel row 254.
            const int px = x * kTexelsPerTile + kx, py = tex->height() - y * kTexelsPerTile - ky;
            // Samples beyond the picture count as transparent.
            if (px < 0 || py < 0 || px >= tex->width() || py >= tex->height()) continue;
            if (tex->GetPixel(px, py).a > 0) return false;
        }
    return true;
}

void MapEditorUIController::TouchStartTileset(eng::Vec2 local) {
    if (TileMapManager* m = mapmanager.get()) m->SetIsOperateMap(false);
    lastPaletteTouch_ = local;
    // Adding the scroll offset turns a height in the view into a height in the whole palette.
    const int c = FloorDiv(local.x, kPaletteCell), r = FloorDiv(local.y + paletteScroll_, kPaletteCell);
    const double now = CameraController::Now();
    bool transparent = false;
    // A second touch on the same tile soon after the first starts a rectangle. The test needs the
    // previous touch's tile, so it comes before _lastX and _lastY are overwritten.
    if (now - _doubletimer < kDoubleTapSeconds && c == _lastX && r == _lastY) {
        Vibrate();
        selectingRect_ = true;
        touchScroll_ = false;
    } else {
        // A double tap skips this test, so a rectangle may begin on an empty tile.
        transparent = GetAlpha(c, r);
    }
    _lastX = _seleX = c;
    _lastY = _seleY = r;
    if (view && view->m_tileset && view->m_tileset->m_selectbox)
        view->m_tileset->m_selectbox->SetSize(kPaletteCell, kPaletteCell);
    LayoutPalette();
    if (TileMapManager* m = mapmanager.get()) {
        // A single tap on an empty tile puts the manager into its clear mode instead of giving it
        // a brush.
        if (transparent) m->SetClear();
        else m->SetBrush(c, r, c, r);
    }
    _doubletimer = now;
}

void MapEditorUIController::TouchMoveTileset(eng::Vec2 local) {
    if (!selectingRect_) {
        // Outside a rectangle the palette follows the finger: from y 100 up to 80 the offset grows
        // by 20.
        if (touchScroll_) ScrollPalette(lastPaletteTouch_.y - local.y);
        lastPaletteTouch_ = local;
        return;
    }
    lastPaletteTouch_ = local;
    // Near the upper or lower edge the palette scrolls by a fixed step per move event, so a
    // rectangle can grow beyond what is visible.
    if (local.y < kPaletteCell) ScrollPalette(-kAutoScrollStep);
    else if (local.y > PaletteViewHeight() - 2 * kPaletteCell) ScrollPalette(kAutoScrollStep);
    // Computed after the automatic scroll, because the tile under a resting finger changes with
    // the offset.
    const int c = FloorDiv(local.x, kPaletteCell), r = FloorDiv(local.y + paletteScroll_, kPaletteCell);
    if (c == _lastX && r == _lastY) return;
    _lastX = c;
    _lastY = r;
    // Both ends count: columns 3 to 1 span |3 - 1| + 1 = 3 cells.
    if (view && view->m_tileset && view->m_tileset->m_selectbox)
        view->m_tileset->m_selectbox->SetSize(static_cast<float>(std::abs(_seleX - c) + 1) * kPaletteCell,
                                              static_cast<float>(std::abs(_seleY - r) + 1) * kPaletteCell);
    LayoutPalette();
    // The corners go out in drag order, anchor first, and are not sorted.
    if (TileMapManager* m = mapmanager.get()) m->SetBrush(_seleX, _seleY, c, r);
}

void MapEditorUIController::TouchEndTileset() {
    if (TileMapManager* m = mapmanager.get()) m->SetIsOperateMap(true);
    // Ends rectangle mode, so the next touch scrolls again unless it is another double tap.
    selectingRect_ = false;
    touchScroll_ = true;
}

// ---------------------------------------------------------------- event layer

bool MapEditorUIController::IsHeroPos(int index) const {
    if (!systemdata) return false;
    const SystemModel& s = systemdata->Data();
    return s.StartPos == index && s.StartMapID == model.MapID;
}

// Draws the start marker again after an event's icon was set or removed, because that may have
// replaced it. Nothing happens when the game starts on another map.
void MapEditorUIController::RefreshHero() {
    if (!systemdata || systemdata->Data().StartMapID != model.MapID) return;
    if (TileMapManager* m = mapmanager.get()) m->SetEventHead(systemdata->Data().StartPos, "hero", 0);
}

void MapEditorUIController::ClickEventElement(int clicktype, int index) {
    if (!opened_ || !eventdata) return;
    if (clicktype == 2) {
        _islongpress = true;
        lastlongpressindex = index;
        Vibrate();
        // A cell with an event or the start point can be dragged, so the menu waits while
        // CheckFingerPos watches the finger. An empty cell has nothing to drag and gets the menu
        // at once.
        if (eventdata->GetElementModel(index) || IsHeroPos(index)) {
            if (view && view->m_c2) view->m_c2->SetSelectedIndex(1);
            _startpos = CameraController::PrimaryPointer().pos;
            eng::Handle<MapEditorUIController> self(this);
            ui::Timers::Get().FrameLoop(
                [self] {
                    if (MapEditorUIController* s = self.get()) s->CheckFingerPos();
                },
                Key("finger"));
        } else {
            OpenMenu(index);
        }
        return;
    }
    if (clicktype != 1) return;
    // EndDrag has already dealt with this frame's release, so a click reported in the same frame
    // must not open an editor.
    if (disarmedFrame_ == eng::Engine::Get().frameCount()) return;
    // During a drag the click is the drop. On the cell it came from, it changes nothing.
    if (_clickignore) {
        ui::Timers::Get().Remove(Key("finger"));
        _clickignore = false;
        if (index != lastlongpressindex) DropHeld(index);
        return;
    }
    // The release after a long press without a drag also arrives as a click; it opens the menu and
    // not the event editor.
    if (_islongpress) {
        ui::Timers::Get().Remove(Key("finger"));
        _islongpress = false;
        OpenMenu(index);
        return;
    }
    eng::Log::Info("click:" + std::to_string(index));
    // The start point has no event behind it, so a plain tap there opens nothing.
    if (IsHeroPos(index)) return;
    OpenEventEditor(index);
}

void MapEditorUIController::DropHeld(int index) {
    TileMapManager* m = mapmanager.get();
    const int from = lastlongpressindex;
    if (IsHeroPos(from)) {
        // The start point never lands on an event: it would hide it.
        if (eventdata->GetElementModel(index)) {
            PopupManager::ShowMessage(kStartOnEvent, true);
            return;
        }
        if (m) m->MoveEvent(from, index);
        systemdata->Data().StartPos = index;
        return;
    }
    // An event at the target is replaced. It has to go before the held one takes its position;
    // afterwards both would answer to the same cell and the wrong one could be removed.
    eventdata->Remove(index);
    if (MapElementModel* held = eventdata->GetElementModel(from)) held->Pos = index;
    if (m) m->MoveEvent(from, index);
    // Dropped on the start cell the move took the start marker's place.
    RefreshHero();
}

// Works in two phases: until the finger has moved far enough it waits for a drag to begin, and
// then it follows the drag until release.
void MapEditorUIController::CheckFingerPos() {
    const CameraController::Pointer p = CameraController::PrimaryPointer();
    if (_clickignore) {
        if (p.released || !p.held) {
            // The camera controller reports a release only on the map: any
            // other release ends the drag here, with nothing moved.
            int x = 0, y = 0;
            TileMapManager* m = mapmanager.get();
            const bool onMap = m && m->IsClickMap(x, y) && !CameraController::PointerOverUI();
            // A release on the map is left to ClickEventElement, which drops the event there.
            // Without a release, as when the touch is lost, the drag ends here too.
            if (!p.released || !onMap) EndDrag();
            return;
        }
        if (TileMapManager* m = mapmanager.get()) m->CheckFingerSetEventPos();
        return;
    }
    if (!p.held) return;
    const eng::Vec2 d = p.pos - _startpos;
    // Swapping the two flags turns the long press into a drag, so the coming click takes the drop
    // branch and opens no menu.
    if (std::sqrt(d.x * d.x + d.y * d.y) > kHoldDragStart) {
        if (view && view->m_c2) view->m_c2->SetSelectedIndex(0);
        _islongpress = false;
        _clickignore = true;
    }
}

void MapEditorUIController::EndDrag() {
    ui::Timers::Get().Remove(Key("finger"));
    _clickignore = false;
    _islongpress = false;
    // Noted for ClickEventElement, which ignores clicks for the rest of this frame.
    disarmedFrame_ = eng::Engine::Get().frameCount();
    if (view && view->m_c2) view->m_c2->SetSelectedIndex(0);
    eng::Log::Info("event drag ended off the map");
}

void MapEditorUIController::OpenMenu(int index) {
    // Stops the watch, or a finger moving with the menu open could still start a drag.
    ui::Timers::Get().Remove(Key("finger"));
    if (!view) return;
    if (view->m_c2) view->m_c2->SetSelectedIndex(2);
    // At least 1, because Caption divides by it.
    const int width = eventdata ? std::max(eventdata->Data().Width, 1) : 1;
    if (view->m_info) view->m_info->SetText(Caption(index, width));
}

void MapEditorUIController::OpenEventEditor(int index) {
    MapElementModel ev;
    if (const MapElementModel* there = eventdata->GetElementModel(index)) {
        // The editor gets a deep copy, so changes to it do not touch the map's record directly.
        ev = DeepCopy::DeepClone(*there);
    } else {
        // A negative ID means none is free, and no editor opens. Otherwise the new event starts
        // with its cell, a name made from the ID and one page.
        const int id = eventdata->GetNewID();
        if (id < 0) {
            PopupManager::ShowMessage(kNoFreeId, true);
            return;
        }
        ev.Pos = index;
        ev.Id = id;
        ev.Name = EventName(id);
        ev.PageList.emplace_back();
    }
    BaseController* editor = eventEditor.get();
    // A screen kept from an earlier opening is given the new event and pushed again.
    if (editor) {
        editor->SetData(ev);
        statemanager()->Push(editor);
        return;
    }
    eng::Handle<MapEditorUIController> self(this);
    editor = PushScreen(kEventEditorScreen, ev, [self](const std::any& r) {
        if (MapEditorUIController* s = self.get()) s->EventEdited(r);
    });
    eventEditor = editor;
}

void MapEditorUIController::EventEdited(const std::any& obj) {
    const auto* ev = std::any_cast<MapElementModel>(&obj);
    // A result that holds no event leaves the map's icons as they were.
    if (!ev) return;
    std::string icon;
    int index = 0;
    MapGrid::EventIcon(*ev, icon, index);
    if (TileMapManager* m = mapmanager.get()) m->SetEventHead(ev->Pos, icon, index);
    // The edited event may lie on the start cell, where its icon has just covered the marker.
    RefreshHero();
}

// ---------------------------------------------------------------- cell menu

void MapEditorUIController::PopMenuCLick(const std::string& item) {
    if (!opened_ || !eventdata) return;
    // The menu acts on the cell of the last long press, not on where the menu was tapped.
    const int cell = lastlongpressindex;
    TileMapManager* m = mapmanager.get();
    bool close = true;
    if (item == kMenuCopy) {
        if (!eventdata->Copy(cell)) PopupManager::ShowMessage(kNoCopy, true);
    } else if (item == kMenuPaste) {
        if (!SingleData::eventcopy) {
            // An empty clipboard is told apart first, so a null from Paste below can be reported
            // as having no free ID.
            PopupManager::ShowMessage(kNoPaste, true);
        } else if (MapElementModel* ev = eventdata->Paste(cell)) {
            std::string icon;
            int index = 0;
            MapGrid::EventIcon(*ev, icon, index);
            if (m) m->SetEventHead(cell, icon, index);
            RefreshHero();
        } else {
            PopupManager::ShowMessage(kNoFreeId, true);
        }
    } else if (item == kMenuDelete) {
        if (eventdata->Remove(cell)) {
            if (m) m->RemoveHeadIcon(cell);
            RefreshHero();
        } else {
            PopupManager::ShowMessage(kNoDelete, true);
        }
    } else if (item == kMenuCut) {
        // Cut clears the icon just as delete does; the icon goes when the event was really taken,
        // else the user is told.
        if (eventdata->Cut(cell)) {
            if (m) m->RemoveHeadIcon(cell);
            RefreshHero();
        } else {
            PopupManager::ShowMessage(kNoCut, true);
        }
    } else if (item == kMenuStart) {
        SystemModel& sys = systemdata->Data();
        if (eventdata->GetElementModel(cell)) {
            PopupManager::ShowMessage(kStartOnEvent, true);
            // Keeps the menu open after a refused start point, so another entry can be chosen.
            close = false;
        } else {
            // On the same map the existing marker moves. Coming from another map there is none
            // here to move, so a new one is set.
            if (sys.StartMapID == model.MapID) {
                if (m && sys.StartPos != cell) m->MoveEvent(sys.StartPos, cell);
            } else {
                sys.StartMapID = model.MapID;
                if (m) m->SetEventHead(cell, "hero", 0);
            }
            // Written last, because MoveEvent above still needs the old start cell.
            sys.StartPos = cell;
        }
    }
    if (close && view && view->m_c2) view->m_c2->SetSelectedIndex(0);
}
