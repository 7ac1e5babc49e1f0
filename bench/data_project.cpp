// Cost of loading and saving a large project through the data layer, against
// plain nlohmann::json parse and dump of the same bytes.
//
// The project (made once, in a temporary folder) has 50 maps of 96 x 96
// cells, each with 300 events of two pages and a dozen commands a page
// (text, variables, a branch with else, a choice, a move route), plus a
// database of a few dozen records per list.
//
//   Project/Load        SingleData::Load() and every map read through its server
//   Project/ParseOnly   reading the same files and json::parse of their bytes
//   Project/Save        every server written (mapper text, temporary file, rename)
//   Project/DumpOnly    json::dump of the parsed trees, written the same way
//   Map/*               one map file, in memory (no disk)
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/records/map_records.h"
#include "data/servers/database_servers.h"
#include "data/servers/event_data_server.h"
#include "data/servers/map_info_data_server.h"
#include "data/servers/system_servers.h"
#include "data/store/single_data.h"
#include "data/verel_extend.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/paths.h"

namespace {

constexpr int kMaps = 50;
constexpr int kSide = 96;
constexpr int kEvents = 300;

// Builds a command of type T and hands its ownership to the returned CommandPtr. T must be default
// constructible and have layer and parm; parm is taken by value so that it can be moved into
// place.
template <class T>
CommandPtr Cmd(int layer, std::vector<int> parm) {
    auto c = std::make_unique<T>();
    c->layer = layer;
    c->parm = std::move(parm);
    return CommandPtr(std::move(c));
}

// Makes the row that heads one alternative: the else side of a branch, or one answer of a choice.
// Its layer stays at the model's default.
CommandPtr Else(const std::string& text) {
    auto e = std::make_unique<ElseModel>();
    e->content = text;
    return CommandPtr(std::move(e));
}

// Fills a page with 22 rows, so a map's 600 pages hold 13,200. Each call draws eight numbers from
// rng, four of them for the move steps; adding, dropping or reordering a draw changes the content
// of all later pages and maps.
EventPageModel MakePage(std::mt19937& rng) {
    EventPageModel p;
    p.HeadPath = "Actor" + std::to_string(rng() % 8) + ".png";
    // The cast comes before the subtraction because rng() is unsigned: a draw of 0 must give -1,
    // not wrap round. The range is -1 to 8.
    p.TriggerSwitch = static_cast<int>(rng() % 10) - 1;
    auto& l = p.CommandList;
    // Drops whatever rows a new page starts with, so the list holds just the rows pushed below.
    l.clear();
    auto dialog = std::make_unique<DialogModel>();
    dialog->place = 3;
    dialog->content = "你好，旅行者。今天的天气真好 " + std::to_string(rng() % 1000);
    l.push_back(CommandPtr(std::move(dialog)));
    l.push_back(Cmd<VariableModel>(0, {0, 1, 2, 0, static_cast<int>(rng() % 100), 0}));
    // A branch with else.
    l.push_back(Cmd<DecideModel>(0, {0, 1, 0, 5, 0, 1}));
    // Rows inside a branch or choice carry layer 1, and each such body ends with an AddModel row.
    // The JudgeEndModel row comes after the last body.
    l.push_back(Cmd<VariableModel>(1, {4, 0, 1, 1, 0, 0}));
    l.push_back(MakeCommand<AddModel>(1));
    l.push_back(Else("不符合条件"));
    l.push_back(Cmd<MoreModel>(1, {0, 30, 0}));
    l.push_back(MakeCommand<AddModel>(1));
    l.push_back(MakeCommand<JudgeEndModel>());
    // Two choices.
    auto option = std::make_unique<OptionModel>();
    // The two texts come back below as the Else rows that head the answers, in the same order;
    // change both places together.
    option->optionlist = {"是", "否"};
    l.push_back(CommandPtr(std::move(option)));
    l.push_back(Else("是"));
    l.push_back(Cmd<AttrModel>(1, {5, 0, 0, 0, 0}));
    l.push_back(MakeCommand<AddModel>(1));
    l.push_back(Else("否"));
    l.push_back(MakeCommand<AddModel>(1));
    l.push_back(MakeCommand<JudgeEndModel>());
    // A move route and its step rows.
    auto move = std::make_unique<MoveModel>();
    move->targetID = 0;
    move->moveList.clear();
    std::vector<int> codes;
    // The codes, 0 to 18, are drawn once and kept because they are used twice: inside the move
    // command and as the rows after it. Drawing again would make the two disagree.
    for (int i = 0; i < 4; ++i) codes.push_back(static_cast<int>(rng() % 19));
    for (int c : codes) move->moveList.push_back(MakeCommand<MoveItemModel>(c));
    move->moveList.push_back(MakeCommand<AddModel>());
    l.push_back(CommandPtr(std::move(move)));
    for (int c : codes) {
        // A new object rather than the one in moveList, since the row in the page's list needs
        // layer 1.
        auto step = std::make_unique<MoveItemModel>(c);
        step->layer = 1;
        l.push_back(CommandPtr(std::move(step)));
    }
    l.push_back(MakeCommand<AddModel>());
    return p;
}

MapInfoModel MakeMap(int id, std::mt19937& rng) {
    MapInfoModel m(kSide, kSide, 0, id, "");
    // Tile values run from -1 to 78. The tiles are drawn before the events from the same
    // generator, so a change of map size also changes every event page.
    for (auto& layer : m.MapTileList)
        for (int& t : layer) t = static_cast<int>(rng() % 80) - 1;
    for (int e = 0; e < kEvents; ++e) {
        MapElementModel ev;
        ev.Id = e + 1;
        // Spreads the events 29 cells apart: event index 1 lands on cell 29 and the last, 299, on
        // 8671, below the 9216 cells of the map. The modulo would first act at index 318 (9222
        // becomes 6). As 29 and 9216 share no factor, no cell is used twice.
        ev.Pos = e * 29 % (kSide * kSide);
        ev.Name = "事件" + std::to_string(e + 1);
        ev.PageList.push_back(MakePage(rng));
        ev.PageList.push_back(MakePage(rng));
        m.MapEventList.push_back(std::move(ev));
    }
    return m;
}

// Owns the temporary project on disk: the constructor writes every file and then records the
// paths, and the destructor deletes the folder.
struct Project {
    std::string root;
    std::vector<std::string> files;  // every JSON file of the project
    std::vector<std::string> mapFiles;
    std::string oneMap;              // the bytes of map0.json

    Project() {
        eng::Log::SetEnabled(false);
        // mkdtemp replaces the X characters in place, so the template must be a writable string,
        // and after success it holds the real folder name.
        std::string tmpl = (std::filesystem::temp_directory_path() / "quillora-bench-XXXXXX").string();
        root = ::mkdtemp(tmpl.data()) ? tmpl : "/tmp/quillora-bench";
        // Both roots lie inside the temporary folder, so removing that one folder clears them too.
        eng::Paths::SetPrivateRoot(root + "/private");
        eng::Paths::SetSharedRoot(root + "/sdcard");
        Config::isGame = false;
        Config::ProjectPath = Config::RootPath() + "Big";
        // The fixed seed gives the same project on every run, which keeps timings comparable.
        // Plain modulo is used on the draws, whose sequence the C++ standard fixes for mt19937.
        std::mt19937 rng(7);

        SystemModel sys;
        for (int i = 0; i < 100; ++i) sys.Switches.push_back("开关" + std::to_string(i));
        for (int i = 0; i < 100; ++i) sys.Variables.push_back("变量" + std::to_string(i));
        sys.CheckData();
        DataManager::SaveData(Config::SystemPath(), sys);
        MapListModel list;
        for (int i = 0; i < kMaps; ++i) {
            MapListItemModel e;
            e.MapID = i;
            e.Order = i;
            e.MapName = "地图" + std::to_string(i);
            // The same name goes into the map list and into the path written below, so each entry
            // points to its file.
            e.MapPath = MapListItemModel::FileNameFor(i);
            list.MapList.push_back(e);
            const std::string path = Config::DataLibFolder() + e.MapPath;
            DataManager::SaveDataByVerel(path, MakeMap(i, rng));
            mapFiles.push_back(path);
        }
        DataManager::SaveData(Config::MapListPath(), list);
        GoodsListModel goods;
        WeaponListModel weapons;
        ArmorListModel armors;
        CareerListModel careers;
        EnemyListModel enemies;
        RoleListModel roles;
        // Empties the default list so that it ends up with exactly the ten roles added below, ids
        // 0 to 9.
        roles.roleList.clear();
        for (int i = 0; i < 40; ++i) {
            GoodsModel g;
            g.id = i;
            g.name = "物品" + std::to_string(i);
            goods.goodslist.push_back(g);
            WeaponModel w;
            w.id = i;
            w.name = "武器" + std::to_string(i);
            w.CheckData();
            weapons.weapons.push_back(w);
            ArmorModel a;
            a.id = i;
            a.CheckDate();
            armors.armors.push_back(a);
            EnemyModel en;
            en.id = i;
            en.CheckData();
            enemies.enemies.push_back(en);
        }
        for (int i = 0; i < 10; ++i) {
            CareerModel c;
            c.id = i;
            careers.careers.push_back(c);
            RoleModel r;
            r.id = i;
            // Refers to the career made in the same pass, so every role's career id exists.
            r.careerid = i;
            r.CheckData();
            roles.roleList.push_back(r);
        }
        DataManager::SaveDataByVerel(Config::GoodsPath(), goods);
        DataManager::SaveDataByVerel(Config::WeaponPath(), weapons);
        DataManager::SaveDataByVerel(Config::ArmorPath(), armors);
        DataManager::SaveDataByVerel(Config::CareerPath(), careers);
        DataManager::SaveDataByVerel(Config::EnemyPath(), enemies);
        DataManager::SaveDataByVerel(Config::RolesPath(), roles);
        // Nothing was filled in for these last three lists; they are written with their defaults
        // so that they too have files before the first load.
        DataManager::SaveDataByVerel(Config::CommonEvPath(), CommonEvListModel{});
        DataManager::SaveDataByVerel(Config::AnimationPath(), AnimationListModel{});
        DataManager::SaveData(Config::TilesPath(), TilesetList{});

        // Must follow all the saves: the folder is listed once, and a file written later would be
        // missing from the parse and dump runs and from the byte total.
        for (const auto& name : eng::files::ListDirectory(Config::DataLibFolder()))
            files.push_back(Config::DataLibFolder() + name);
        oneMap = eng::files::ReadFile(mapFiles[0]).value_or("");
    }
    ~Project() {
        // With an error code, remove_all reports a failed deletion there instead of throwing,
        // which would end the program from inside a destructor.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

// The project is built on the first call and deleted at program exit. Benchmarks call this before
// their loop, where the timer is not yet running, so the building is never timed.
Project& P() {
    static Project p;
    return p;
}

// Asks the disk for the current sizes, so a run that rewrote the files is rated by their new
// length. Callers use it after the loop, outside the timing.
size_t TotalBytes() {
    size_t n = 0;
    for (const auto& f : P().files) n += static_cast<size_t>(std::filesystem::file_size(f));
    return n;
}

void Project_Load(benchmark::State& state) {
    P();
    for (auto _ : state) {
        auto r = SingleData::Load();
        // SkipWithError marks the run as failed but does not leave the loop body; the maps of this
        // pass are still read.
        if (!r.ok) state.SkipWithError(r.message.c_str());
        for (const auto& f : P().mapFiles) {
            // A new server for each map and pass, so none can answer from a map it read before.
            // Its destruction is part of the measured time.
            EventDataServer s;
            benchmark::DoNotOptimize(s.GetMapInfo(f).MapEventList.size());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalBytes()));
}

void Project_ParseOnly(benchmark::State& state) {
    P();
    for (auto _ : state) {
        for (const auto& f : P().files) {
            auto bytes = eng::files::ReadFile(f);
            auto j = nlohmann::json::parse(*bytes);
            benchmark::DoNotOptimize(j.size());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalBytes()));
}

void Project_Save(benchmark::State& state) {
    P();
    // Fills the servers that the loop writes out. The library may call this function several times
    // to settle the iteration count, and this loading is then repeated, untimed.
    SingleData::Load();
    std::vector<std::unique_ptr<EventDataServer>> maps;
    for (const auto& f : P().mapFiles) {
        maps.push_back(std::make_unique<EventDataServer>());
        maps.back()->InitData(f);
    }
    auto& dm = DataManager::Inst();
    for (auto _ : state) {
        // The chain stops at the first save that fails, so the later lists are not written in that
        // pass.
        bool ok = dm.Save<SystemDataServer>() && dm.Save<GoodsDataServer>() && dm.Save<WeaponDataServer>() &&
                  dm.Save<ArmorDataServer>() && dm.Save<CareerDataServer>() && dm.Save<EnemyDataServer>() &&
                  dm.Save<RoleDataServer>() && dm.Save<CommonEvDataServer>() && dm.Save<AnimaDataServer>() &&
                  dm.Save<TilesetDataServer>() && dm.Save<MapInfoDataServer>();
        // SaveData() stands left of the && so that every map is still written after an earlier
        // failure; the other way round, a false ok would skip the call.
        for (auto& m : maps) ok = m->SaveData() && ok;
        if (!ok) state.SkipWithError("a save failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalBytes()));
}

// Writes over the project's own files, leaving them in the library's form with object keys sorted.
// The Map runs are unaffected, as oneMap was read when the project was built.
void Project_DumpOnly(benchmark::State& state) {
    P();
    std::vector<std::pair<std::string, nlohmann::json>> trees;
    for (const auto& f : P().files) trees.emplace_back(f, nlohmann::json::parse(*eng::files::ReadFile(f)));
    for (auto _ : state) {
        for (const auto& [path, tree] : trees) {
            std::string text = tree.dump(-1, ' ', true);
            if (!eng::files::WriteFileAtomic(path, text, true)) state.SkipWithError("write failed");
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalBytes()));
}

void Map_Read(benchmark::State& state) {
    const std::string& text = P().oneMap;
    for (auto _ : state) benchmark::DoNotOptimize(VerelExtend::ToMapInfoModel(text).MapEventList.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void Map_ParseOnly(benchmark::State& state) {
    const std::string& text = P().oneMap;
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text).size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void Map_Write(benchmark::State& state) {
    // Decoded once before the loop, so only the way from model to text is timed. The rate below
    // counts the bytes of oneMap, not those of the text produced.
    const MapInfoModel map = VerelExtend::ToMapInfoModel(P().oneMap);
    for (auto _ : state) benchmark::DoNotOptimize(JsonMapper::ToJson(map).size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * P().oneMap.size()));
}

void Map_DumpOnly(benchmark::State& state) {
    const auto tree = nlohmann::json::parse(P().oneMap);
    for (auto _ : state) benchmark::DoNotOptimize(tree.dump(-1, ' ', true).size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * P().oneMap.size()));
}

// Benchmarks run in the order registered, so by default loading and parsing see the files as the
// constructor wrote them, before the two writing runs. One pass covers the whole project, hence
// the longer minimum time to gather enough passes.
BENCHMARK(Project_Load)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Project_ParseOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Project_Save)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Project_DumpOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Map_Read)->Unit(benchmark::kMillisecond);
BENCHMARK(Map_ParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(Map_Write)->Unit(benchmark::kMillisecond);
BENCHMARK(Map_DumpOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
