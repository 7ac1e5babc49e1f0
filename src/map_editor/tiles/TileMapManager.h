#pragma once
// The map as the editor shows and edits it: the chunk renderer of its tile
// layers, the brush with its history, a selection box and a backdrop. On
// layers 0-2 a touch on the map paints once per frame with the brush and a
// double tap picks a rectangle of the map as the brush; on layer 3 (events)
// taps and long presses on cells go to the screen's callback.
//
// The camera controller and the event grid are the screen's: it wires them
// through `hooks`, so this class needs neither.
#include <functional>
#include <memory>
#include <string>

#include "data/records/map_records.h"
#include "data/records/tileset.h"
#include "engine/camera.h"
#include "engine/material.h"
#include "engine/node.h"
#include "map_editor/tiles/MapGrid.h"
#include "map_editor/tiles/TileBrush.h"
#include "world/tiles/TileChunkPool.h"

class TileMapManager : public eng::Component {
public:
    static constexpr int kEventLayer = 3;
    static constexpr double kDoubleTapSeconds = 0.3;
    static constexpr float kSelectBoxZ = -5;
    // Above every tile (whose order is 0) and below the brush preview (50).
    static constexpr int kSelectBoxOrder = 40;
    static constexpr int kBrushPreviewOrder = 50;

    struct Hooks {
        // The camera that looks at the map (default: the main camera).
        std::function<eng::Camera*()> camera;
        // The camera controller's tap and long-press callbacks (an empty
        // function clears one) and its zoom limits.
        std::function<void(std::function<void()>)> setClick;
        std::function<void(std::function<void()>)> setLongPress;
        std::function<void(float, float)> setScaleLimit;
        // The event grid's lines.
        std::function<void(bool)> showGridLines;
        std::function<void()> vibrate;
        // Default: the toolkit's stage.
        std::function<bool()> pointerOverUI;
        // Seconds on the monotonic clock (default: the engine's real time).
        std::function<double()> now;
    };
    Hooks hooks;

    const TilesetsModel* _tileset = nullptr;
    MapInfoModel* _mapdata = nullptr;
    TileChunkPool* _tileChunkView = nullptr;
    TileBrush* _tileBrush = nullptr;
    eng::Node* _selectBox = nullptr;
    eng::Node* _backdrop = nullptr;
    int _clayer = 0;
    bool _isOperateMap = false;
    std::function<void(int, int)> _openAction;
    int _lastlongpressindex = -1;
    double _doubleClickTimer = -1e9;
    bool _isPick = false;
    int _lastX = -1, _lastY = -1;
    int _seleX = -1, _seleY = -1;

    // A read-only view of the map file at path for the map pickers: its own
    // copy of the map and of its tileset (the built-in empty one when no
    // tileset of the project has the map's id), on the event layer, drawn on
    // render layer 8. Never paints; ready for SetEventClick.
    static TileMapManager* GenerateMap(const std::string& path);
    static constexpr int kPickerViewLayer = 8;

    // Builds the view of a map; both records stay the caller's. Without a
    // material the tileset's shared one is used.
    void Initialize(const TilesetsModel* tileset, MapInfoModel* mapinfo,
                    std::shared_ptr<eng::Material> material = nullptr);

    int MapTilesWidth() const { return _mapdata ? _mapdata->Width : 0; }
    int MapTilesHeight() const { return _mapdata ? _mapdata->Height : 0; }
    int CurrentLayer() const { return _clayer; }
    void SetCurrentLayer(int layer);
    bool IsOperateMap() const { return _isOperateMap; }
    void SetIsOperateMap(bool on);
    // The render layer of the manager's node and of everything below it.
    void SetViewLayer(int layer);

    void SetEventClick(std::function<void(int, int)> call);
    void SetClear();
    void SetBrush(int startX, int startY, int endX, int endY);
    void UndoOperate();
    bool RedoOperate();
    // Writes a tile id (clamped to -1 .. tiles - 1) into a layer; nothing
    // outside the map, the layers or the layer's own length.
    void SetMapTile(int tileX, int tileY, int tileId, int iLayer, bool refreshTile);
    void RefreshTile(int tilex, int tiley, int layer);
    void UpdateChunks();
    void CheckFingerSetEventPos();
    void Dispose();

    // The event grid (built by BuildEventGrid; null before): lines shown
    // while the event layer is chosen, one icon per event and the start
    // marker when the game starts on this map.
    MapGrid* EventGrid() const { return _eventMap.get(); }
    void BuildEventGrid(int startMapId, int startPos);
    void SetEventHead(int pos, const std::string& icon, int index);
    void RemoveHeadIcon(int pos);
    void MoveEvent(int oldindex, int newindex);
    // Binds the view to another tileset record (the list it lives in may
    // have changed while another screen was open) and rebuilds every chunk,
    // so new sizes and depth classes show.
    void ReloadTileset(const TilesetsModel* tileset);

    // The cell under the primary pointer; false when it is off the map (or
    // there is no pointer or camera).
    bool IsClickMap(int& x, int& y) const;
    // The event layer's tap and long-press handlers (given to the camera controller).
    void OnEventTap();
    void OnEventLongPress();

    // The tileset texture the preview and the grid draw with.
    std::shared_ptr<eng::Texture> TilesetTexture() const;
    // The tile id a brush cell paints, clamped as SetMapTile does.
    int TileCount() const;

protected:
    void Awake() override;
    void Update() override;

private:
    std::shared_ptr<MapInfoModel> ownedMap_;
    std::shared_ptr<TilesetsModel> ownedTileset_;
    eng::Handle<MapGrid> _eventMap;
    void ShowSelectBox(int x, int y, int w, int h);
    void Paint(int x, int y);
    void BuildBackdrop();
    double Now() const;
    bool OverUI() const;
};
