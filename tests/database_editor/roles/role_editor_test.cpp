// The role section on a headless screen over a known project: what a role
// shows, the levels stored on leaving a row, the career and its effect on
// the equipment rows, the equipment pop-up, the character picker, the list
// operations and the saves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/core/codec.h"
#include "data/records/database.h"
#include "database_editor/roles/RoleUIController.h"
#include "database_editor/roles/SEquiUIController.h"
#include "database_editor/roles/database_screen_fixture.h"
#include "engine/engine.h"
#include "ui/image.h"
#include "ui/list.h"
#include "ui/loader.h"
#include "ui/text.h"
#include "ui_bindings/editor/UI_CheckBtn.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_GreenBtn.h"
#include "ui_bindings/editor/UI_RedBtn.h"
#include "ui_bindings/editor/UI_Input.h"
#include "ui_bindings/editor/UI_MultiLineInput.h"
#include "ui_bindings/editor/UI_RolePanel.h"
#include "ui_bindings/editor/UI_SEquiItem.h"
#include "ui_bindings/editor/UI_SEquiPop.h"
#include "ui_bindings/editor/UI_SliderInput.h"

using namespace dbtest;
using State1_0::StateManager;

namespace {

// Runs the role screen against the fixture's two roles and compares three places: the controls,
// the records in the store and rolelist.json. Levels and the description stay in the controls
// until another row is shown, the role is removed, or the screen is paused or left, while career,
// equipment and sheet changes reach the record at once. OpenRoles loads the project and pushes the
// screen, and it must run before V() or the helpers built on it. Levels are stored one lower than
// they are shown.
class RoleEditor : public DatabaseScreenTest {
public:
    RoleUIController* OpenRoles() { return screen = Open<RoleUIController>(); }
    std::vector<RoleModel>& Roles() { return *SingleData::roles; }
    EventEditor::UI_RolePanel* V() { return screen->view; }
    std::string Row(int i) {
        auto* b = dynamic_cast<ui::Button*>(V()->m_list->GetRowAt(i));
        return b ? b->title() : "<none>";
    }
    EventEditor::UI_SEquiItem* Slot(int i) { return dynamic_cast<EventEditor::UI_SEquiItem*>(V()->m_equilist->GetRowAt(i)); }
    std::string SlotName(int i) { return Slot(i) && Slot(i)->m_name ? Slot(i)->m_name->text() : "<none>"; }
    // ClickItem takes no row, so the list's selection has to be set before it is called, as a tap
    // would do.
    void Select(int row) {
        V()->m_list->SetSelectedIndex(row);
        screen->ClickItem();
        Step();
    }
    // Returns null if no running pop-up was added to the screen, so the tests check the pointer
    // before using it.
    SEquiUIController* OpenSlot(int slot) {
        screen->EquiClick(slot);
        Step(8);
        return Child<SEquiUIController>();
    }
    std::vector<std::string> Choices(SEquiUIController* pop) { return pop->view->m_EquiDrop->items(); }
    // A text that is not offered leaves the selection as it was without a failure, so the tests
    // compare Choices first where the offer matters.
    void Choose(SEquiUIController* pop, const std::string& text) {
        const auto items = Choices(pop);
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] == text) pop->view->m_EquiDrop->SetSelectedIndex(static_cast<int>(i));
    }
    // Parses the file again on each call, so it shows what was really written and not what the
    // store holds.
    RoleListModel FileOnDisk() { return JsonMapper::FromJson<RoleListModel>(Read("rolelist.json")); }

    // Set on opening. After Pop the tests read just the file and leave this pointer alone.
    RoleUIController* screen = nullptr;
};

TEST_F(RoleEditor, ShowsTheFirstRole) {
    OpenRoles();
    EXPECT_EQ(screen->title(), "角色");
    ASSERT_EQ(V()->m_list->numItems(), 2);
    EXPECT_EQ(Row(0), "01:勇者");
    EXPECT_EQ(Row(1), "02:魔女");
    EXPECT_EQ(V()->m_name->text(), "勇者");
    EXPECT_EQ(V()->m_descript->text(), "离开村庄的少年");
    EXPECT_EQ(V()->m_career->value(), "0");
    EXPECT_EQ(V()->m_career->items(), (std::vector<std::string>{"剑士", "法师"}));
    // The fixture stores 0 and 98, and the sliders show 1 and 99.
    EXPECT_EQ(V()->m_startLevel->value, 1);
    EXPECT_EQ(V()->m_maxLevel->value, 99);
    EXPECT_EQ(V()->m_loader->url(), "[cutqtr://][file:///" + Config::CharacterLibFolder() + "hero.png][ui://glvlvwg8sixe2u][0]");
    ASSERT_EQ(V()->m_equilist->numItems(), 5);
    const char* types[] = {"武器", "头部", "身体", "足部", "饰品"};
    // Slot 0 looks its id up among the weapons and slot 1 among the armors: id 1 is 铁剑 and id 0 is
    // 皮帽. An id of -1 shows as "无".
    const char* names[] = {"铁剑", "皮帽", "无", "无", "无"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(Slot(i), nullptr);
        EXPECT_EQ(Slot(i)->m_type->text(), types[i]);
        EXPECT_EQ(SlotName(i), names[i]);
        EXPECT_EQ(Slot(i)->m_lock->visible(), i == 1);  // the locked head slot
    }
}

TEST_F(RoleEditor, LevelsAndDescriptionAreStoredWhenAnotherRoleIsShown) {
    OpenRoles();
    V()->m_startLevel->SetValue(50);
    V()->m_maxLevel->SetValue(30);
    V()->m_descript->SetText("新的描述");
    Select(1);
    // A start of 50 would be stored as 49, but the maximum of 30 is stored as 29 and the start is
    // lowered to it, so a role never begins above its last level here.
    EXPECT_EQ(Roles()[0].slevel, 29);
    EXPECT_EQ(Roles()[0].elevel, 29);
    EXPECT_EQ(Roles()[0].descript, "新的描述");
    EXPECT_EQ(V()->m_startLevel->value, 5);
    EXPECT_EQ(V()->m_maxLevel->value, 51);
    Select(0);
    EXPECT_EQ(V()->m_startLevel->value, 30);
    EXPECT_EQ(V()->m_maxLevel->value, 30);
    // Tapping the row shown stores nothing.
    V()->m_startLevel->SetValue(10);
    // Row 0 is already shown, so the 10 set on the slider is not stored and the record keeps 29.
    Select(0);
    EXPECT_EQ(Roles()[0].slevel, 29);
}

TEST_F(RoleEditor, ANewRoleStartsAtLevelOneWithCareerZeroAndEmptySlots) {
    OpenRoles();
    V()->m_addbtn->DispatchEvent(ui::Ev::Click);
    ASSERT_EQ(Roles().size(), 3u);
    EXPECT_EQ(Roles()[2].id, 2);
    // Row needs a live button, so the new row is scrolled into view before its title is read.
    V()->m_list->ScrollToView(2);
    Step();
    EXPECT_EQ(Row(2), "03:");
    // Adding a role to a list that already has some does not open it; it takes a tap on its row.
    EXPECT_EQ(V()->m_name->text(), "勇者");  // the view stays
    Select(2);
    EXPECT_EQ(V()->m_startLevel->value, 1);
    EXPECT_EQ(V()->m_maxLevel->value, 1);
    EXPECT_EQ(V()->m_career->value(), "0");
    ASSERT_EQ(Roles()[2].equips.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Roles()[2].equips[static_cast<size_t>(i)].id, -1);
        EXPECT_EQ(SlotName(i), "无");
    }
}

TEST_F(RoleEditor, ACareerChangeRenamesTheSlotsAtOnceAndKeepsTheIds) {
    OpenRoles();
    V()->m_career->SetSelectedIndex(1);  // 法师
    // The test sends the Changed event itself after setting the index, since the screen is
    // expected to react to that event.
    V()->m_career->DispatchEvent(ui::Ev::Changed);
    Step();
    EXPECT_EQ(Roles()[0].careerid, 1);
    EXPECT_EQ(SlotName(0), "无");  // 铁剑 is not a mage's weapon
    EXPECT_EQ(SlotName(1), "无");
    // The names come from what the career may wear, but the stored ids are untouched. That is why
    // going back to career 0 brings 铁剑 back.
    EXPECT_EQ(Roles()[0].equips[0].id, 1);
    EXPECT_EQ(Roles()[0].equips[1].id, 0);
    V()->m_career->SetSelectedIndex(0);
    V()->m_career->DispatchEvent(ui::Ev::Changed);
    Step();
    EXPECT_EQ(SlotName(0), "铁剑");
}

TEST_F(RoleEditor, TheEquipmentPopUpOffersWhatTheCareerMayWear) {
    OpenRoles();
    SEquiUIController* pop = OpenSlot(0);
    ASSERT_NE(pop, nullptr);
    // "无" comes first, then the weapons of career 0. 法杖 belongs to career 1 and is left out.
    EXPECT_EQ(Choices(pop), (std::vector<std::string>{"无", "铜剑", "铁剑"}));
    EXPECT_FALSE(pop->view->m_freeze->selected());
    Choose(pop, "铜剑");
    pop->view->m_freeze->SetSelected(true);
    pop->ClickComfirm();
    Step(8);
    // 铜剑 is at position 1 in the drop-down but its id is 0, so the pop-up has to store the id and
    // not the position.
    EXPECT_EQ(Roles()[0].equips[0].id, 0);
    EXPECT_EQ(Roles()[0].equips[0].freeze, 1);
    EXPECT_EQ(SlotName(0), "铜剑");
    EXPECT_TRUE(Slot(0)->m_lock->visible());

    // The head slot: only head armors of the career; "无" clears it.
    pop = OpenSlot(1);
    ASSERT_NE(pop, nullptr);
    // 铁盔 is also a head armor, but career 0 may not wear it. An armor has to match both the slot's
    // part and the career.
    EXPECT_EQ(Choices(pop), (std::vector<std::string>{"无", "皮帽"}));
    EXPECT_TRUE(pop->view->m_freeze->selected());
    Choose(pop, "无");
    pop->view->m_freeze->SetSelected(false);
    pop->ClickComfirm();
    Step(8);
    EXPECT_EQ(Roles()[0].equips[1].id, -1);
    EXPECT_EQ(Roles()[0].equips[1].freeze, 0);
    EXPECT_FALSE(Slot(1)->m_lock->visible());

    // Closed without confirming: nothing changes.
    pop = OpenSlot(0);
    ASSERT_NE(pop, nullptr);
    Choose(pop, "铁剑");
    BackKey();
    Step(8);
    // 铁剑 would have stored 1; the 0 from the first confirmation is still there.
    EXPECT_EQ(Roles()[0].equips[0].id, 0);

    // A career past the list offers nothing but "无".
    Roles()[0].careerid = 7;
    pop = OpenSlot(0);
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(Choices(pop), std::vector<std::string>{"无"});
}

TEST_F(RoleEditor, TheSheetComesFromTheCharacterPicker) {
    OpenRoles();
    screen->ClickLoader();
    Step(8);
    ASSERT_EQ(SelectCharUIController::asked.size(), 1u);
    // This refers into the list of requests, which may move when the second ClickLoader adds
    // another, so it is not used after that.
    const SelectCharInfo& asked = SelectCharUIController::asked[0];
    EXPECT_EQ(asked.type, 0);
    EXPECT_EQ(asked.rootpath, Config::CharacterLibFolder());
    EXPECT_EQ(asked.selectpath, "hero.png");
    EXPECT_EQ(asked.index, 0);
    auto* picker = dynamic_cast<SelectCharUIController*>(StateManager::Instance()->CurState());
    ASSERT_NE(picker, nullptr);
    picker->Answer(SelectCharInfo(Config::CharacterLibFolder(), "girl.png", 5, 0));
    Step(8);
    EXPECT_EQ(Roles()[0].path, "girl.png");
    EXPECT_NE(V()->m_loader->url().find("girl.png"), std::string::npos);
    // Cancelled: nothing changes.
    screen->ClickLoader();
    Step(8);
    picker = dynamic_cast<SelectCharUIController*>(StateManager::Instance()->CurState());
    ASSERT_NE(picker, nullptr);
    // An empty answer stands for a cancelled pick, and the role keeps the sheet from the first
    // one.
    picker->Answer(std::any());
    Step(8);
    EXPECT_EQ(Roles()[0].path, "girl.png");
}

TEST_F(RoleEditor, RenameRemoveTheLastAndLeaveWriteTheFile) {
    OpenRoles();
    V()->m_name->SetText("亚瑟");
    // The name reaches the record when its text field loses focus; setting the text alone is not
    // followed by a check, so the event is sent here.
    V()->m_name->m_title->DispatchEvent(ui::Ev::FocusOut);
    EXPECT_EQ(Roles()[0].name, "亚瑟");
    EXPECT_EQ(Row(0), "01:亚瑟");
    // The last role shown: its levels are stored, the view moves up, the
    // last role goes.
    Select(1);
    V()->m_descript->SetText("改过");
    // Removal takes the last role and asks first, so the dialog has to be confirmed before the
    // list shrinks.
    screen->view->m_subbtn->DispatchEvent(ui::Ev::Click);
    Step(4);
    ASSERT_TRUE(qtest::DialogCapture::Confirm());
    Step(4);
    ASSERT_EQ(Roles().size(), 1u);
    EXPECT_EQ(screen->lastIndex, 0);
    EXPECT_EQ(V()->m_name->text(), "亚瑟");
    // One role left: no removal.
    screen->view->m_subbtn->DispatchEvent(ui::Ev::Click);
    Step(4);
    EXPECT_TRUE(toasts->Shown("至少保留1个"));
    // Left in the slider on purpose: leaving the screen must store it as 39 before the file is
    // written.
    V()->m_maxLevel->SetValue(40);
    StateManager::Instance()->Pop();
    Step(12);
    const RoleListModel file = FileOnDisk();
    ASSERT_EQ(file.roleList.size(), 1u);
    EXPECT_EQ(file.roleList[0].name, "亚瑟");
    EXPECT_EQ(file.roleList[0].elevel, 39);
}

TEST_F(RoleEditor, PauseWritesAndAFailedWriteSaysSo) {
    OpenRoles();
    V()->m_startLevel->SetValue(12);
    eng::Engine::Get().SetPaused(true);
    // The engine is shared between tests, so the pause is lifted at once. The file already holds
    // the start level as 12 - 1 = 11.
    eng::Engine::Get().SetPaused(false);
    EXPECT_EQ(FileOnDisk().roleList[0].slevel, 11);
    std::filesystem::remove(Config::DataLibFolder() + "rolelist.json");
    // A folder with something in it now has the file's name, so it cannot be replaced by a file
    // and the write has to fail.
    std::filesystem::create_directories(Config::DataLibFolder() + "rolelist.json/x");
    EXPECT_FALSE(screen->Save());
    EXPECT_TRUE(toasts->Shown("保存失败"));
}

TEST_F(RoleEditor, AnEmptyListOpensTheFirstAddedRole) {
    // A file never reads as an empty list; a list emptied in memory (a store
    // filled by other means) must still open the first role added.
    Load();
    // Open would load and push in one go, so the steps are done by hand here to empty the list
    // between them.
    Roles().clear();
    screen = BaseController::CreateK<RoleUIController>();
    StateManager::Instance()->Push(screen);
    Step(12);
    EXPECT_EQ(V()->m_list->numItems(), 0);
    V()->m_addbtn->DispatchEvent(ui::Ev::Click);
    Step();
    ASSERT_EQ(Roles().size(), 1u);
    // Five equipment rows mean that the added role was opened without a tap, unlike a role added
    // to a list that has some.
    EXPECT_EQ(V()->m_equilist->numItems(), 5);
    V()->m_startLevel->SetValue(3);
    V()->m_maxLevel->SetValue(20);
    StateManager::Instance()->Pop();
    Step(12);
    // Shown levels 3 and 20 must arrive as 2 and 19, which proves that the sliders were tied to
    // the new role when the screen was left.
    EXPECT_EQ(FileOnDisk().roleList.at(0).slevel, 2);
    EXPECT_EQ(FileOnDisk().roleList.at(0).elevel, 19);
}

}  // namespace
