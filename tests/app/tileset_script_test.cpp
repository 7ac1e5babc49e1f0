// The tileset editor in the real program driven by a script on a temporary
// storage root: the template project opened from the project list, its first
// map in the map editor, the tileset editor opened with the bar's settings
// button, two tiles changed (a side bit and a full block), the editor left
// back to the map editor. The tileset file holds the changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "data/core/codec.h"
#include "data/records/tileset.h"
#include "data/servers/system_servers.h"
#include "engine/files.h"
#include "engine/image.h"
#include "support/harness.h"
#include "support/scripted_run.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kProjectRow = "360 142";
constexpr const char* kFirstMap = "300 142";
constexpr const char* kSettings = "572 690";  // the map editor's bar, palette shown
constexpr const char* kBack = "48 49";        // the tileset editor's top bar
constexpr const char* kSideMode = "360 494";
constexpr const char* kPassMode = "124 494";
// Tile (c, r) of the grid: its button's top-left corner.
int TileX(int c) { return 24 + 84 * c; }
int TileY(int r) { return 546 + 84 * r; }

class TilesetScript : public ::testing::Test {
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

    qtest::TempDir tmp;
    std::string err;
};

TEST_F(TilesetScript, FromTheMapEditorChangeTilesAndFindThemInTheFile) {
    const TilesetList before = JsonUtil::FromJson<TilesetList>(eng::files::ReadFile(Data("tilesets.json")).value_or(""));
    ASSERT_FALSE(before.tilesetList.empty());
    ASSERT_EQ(before.tilesetList[0].collider[0], 0);
    ASSERT_EQ(before.tilesetList[0].collider[2], 0);

    std::ostringstream s;
    s << "20 tap " << kProjectRow << "\n"
      << "45 tap " << kFirstMap << "\n"
      << "75 tap " << kSettings << "\n"
      << "105 screenshot @/tileset.png\n"
      // Side bits: the upper triangle of tile (0, 0) blocks its top.
      << "110 tap " << kSideMode << "\n"
      << "120 tap " << TileX(0) + 42 << " " << TileY(0) + 8 << "\n"
      // Passability: tile (2, 0) becomes a wall.
      << "130 tap " << kPassMode << "\n"
      << "140 tap " << TileX(2) + 42 << " " << TileY(0) + 42 << "\n"
      << "150 screenshot @/changed.png\n"
      << "155 tap " << kBack << "\n"
      << "185 screenshot @/back.png\n"
      << "190 quit\n";
    ASSERT_EQ(Run(s.str()), 0) << err;

    auto text = eng::files::ReadFile(Data("tilesets.json"));
    ASSERT_TRUE(text);
    const TilesetList after = JsonUtil::FromJson<TilesetList>(*text);
    ASSERT_EQ(after.tilesetList.size(), before.tilesetList.size());
    const TilesetsModel& t = after.tilesetList[0];
    EXPECT_EQ(t.collider[0], 1) << err;
    EXPECT_EQ(t.collider[2], 15) << err;
    // Nothing else moved.
    for (size_t i = 0; i < t.collider.size(); ++i) {
        if (i == 0 || i == 2) continue;
        EXPECT_EQ(t.collider[i], before.tilesetList[0].collider[i]) << i;
    }
    EXPECT_EQ(t.cengji, before.tilesetList[0].cengji);

    // The editor showed over the map editor, and leaving it came back there:
    // the tileset screen's grey content below its bar, then the map editor's
    // dark tool bar at the palette's top.
    auto shown = eng::Image::Load(tmp / "tileset.png");
    auto back = eng::Image::Load(tmp / "back.png");
    ASSERT_TRUE(shown && back);
    const eng::Color content = shown->GetPixel(360, 120);
    EXPECT_GT(content.R8(), 0xE0);
    const eng::Color bar = back->GetPixel(10, 620);
    EXPECT_LT(bar.R8(), 0x60);
}

}  // namespace
