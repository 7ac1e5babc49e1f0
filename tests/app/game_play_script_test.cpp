// A game played from start to end by the real program under a script: the
// template project with three maps made through the data layer. The hero
// walks down into a villager (a hero-touch event), reads its text, picks the
// first choice, is carried to the second map, where an autorun shows a
// picture and darkens the screen, and walks onto a passable event that
// carries it to the third map.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/records/map_records.h"
#include "data/servers/event_data_server.h"
#include "data/servers/map_info_data_server.h"
#include "engine/files.h"
#include "engine/image.h"
#include "support/commands_builder.h"
#include "support/harness.h"
#include "support/scripted_run.h"

namespace fs = std::filesystem;

namespace {

bool Near(eng::Color c, int r, int g, int b, int tol = 16) {
    return std::abs(c.R8() - r) <= tol && std::abs(c.G8() - g) <= tol && std::abs(c.B8() - b) <= tol;
}
std::string RGB(eng::Color c) {
    return std::to_string(c.R8()) + "," + std::to_string(c.G8()) + "," + std::to_string(c.B8());
}
// The panes' navy.
bool Navy(eng::Color c) { return c.B8() > c.R8() + 20 && c.B8() >= c.G8() && c.R8() < 110; }
bool Grass(eng::Color c) { return c.G8() > c.R8() + 30 && c.G8() > c.B8() + 30; }
// The hero's blue shirt on the template's character sheet.
bool Shirt(eng::Color c) { return Near(c, 50, 90, 190, 24); }
bool DarkShirt(eng::Color c) { return c.R8() < 20 && c.G8() < 30 && c.B8() > 60 && c.B8() < 120; }

using qtest::ParmRow;
CommandPtr Window(int layer, const std::string& text) {
    auto d = std::make_unique<DialogModel>();
    d->layer = layer;
    d->place = 3;
    d->showBg = 1;
    d->content = text;
    return CommandPtr(std::move(d));
}
CommandPtr Transfer(int layer, int map, int cell) { return ParmRow<JumpModel>(layer, {0, 0, cell, map, 0}); }

MapElementModel Event(int id, int cell, const std::string& name, EventPageModel page) {
    MapElementModel e;
    e.Id = id;
    e.Pos = cell;
    e.Name = name;
    e.PageList.push_back(std::move(page));
    return e;
}

EventPageModel Page(int execute, std::string head, std::vector<CommandPtr> rows) {
    EventPageModel p;
    p.Execute = execute;
    p.HeadPath = std::move(head);
    p.MoveType = 0;
    p.CommandList.clear();
    for (auto& r : rows) p.CommandList.push_back(std::move(r));
    p.CommandList.push_back(MakeCommand<AddModel>());
    return p;
}

template <class... R>
std::vector<CommandPtr> Rows(R... r) {
    std::vector<CommandPtr> v;
    (v.push_back(std::move(r)), ...);
    return v;
}

class GamePlayScript : public ::testing::Test {
public:
    void SetUp() override {
        project = tmp.path() + "/sdcard/Quillora/Demo";
        fs::create_directories(fs::path(project).parent_path());
        fs::copy(fs::path(QUILLORA_SOURCE_ROOT) / "assets" / "NewProject", project, fs::copy_options::recursive);
        const std::string data = project + "/data/";
        // The editor's way of reading: the project's files, not package assets.
        Config::isGame = false;

        // The first map: the template's village, its events standing still,
        // and a villager on the path two cells below the start cell (9,7).
        EventDataServer first;
        MapInfoModel& village = first.GetMapInfo(data + "map0.json");
        ASSERT_EQ(village.Width, 20);
        for (auto& ev : village.MapEventList)
            for (auto& page : ev.PageList) page.MoveType = 0;
        auto option = std::make_unique<OptionModel>();
        option->optionlist = {"去东边", "留下"};
        village.MapEventList.push_back(
            Event(9, 9 + 9 * 20, "旅人",
                  Page(1, "Villager.png",
                       Rows(Window(0, "你好，旅人"), CommandPtr(std::move(option)),
                            qtest::CommandRow('E', 0), ParmRow<VariableModel>(1, {0, 0, 1, 0, 7, 0}),
                            Transfer(1, 1, 3 + 2 * 8), qtest::CommandRow('E', 0),
                            Window(1, "那就留下吧"), qtest::CommandRow('J', 0)))));
        const int floor = village.MapTileList[0][static_cast<size_t>(9 + 8 * 20)];
        ASSERT_TRUE(first.SaveData());

        // The second map: an autorun that shows a picture, darkens the screen
        // and switches itself off; a passable event below the arrival cell.
        auto plain = [floor](int id, int w, int h) {
            MapInfoModel m(w, h, 0, id, "");
            std::fill(m.MapTileList[0].begin(), m.MapTileList[0].end(), floor);
            return m;
        };
        EventDataServer second;
        MapInfoModel& east = second.GetMapInfo(data + "map1.json");
        east = plain(1, 8, 8);
        EventPageModel show = Page(3, "", Rows(ParmRow<PhotoModel>(0, {0, 1, 560, 560, 100, 100, 4, 0, 0, 0, 0, 0}),
                                               ParmRow<PictureModel>(0, {3, -40, -40, -40, 0, 0}),
                                               ParmRow<VariableModel>(0, {2, 1, 0, 0, 0, 0})));
        static_cast<PhotoModel&>(*show.CommandList[0]).path = "sun.png";
        EventPageModel done = Page(0, "", {});
        done.TriggerInward = 0;
        east.MapEventList.push_back(Event(1, 0, "开场", std::move(show)));
        east.MapEventList.back().PageList.push_back(std::move(done));
        EventPageModel gate = Page(1, "", Rows(Transfer(0, 2, 2 + 2 * 6)));
        gate.Pass = 1;
        east.MapEventList.push_back(Event(2, 3 + 3 * 8, "出口", std::move(gate)));
        ASSERT_TRUE(second.SaveData());

        EventDataServer third;
        third.GetMapInfo(data + "map2.json") = plain(2, 6, 6);
        ASSERT_TRUE(third.SaveData());

        MapInfoDataServer list;
        list.InitData(data + "mapinfos.json");
        for (int id : {1, 2}) {
            MapListItemModel item;
            item.Order = id;
            item.MapID = id;
            item.MapName = id == 1 ? "东边" : "远方";
            item.MapPath = MapListItemModel::FileNameFor(id);
            list.MapList().push_back(item);
        }
        ASSERT_TRUE(list.SaveData());

        // A 120 x 120 picture: yellow with a red stripe at the top.
        eng::Image sun(120, 120, {1, 0.85f, 0.1f, 1});
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 120; ++x) sun.SetPixel(x, y, {0.9f, 0.1f, 0.1f, 1});
        fs::create_directories(project + "/image/picture");
        ASSERT_TRUE(sun.SavePNG(project + "/image/picture/sun.png"));

        ASSERT_TRUE(eng::files::WriteFileAtomic(
            tmp / "projectlist",
            "{\"list\":[{\"Name\":\"Demo\",\"Path\":\"" + project + "\",\"Create\":\"1766750400\",\"Timer\":3700}]}"));
    }
    void TearDown() override { Config::isGame = true; }
    int Run(std::string script) { return qtest::RunScripted(QUILLORA_BINARY, tmp, std::move(script), &err); }
    std::optional<eng::Image> Shot(const std::string& name) const {
        auto img = eng::Image::Load(tmp / name);
        if (const char* dump = std::getenv("QUILLORA_TEST_DUMP"); dump && img) img->SavePNG(std::string(dump) + "/play_" + name);
        return img;
    }

    qtest::TempDir tmp;
    std::string project;
    std::string err;
};

constexpr const char* kScript = R"(# project list, map list, the map editor's run button, the title's start
12 tap 360 142
40 tap 300 142
80 tap 52 690
120 tap 360 896
170 screenshot @/start.png
# one step down, then the second step bumps into the villager
171 key down
201 key down
240 screenshot @/text.png
241 key enter
250 screenshot @/choice.png
251 key enter
290 screenshot @/east.png
# onto the passable exit below
291 key down
340 screenshot @/far.png
342 tap 356 84
390 quit
)";

TEST_F(GamePlayScript, BumpTextChoiceTransferPictureAndTint) {
    ASSERT_EQ(Run(kScript), 0) << err;
    EXPECT_EQ(err.find("[error]"), std::string::npos) << err;
    // The choice's branch ran: its log line, then the transfers.
    EXPECT_NE(err.find("0:2:5:7"), std::string::npos) << err;
    EXPECT_NE(err.find("map screen left: map 2, hero on cell 2,2"), std::string::npos) << err;

    auto start = Shot("start.png"), text = Shot("text.png"), choice = Shot("choice.png");
    auto east = Shot("east.png"), far = Shot("far.png");
    ASSERT_TRUE(start && text && choice && east && far);
    // The text window at the bottom over the grass, after the bump; the
    // villager below the hero.
    EXPECT_TRUE(Grass(start->GetPixel(600, 800)));
    EXPECT_TRUE(Navy(text->GetPixel(600, 800))) << RGB(text->GetPixel(600, 800));
    EXPECT_TRUE(Shirt(text->GetPixel(360, 540)));
    // The choice pane with its first row picked; the window is gone.
    EXPECT_TRUE(Navy(choice->GetPixel(200, 480)));
    EXPECT_TRUE(Navy(choice->GetPixel(200, 560))) << RGB(choice->GetPixel(200, 560));
    EXPECT_FALSE(Navy(choice->GetPixel(600, 800)));
    EXPECT_NE(choice->GetPixel(200, 480), choice->GetPixel(200, 560));
    // The second map: the picture centred on (560, 560), its red top
    // stripe, and the hero on its arrival cell (3, 2).
    EXPECT_TRUE(Near(east->GetPixel(560, 580), 255, 217, 25, 8));
    EXPECT_TRUE(Near(east->GetPixel(560, 508), 230, 25, 25, 8));
    EXPECT_TRUE(Near(east->GetPixel(560, 622), 0, 0, 0, 0) || !Near(east->GetPixel(560, 622), 255, 217, 25, 40));
    // The world is darkened by 0.4 (the dirt and the hero's shirt); the
    // picture above and the HUD's HP bar are not.
    EXPECT_TRUE(DarkShirt(east->GetPixel(324, 298))) << RGB(east->GetPixel(324, 298));
    EXPECT_TRUE(Near(east->GetPixel(200, 600), 205 - 102, 175 - 102, 120 - 102, 24)) << RGB(east->GetPixel(200, 600));
    EXPECT_TRUE(Near(east->GetPixel(100, 74), 0xE5, 0x48, 0x4D));
    // The third map, smaller (6 x 6): the hero on (2, 2), the picture and the tone kept.
    EXPECT_TRUE(DarkShirt(far->GetPixel(324, 370))) << RGB(far->GetPixel(324, 370));
    EXPECT_TRUE(Near(far->GetPixel(560, 580), 255, 217, 25, 8));
}

}  // namespace
