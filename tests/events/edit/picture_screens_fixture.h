#pragma once
// The screen-effect, picture and shop screens' tests: the event editors'
// project (events/screens/fixture.h) plus goods, weapons and armors with
// prices, ten variables, a main camera and the map editor's map preview.
// A screen is pushed with a record and its answers are kept by the home
// screen under it. The screens are made by their class, never registered by
// name here: the registry is the whole test program's, and the picker's tests
// stand other screens in under those names.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "data/commands/commands.h"
#include "engine/camera.h"
#include "engine/node.h"
#include "events/edit/EditRecord.h"
#include "events/screens/fixture.h"
#include "map_editor/tiles/TileMapPreview.h"
#include "shell/ui/Cameras.h"
#include "world/tiles/MapPreview.h"

namespace pictest {

template <class T>
T Item(int id, const std::string& name, int price) {
    T t;
    t.id = id;
    t.name = name;
    t.prince = price;
    return t;
}

class CommandScreenTest : public evtest::EventScreenTest {
public:
    void SetUp() override {
        EventScreenTest::SetUp();
        *SingleData::items = {Item<GoodsModel>(1, "药水", 20), Item<GoodsModel>(2, "解毒草", 35)};
        *SingleData::weapons = {Item<WeaponModel>(1, "木剑", 100), Item<WeaponModel>(3, "铁剑", 300)};
        *SingleData::armors = {Item<ArmorModel>(2, "皮甲", 80)};
        *SingleData::variables = {"金币数", "步数", "v003", "v004", "v005", "v006", "v007", "v008", "v009", "v010"};
        Config::MapPath = mapPath;
        // The scene's main camera, as the editor's start scene has it.
        eng::Node* n = eng::Node::Create("Main Camera");
        auto* cam = n->AddComponent<eng::Camera>();
        cam->isMain = true;
        mainCam = eng::Handle<eng::Camera>(cam);
        Cameras::Inst();
        RegisterTileMapPreview();
    }
    void TearDown() override {
        MapPreview::SetProvider({});
        Config::MapPath.clear();
        Config::isLand = false;
        EventScreenTest::TearDown();
    }

    // Pushes screen S with the record (nothing for an empty payload).
    template <class S>
    S* Open(std::shared_ptr<CommandItemModel> record) {
        evtest::HomeScreen* h = home;
        S* s = BaseController::CreateK<S>(record ? EditRecord::Answer(std::move(record)) : std::any{},
                                          [h](const std::any& r) { h->results.push_back(r); });
        State1_0::StateManager::Instance()->Push(s);
        Step(8);
        return s;
    }
    // The records the screens answered, empty answers skipped.
    template <class M>
    std::vector<std::shared_ptr<M>> Answers() const {
        std::vector<std::shared_ptr<M>> out;
        for (const std::any& r : home->results)
            if (auto m = EditRecord::Take<M>(r)) out.push_back(m);
        return out;
    }
    bool Running(const BaseController* s) const { return State1_0::StateManager::Instance()->CurState() == s; }

    eng::Handle<eng::Camera> mainCam;
};

}  // namespace pictest
