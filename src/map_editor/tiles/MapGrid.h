#pragma once
// The event layer of the editor's map view: grid lines over the whole map
// (shown while the event layer is chosen) and one small icon per cell that
// holds an event or the game's start point. Cell (c, r) of a map spans world
// x c..c+1 and y -r-1..-r; index = c + r * Col. The grid and its icons sit at
// z -18, in front of every tile.
//
// An icon's graphic is given as an event page stores it: an empty text is no
// graphic (the placeholder), "hero" is the start marker, a text beginning
// with "[" is tile `index` of the map's tileset (eight tiles a row), anything
// else is a character sheet in the project's character folder and `index` its
// cell, shown by its head square.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/records/map_records.h"
#include "engine/lines.h"
#include "engine/material.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "engine/texture.h"

class MapGrid : public eng::Component {
public:
    // Makes the grid's node ("MapGrid": a unit quad that draws the lines) as a
    // child of `parent` (the scene root without one) and returns its grid.
    static MapGrid* Create(eng::Node* parent = nullptr);
    // The default icon template "EventSpriteTile": a plate with the icon's
    // sprite renderer in front of it, 0.8 cells wide for a 32-pixel graphic.
    static eng::Node* CreateIconNode();

    float TileWidth = 1;
    int Row = 10, Col = 10;
    std::shared_ptr<eng::Sprite> emptySprite, heroSprite;

    void SetTileSetImage(std::shared_ptr<eng::Texture> img) { tileImg_ = std::move(img); }
    // The icon template: makes a node whose sprite renderer shows the graphic.
    void SetIconTemplate(std::function<eng::Node*()> make) { pre_ = std::move(make); }

    // Lays the grid over w x h cells of side tw and removes every icon.
    void SetMap(int w, int h, float tw);
    // Creates or updates the icon of a cell; cells beyond the map are ignored.
    void SetTileIcon(int pos, const std::string& icon, int headindex);
    // Moves an icon to another cell; an icon already there is destroyed.
    void SetHeadIconPos(int oldindex, int newindex);
    void DestoryObj(int index);
    void DestoryAll();
    // Shows or hides the lines only; icons stay visible.
    void SetVisable(bool isvisable);
    bool linesVisible() const;
    // The centre of a cell in world space, at the grid's z.
    eng::Vec3 IntToVector(int index) const;

    // The graphic an event shows: its first page's, or the placeholder for
    // an event with no page at all.
    static void EventIcon(const MapElementModel& ev, std::string& icon, int& headindex);
    // Icons for every event of a map in list order, then the start marker
    // when the game starts on this map (it wins over an event on its cell).
    void ShowEvents(const MapInfoModel& map, int startMapId, int startPos);

    // The icon of a cell, or nullptr.
    eng::SpriteRenderer* IconAt(int index) const;
    size_t slotCount() const { return objlist_.size(); }
    eng::Material& material() { return *mat_; }
    eng::LineRenderer* lines() const { return lines_.get(); }

    static constexpr float kIconScale = 2.5f;  // 32 pixels at 100 a unit: 0.8 cells
    static constexpr const char* kTickWidth = "_tickWidth";

protected:
    void Awake() override;

private:
    bool InRange(int index) const { return index >= 0 && static_cast<size_t>(index) < objlist_.size(); }
    void RebuildLines();
    void AdoptKeepingWorld(eng::Node* icon, eng::Vec3 worldPos);
    std::shared_ptr<eng::Sprite> TileSprite(int index) const;

    std::function<eng::Node*()> pre_;
    std::vector<eng::Handle<eng::SpriteRenderer>> objlist_;
    std::shared_ptr<eng::Material> mat_;
    std::shared_ptr<eng::Texture> tileImg_;
    eng::Handle<eng::LineRenderer> lines_;
};
