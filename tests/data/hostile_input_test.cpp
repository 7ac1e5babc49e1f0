// Damaged and hostile project files: deep nesting, small files that decode
// to huge records, files above the read cap, writes that fail half-way and
// writes killed half-way.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/servers/archive_servers.h"
#include "data/servers/database_servers.h"
#include "data/servers/event_data_server.h"
#include "data/servers/system_servers.h"
#include "data/store/single_data.h"
#include "data/verel_extend.h"
#include "engine/files.h"
#include "project_fixture.h"

namespace {

// Feeds the JSON decoders and the file servers input that is too deep, too large or cut short, and
// checks that they refuse it without harming what is on disk. The HostileInput tests build texts
// in memory, with Nested supplying the brackets (Nested(2) gives "[[1]]"), and expect a
// DecodeError or a trimmed record. The HostileFiles tests write into a temporary project, load it
// through a server or SingleData::Load, and compare status and file contents afterwards.
std::string Nested(int depth, const std::string& inner = "1") {
    return std::string(static_cast<size_t>(depth), '[') + inner + std::string(static_cast<size_t>(depth), ']');
}

// A map with one event whose page's route has `type` set to typeValue.
std::string MapWithRouteType(const std::string& typeValue) {
    // typeValue is inserted as raw JSON, so a text must bring its own quotes, while the output of
    // Nested goes in as it is.
    return R"({"MapID":1,"Width":10,"Height":10,"MapEventList":[{"Id":1,"Pos":0,"PageList":[{"MoveRout":{"type":)" +
           typeValue + R"(,"layer":0}}]}]})";
}

TEST(HostileInput, ADeeplyNestedRouteTypeIsADecodeErrorWithAShortMessage) {
    // About 200 KB of brackets where a text belongs: used to overflow the
    // stack while the error message printed the whole value.
    const std::string text = MapWithRouteType(Nested(100000));
    try {
        VerelExtend::ToMapInfoModel(text);
        FAIL() << "decoded";
    } catch (const DecodeError& e) {
        // The value alone is 200,001 bytes long, so a message under 200 bytes can hold no more
        // than a piece of it.
        EXPECT_LT(std::string(e.what()).size(), 200u) << e.what();
    }
}

TEST(HostileInput, ErrorMessagesQuoteAShortPrefixOnly) {
    struct Case {
        const char* what;
        std::string text;
    };
    const std::string longText(100000, 'A');
    // The shallow list sits inside six enclosing levels, 36 in all. That is within the limit of
    // 64, so the decoder gets as far as the type and fails there, not on depth.
    const Case cases[] = {
        {"route type, a long text", MapWithRouteType("\"" + longText + "\"")},
        {"route type, a shallow list", MapWithRouteType(Nested(30))},
        {"command type, a long text", R"({"MapEventList":[{"PageList":[{"CommandList":[{"type":")" + longText + R"("}]}]}]})"},
        {"int field, a long text", R"({"MapID":")" + longText + R"("})"},
    };
    for (const auto& c : cases) {
        try {
            VerelExtend::ToMapInfoModel(c.text);
            // ADD_FAILURE records the failure and goes on to the next case, where FAIL would end
            // the test.
            ADD_FAILURE() << c.what << ": decoded";
        } catch (const DecodeError& e) {
            EXPECT_LT(std::string(e.what()).size(), 200u) << c.what << ": " << e.what();
        }
    }
}

TEST(HostileInput, NestingIsRefusedBeyondSixtyFourLevels) {
    // The root object is level 1; an unknown key holds the rest.
    struct Case {
        int depth;  // of the whole text
        bool decodes;
    };
    for (const Case c : {Case{2, true}, Case{64, true}, Case{65, false}, Case{100000, false}}) {
        // The object itself is one level, so depth 64 means 63 brackets inside it; one more is
        // refused.
        const std::string text = R"({"MapID":3,"extra":)" + Nested(c.depth - 1) + "}";
        EXPECT_EQ(jsontext::NestingDepth(text, 1000000), c.depth);
        bool decoded = true;
        try {
            EXPECT_EQ(VerelExtend::ToMapInfoModel(text).MapID, 3);
            EXPECT_EQ(JsonUtil::FromJson<SystemModel>(R"({"vc":3,"x":)" + Nested(c.depth - 1) + "}").vc, 3);
        } catch (const DecodeError&) {
            decoded = false;
        }
        EXPECT_EQ(decoded, c.decodes) << "depth " << c.depth;
    }
    // Brackets inside texts are not nesting.
    EXPECT_EQ(jsontext::NestingDepth(R"({"a":"[[[[\"[[[[","b":[1]})", 100), 2);
}

TEST(HostileInput, LayersBeyondTheThreeAreDropped) {
    // 60 000 empty layers in 60 KB; each used to be padded to the map's size.
    std::string layers = "[]";
    for (int i = 1; i < 60000; ++i) layers += ",[]";
    const std::string text = R"({"MapID":2,"Width":96,"Height":96,"MapTileList":[[5],)" + layers + "]}";
    MapInfoModel m = VerelExtend::ToMapInfoModel(text);
    ASSERT_EQ(m.MapTileList.size(), 3u);
    // The surviving layers are filled up to 96 x 96 = 9216 cells, although the file gave one value
    // for the first and none for the others.
    for (const auto& layer : m.MapTileList) EXPECT_EQ(layer.size(), 96u * 96u);
    EXPECT_EQ(m.MapTileList[0][0], 5);
    // Cells the file does not supply are filled with -1, while the given 5 stays in the first
    // cell.
    EXPECT_EQ(m.MapTileList[2][0], -1);
}

TEST(HostileInput, SmallFilesOfEmptyRowsThatWouldDecodeTooLargeAreRefused) {
    // Each "{}" career gets five curves of 99 values (2 KB) from 3 bytes.
    std::string rows = "{}";
    for (int i = 1; i < 200000; ++i) rows += ",{}";
    // At about 2 KB a row, 200,000 rows would need some 400 MB from about 600 KB of text. The 1000
    // rows below need about 2 MB and are accepted.
    EXPECT_THROW(JsonMapper::FromJson<CareerListModel>(R"({"careers":[)" + rows + "]}"), DecodeError);
    // A project-sized list still reads.
    std::string few = "{}";
    for (int i = 1; i < 1000; ++i) few += ",{}";
    EXPECT_EQ(JsonMapper::FromJson<CareerListModel>(R"({"careers":[)" + few + "]}").careers.size(), 1000u);
}

// A server whose decoder runs out of memory.
struct StarvedServer : FileDataServer<VersionModel, Codec::Util, Codec::Util> {
protected:
    // Takes the place of the real decoder, so InitData meets std::bad_alloc on a file that is
    // itself valid.
    VersionModel Decode(std::string_view) override { throw std::bad_alloc(); }
};

class HostileFiles : public qtest::ProjectTest {};

TEST_F(HostileFiles, RunningOutOfMemoryWhileReadingIsAnUnreadableFile) {
    const std::string path = tmp_ / "v.json";
    Write(path, R"({"version":"1.3"})");
    StarvedServer s;
    s.InitData(path);
    // Running out of memory must count as failed, not missing: a missing file may be written over,
    // and this one still holds good data.
    EXPECT_TRUE(s.Status().failed());
    EXPECT_FALSE(s.SaveData());
    EXPECT_EQ(Read(path), R"({"version":"1.3"})");
}

TEST_F(HostileFiles, AProjectFileAboveTheReadCapIsDamagedAndKept) {
    CopyFixture();
    const std::string path = Config::SystemPath();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        // The file starts with a valid record, and the resize below adds zero bytes to one byte
        // past the cap.
        out << R"({"vc":7})";
    }
    const auto size = DataManager::kMaxFileBytes + 1;
    std::filesystem::resize_file(path, size);  // sparse: quick to make

    auto r = SingleData::Load();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "数据文件损坏: data/system.json");
    // A project that does not load leaves no server behind for the file that stopped it.
    EXPECT_EQ(DataManager::Inst().Find<SystemDataServer>(), nullptr);

    // Make returns a server of its own, outside the registry, so the refusal to save can be
    // checked after the failed load.
    auto s = DataManager::Make<SystemDataServer>(path);
    EXPECT_TRUE(s->Status().failed());
    EXPECT_FALSE(s->SaveData());
    EXPECT_EQ(std::filesystem::file_size(path), size);
}

TEST_F(HostileFiles, ASlotIsPutBackWhenTheCaptionsCannotBeWritten) {
    for (bool hadGame : {true, false}) {
        SCOPED_TRACE(hadGame ? "slot held a game" : "slot was empty");
        // Each round starts without a save folder, so the second one finds no slot file from the
        // first.
        std::filesystem::remove_all(Config::SaveLibFolder());
        auto& list = DataManager::Inst().Init<SaveDataServer>(Config::SavePath());
        auto& game = DataManager::Inst().Init<ArchiveDataServer>(std::string());
        const std::string slot = ArchiveDataServer::SlotPath(2);
        std::string before;
        if (hadGame) {
            game.Data().gold = 11;
            ASSERT_TRUE(list.SaveSlot(2, game));
            before = Read(slot);
        }
        // A folder where save.json belongs: the captions cannot be replaced.
        std::filesystem::remove(Config::SavePath());
        // Making "x" below it turns save.json into a folder with something in it, which a rename
        // cannot replace.
        ASSERT_TRUE(eng::files::MakeDirs(Config::SavePath() + "/x"));
        // The value differs from the stored 11, so a slot file that kept the new game would not
        // match before.
        game.Data().gold = 99;
        EXPECT_FALSE(list.SaveSlot(2, game));
        // An empty slot must be empty again: the new slot file is removed, not just left unlisted.
        EXPECT_EQ(eng::files::Exists(slot), hadGame);
        if (hadGame) {
            EXPECT_EQ(Read(slot), before);
        }
        // The caption in memory goes back too, to the one from the first save or to the text of an
        // empty slot.
        EXPECT_EQ(list.Data()[2], hadGame ? "05/17/2024 14:32" : "空");
        std::filesystem::remove_all(Config::SavePath());
    }
}

TEST_F(HostileFiles, ANewGameHasBothShortcutButtons) {
    auto game = DataManager::Make<ArchiveDataServer>(std::string());
    EXPECT_EQ(game->Data().btnsc.size(), 2u);
    const std::string slot = ArchiveDataServer::SlotPath(0);
    // This saved game has no btnsc field, so the two buttons must come from the defaults.
    Write(slot, R"({"gold":3})");
    EXPECT_EQ(DataManager::Make<ArchiveDataServer>(slot)->Data().btnsc.size(), 2u);
}

TEST_F(HostileFiles, TemporaryFilesOfKilledWritesAreRemovedWhenTheProjectOpens) {
    CopyFixture();
    const std::string data = Config::ProjectPath + "/data/";
    // A temporary name carries the writer's process id and a counter. This one names the running
    // process, whose write may still be going on.
    const std::string ours = ".tmp" + std::to_string(::getpid()) + "_7";
    struct Case {
        std::string file;
        bool removed;
    };
    // Ids such as 999999000 are above the largest Linux allows (4194304), so no live process can
    // own those files. The last two names lack the number after ".tmp" and do not match the
    // pattern at all.
    const Case cases[] = {
        {data + "system.json.tmp999999000_0", true},         // writer gone
        {Config::ProjectPath + "/image/a.png.tmp999999001_12", true},  // in a subfolder
        {Config::SaveLibFolder() + "save01.tmp999999002_3", true},
        {data + "map0.json" + ours, false},                 // a write of this process
        {data + "notes.tmp", false},                        // not one of ours
        {data + "map1.json.tmpx_1", false},
    };
    for (const auto& c : cases) Write(c.file, "half");
    // Opening the project does the removal; no separate call is needed.
    auto r = SingleData::Load();
    ASSERT_TRUE(r.ok) << r.message;
    for (const auto& c : cases) EXPECT_EQ(!eng::files::Exists(c.file), c.removed) << c.file;
    EXPECT_TRUE(eng::files::Exists(data + "system.json"));
}

}  // namespace
