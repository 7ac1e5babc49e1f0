#pragma once
// The route and transfer editors' tests: the event editors' project (a 12 by
// 10 map with the event "Door" on cell 5, saved as map1.json) plus a second
// map "山洞" (20 by 15, map2.json) in the map list, the map editor's
// previews behind the preview seam, a command list being edited (Local for
// a map event's page, Global for a common event) and a stand-in for the
// variable picker that answers what the test gives it.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>

#include "data/commands/command_data_server.h"
#include "data/servers/map_info_data_server.h"
#include "events/edit/EditRecord.h"
#include "events/edit/JumpUIController.h"
#include "events/edit/MoveUIController.h"
#include "events/screens/fixture.h"
#include "map_editor/tiles/TileMapPreview.h"
#include "shell/ui/Cameras.h"
#include "support/stand_in.h"
#include "world/camera/CameraController.h"
#include "world/tiles/MapPreview.h"

namespace mvtest {

using PickStandIn = qtest::StandIn;

class MoveJumpTest : public evtest::EventScreenTest {
public:
    void SetUp() override {
        EventScreenTest::SetUp();
        Config::MapPath = mapPath;
        Map().Data().MapID = 1;
        *SingleData::variables = {"金币数", "步数", "地图", "横坐标", "纵坐标"};
        ASSERT_TRUE(Map().SaveData());
        {
            EventDataServer cave;
            MapInfoModel& m = cave.GetMapInfo(Config::DataLibFolder() + "map2.json");
            m = MapInfoModel(20, 15, 0, 2, "");
            ASSERT_TRUE(cave.SaveData());
        }
        auto& maps = DataManager::Inst().Init<MapInfoDataServer>(Config::MapListPath());
        maps.maplist().MapList = {Entry(0, 1, "村庄"), Entry(1, 2, "山洞")};
        RegisterTileMapPreview();
        qtest::RegisterStandIn("ValueUIController");
        list = std::make_shared<CommandVec>();
        list->push_back(MakeCommand<AddModel>());
    }
    void TearDown() override {
        MapPreview::SetProvider(nullptr);
        Config::MapPath.clear();
        EventScreenTest::TearDown();
    }

    static MapListItemModel Entry(int order, int id, const std::string& name) {
        MapListItemModel e;
        e.Order = order;
        e.MapID = id;
        e.MapName = name;
        e.MapPath = MapListItemModel::FileNameFor(id);
        return e;
    }

    // The list being edited, as the page editor or the common events
    // register it.
    void Editing(CommandDataServer::EventType type) {
        DataManager::Inst().Init<CommandDataServer>(CommandDataServer::Info(list, type));
        DataManager::Inst().Find<CommandDataServer>()->CurrentEventType = type;
    }

    // Pushes an edit screen on a record; its answers land in `answers`.
    template <class Screen>
    Screen* Open(std::shared_ptr<CommandItemModel> record) {
        auto* s = BaseController::CreateK<Screen>(record ? EditRecord::Answer(record) : std::any{},
                                                  [this](const std::any& r) { answers.push_back(r); });
        State1_0::StateManager::Instance()->Push(s);
        Step(8);
        return s;
    }

    // The record of the last non-empty answer, or null.
    template <class M>
    std::shared_ptr<M> Answered() const {
        for (auto it = answers.rbegin(); it != answers.rend(); ++it)
            if (auto m = EditRecord::Take<M>(*it)) return m;
        return nullptr;
    }

    State1_0::UState* Current() const { return State1_0::StateManager::Instance()->CurState(); }

    // The variable picker opened as a child of a screen.
    static PickStandIn* PickerOf(BaseController* screen) {
        for (State1_0::UState* child : screen->children())
            if (auto* p = dynamic_cast<PickStandIn*>(child)) return p;
        return nullptr;
    }

    std::shared_ptr<CommandVec> list;
    std::vector<std::any> answers;
};

}  // namespace mvtest
