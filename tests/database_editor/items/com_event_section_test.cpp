// The common events as one of the database sections: their top bar carries
// the section list with their own section marked, and picking another
// section writes the common events and opens that section in their place.
#include <gtest/gtest.h>

#include "data/core/json.h"
#include "database_editor/items/WeaponUIController.h"
#include "events/screens/ComEventUIController.h"
#include "fixture.h"
#include "ui/list.h"
#include "ui_bindings/editor/UI_ComEventPanel.h"
#include "ui_bindings/editor/UI_DropButton.h"
#include "ui_bindings/editor/UI_MoreBar.h"

namespace {

using namespace itemtest;

TEST_F(ItemsTest, TheCommonEventsSwitchToAnotherSectionAndSaveThemselves) {
    CommonEvListModel ce;
    CommonEvModel m;
    m.id = Config::CommonEventStarID;
    m.name = "回城";
    ce.CommonevList.push_back(std::move(m));
    ASSERT_TRUE(DataManager::SaveData(Config::CommonEvPath(), ce));
    Load();
    auto* c = Open<ComEventUIController>();
    eng::Handle<ComEventUIController> alive(c);
    ui::List* sections = c->view()->m_top->m_moreList;
    ASSERT_EQ(sections->numItems(), 10);
    EXPECT_EQ(sections->selectedIndex(), 8);
    ASSERT_NE(sections->GetRowAt(8), nullptr);
    EXPECT_EQ(sections->GetRowAt(8)->text(), "公共事件");
    EXPECT_EQ(c->title(), "公共事件");

    (*SingleData::comeves)[0].name = "回村";
    eng::Vec2 open = c->view()->m_top->m_n58->LocalToGlobal({36, 36});
    Tap(open.x, open.y);
    Step(2);
    eng::Vec2 weapons = sections->LocalToGlobal({360, 6 * 88 + 44});
    Tap(weapons.x, weapons.y);
    Step(8);
    EXPECT_FALSE(alive);
    ASSERT_NE(dynamic_cast<WeaponUIController*>(Top()), nullptr);
    CommonEvDataServer disk;
    disk.InitData(Config::CommonEvPath());
    ASSERT_FALSE(disk.Status().failed());
    EXPECT_EQ(disk.Data()[0].name, "回村");
}

}  // namespace
