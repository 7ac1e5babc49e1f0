// Writes the data files of the template project (assets/NewProject/data)
// through the data layer's own servers, so the files are exactly what the
// program reads and writes. The images and sounds come from
// tools/make_template_assets.py.
//
//   quillora-make-template <project folder>
#include <cstdio>
#include <string>
#include <vector>

#include "data/commands/commands.h"
#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/platform.h"
#include "data/records/map_records.h"
#include "data/servers/database_servers.h"
#include "data/servers/event_data_server.h"
#include "data/servers/map_info_data_server.h"
#include "data/servers/system_servers.h"

namespace {

// Tile ids of Outside.png (8 a row, 32 pixels each); the image script draws
// the same layout.
enum Tile : int {
    // Each id is column + row * 8 in the image, so Door at column 4 of row 2 is 2 * 8 + 4 = 20.
    // The enum is unscoped, so its values go straight into the int layers and index the per-tile
    // lists.
    Ground = 0, Grass = 1, Flowers = 2, Path = 3, Sand = 4, Water = 5, DeepWater = 6, Bridge = 7,
    WallTop = 8, Wall = 9, Fence = 10, Rock = 11, TreeTop = 12, TreeTrunk = 13, Bush = 14, Sign = 15,
    RoofLeft = 16, RoofMid = 17, RoofRight = 18, HouseWall = 19, Door = 20, Window = 21, Chest = 22, Stump = 23,
};
// Columns times rows gives 24, one slot for each id from 0 to 23. A tile numbered 24 or more needs
// another row here first, or the lists in MakeTileset would be indexed past their end.
constexpr int kTilesetColumns = 8;
constexpr int kTilesetRows = 3;

constexpr int kMapW = 20;
constexpr int kMapH = 15;
// Cells are stored row after row: Cell(9, 7) is 9 + 7 * 20 = 149. There is no range check, and x =
// 20 would land on the first cell of the next row.
constexpr int Cell(int x, int y) { return x + y * kMapW; }

// Hands the result back unchanged, so a caller can report a failure and fold it into its own
// status in one expression.
bool Check(bool ok, const char* what) {
    if (!ok) std::fprintf(stderr, "cannot write %s\n", what);
    return ok;
}

TilesetsModel MakeTileset() {
    TilesetsModel t;
    t.id = 0;
    t.name = "野外";
    t.path = "Outside.png";
    t.width = kTilesetColumns;
    t.height = kTilesetRows;
    // Both lists are indexed by tile id and start at 0, so a tile named in none of the loops below
    // keeps 0 in each.
    t.collider.assign(kTilesetColumns * kTilesetRows, 0);
    t.cengji.assign(kTilesetColumns * kTilesetRows, 0);
    // Bridge, Door and TreeTop are left out and keep 0. The three roof tiles appear both here and
    // in the depth loop, so they block as well as being drawn over.
    for (int blocked : {Water, DeepWater, WallTop, Wall, Fence, Rock, TreeTrunk, Bush, Sign, RoofLeft, RoofMid,
                        RoofRight, HouseWall, Window, Chest, Stump})
        t.collider[blocked] = 15;
    // Tree tops and roofs are drawn over the walkers (depth class 1).
    for (int over : {TreeTop, RoofLeft, RoofMid, RoofRight}) t.cengji[over] = 1;
    // Flowers are looked through: the tile below them decides (class 2).
    t.cengji[Flowers] = 2;
    return t;
}

// Builds a one-line dialogue command. The cast is valid because the object was just made as a
// DialogModel; d only refers into it, and c is what the caller receives.
CommandPtr Say(const std::string& text, int target) {
    auto c = MakeCommand<DialogModel>();
    auto& d = static_cast<DialogModel&>(*c);
    d.place = 3;
    d.targetID = target;
    d.showBg = 1;
    d.content = text;
    return c;
}

// Paints three layers, then adds the events. Later writes replace earlier ones in the same layer,
// so the order of the steps is part of the design.
MapInfoModel MakeMap() {
    MapInfoModel m(kMapW, kMapH, 0, 0, "");
    auto& ground = m.MapTileList[0];
    auto& things = m.MapTileList[1];
    auto& over = m.MapTileList[2];
    for (int y = 0; y < kMapH; ++y)
        for (int x = 0; x < kMapW; ++x) ground[Cell(x, y)] = Grass;
    // A path from the south edge to the house, and one across to the east.
    for (int y = 6; y < kMapH; ++y) ground[Cell(9, y)] = Path;
    // Starts at x = 9 to join the path running south. The stream painted later replaces this row's
    // ground at x = 16.
    for (int x = 9; x < kMapW; ++x) ground[Cell(x, 10)] = Path;
    // A pond in the south-west with a sandy shore.
    for (int y = 9; y < 14; ++y)
        for (int x = 1; x < 7; ++x) ground[Cell(x, y)] = (x == 1 || x == 6 || y == 9 || y == 13) ? Sand : Water;
    // Goes over the inner 4 by 3 cells again. They are Water already, so only (3, 11) and (4, 11)
    // change, to DeepWater.
    for (int y = 10; y < 13; ++y)
        for (int x = 2; x < 6; ++x) ground[Cell(x, y)] = (x == 3 || x == 4) && y == 11 ? DeepWater : Water;
    // A stream along the east with a bridge where the path crosses.
    for (int y = 0; y < kMapH; ++y) ground[Cell(16, y)] = Water;
    // The bridge goes on the layer above, since the ground in this cell has just become Water.
    things[Cell(16, 10)] = Bridge;
    // The house: roof row, wall row with a door in the middle.
    for (int x = 7; x <= 11; ++x) {
        // Columns 7 and 11 get the roof ends and 8 to 10 the middle piece; the next line repeats
        // this for the second roof row.
        over[Cell(x, 3)] = x == 7 ? RoofLeft : x == 11 ? RoofRight : RoofMid;
        over[Cell(x, 4)] = x == 7 ? RoofLeft : x == 11 ? RoofRight : RoofMid;
        // The door at (9, 5) sits directly above the top cell of the path, (9, 6). Moving the
        // house means moving the path and the hero's start position too.
        things[Cell(x, 5)] = x == 9 ? Door : (x == 8 || x == 10) ? Window : HouseWall;
        things[Cell(x, 4)] = HouseWall;
        things[Cell(x, 3)] = HouseWall;
    }
    // A stone wall along the north edge, trees along the west.
    for (int x = 0; x < kMapW; ++x) {
        // These two rows span the full width, including the stream's column, which is why the
        // flower loop further down starts at y = 2.
        things[Cell(x, 0)] = WallTop;
        things[Cell(x, 1)] = Wall;
    }
    // Crowns land on rows 2, 4, 6 and 8 with each trunk one row lower, so the step of 2 keeps
    // neighbouring trees apart. The last trunk in column 3 stands on the pond's sand at (3, 9).
    for (int y = 2; y < 9; y += 2) {
        things[Cell(0, y + 1)] = TreeTrunk;
        over[Cell(0, y)] = TreeTop;
        things[Cell(3, y + 1)] = TreeTrunk;
        over[Cell(3, y)] = TreeTop;
    }
    // Single props have to be placed before the flowers, which skip a cell whose upper layers hold
    // a tile; a negative value means empty. The flower pattern is fixed, so every run gives the
    // same map: (1, 5) gives 7 + 15 = 22, a multiple of 11, and gets flowers, while (3, 4) gives
    // 33 but already holds a tree crown.
    things[Cell(13, 7)] = Bush;
    things[Cell(14, 12)] = Rock;
    things[Cell(8, 7)] = Sign;
    things[Cell(18, 3)] = Stump;
    // Flowers over the grass where nothing else stands.
    for (int y = 2; y < kMapH; ++y)
        for (int x = 0; x < kMapW; ++x)
            if ((x * 7 + y * 3) % 11 == 0 && ground[Cell(x, y)] == Grass && things[Cell(x, y)] < 0 &&
                over[Cell(x, y)] < 0)
                things[Cell(x, y)] = Flowers;

    // A villager by the path who greets the hero.
    MapElementModel villager;
    // The three events carry the distinct ids 1, 2 and 3; a new one should take an unused number.
    villager.Id = 1;
    villager.Pos = Cell(11, 8);
    villager.Name = "村民";
    EventPageModel talk;
    talk.Execute = 0;
    talk.HeadPath = "Villager.png";
    talk.HeadIndex = 0;
    talk.MoveType = 1;  // wanders
    // Inserting at the front puts the dialogue ahead of anything a new page's list already holds.
    talk.CommandList.insert(talk.CommandList.begin(), Say("欢迎来到新手村！东边的小溪对面有史莱姆出没，小心。", -1));
    // The page is moved into the event, and the event into the map, so neither local may be read
    // afterwards.
    villager.PageList.push_back(std::move(talk));
    m.MapEventList.push_back(std::move(villager));

    // The sign in front of the house.
    MapElementModel sign;
    sign.Id = 2;
    sign.Pos = Cell(8, 8);
    sign.Name = "告示牌";
    EventPageModel read;
    read.CommandList.insert(read.CommandList.begin(), Say("新手村 —— 北边是勇者的家。", 0));
    sign.PageList.push_back(std::move(read));
    m.MapEventList.push_back(std::move(sign));

    // A slime across the stream: an enemy event (tag = enemy id).
    MapElementModel slime;
    slime.Id = 3;
    slime.Pos = Cell(18, 12);
    slime.Name = "史莱姆";
    // Must match the id of the slime record in WriteData, which is also 0.
    slime.tag = 0;
    EventPageModel enemy;
    enemy.HeadPath = "Monster.png";
    enemy.HeadIndex = 0;
    enemy.MoveType = 2;  // comes for the hero
    slime.PageList.push_back(std::move(enemy));
    m.MapEventList.push_back(std::move(slime));
    return m;
}

std::vector<std::vector<int>> CareerCurves() {
    // hp, attack, defence, agility, luck by zero-based level
    const int base[kAttrCount] = {120, 12, 10, 8, 5};
    // With fewer than five attributes these initialisers would not compile; with more, the extra
    // ones would start at 0 and never grow.
    const int step[kAttrCount] = {12, 3, 2, 2, 1};
    std::vector<std::vector<int>> curves(kAttrCount, std::vector<int>(kCurveLevels));
    // Growth is linear: hp is 120 at level 0 and 120 + 12 * 3 = 156 at level 3.
    for (int a = 0; a < kAttrCount; ++a)
        for (int l = 0; l < kCurveLevels; ++l) curves[a][l] = base[a] + step[a] * l;
    return curves;
}

// Each section makes a server for one file, fills its data and saves it. Since &= does not
// short-circuit, a failed save is reported and the remaining files are still attempted.
bool WriteData() {
    bool ok = true;
    auto sys = DataManager::Make<SystemDataServer>(Config::SystemPath());
    SystemModel& s = sys->Data();
    s.packageName = "com.quillora.newgame";
    s.vn = "1.0";
    s.vc = 1;
    // Refers to the MapID of the entry added to the map list below.
    s.StartMapID = 0;
    // Puts the hero on the path, two cells below the door. It uses the same Cell formula as the
    // map, so a change of map width carries over.
    s.StartPos = Cell(9, 7);
    s.RoleId = 0;
    s.GameName = "新的冒险";
    s.Switches = {"见过村民", "史莱姆已打倒", "宝箱已打开", "开关4", "开关5"};
    s.Variables = {"对话次数", "打倒的敌人", "变量3", "变量4", "变量5"};
    s.menuSwitch = {true, true, true, true, true, false};
    s.aiList = {"", "Title.png", "GameOver.png", "Title.wav", "GameOver.wav", "Confirm.wav", "Cancel.wav",
                "Cursor.wav"};
    s.btnsc = {ButtonBind(1, 0, 0), ButtonBind(2, 0, 0)};
    ok &= Check(sys->SaveData(), "system.json");

    auto maps = DataManager::Make<MapInfoDataServer>(Config::MapListPath());
    MapListItemModel entry;
    entry.Order = 0;
    entry.MapID = 0;
    entry.MapName = "新手村";
    // The list entry and the map file written below share this name, so the two cannot drift
    // apart.
    entry.MapPath = MapListItemModel::FileNameFor(0);
    maps->AddItem(entry);
    ok &= Check(maps->SaveData(), "mapinfos.json");

    auto map = DataManager::Make<EventDataServer>(Config::DataLibFolder() + entry.MapPath);
    map->Data() = MakeMap();
    ok &= Check(map->SaveData(), "map0.json");

    auto tiles = DataManager::Make<TilesetDataServer>(Config::TilesPath());
    // Assigning replaces the whole list, so the file ends up with just this record; the other
    // record lists below are filled the same way.
    tiles->Data() = {MakeTileset()};
    ok &= Check(tiles->SaveData(), "tilesets.json");

    auto careers = DataManager::Make<CareerDataServer>(Config::CareerPath());
    CareerModel swordsman;
    swordsman.id = 0;
    swordsman.name = "剑士";
    swordsman.param = CareerCurves();
    swordsman.equis = {CanEqui{0, 0}, CanEqui{1, 0}};
    swordsman.exps = {20, 25, 20};
    careers->Data() = {swordsman};
    ok &= Check(careers->SaveData(), "careers.json");

    auto roles = DataManager::Make<RoleDataServer>(Config::RolesPath());
    RoleModel hero;
    hero.id = 0;
    hero.name = "勇者";
    hero.descript = "离开村庄去冒险的少年。";
    hero.path = "Hero.png";
    // The id of the swordsman career above.
    hero.careerid = 0;
    hero.slevel = 0;
    hero.elevel = 98;
    hero.equips = {SEquiModel{0, 0}, SEquiModel{0, 0}, SEquiModel{0, -1}, SEquiModel{0, -1}, SEquiModel{0, -1}};
    roles->Data() = {hero};
    ok &= Check(roles->SaveData(), "rolelist.json");

    auto goods = DataManager::Make<GoodsDataServer>(Config::GoodsPath());
    GoodsModel herb;
    herb.id = 0;
    herb.name = "草药";
    herb.describe = "恢复50点生命。";
    herb.icon = 0;
    herb.prince = 10;
    herb.hpcount = 50;
    herb.audio = "Heal.wav";
    // Copying the herb carries over its sound and every field not set again below.
    GoodsModel potion = herb;
    potion.id = 1;
    potion.name = "回复药";
    potion.describe = "恢复一半的生命。";
    potion.icon = 1;
    potion.prince = 40;
    // Clears the 50 points copied from the herb; otherwise the potion would hold a fixed amount as
    // well as its percentage.
    potion.hpcount = 0;
    potion.hpper = 50;
    GoodsModel seed;
    seed.id = 2;
    seed.name = "力量之种";
    seed.describe = "攻击永久提升2点。";
    seed.icon = 2;
    seed.prince = 200;
    seed.up = 2;
    seed.upcount = 2;
    seed.audio = "Heal.wav";
    goods->Data() = {herb, potion, seed};
    ok &= Check(goods->SaveData(), "items.json");

    auto weapons = DataManager::Make<WeaponDataServer>(Config::WeaponPath());
    WeaponModel sword;
    sword.id = 0;
    sword.name = "铜剑";
    sword.describe = "普通的铜制短剑。";
    // Icon numbers run on across the item kinds: goods use 0 to 2, the sword 3 and the cloth
    // armour 4.
    sword.icon = 3;
    sword.prince = 50;
    sword.angle = 90;
    sword.people = 1;
    sword.distance = 1;
    sword.variance = 10;
    // The id of the slash animation written further down.
    sword.ani = 0;
    sword.parm = {0, 6, 0, 0, 0};
    weapons->Data() = {sword};
    ok &= Check(weapons->SaveData(), "weapons.json");

    auto armors = DataManager::Make<ArmorDataServer>(Config::ArmorPath());
    ArmorModel cloth;
    cloth.id = 0;
    cloth.name = "布衣";
    cloth.describe = "结实的布制衣服。";
    cloth.icon = 4;
    cloth.prince = 30;
    cloth.part = 1;
    cloth.parm = {10, 0, 3, 0, 0};
    armors->Data() = {cloth};
    ok &= Check(armors->SaveData(), "armors.json");

    auto enemies = DataManager::Make<EnemyDataServer>(Config::EnemyPath());
    EnemyModel slime;
    slime.id = 0;
    slime.name = "史莱姆";
    slime.weaponid = 0;
    slime.gold = 5;
    slime.exp = 8;
    slime.dropItems = {DropModel{1, 0, 2}, DropModel{0, -1, 1}};
    slime.parm = {40, 8, 3, 4, 1};
    enemies->Data() = {slime};
    ok &= Check(enemies->SaveData(), "enemies.json");

    auto anims = DataManager::Make<AnimaDataServer>(Config::AnimationPath());
    AnimationModel slash;
    slash.id = 0;
    slash.name = "斩击";
    slash.image = "Slash.png";
    slash.audio = "Attack.wav";
    // Three cells, growing and turning a little.
    slash.frames = {{{0, 0, 0, 80, 80, 0}}, {{1, 0, 0, 100, 100, 10}}, {{2, 0, 0, 120, 120, 20}}};
    slash.pos = 0;
    anims->Data() = {slash};
    ok &= Check(anims->SaveData(), "animations.json");

    auto common = DataManager::Make<CommonEvDataServer>(Config::CommonEvPath());
    // Renames the first entry the server already holds instead of adding one, so the list must not
    // be empty at this point.
    common->Data().front().name = "公共事件";
    ok &= Check(common->SaveData(), "commonevent.json");

    ok &= Check(VersionDataServer::PutVersion(), "version.json");
    return ok;
}

}  // namespace

// Exit codes: 0 when every file was written, 1 when at least one failed, 2 for a wrong number of
// arguments.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <project folder>\n", argv[0]);
        return 2;
    }
    Config::isGame = false;
    // Trailing slashes are dropped, so "proj//" becomes "proj", while the length test leaves a
    // lone "/" as it is.
    std::string dir = argv[1];
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // Has to be set before WriteData, which asks Config for every path it opens.
    Config::ProjectPath = dir;
    return WriteData() ? 0 : 1;
}
