// The map editor in the real program driven by a script on a temporary
// storage root: a project opened from the project list, a map created through
// the form, a 3 x 2 tileset rectangle painted on layer 0 twice and the second
// stamp undone, an event placed through the event editor, and the editor
// left. The saved map file and the frame taken before leaving are checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/core/codec.h"
#include "data/records/map_records.h"
#include "engine/files.h"
#include "engine/image.h"
#include "support/harness.h"
#include "support/scripted_run.h"

namespace fs = std::filesystem;

namespace {

// Where things are on the 720 x 1280 screen.
constexpr const char* kProjectRow = "360 142";  // the project list's first row
constexpr const char* kPlus = "592 49";         // the map list's "+"
constexpr const char* kCreate = "360 774";      // the map form's create button
constexpr const char* kEventConfirm = "672 49"; // the event editor's done button
// The editor's palette: tile (c, r) of the tileset at (45 + 90c, 783 + 90r)
// while the palette shows under the bar.
int PaletteX(int c) { return 45 + 90 * c; }
int PaletteY(int r) { return 783 + 90 * r; }
// With the palette hidden the bar lies at the bottom (y 1144 to 1280).
constexpr int kBarIconY = 1144 + 88;
constexpr int kUndoX = 132, kEventsX = 472, kDoneX = 668;
// The editor camera starts at the map's top-left corner at size 9: cell (x,
// y) has its centre at (360 + (x + 0.5) * ppu, 640 + (y + 0.5) * ppu).
constexpr float kPpu = 1280.f / 18;
int CellX(int x) { return static_cast<int>(360 + (x + 0.5f) * kPpu); }
int CellY(int y) { return static_cast<int>(640 + (y + 0.5f) * kPpu); }

class MapEditorScript : public ::testing::Test {
public:
    std::string Root() const { return tmp.path() + "/sdcard/Quillora/"; }
    std::string Project() const { return Root() + "勇者"; }
    std::string Data(const std::string& name) const { return Project() + "/data/" + name; }

    void SetUp() override {
        fs::create_directories(Project());
        fs::copy(std::string(QUILLORA_SOURCE_ROOT) + "/assets/NewProject", Project(), fs::copy_options::recursive);
        ASSERT_TRUE(eng::files::WriteFileAtomic(
            tmp.path() + "/projectlist",
            "{\"list\":[{\"Name\":\"勇者的冒险\",\"Path\":\"" + Project() + "\",\"Create\":\"1766750400\",\"Timer\":0}]}"));
    }
    int Run(std::string script) { return qtest::RunScripted(QUILLORA_BINARY, tmp, std::move(script), &err); }
    std::optional<eng::Image> Shot(const std::string& name) const { return eng::Image::Load(tmp / name); }

    qtest::TempDir tmp;
    std::string err;
};

bool Same(eng::Color a, eng::Color b, int tol) {
    return std::abs(a.R8() - b.R8()) <= tol && std::abs(a.G8() - b.G8()) <= tol && std::abs(a.B8() - b.B8()) <= tol;
}
// Pixels of cell (x, y) that differ clearly between two frames.
int Changed(const eng::Image& a, const eng::Image& b, int x, int y) {
    int n = 0;
    for (int py = CellY(y) - 30; py < CellY(y) + 30; ++py)
        for (int px = CellX(x) - 30; px < CellX(x) + 30; ++px) n += !Same(a.GetPixel(px, py), b.GetPixel(px, py), 20);
    return n;
}

TEST_F(MapEditorScript, PaintUndoPlaceAnEventAndLeave) {
    std::ostringstream s;
    s << "20 tap " << kProjectRow << "\n"
      << "45 tap " << kPlus << "\n"
      << "65 tap " << kCreate << "\n"
      << "100 screenshot @/opened.png\n"
      // Double tap on tile (0, 0), then drag to (2, 1): a 3 x 2 brush.
      << "110 tap " << PaletteX(0) << " " << PaletteY(0) << "\n"
      << "113 press " << PaletteX(0) << " " << PaletteY(0) << "\n"
      << "115 move " << PaletteX(1) << " " << PaletteY(0) << "\n"
      << "117 move " << PaletteX(2) << " " << PaletteY(1) << "\n"
      << "119 release\n"
      // The bar dragged down: the palette locks away.
      << "130 drag 600 622 600 762 6\n"
      << "150 screenshot @/clear.png\n"
      // Two stamps; the undo takes back the second.
      << "155 tap " << CellX(1) << " " << CellY(1) << "\n"
      << "175 tap " << CellX(1) << " " << CellY(4) << "\n"
      << "190 screenshot @/twice.png\n"
      << "195 tap " << kUndoX << " " << kBarIconY << "\n"
      << "210 screenshot @/painted.png\n"
      // The event layer; a tap on an empty cell opens the event editor.
      << "215 tap " << kEventsX << " " << kBarIconY << "\n"
      << "230 tap " << CellX(4) << " " << CellY(5) << "\n"
      << "260 screenshot @/event.png\n"
      << "265 tap " << kEventConfirm << "\n"
      << "290 screenshot @/placed.png\n"
      << "295 tap " << kDoneX << " " << kBarIconY << "\n"
      << "330 screenshot @/left.png\n"
      << "335 quit\n";
    ASSERT_EQ(Run(s.str()), 0) << err;

    // The new map is map1 (the template holds map0); it holds the six cells
    // of the first stamp on layer 0, nothing else, and the one event.
    auto text = eng::files::ReadFile(Data("map1.json"));
    ASSERT_TRUE(text) << err;
    MapInfoModel map = FromText<MapInfoModel>(*text, Codec::Mapper);
    ASSERT_EQ(map.MapTileList.size(), 3u);
    ASSERT_EQ(map.MapTileList[0].size(), static_cast<size_t>(map.Width * map.Height));
    const int w = map.Width;
    std::vector<int> want(map.MapTileList[0].size(), -1);
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 3; ++dx) want[(1 + dy) * w + 1 + dx] = dy * 8 + dx;
    EXPECT_EQ(map.MapTileList[0], want) << err;
    EXPECT_EQ(map.MapTileList[1], std::vector<int>(want.size(), -1));
    EXPECT_EQ(map.MapTileList[2], std::vector<int>(want.size(), -1));
    ASSERT_EQ(map.MapEventList.size(), 1u);
    EXPECT_EQ(map.MapEventList[0].Id, 1);
    EXPECT_EQ(map.MapEventList[0].Pos, 5 * w + 4);
    EXPECT_EQ(map.MapEventList[0].Name, "Ev001");
    EXPECT_EQ(map.MapEventList[0].PageList.size(), 1u);

    auto clear = Shot("clear.png"), twice = Shot("twice.png"), painted = Shot("painted.png"), event = Shot("event.png"),
         placed = Shot("placed.png"), left = Shot("left.png");
    ASSERT_TRUE(clear && twice && painted && event && placed && left);
    // After the undo the six cells of the first stamp show tiles and every
    // other cell in view, the second stamp's included, looks as before any
    // paint.
    std::set<std::pair<int, int>> stamp;
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 3; ++dx) stamp.insert({1 + dx, 1 + dy});
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 5; ++x) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            if (stamp.count({x, y})) EXPECT_GT(Changed(*painted, *clear, x, y), 200);
            else EXPECT_EQ(Changed(*painted, *clear, x, y), 0);
        }
    // The second stamp was there before the undo.
    EXPECT_GT(Changed(*twice, *clear, 1, 4), 200);
    EXPECT_GT(Changed(*twice, *clear, 3, 5), 200);
    // The event editor covered the map; back on the map the event's cell
    // shows its mark and its neighbours do not.
    EXPECT_GT(Changed(*event, *placed, 2, 1), 200);
    EXPECT_GT(Changed(*placed, *painted, 4, 5), Changed(*placed, *painted, 4, 6) + 200);
    EXPECT_GT(Changed(*placed, *painted, 4, 5), Changed(*placed, *painted, 3, 5) + 200);
    // The event layer draws the grid over the map: a dark line on the white
    // of the empty cells at each cell border, none on the tile layers.
    auto darkest = [](const eng::Image& img, int x0, int x1, int y) {
        int v = 255;
        for (int x = x0; x <= x1; ++x) v = std::min(v, static_cast<int>(img.GetPixel(x, y).R8()));
        return v;
    };
    const int border = static_cast<int>(360 + 2 * kPpu);
    EXPECT_LT(darkest(*placed, border - 1, border + 1, CellY(6)), 220);
    EXPECT_GT(darkest(*painted, border - 1, border + 1, CellY(6)), 245);
    // Left: back in the map list.
    EXPECT_GT(Changed(*left, *painted, 2, 1), 200);
}

}  // namespace
