/*
 * Turns touches on a map into tile edits, brush picks and event callbacks, and keeps the drawn map
 * up to date. Awake builds the child nodes and must have run before Initialize, which binds the
 * two records, loads the chunks and adds the backdrop. On the tile layers Update polls the touches
 * itself; on the event layer taps come back through callbacks that SetCurrentLayer and
 * SetIsOperateMap hand to the hooks. Both routes find their cell with IsClickMap. Painting goes
 * through the brush, which points back to this manager and keeps the undo history.
 */
#include "map_editor/tiles/TileMapManager.h"

#include <algorithm>

#include "data/config.h"
#include "data/servers/event_data_server.h"
#include "data/store/single_data.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "engine/time.h"
#include "shell/media/PoolHandler.h"
#include "ui/stage.h"
#include "world/tiles/TileZoomCache.h"
#include "world/tiles/TilesetMaterial.h"

namespace {

// A built-in picture, or a plain stand-in of that size when the resource
// folder lacks it.
std::shared_ptr<eng::Texture> Builtin(const char* name, eng::Color fill) {
    if (auto t = eng::Resources::LoadTexture(name)) return t;
    auto t = eng::Texture::Create(32, 32, name);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) t->SetPixel(x, y, fill);
    t->Apply();
    return t;
}

// A renderer showing a whole texture as one world unit square.
eng::SpriteRenderer* UnitSprite(eng::Node* n, const std::shared_ptr<eng::Texture>& tex, eng::Vec2 pivot) {
    // Taking the width as pixels per unit makes the sprite 1 unit wide and h / w tall; the node's
    // y scale evens that out. A 64 by 32 picture is 1 by 0.5 and gets y scale 2. A caller that
    // sets the scale afterwards must carry this factor along.
    auto* r = n->AddComponent<eng::SpriteRenderer>();
    const float w = static_cast<float>(tex->width()), h = static_cast<float>(tex->height());
    r->sprite = eng::Sprite::Create(tex, {0, 0, w, h}, pivot, w);
    if (h != w && h > 0) n->scale.y = w / h;  // made square; callers scale on top
    return r;
}

}  // namespace

void TileMapManager::Awake() {
    _selectBox = eng::Node::Create("SelectBox");
    // The pivot is the top left corner, so the box sits at the corner of its first cell and grows
    // right and down when scaled.
    auto* box = UnitSprite(_selectBox, Builtin("SelectBox", {1, 1, 0, 1}), {0, 1});
    // Drawn over the tiles whatever their depth: at z -5 it would hide
    // behind class-2 tiles below row 30.
    box->sortingOrder = kSelectBoxOrder;
    eng::Node* data = eng::Node::Create("TilemapData");
    _tileChunkView = data->AddComponent<TileChunkPool>();
    // Nothing the editor draws sits between the tiles' depths, so the whole
    // map in view can be shown from pictures of its regions.
    _tileChunkView->hideChunksAtOrBelowTpu = TileZoomCache::kTexelsPerUnit;
    data->AddComponent<TileZoomCache>()->pool = _tileChunkView;
    eng::Node* brush = eng::Node::Create("Brush");
    _tileBrush = brush->AddComponent<TileBrush>();
    for (eng::Node* n : {_selectBox, data, brush}) n->SetParent(node());
    _selectBox->SetActive(false);
}

void TileMapManager::Initialize(const TilesetsModel* tileset, MapInfoModel* mapinfo,
                                std::shared_ptr<eng::Material> material) {
    // Both records are stored first because the backdrop and the zoom limits read the map's size
    // from them. The limits go out through the hooks at the end, so hooks assigned after this call
    // get them only at the next SetIsOperateMap(true).
    _tileset = tileset;
    _mapdata = mapinfo;
    _tileChunkView->Initialize(mapinfo, tileset, std::move(material));
    _tileBrush->MyAutoTileMap = this;
    _tileChunkView->LoadMap();
    BuildBackdrop();
    SetIsOperateMap(true);
}

TileMapManager* TileMapManager::GenerateMap(const std::string& path) {
    EventDataServer server;
    // The manager keeps both copies in shared pointers, so the raw pointers that Initialize stores
    // stay valid as long as it lives, and later edits to the project's tileset list do not reach
    // this view.
    auto map = std::make_shared<MapInfoModel>(server.GetMapInfo(path));
    auto tileset = std::make_shared<TilesetsModel>();
    bool found = false;
    if (SingleData::tilesets)
        for (const auto& t : *SingleData::tilesets)
            if (t.id == map->TileID) {
                *tileset = t;
                found = true;
                break;
            }
    if (!found) tileset->ApplyEmptyTexture();
    auto* m = eng::Node::Create("TileMapManager")->AddComponent<TileMapManager>();
    m->ownedMap_ = map;
    m->ownedTileset_ = tileset;
    // An unknown tileset shows the empty image, whatever a tileset of the
    // same id and no file once showed.
    m->Initialize(tileset.get(), map.get(),
                  found ? nullptr : std::make_shared<eng::Material>("Unlit/Transparent", TilesetMaterial::EmptyTexture()));
    // The hooks are still empty at this point, so choosing the event layer installs no callbacks
    // yet. The render layer is set last so that the backdrop made by Initialize gets it too.
    m->SetCurrentLayer(kEventLayer);
    m->SetViewLayer(kPickerViewLayer);
    return m;
}

void TileMapManager::BuildBackdrop() {
    if (_backdrop) _backdrop->Destroy();
    _backdrop = eng::Node::Create("Quad");
    _backdrop->SetParent(node());
    _backdrop->layer = node()->layer;
    std::shared_ptr<eng::Texture> far;
    // A map without a picture, a name that IsSafeName refuses and a texture that is not valid all
    // end the same way: far stays null and the built-in grey quad is used.
    if (_mapdata && !_mapdata->FarImg.empty() && eng::files::IsSafeName(_mapdata->FarImg)) {
        far = ImagePool::Inst().GetTexture(Config::ParallaxLibFolder() + _mapdata->FarImg);
        if (far && !far->valid()) far.reset();
    }
    std::shared_ptr<eng::Texture> tex = far ? far : Builtin("Quad", {0.2f, 0.2f, 0.2f, 1});
    auto* r = UnitSprite(_backdrop, tex, {0.5f, 0.5f});
    // The parallax picture is opaque by its shader; the built-in quad has no
    // transparent pixel, and copied without blending it looks the same at a
    // fraction of the cost of a blended copy the size of the map.
    if (far || tex->Opaque()) r->material = std::make_shared<eng::Material>("Unlit/Texture", tex);
    // Submitted before the tiles of equal depth (row 0, class 0, layer 0).
    r->tieBreak = -1;
    // Multiplying by the present y scale keeps the square correction made by UnitSprite. Rows run
    // down from y 0, so the centre of a 20 by 15 map lies at (10, -7.5).
    const float w = static_cast<float>(MapTilesWidth()), h = static_cast<float>(MapTilesHeight());
    _backdrop->scale = {w, h * _backdrop->scale.y, 0};
    _backdrop->position = {w * 0.5f, -h * 0.5f, 0};
}

// Replaces any earlier grid. It is shown at once only if the event layer is current; later
// switches go through SetCurrentLayer. Until the first build the handle gives null, and the three
// icon methods below do nothing.
void TileMapManager::BuildEventGrid(int startMapId, int startPos) {
    if (MapGrid* old = _eventMap.get()) old->node()->Destroy();
    MapGrid* g = MapGrid::Create(node());
    g->node()->layer = node()->layer;
    g->SetTileSetImage(TilesetTexture());
    g->SetMap(MapTilesWidth(), MapTilesHeight(), 1);
    if (_mapdata) g->ShowEvents(*_mapdata, startMapId, startPos);
    g->SetVisable(_clayer == kEventLayer);
    _eventMap = g;
}

void TileMapManager::SetEventHead(int pos, const std::string& icon, int index) {
    if (MapGrid* g = _eventMap.get()) g->SetTileIcon(pos, icon, index);
}

void TileMapManager::RemoveHeadIcon(int pos) {
    if (MapGrid* g = _eventMap.get()) g->DestoryObj(pos);
}

void TileMapManager::MoveEvent(int oldindex, int newindex) {
    if (MapGrid* g = _eventMap.get()) g->SetHeadIconPos(oldindex, newindex);
}

void TileMapManager::ReloadTileset(const TilesetsModel* tileset) {
    _tileset = tileset;
    // Without a material argument the view goes back to the tileset's shared one. The grid is
    // updated last because TilesetTexture reads the material that the chunk view has just taken.
    _tileChunkView->Initialize(_mapdata, tileset);
    _tileChunkView->LoadMap();
    if (MapGrid* g = _eventMap.get()) g->SetTileSetImage(TilesetTexture());
}

// The layer decides who answers a touch: on the event layer the controller's callbacks do, on the
// tile layers Update does. Leaving the event layer while operating therefore clears both
// callbacks, or a tap would paint and open an event together.
void TileMapManager::SetCurrentLayer(int layer) {
    _clayer = layer;
    if (MapGrid* g = _eventMap.get()) g->SetVisable(layer == kEventLayer);
    if (layer == kEventLayer) {
        if (hooks.showGridLines) hooks.showGridLines(true);
        if (_selectBox) _selectBox->SetActive(false);
        if (_isOperateMap) {
            // The callbacks live in the controller and may outlast this component; the handle then
            // gives null and the tap is dropped.
            eng::Handle<TileMapManager> self(this);
            if (hooks.setClick) hooks.setClick([self] {
                if (TileMapManager* m = self.get()) m->OnEventTap();
            });
            if (hooks.setLongPress) hooks.setLongPress([self] {
                if (TileMapManager* m = self.get()) m->OnEventLongPress();
            });
        }
    } else {
        if (hooks.showGridLines) hooks.showGridLines(false);
        if (_isOperateMap) {
            if (hooks.setClick) hooks.setClick({});
            if (hooks.setLongPress) hooks.setLongPress({});
        }
    }
}

void TileMapManager::SetIsOperateMap(bool on) {
    _isOperateMap = on;
    if (on) {
        // A 40 by 30 map gives the limits 5 and 40, so the longer side sets the upper one.
        if (hooks.setScaleLimit)
            hooks.setScaleLimit(5.f, static_cast<float>(std::max(MapTilesHeight(), MapTilesWidth())));
        if (_clayer == kEventLayer && hooks.setClick) {
            eng::Handle<TileMapManager> self(this);
            hooks.setClick([self] {
                if (TileMapManager* m = self.get()) m->OnEventTap();
            });
        }
    } else if (_clayer == kEventLayer) {
        if (_selectBox) _selectBox->SetActive(false);
        if (hooks.setClick) hooks.setClick({});
    }
}

// Walks the tree with an explicit stack. Only nodes that exist now are changed; BuildBackdrop and
// BuildEventGrid copy the manager's layer to the nodes they make later.
void TileMapManager::SetViewLayer(int layer) {
    std::vector<eng::Node*> todo{node()};
    while (!todo.empty()) {
        eng::Node* n = todo.back();
        todo.pop_back();
        n->layer = layer;
        for (size_t i = 0; i < n->childCount(); ++i) todo.push_back(n->child(i));
    }
}

void TileMapManager::SetEventClick(std::function<void(int, int)> call) {
    _openAction = std::move(call);
    eng::Log::Info("赋值点击回调");
}

void TileMapManager::SetClear() { _tileBrush->RefreshBrushToClear(); }

void TileMapManager::SetBrush(int startX, int startY, int endX, int endY) {
    _tileBrush->RefreshBrushGizmoFromTileset(startX, startY, endX, endY);
}

void TileMapManager::UndoOperate() { _tileBrush->UndoAction(); }

bool TileMapManager::RedoOperate() { return _tileBrush->RedoAction(); }

int TileMapManager::TileCount() const {
    if (!_tileset || _tileset->width <= 0 || _tileset->height <= 0) return 0;
    return _tileset->width * _tileset->height;
}

void TileMapManager::SetMapTile(int tileX, int tileY, int tileId, int iLayer, bool refreshTile) {
    if (!_mapdata || !_mapdata->IsValidTilePos(tileX, tileY)) return;
    if (iLayer < 0 || static_cast<size_t>(iLayer) >= _mapdata->MapTileList.size()) return;
    auto& layer = _mapdata->MapTileList[static_cast<size_t>(iLayer)];
    const size_t index = static_cast<size_t>(tileX) + static_cast<size_t>(tileY) * static_cast<size_t>(_mapdata->Width);
    // A layer shorter than the map (an unrepaired record) is never written past.
    if (index >= layer.size()) return;
    // With an 8 by 4 tileset the ids run from 0 to 31, so 40 is stored as 31. With no tileset or
    // an empty one TileCount is 0, both bounds become -1 and every id is stored as -1.
    layer[index] = std::clamp(tileId, -1, std::max(TileCount() - 1, -1));
    if (refreshTile) RefreshTile(tileX, tileY, iLayer);
}

void TileMapManager::RefreshTile(int tilex, int tiley, int layer) { _tileChunkView->MarkUpdatedTile(tilex, tiley, layer); }

void TileMapManager::UpdateChunks() { _tileChunkView->UpdateChunks(); }

std::shared_ptr<eng::Texture> TileMapManager::TilesetTexture() const {
    const auto& m = _tileChunkView ? _tileChunkView->material() : nullptr;
    return m ? m->mainTexture : nullptr;
}

double TileMapManager::Now() const { return hooks.now ? hooks.now() : eng::Time::realtimeSinceStartup(); }

bool TileMapManager::OverUI() const {
    if (hooks.pointerOverUI) return hooks.pointerOverUI();
    return ui::Stage::Exists() && ui::Stage::Get().IsPointerOverUI();
}

// Uses the first touch if there is one and the mouse position otherwise. x and y are written only
// when the result is true, which also guarantees that the map record is set; the event handlers
// rely on that.
bool TileMapManager::IsClickMap(int& x, int& y) const {
    if (!_mapdata) return false;
    eng::Camera* cam = hooks.camera ? hooks.camera() : eng::Camera::Main();
    if (!cam) return false;
    const eng::Input& in = eng::Engine::Get().input();
    float px = in.mouseX(), py = in.mouseY();
    if (!in.touches().empty()) px = in.touches()[0].x, py = in.touches()[0].y;
    // Stage pixels run down from the top; the camera's screen runs up.
    const eng::Vec3 w = cam->ScreenToWorldPoint({px, cam->TargetSize().y - py, 0});
    // One cell is one world unit and rows go down, so y is negated: the world point (3.7, -2.2) is
    // column 3, row 2. The test below is written as a negation so that a NaN coordinate also
    // counts as off the map.
    const float fx = w.x, fy = -w.y;
    // Compared before truncating: -0.2 is off the map.
    if (!(fx >= 0 && fx < static_cast<float>(_mapdata->Width) && fy >= 0 && fy < static_cast<float>(_mapdata->Height)))
        return false;
    x = static_cast<int>(fx);
    y = static_cast<int>(fy);
    return true;
}

void TileMapManager::ShowSelectBox(int x, int y, int w, int h) {
    if (!_selectBox) return;
    _selectBox->SetActive(true);
    _selectBox->position = {static_cast<float>(x), -static_cast<float>(y), kSelectBoxZ};
    // The sprite may be less or more than one unit tall, so the height is divided by its own. For
    // a sprite 0.5 units tall, 3 rows need a y scale of 6.
    const float square = _selectBox->GetComponent<eng::SpriteRenderer>()->sprite
                             ? _selectBox->GetComponent<eng::SpriteRenderer>()->sprite->LocalBounds().h
                             : 1.f;
    _selectBox->scale = {static_cast<float>(w), static_cast<float>(h) / (square > 0 ? square : 1.f), 1};
}

// Remembers the cell for two uses in Update: a finger resting on it does not paint it again, and a
// second tap is compared with it. The brush's own action is copied relative to the cell, so it
// stays usable as the pattern for the next one.
void TileMapManager::Paint(int x, int y) {
    _lastX = x;
    _lastY = y;
    TileBrush::TileAction a;
    a.CopyRelative(_tileBrush->BrushAction, x, y);
    _tileBrush->PerformAction(std::move(a));
}

void TileMapManager::Update() {
    if (!_mapdata) return;
    const eng::Input& in = eng::Engine::Get().input();
    // A second finger suspends painting and picking, as does a pointer over the interface.
    if (_isOperateMap && _clayer >= 0 && _clayer < kEventLayer && !OverUI() && in.touchCount() < 2 &&
        !in.touches().empty()) {
        const eng::TouchPhase phase = in.touches()[0].phase;
        const bool pressed = phase == eng::TouchPhase::Began;
        const bool released = phase == eng::TouchPhase::Ended || phase == eng::TouchPhase::Canceled;
        int x = 0, y = 0;
        const bool onMap = IsClickMap(x, y);
        if (pressed && onMap) {
            const double now = Now();
            // A first press on (4, 2) at 10.0 s paints and starts the timer. A second press there
            // at 10.2 s is within 0.3 s, so that paint is undone, the cell becomes the brush and
            // picking starts. A press on another cell just paints.
            if (!_isPick && now - _doubleClickTimer < kDoubleTapSeconds && x == _lastX && y == _lastY) {
                _lastX = _seleX = x;
                _lastY = _seleY = y;
                if (hooks.vibrate) hooks.vibrate();
                eng::Log::Info("双击");
                _isPick = true;
                _tileBrush->UndoAction();  // the first tap's paint
                _tileBrush->RefreshBrushGizmo(x, y, x, y);
                ShowSelectBox(x, y, 1, 1);
            } else {
                if (!_isPick) _doubleClickTimer = now;
                Paint(x, y);
            }
        } else if (!pressed && !released && onMap && (x != _lastX || y != _lastY)) {
            if (_isPick) {
                // The rectangle spans the cell where picking began and the present one, whichever
                // way the finger went. From (4, 2) to (6, 1) it runs from (4, 1) to (6, 2), and
                // the box is 3 by 2 cells; the +1 counts both end cells.
                const int x0 = std::min(_seleX, x), y0 = std::min(_seleY, y);
                const int x1 = std::max(_seleX, x), y1 = std::max(_seleY, y);
                _tileBrush->RefreshBrushGizmo(x0, y0, x1, y1);
                ShowSelectBox(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
                _lastX = x;
                _lastY = y;
            } else {
                Paint(x, y);
            }
        }
        // Lifting the finger ends the pick wherever it is, even off the map. The picked brush
        // stays for the next paint.
        if (released) {
            _isPick = false;
            if (_selectBox) _selectBox->SetActive(false);
        }
    }
    // Runs outside the touch handling, so a view that is not being operated also keeps its chunks
    // current.
    UpdateChunks();
}

void TileMapManager::OnEventTap() {
    int x = 0, y = 0;
    if (!IsClickMap(x, y)) return;
    ShowSelectBox(x, y, 1, 1);
    // The first argument tells the gesture, 1 for a tap and 2 for a long press. The second is the
    // cell counted row by row: on a map 20 wide, (3, 2) is 43.
    if (_openAction) _openAction(1, x + y * _mapdata->Width);
}

void TileMapManager::OnEventLongPress() {
    int x = 0, y = 0;
    if (!IsClickMap(x, y)) return;
    ShowSelectBox(x, y, 1, 1);
    _lastlongpressindex = x + y * _mapdata->Width;
    if (_openAction) _openAction(2, _lastlongpressindex);
}

// Follows the finger after a long press: the box moves only when the cell changes, and the new
// cell is left in _lastlongpressindex. No event is moved here and the callback is not called;
// MoveEvent does the icon's part.
void TileMapManager::CheckFingerSetEventPos() {
    int x = 0, y = 0;
    if (!IsClickMap(x, y)) return;
    const int index = x + y * _mapdata->Width;
    if (index == _lastlongpressindex) return;
    ShowSelectBox(x, y, 1, 1);
    _lastlongpressindex = index;
}

void TileMapManager::Dispose() {
    // Switched off while the node still exists, so that on the event layer the controller's tap
    // callback is cleared before the manager goes.
    SetIsOperateMap(false);
    node()->Destroy();
}
