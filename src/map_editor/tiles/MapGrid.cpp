/*
 * Draws a line grid over a map and keeps at most one icon per cell, in an array with a slot for
 * each cell of the size last set. The node is scaled to the whole map, so the lines are laid over
 * a unit square, while each icon, being a child, has that scale divided out again. Awake finds the
 * line renderer and makes the material that SetMap writes to, so it has to run before SetMap.
 * SetMap empties and resizes the slots, after which ShowEvents or SetTileIcon fills them by cell
 * index.
 */
#include "map_editor/tiles/MapGrid.h"

#include <algorithm>
#include <cmath>

#include "data/config.h"
#include "engine/transform.h"
#include "shell/media/PoolHandler.h"
#include "world/sprites/SpriteExtend.h"

namespace {

// The lines of the built-in "MapGrid" cell: dark and faint, so that they show
// over the white backdrop of empty cells and light tiles while tiles stay
// readable under them.
const eng::Color kLineColor = eng::Color::FromRGBA8(0, 0, 0, 110);

// Behind the icon, both in front of the lines (same z: the tie decides).
constexpr int kPlateTie = 1, kIconTie = 2;

// The sprite covers the whole texture with its pivot in the middle; null when the pool has no
// texture of that name.
std::shared_ptr<eng::Sprite> BuiltinSprite(const char* name) {
    auto tex = PoolHandler::Instance().GetSourcesData<eng::Texture>(name);
    if (!tex) return nullptr;
    return eng::Sprite::Create(tex, {0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())},
                               {0.5f, 0.5f}, SpriteExtend::kIconPixelsPerUnit);
}

// Child nodes carry a layer of their own, so an icon's plate has to be set along with the icon
// itself.
void SetLayerDeep(eng::Node* n, int layer) {
    n->layer = layer;
    for (size_t i = 0; i < n->childCount(); ++i) SetLayerDeep(n->child(i), layer);
}

}  // namespace

MapGrid* MapGrid::Create(eng::Node* parent) {
    eng::Node* n = eng::Node::Create("MapGrid");
    if (parent) {
        n->SetParent(parent);
        n->layer = parent->layer;
    }
    // The lines first, so that at equal depth they draw under the icons.
    n->AddComponent<eng::LineRenderer>();
    // The grid shares the node with the line renderer because Awake looks for that renderer on its
    // own node.
    return n->AddComponent<MapGrid>();
}

// The icon's renderer sits on the root node, where SetTileIcon looks for it; the plate is a child
// and so takes on the root's scale.
eng::Node* MapGrid::CreateIconNode() {
    eng::Node* n = eng::Node::Create("EventSpriteTile");
    n->scale = {kIconScale, kIconScale, 1};
    auto* icon = n->AddComponent<eng::SpriteRenderer>();
    icon->tieBreak = kIconTie;
    eng::Node* plate = eng::Node::Create("plate");
    plate->SetParent(n);
    auto* pr = plate->AddComponent<eng::SpriteRenderer>();
    pr->tieBreak = kPlateTie;
    pr->sprite = BuiltinSprite("EventSpriteTile");
    return n;
}

void MapGrid::Awake() {
    lines_ = node()->GetComponent<eng::LineRenderer>();
    if (!lines_) lines_ = node()->AddComponent<eng::LineRenderer>();
    mat_ = std::make_shared<eng::Material>("MapGrid");
    emptySprite = BuiltinSprite("emptysprite");
    heroSprite = BuiltinSprite("herosprite");
    SetMap(Col, Row, TileWidth);
}

void MapGrid::SetMap(int w, int h, float tw) {
    Row = h;
    Col = w;
    TileWidth = tw;
    // This must come before the slots are resized: it walks the old array, and icons dropped from
    // it without being destroyed would stay under the node.
    DestoryAll();
    node()->scale = {w * tw, h * tw, 1};
    // The node's origin is its middle, so half the size to the right and down puts the map's top
    // left corner at the parent's origin. A 10 x 6 map with cells of 1 is centred at (5, -3).
    node()->position = {w * tw * 0.5f, -h * tw * 0.5f, static_cast<float>(Config::EvDepthEdit)};
    // Negative sizes count as 0, since a negative int turned into size_t would ask for a huge
    // array.
    objlist_.assign(static_cast<size_t>(std::max(w, 0)) * static_cast<size_t>(std::max(h, 0)), {});
    mat_->SetFloat(kTickWidth, tw);
    RebuildLines();
}

void MapGrid::RebuildLines() {
    eng::LineRenderer* lr = lines_.get();
    if (!lr) return;
    lr->Clear();
    if (Col <= 0 || Row <= 0) return;
    float tick = mat_->GetFloat(kTickWidth, TileWidth);
    // The negated test also catches a NaN from the material, which would otherwise reach the
    // division below.
    if (!(tick > 0)) tick = TileWidth > 0 ? TileWidth : 1;
    // A line every `tick` world units over the unit quad scaled to the map.
    const int cols = std::max(1, static_cast<int>(std::lround(Col * TileWidth / tick)));
    // Rounding absorbs float error in the division: 10 rows of 1 with a tick of 1 give 10
    // divisions, with a tick of 2 they give 5.
    const int rows = std::max(1, static_cast<int>(std::lround(Row * TileWidth / tick)));
    lr->AddGrid({-0.5f, -0.5f, 1, 1}, cols, rows, kLineColor);
}

// With 10 columns and cells of 1, index 13 is column 3, row 1, and its centre is (3.5, -1.5). Only
// z is taken from the node; x and y are counted from the world origin. Without columns the
// division is skipped.
eng::Vec3 MapGrid::IntToVector(int index) const {
    const float z = eng::WorldPosition(node()).z;
    if (Col <= 0) return {0, 0, z};
    return {TileWidth * (index % Col + 0.5f), -TileWidth * (index / Col + 0.5f), z};
}

void MapGrid::AdoptKeepingWorld(eng::Node* icon, eng::Vec3 worldPos) {
    // The icon keeps its world size: its scale is divided by the grid's.
    const eng::Vec3 worldScale = icon->scale;
    // On a 10 x 10 map with cells of 1 under an unscaled parent at the origin, an icon scale of
    // 2.5 becomes 0.25, and the world point (3.5, -1.5) becomes (-0.15, 0.35) from the centre (5,
    // -5). Only the scale and offset parts of the transform are used, so the grid must not be
    // rotated.
    icon->SetParent(node());
    const eng::WorldTransform wt = eng::WorldTransformOf(node());
    const float sx = wt.m.a != 0 ? wt.m.a : 1, sy = wt.m.d != 0 ? wt.m.d : 1;
    const float sz = wt.zScale != 0 ? wt.zScale : 1;
    icon->scale = {worldScale.x / sx, worldScale.y / sy, worldScale.z};
    icon->position = {(worldPos.x - wt.m.tx) / sx, (worldPos.y - wt.m.ty) / sy, (worldPos.z - wt.z) / sz};
}

std::shared_ptr<eng::Sprite> MapGrid::TileSprite(int index) const {
    if (!tileImg_) return nullptr;
    const eng::Rect r = SpriteExtend::TileRect(static_cast<float>(tileImg_->width()),
                                               static_cast<float>(tileImg_->height()), index);
    return eng::Sprite::Create(tileImg_, r, {0.5f, 0.5f}, SpriteExtend::kIconPixelsPerUnit);
}

// An icon already in the cell keeps its node and only changes its sprite. The empty text is tested
// first, which makes reading the first character below valid. A graphic that can't be loaded falls
// back to the placeholder, so the cell still shows that something is there.
void MapGrid::SetTileIcon(int pos, const std::string& icon, int headindex) {
    if (!InRange(pos)) return;
    eng::SpriteRenderer* r = objlist_[pos].get();
    if (!r) {
        eng::Node* n = pre_ ? pre_() : CreateIconNode();
        if (!n) return;
        r = n->GetComponent<eng::SpriteRenderer>();
        if (!r) {
            n->Destroy();
            return;
        }
        // Placed once, on creation; later calls for the same cell leave position and scale alone.
        AdoptKeepingWorld(n, IntToVector(pos));
        SetLayerDeep(n, node()->layer);
        objlist_[pos] = r;
    }
    if (icon.empty()) {
        r->sprite = emptySprite;
    } else if (icon == "hero") {
        r->sprite = heroSprite;
    } else if (icon[0] == '[') {
        auto s = TileSprite(headindex);
        r->sprite = s ? s : emptySprite;
    } else if (!SpriteExtend::SetSpriteHead(r, Config::CharacterLibFolder() + icon, headindex)) {
        r->sprite = emptySprite;
    }
}

// The old slot is emptied before the new one is filled, so no icon is held by two slots. When the
// old index is outside the map or holds no icon, the target cell ends up empty. Only x and y
// change, because the depth is the same for every cell.
void MapGrid::SetHeadIconPos(int oldindex, int newindex) {
    if (oldindex == newindex || !InRange(newindex)) return;
    eng::Handle<eng::SpriteRenderer> moved;
    if (InRange(oldindex)) {
        moved = objlist_[oldindex];
        objlist_[oldindex].reset();
    }
    if (eng::SpriteRenderer* there = objlist_[newindex].get(); there && there != moved.get()) there->node()->Destroy();
    objlist_[newindex] = moved;
    if (eng::SpriteRenderer* r = moved.get()) {
        const eng::Vec3 world = IntToVector(newindex);
        const eng::WorldTransform wt = eng::WorldTransformOf(node());
        const float sx = wt.m.a != 0 ? wt.m.a : 1, sy = wt.m.d != 0 ? wt.m.d : 1;
        r->node()->position.x = (world.x - wt.m.tx) / sx;
        r->node()->position.y = (world.y - wt.m.ty) / sy;
    }
}

void MapGrid::DestoryObj(int index) {
    if (!InRange(index)) return;
    if (eng::SpriteRenderer* r = objlist_[index].get()) r->node()->Destroy();
    objlist_[index].reset();
}

// Destroys the icons but keeps the slots, so the same cells can be filled again.
void MapGrid::DestoryAll() {
    for (size_t i = 0; i < objlist_.size(); ++i) DestoryObj(static_cast<int>(i));
}

void MapGrid::SetVisable(bool isvisable) {
    if (eng::LineRenderer* lr = lines_.get()) lr->SetEnabled(isvisable);
}

bool MapGrid::linesVisible() const {
    eng::LineRenderer* lr = lines_.get();
    return lr && lr->enabled();
}

eng::SpriteRenderer* MapGrid::IconAt(int index) const { return InRange(index) ? objlist_[index].get() : nullptr; }

// Both outputs are written on either path, so a caller can reuse its variables from one event to
// the next.
void MapGrid::EventIcon(const MapElementModel& ev, std::string& icon, int& headindex) {
    if (ev.PageList.empty()) {
        icon.clear();
        headindex = 0;
        return;
    }
    icon = ev.PageList.front().HeadPath;
    headindex = ev.PageList.front().HeadIndex;
}

// Nothing is cleared first: icons on cells without an event stay as they are. If two events share
// a cell, the later one in the list sets the sprite of the same icon.
void MapGrid::ShowEvents(const MapInfoModel& map, int startMapId, int startPos) {
    std::string icon;
    int index = 0;
    for (const MapElementModel& ev : map.MapEventList) {
        EventIcon(ev, icon, index);
        SetTileIcon(ev.Pos, icon, index);
    }
    if (startMapId == map.MapID) SetTileIcon(startPos, "hero", 0);
}
