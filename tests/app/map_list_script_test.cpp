// The map list of the real program driven by scripts on a temporary storage
// root: a project opened from the project list, a map created through the
// form, then (in a second run of the program) the list seen, the map renamed,
// copied and the copy deleted; the files written and the frames drawn are
// checked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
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
constexpr const char* kNameInput = "264 206";
constexpr const char* kCreate = "360 774";
constexpr const char* kRename = "360 326";      // the form's button in rename mode
constexpr const char* kMenuCopy = "360 560";
constexpr const char* kMenuDelete = "360 640";
constexpr const char* kMenuSetting = "360 720";
constexpr const char* kConfirm = "498 729";     // a one-line confirm dialog's confirm button
int RowY(int row) { return 98 + 88 * row + 44; }

class MapListScript : public ::testing::Test {
public:
    std::string Root() const { return tmp.path() + "/sdcard/Quillora/"; }
    std::string Project() const { return Root() + "勇者"; }
    std::string Data(const std::string& name) const { return Project() + "/data/" + name; }

    void SetUp() override {
        // The project template the editor creates projects from: one map, 新手村.
        fs::create_directories(Project());
        fs::copy(std::string(QUILLORA_SOURCE_ROOT) + "/assets/NewProject", Project(), fs::copy_options::recursive);
        ASSERT_TRUE(eng::files::WriteFileAtomic(
            tmp.path() + "/projectlist",
            "{\"list\":[{\"Name\":\"勇者的冒险\",\"Path\":\"" + Project() + "\",\"Create\":\"1766750400\",\"Timer\":0}]}"));
    }
    int Run(std::string script) { return qtest::RunScripted(QUILLORA_BINARY, tmp, std::move(script), &err); }
    // The screenshot, also copied to QUILLORA_TEST_DUMP when that is set.
    std::optional<eng::Image> Shot(const std::string& name) const {
        if (const char* dump = std::getenv("QUILLORA_TEST_DUMP"); dump && *dump && fs::exists(tmp / name))
            fs::copy_file(tmp / name, std::string(dump) + "/map_list_" + name, fs::copy_options::overwrite_existing);
        return eng::Image::Load(tmp / name);
    }
    std::vector<std::string> ListOnDisk() const {
        std::vector<std::string> out;
        auto text = eng::files::ReadFile(Data("mapinfos.json"));
        if (!text) return {"<none>"};
        MapListModel m = FromText<MapListModel>(*text, Codec::Util);
        for (const auto& e : m.MapList) out.push_back(std::to_string(e.MapID) + " " + e.MapName + " " + e.MapPath);
        return out;
    }

    qtest::TempDir tmp;
    std::string err;
};

bool Near(eng::Color c, int r, int g, int b, int tol = 12) {
    return std::abs(c.R8() - r) <= tol && std::abs(c.G8() - g) <= tol && std::abs(c.B8() - b) <= tol;
}
int Inked(const eng::Image& img, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            eng::Color c = img.GetPixel(x, y);
            n += c.R8() < 150 && c.G8() < 150 && c.B8() < 170;
        }
    return n;
}
int Orange(const eng::Image& img, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += Near(img.GetPixel(x, y), 0xFF, 0x8A, 0x3D, 40);
    return n;
}

TEST_F(MapListScript, CreateThenRenameCopyAndDeleteTheCopy) {
    const std::string map0 = eng::files::ReadFile(Data("map0.json")).value_or("");
    ASSERT_FALSE(map0.empty());
    // Run 1: open the project, make a map 22 wide through the form (a drag
    // of 140 px in 7 steps: the first starts the drag, 0.1 per pixel after).
    std::ostringstream one;
    one << "20 tap " << kProjectRow << "\n"
        << "40 screenshot @/opened.png\n"
        << "45 tap " << kPlus << "\n"
        << "65 screenshot @/form.png\n"
        << "70 drag 174 494 314 494 7\n"
        << "85 tap " << kCreate << "\n"
        << "110 quit\n";
    ASSERT_EQ(Run(one.str()), 0) << err;
    EXPECT_EQ(ListOnDisk(), (std::vector<std::string>{"0 新手村 map0.json", "1 Map2 map1.json"})) << err;
    auto text = eng::files::ReadFile(Data("map1.json"));
    ASSERT_TRUE(text) << err;
    MapInfoModel made = FromText<MapInfoModel>(*text, Codec::Mapper);
    EXPECT_EQ(made.MapID, 1);
    EXPECT_EQ(made.Width, 22);
    EXPECT_EQ(made.Height, 10);
    ASSERT_EQ(made.MapTileList.size(), 3u);
    EXPECT_EQ(made.MapTileList[2], std::vector<int>(220, -1));
    // The list came up with the template's map, marked as the start map, then the form.
    auto opened = Shot("opened.png"), form = Shot("form.png");
    ASSERT_TRUE(opened && form);
    EXPECT_GT(Inked(*opened, 24, RowY(0) - 24, 300, RowY(0) + 24), 100);
    EXPECT_GT(Orange(*opened, 648, RowY(0) - 24, 696, RowY(0) + 24), 60);
    EXPECT_TRUE(Near(opened->GetPixel(360, RowY(1)), 0xF4, 0xF5, 0xF7));
    EXPECT_TRUE(Near(form->GetPixel(250, 750), 0xFF, 0x8A, 0x3D, 20));  // the create button
    EXPECT_GT(Inked(*form, 40, 180, 300, 232), 60);                       // the name, Map2

    // Run 2: the new map in the list; rename it, copy it, delete the copy.
    std::ostringstream two;
    two << "20 tap " << kProjectRow << "\n"
        << "40 screenshot @/list.png\n"
        << "45 longpress 360 " << RowY(1) << "\n"
        << "66 screenshot @/menu.png\n"
        << "70 tap " << kMenuSetting << "\n"
        << "90 screenshot @/rename.png\n"
        << "92 tap " << kNameInput << "\n"
        << "95 key backspace\n97 key backspace\n99 key backspace\n101 key backspace\n"
        << "104 text 草原\n"
        << "108 tap " << kRename << "\n"
        << "128 screenshot @/renamed.png\n"
        << "130 longpress 360 " << RowY(1) << "\n"
        << "155 tap " << kMenuCopy << "\n"
        << "165 screenshot @/copied.png\n"
        << "170 longpress 360 " << RowY(2) << "\n"
        << "195 tap " << kMenuDelete << "\n"
        << "210 tap " << kConfirm << "\n"
        << "230 screenshot @/deleted.png\n"
        << "232 quit\n";
    ASSERT_EQ(Run(two.str()), 0) << err;
    EXPECT_EQ(ListOnDisk(), (std::vector<std::string>{"0 新手村 map0.json", "1 草原 map1.json"})) << err;
    EXPECT_FALSE(fs::exists(Data("map2.json")));
    EXPECT_EQ(eng::files::ReadFile(Data("map1.json")).value_or(""), *text);
    EXPECT_EQ(eng::files::ReadFile(Data("map0.json")).value_or(""), map0);
    EXPECT_EQ(eng::files::ReadFile(Data("version.json")).value_or(""), R"({"version":"1.3"})");
    // The run ended in the map list: its time is left for the project list.
    EXPECT_EQ(eng::files::ReadFile(tmp / "statis.data").value_or("").rfind(R"({"name":"勇者的冒险","timer":)", 0), 0u);

    auto list = Shot("list.png"), menu = Shot("menu.png"), rename = Shot("rename.png"), renamed = Shot("renamed.png"),
         copied = Shot("copied.png"), deleted = Shot("deleted.png");
    ASSERT_TRUE(list && menu && rename && renamed && copied && deleted);
    // Two rows, the second without the start flag.
    EXPECT_GT(Inked(*list, 24, RowY(1) - 24, 300, RowY(1) + 24), 100);
    EXPECT_EQ(Orange(*list, 648, RowY(1) - 24, 696, RowY(1) + 24), 0);
    EXPECT_TRUE(Near(list->GetPixel(600, RowY(1)), 0xFF, 0xFF, 0xFF));
    EXPECT_TRUE(Near(list->GetPixel(600, RowY(2)), 0xF4, 0xF5, 0xF7));
    EXPECT_LT(menu->GetPixel(360, 300).R8(), 180);
    EXPECT_GT(Inked(*menu, 244, 696, 480, 744), 100);  // 地图设置
    // The rename look: the name and the button, nothing of the size or images.
    EXPECT_GT(Inked(*rename, 40, 180, 300, 232), 60);
    EXPECT_TRUE(Near(rename->GetPixel(250, 300), 0xFF, 0x8A, 0x3D, 20));
    EXPECT_TRUE(Near(rename->GetPixel(100, 494), 0xF4, 0xF5, 0xF7));
    EXPECT_TRUE(Near(rename->GetPixel(100, 638), 0xF4, 0xF5, 0xF7));
    EXPECT_TRUE(Near(rename->GetPixel(250, 750), 0xF4, 0xF5, 0xF7));
    // Three rows after the copy, two after the delete.
    EXPECT_TRUE(Near(copied->GetPixel(600, RowY(2)), 0xFF, 0xFF, 0xFF));
    EXPECT_GT(Inked(*copied, 24, RowY(2) - 24, 300, RowY(2) + 24), 100);
    EXPECT_TRUE(Near(deleted->GetPixel(600, RowY(2)), 0xF4, 0xF5, 0xF7));
    EXPECT_TRUE(Near(deleted->GetPixel(600, RowY(1)), 0xFF, 0xFF, 0xFF));
}

}  // namespace
