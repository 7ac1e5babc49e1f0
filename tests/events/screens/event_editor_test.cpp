// The event page editor driven through its panes and buttons: pages, the
// conditions and the other panes written when they are left, the enemy tag,
// confirm and back, and the graphic.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/commands/command_data_server.h"
#include "engine/log.h"
#include "events/list/CommandListView.h"
#include "events/picker/EventOpUIController.h"
#include "fixture.h"
#include "data/servers/system_servers.h"
#include "engine/texture.h"
#include "world/tiles/TilesetMaterial.h"
#include "shell/ui/DialogManager.h"
#include "support/input_helpers.h"
#include "ui/button.h"
#include "ui/combobox.h"
#include "ui/controller.h"
#include "ui/list.h"
#include "ui/loader.h"
#include "ui/text.h"
#include "ui/textinput.h"
#include "ui_bindings/editor/UI_AppearPop.h"
#include "ui_bindings/editor/UI_CheckBtn.h"
#include "ui_bindings/editor/UI_DoEventPop.h"
#include "ui_bindings/editor/UI_RadioBtn.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_EventBar.h"
#include "ui_bindings/editor/UI_EventHandle.h"
#include "ui_bindings/editor/UI_EventPage.h"
#include "ui_bindings/editor/UI_EventPanel.h"
#include "ui_bindings/editor/UI_MorePop.h"
#include "ui_bindings/editor/UI_MovePop.h"
#include "ui_bindings/editor/UI_RingtextBtn.h"
#include "ui_bindings/editor/UI_SliderInput.h"
#include "ui_bindings/editor/UI_textBGBtn.h"
#include "ui_bindings/editor/UI_textLBtn.h"
#include "shell/states/StateManager.h"
#include "shell/states/UState.h"
#include "world/payloads/NamePickInfo.h"
#include "world/payloads/SelectCharInfo.h"

namespace {

using namespace evtest;
using E = EventEditorUIController;

// Exercises the event page editor from opening an event to the result that reaches the map. Edits
// made in a pane stay in its controls until the pane controller goes back to kList; that change
// writes them into the current page, so tests wrap their edits in OpenPane and ClosePane.
// Confirming hands the event to the map and to the screen below, while going back returns nothing.
// Screens that the editor asks for an answer are replaced by StandIn, registered under the name
// the editor looks up, which records the request and returns a prepared result.
class EventEditorTest : public EventScreenTest {
public:
    EventEditor::UI_EventPanel* V() { return editor->view(); }
    ui::Controller* Pane() { return V()->m_c1; }
    void OpenPane(int p) { Pane()->SetSelectedIndex(p); }
    // Going back to kList is what triggers the write. A test that reads the page model while a
    // pane is still open sees the old values.
    void ClosePane() { Pane()->SetSelectedIndex(E::kList); }
    // Makes page i current as a tap on its row does.
    void ChoosePage(int i) {
        // As with a tap, the selection is set first and the handler then reads it from the list.
        ui::List* l = V()->m_eventlayer->m_evenPageList;
        l->SetSelectedIndex(i);
        editor->ClickLayer();
    }
    // The page markers: each test page carries its own Value.
    std::vector<int> Marks() {
        // Value is an ordinary page field borrowed as a label. A freshly added page has 0 there,
        // so 0 in an expected list stands for a new page.
        std::vector<int> out;
        for (const auto& p : editor->event().PageList) out.push_back(p.Value);
        return out;
    }
    static MapElementModel Marked(std::vector<int> marks) {
        MapElementModel e = NewEvent(9, 40);
        // The page that NewEvent supplies is dropped, so the event has exactly the pages named by
        // the marks, in that order.
        e.PageList.clear();
        for (int m : marks) {
            EventPageModel p;
            p.Value = m;
            e.PageList.push_back(p);
        }
        return e;
    }
};

TEST_F(EventEditorTest, OpeningShowsTheEventAndItsFirstPage) {
    MapElementModel e = NewEvent(12, 30);
    // Trigger types are stored as indices: 3 is shown as automatic, 4 as parallel and 0 as started
    // by a key.
    e.PageList[0].Execute = 3;
    e.PageList.emplace_back();
    OpenEvent(e);
    // The number is put after a fixed Ev00 and not padded to a width: id 12 gives Ev0012, and id 2
    // gives Ev002 in a later test.
    EXPECT_EQ(editor->title(), "Ev0012");
    EXPECT_EQ(V()->m_id->text(), "ID:12");
    EXPECT_EQ(V()->m_doEventBtn->title(), "执行: 自动执行");
    EXPECT_EQ(V()->m_appearBtn->title(), "无 条件出现");
    EXPECT_EQ(V()->m_morebtn->title(), "运动\n不可通行\n自由转向\n普通层显示");
    EXPECT_EQ(V()->m_ebtn->title(), "普通事件");
    EXPECT_EQ(Pane()->selectedIndex(), E::kList);
    ui::List* pages = V()->m_eventlayer->m_evenPageList;
    ASSERT_EQ(pages->numItems(), 2);
    // The page rows belong to a pane. It is opened and given frames before the row objects are
    // fetched.
    OpenPane(E::kPages);
    Step(2);
    ASSERT_NE(pages->GetRowAt(1), nullptr);
    EXPECT_EQ(pages->GetRowAt(0)->text(), "子项 1");
    EXPECT_EQ(pages->GetRowAt(1)->text(), "子项 2");
    // The registered list server edits this page's own list.
    CommandDataServer* server = DataManager::Inst().Find<CommandDataServer>();
    ASSERT_NE(server, nullptr);
    // Addresses are compared, not contents: a server holding an equal copy would pass a content
    // check but its edits would be lost.
    EXPECT_EQ(server->CommandList.get(), &editor->commandList());
    EXPECT_EQ(server->CurrentEventType, CommandDataServer::EventType::Local);
    // A page without commands still lists one row, the add row.
    EXPECT_EQ(V()->m_eventList->numItems(), 1);
}

// The steps form one running story on a single event, so each expected list builds on the step
// before it. Inserting or reordering a step changes the expectations after it.
TEST_F(EventEditorTest, PageOperationsKeepTheCurrentPageAndTheirLimits) {
    OpenEvent(Marked({100, 200}));
    auto& page = *V()->m_eventlayer;
    // The trailing underscore keeps the type from hiding the fixture's Step function, which the
    // loop below calls.
    struct Step_ {
        const char* what;
        std::function<void()> act;
        std::vector<int> marks;
        int current;
        // A null toast means that the step must not show one, which the loop checks by the number
        // of toasts.
        const char* toast;
    };
    // Add and paste both insert behind the current page and leave the current index alone. With
    // {100, 100, 0, 200, 100} and current 3, add puts its 0 at index 4, in front of the last 100.
    const std::vector<Step_> steps = {
        {"paste before any copy", [&] { page.m_pasteBtn->FireClick(false); }, {100, 200}, 0, E::kNothingToPaste},
        {"add after the first", [&] { page.m_addBtn->FireClick(false); }, {100, 0, 200}, 0, E::kAdded},
        {"copy the first", [&] { page.m_copyBtn->FireClick(false); }, {100, 0, 200}, 0, E::kCopied},
        {"paste after the first", [&] { page.m_pasteBtn->FireClick(false); }, {100, 100, 0, 200}, 0, E::kPasted},
        {"make the last current", [&] { ChoosePage(3); }, {100, 100, 0, 200}, 3, nullptr},
        {"paste after the last appends", [&] { page.m_pasteBtn->FireClick(false); }, {100, 100, 0, 200, 100}, 3,
         E::kPasted},
        {"add after the last (not the end)", [&] { page.m_addBtn->FireClick(false); }, {100, 100, 0, 200, 0, 100}, 3,
         E::kAdded},
        {"remove the current", [&] {
             // Index 3, the page marked 200, goes away and the page behind it moves up. Current
             // stays 3 but now names the page marked 0.
             page.m_removeBtn->FireClick(false);
             // A failed ASSERT inside a lambda leaves the lambda only; the loop still goes on to
             // its own checks for this step.
             ASSERT_EQ(qtest::DialogCapture::OpenMessage(), E::kCannotUndo);
             qtest::DialogCapture::Confirm();
         },
         {100, 100, 0, 0, 100}, 3, E::kRemoved},
        {"make the last current", [&] { ChoosePage(4); }, {100, 100, 0, 0, 100}, 4, nullptr},
        {"remove the last: the new last is current", [&] {
             // Five pages with current 4 become four, so index 4 no longer exists and current has
             // to drop to 3.
             page.m_removeBtn->FireClick(false);
             qtest::DialogCapture::Confirm();
         },
         {100, 100, 0, 0}, 3, E::kRemoved},
        {"a cancelled remove", [&] {
             page.m_removeBtn->FireClick(false);
             qtest::DialogCapture::Cancel();
         },
         {100, 100, 0, 0}, 3, nullptr},
    };
    for (const Step_& s : steps) {
        SCOPED_TRACE(s.what);
        size_t before = toasts->texts().size();
        s.act();
        Step(1);
        EXPECT_EQ(Marks(), s.marks);
        EXPECT_EQ(editor->currentPage(), s.current);
        EXPECT_EQ(V()->m_eventlayer->m_evenPageList->numItems(), static_cast<int>(s.marks.size()));
        if (s.toast) {
            // The count must have grown before the last text is compared. Otherwise an equal toast
            // from an earlier step could satisfy the check.
            ASSERT_GT(toasts->texts().size(), before);
            EXPECT_EQ(toasts->texts().back(), s.toast);
        } else {
            EXPECT_EQ(toasts->texts().size(), before);
        }
    }
    // The list server follows the current page after a removal.
    EXPECT_EQ(DataManager::Inst().Find<CommandDataServer>()->CommandList.get(), &editor->commandList());
}

TEST_F(EventEditorTest, TwentyPagesRefuseAddAndPasteAndOnePageRefusesRemove) {
    OpenEvent(Marked({1}));
    auto& page = *V()->m_eventlayer;
    page.m_removeBtn->FireClick(false);
    EXPECT_TRUE(toasts->Shown(E::kKeepOne));
    // The refusal comes before the question, so no dialog may be left open.
    EXPECT_EQ(qtest::DialogCapture::Open(), nullptr);
    page.m_copyBtn->FireClick(false);
    // One page plus 19 pastes gives 20, the limit. Current stays 0 during this because a paste
    // does not select the new page.
    for (int i = 0; i < 19; ++i) page.m_pasteBtn->FireClick(false);
    ASSERT_EQ(editor->event().PageList.size(), 20u);
    page.m_addBtn->FireClick(false);
    EXPECT_EQ(toasts->texts().back(), E::kAddFull);
    page.m_pasteBtn->FireClick(false);
    EXPECT_EQ(toasts->texts().back(), E::kPasteFull);
    EXPECT_EQ(editor->event().PageList.size(), 20u);
    EXPECT_EQ(editor->currentPage(), 0);
}

TEST_F(EventEditorTest, PastedPagesAreIndependentOfEachOtherAndOfTheClipboard) {
    OpenEvent(Marked({7}));
    auto& page = *V()->m_eventlayer;
    page.m_copyBtn->FireClick(false);
    page.m_pasteBtn->FireClick(false);
    page.m_pasteBtn->FireClick(false);
    ASSERT_EQ(editor->event().PageList.size(), 3u);
    // Current was 0 for both pastes, so index 1 is the later paste and index 2 the earlier one.
    // Editing index 1 must leave the original, the other paste and the clipboard page unchanged.
    ChoosePage(1);
    editor->commandList().insert(editor->commandList().begin(), MakeCommand<DialogModel>());
    editor->pageModel().HeadPath = "hero.png";
    EXPECT_EQ(editor->event().PageList[1].CommandList.size(), 2u);
    EXPECT_EQ(editor->event().PageList[2].CommandList.size(), 1u);
    EXPECT_EQ(editor->event().PageList[0].CommandList.size(), 1u);
    ASSERT_TRUE(SingleData::pagecopy);
    EXPECT_EQ(SingleData::pagecopy->CommandList.size(), 1u);
    EXPECT_EQ(SingleData::pagecopy->HeadPath, "");
}

TEST_F(EventEditorTest, ClearingAsksAndLeavesOneAddRow) {
    MapElementModel e = NewEvent(3, 3);
    OpenEvent(e);
    auto& page = *V()->m_eventlayer;
    // A list with just its add row counts as empty, so the button answers with a toast and asks
    // nothing.
    page.m_clearBtn->FireClick(false);
    EXPECT_EQ(toasts->texts().back(), E::kNothingToClear);
    EXPECT_EQ(qtest::DialogCapture::Open(), nullptr);
    CommandVec& list = editor->commandList();
    list.insert(list.begin(), MakeCommand<DialogModel>());
    list.insert(list.begin(), MakeCommand<DialogModel>());
    // Both texts were inserted at the front, so index 1 is the first one added. Giving it depth 2
    // checks that clearing also removes nested rows.
    list[1]->layer = 2;
    page.m_clearBtn->FireClick(false);
    ASSERT_EQ(qtest::DialogCapture::OpenMessage(), E::kCannotUndo);
    qtest::DialogCapture::Confirm();
    Step(1);
    ASSERT_EQ(editor->commandList().size(), 1u);
    EXPECT_EQ(editor->commandList()[0]->TypeName(), "AddModel");
    // The remaining add row must be at depth 0, or it would belong to a block that was just
    // removed.
    EXPECT_EQ(editor->commandList()[0]->layer, 0);
    EXPECT_EQ(V()->m_eventList->numItems(), 1);
}

// What leaving the conditions pane writes, from the checks and the buttons'
// held indices (as the name picker leaves them).
struct ConditionCase {
    const char* what;
    bool sw;
    // An absent value means that no name was ever chosen, which is different from having chosen
    // index 0.
    std::optional<int> swHeld;
    bool var;
    std::optional<int> varHeld;
    bool self;
    int selfIndex;  // entry of the self-switch combo box
    float value;
    // These are the fields expected in the page afterwards; -1 in a trigger field means that the
    // condition is off.
    int triggerSwitch, triggerVarate, triggerInward, storedValue;
    const char* shown;
};

TEST_F(EventEditorTest, LeavingTheConditionsPaneWritesThem) {
    // The tick decides whether a held index counts. Unticked with 2 held stores -1, ticked with 2
    // held stores 2, and ticked with nothing held stores 0. The compared value is written either
    // way, as the -17 case shows.
    const ConditionCase cases[] = {
        {"nothing ticked", false, std::nullopt, false, std::nullopt, false, 0, 0, -1, -1, -1, 0, "无 条件出现"},
        {"a chosen switch", true, 2, false, std::nullopt, false, 0, 0, 2, -1, -1, 0, "有 条件出现"},
        {"ticked, never chosen: index 0", true, std::nullopt, true, std::nullopt, false, 0, 5, 0, 0, -1, 5,
         "有 条件出现"},
        {"a variable and its value", false, 2, true, 1, false, 0, 42, -1, 1, -1, 42, "有 条件出现"},
        {"the value is written with the variable unticked", false, std::nullopt, false, 1, false, 0, -17, -1, -1,
         -1, -17, "无 条件出现"},
        {"self switch C", false, std::nullopt, false, std::nullopt, true, 2, 0, -1, -1, 2, 0, "有 条件出现"},
    };
    // One editor serves the whole table, so each case sets all the controls; one left out would
    // carry over its state from the case before.
    OpenEvent(NewEvent(4, 4));
    auto* a = V()->m_appearOption;
    for (const ConditionCase& c : cases) {
        SCOPED_TRACE(c.what);
        OpenPane(E::kConditions);
        a->m_switchCheck->SetSelected(c.sw);
        E::HoldIndex(a->m_switchID, c.swHeld);
        a->m_valueCheck->SetSelected(c.var);
        E::HoldIndex(a->m_valueID, c.varHeld);
        a->m_singleCheck->SetSelected(c.self);
        a->m_singleSelect->SetSelectedIndex(c.selfIndex);
        a->m_value->SetValue(c.value);
        ClosePane();
        const EventPageModel& p = editor->pageModel();
        EXPECT_EQ(p.TriggerSwitch, c.triggerSwitch);
        EXPECT_EQ(p.TriggerVarate, c.triggerVarate);
        EXPECT_EQ(p.TriggerInward, c.triggerInward);
        EXPECT_EQ(p.Value, c.storedValue);
        // The button's text depends on the three triggers alone: a stored value of -17 with no
        // trigger set still reads as having no condition.
        EXPECT_EQ(V()->m_appearBtn->title(), c.shown);
    }
}

TEST_F(EventEditorTest, ConditionButtonsNeverCarryAnotherPagesIndexAndKeepOneOutOfRange) {
    MapElementModel e = NewEvent(5, 5);
    e.PageList[0].TriggerSwitch = 1;
    e.PageList[0].TriggerVarate = 7;  // names no variable of the project (two)
    e.PageList.emplace_back();
    OpenEvent(e);
    auto* a = V()->m_appearOption;
    EXPECT_EQ(a->m_switchID->title(), "见过长老");
    // Index 7 lies beyond the two variables, so the button shows no name, though it must still
    // hold the 7 for the write on closing.
    EXPECT_EQ(a->m_valueID->title(), "");
    // Opening and closing the pane keeps the index no name stands for.
    OpenPane(E::kConditions);
    ClosePane();
    EXPECT_EQ(editor->event().PageList[0].TriggerVarate, 7);
    EXPECT_EQ(editor->event().PageList[0].TriggerSwitch, 1);
    // On the second page (no conditions) a tick takes index 0, not page 1's.
    ChoosePage(1);
    // Page 1 has no conditions, so switching to it must clear the ticks, the names and the indices
    // that page 0 left in the same controls.
    EXPECT_FALSE(a->m_switchCheck->selected());
    EXPECT_EQ(a->m_switchID->title(), "");
    OpenPane(E::kConditions);
    a->m_switchCheck->SetSelected(true);
    a->m_valueCheck->SetSelected(true);
    ClosePane();
    EXPECT_EQ(editor->event().PageList[1].TriggerSwitch, 0);
    EXPECT_EQ(editor->event().PageList[1].TriggerVarate, 0);
    EXPECT_EQ(editor->event().PageList[0].TriggerSwitch, 1);
}

TEST_F(EventEditorTest, TriggerFlagsAndMovementPanesWriteThePage) {
    MapElementModel e = NewEvent(6, 6);
    // The movement pane must not turn 9 into a valid entry just because it was opened and closed;
    // the speed box is left untouched below to check this.
    e.PageList[0].MoveSpeed = 9;  // outside the combo box: kept as stored
    OpenEvent(e);
    OpenPane(E::kTrigger);
    V()->m_colliderOption->m_n16->FireClick(false);  // the fifth: parallel
    ClosePane();
    EXPECT_EQ(editor->pageModel().Execute, 4);
    EXPECT_EQ(V()->m_doEventBtn->title(), "执行: 并行处理");

    OpenPane(E::kFlags);
    auto* m = V()->m_moreOption;
    // Each click flips a flag from the default page's state: run starts at 1 and goes to 0, the
    // other four go from 0 to 1.
    m->m_passbtn->FireClick(false);
    m->m_topbtn->FireClick(false);
    m->m_runbtn->FireClick(false);  // off
    m->m_idlebtn->FireClick(false);
    m->m_freezebtn->FireClick(false);
    ClosePane();
    const EventPageModel& p = editor->pageModel();
    EXPECT_EQ(p.Pass, 1);
    EXPECT_EQ(p.TopLayer, 1);
    EXPECT_EQ(p.run, 0);
    EXPECT_EQ(p.idle, 1);
    EXPECT_EQ(p.FreezeDir, 1);
    EXPECT_EQ(V()->m_morebtn->title(), "静止\n可以通行\n固定朝向\n顶层显示");

    OpenPane(E::kMovement);
    auto* mv = V()->m_moveOpeate;
    EXPECT_FALSE(mv->m_custom->visible());
    mv->m_type->ChooseByUser(3);
    // The route button depends on the chosen type at once, before anything is written: type 3
    // shows it and type 1 hides it again.
    EXPECT_TRUE(mv->m_custom->visible());
    mv->m_frequency->ChooseByUser(4);
    ClosePane();
    EXPECT_EQ(editor->pageModel().MoveType, 3);
    EXPECT_EQ(editor->pageModel().MoveFrequency, 4);
    EXPECT_EQ(editor->pageModel().MoveSpeed, 9);
    mv->m_type->ChooseByUser(1);
    EXPECT_FALSE(mv->m_custom->visible());
}

// GetMoreString is called on the class with a page alone, so this needs neither the fixture nor an
// open screen.
TEST(EventEditorText, TheFlagSummary) {
    struct Case {
        int run, idle, pass, freeze, top;
        const char* text;
    };
    // The first line joins the words for run and idle. With both at 0 it is empty but its line
    // break stays; with both at 1 the two words stand next to each other.
    const Case cases[] = {
        {1, 0, 0, 0, 0, "运动\n不可通行\n自由转向\n普通层显示"},
        {0, 0, 1, 1, 1, "\n可以通行\n固定朝向\n顶层显示"},
        {1, 1, 0, 1, 0, "运动静止\n不可通行\n固定朝向\n普通层显示"},
    };
    for (const Case& c : cases) {
        EventPageModel p;
        p.run = c.run;
        p.idle = c.idle;
        p.Pass = c.pass;
        p.FreezeDir = c.freeze;
        p.TopLayer = c.top;
        EXPECT_EQ(EventEditorUIController::GetMoreString(p), c.text);
    }
}

TEST_F(EventEditorTest, BackWritesAnOpenPaneThenLeavesWithNothing) {
    std::string before = Map().eventList()[0].Name;
    // The event is copied out of the map before opening, so edits in the editor leave the map's
    // own entry alone until a confirm.
    MapElementModel door = Map().eventList()[0];
    OpenEvent(door);
    OpenPane(E::kFlags);
    V()->m_moreOption->m_passbtn->FireClick(false);
    // The first return is used up by the open pane: it writes the pane and shows the list, and the
    // editor keeps running. The second return leaves.
    editor->ClickReturn();
    EXPECT_EQ(Pane()->selectedIndex(), E::kList);
    EXPECT_EQ(editor->pageModel().Pass, 1);
    EXPECT_TRUE(editor->isRunning());
    editor->ClickReturn();
    Step(8);
    EXPECT_TRUE(Returned().empty());
    // The screen below is still told about the return, with an entry that holds no value. The
    // map's page keeps Pass 0 although the editor's page had reached 1.
    ASSERT_FALSE(home->results.empty());
    EXPECT_FALSE(home->results.back().has_value());
    EXPECT_EQ(Map().eventList().size(), 1u);
    EXPECT_EQ(Map().eventList()[0].PageList[0].Pass, 0);
}

TEST_F(EventEditorTest, ConfirmStoresTheEventByCellAndDropsAnOpenPane) {
    MapElementModel door = Map().eventList()[0];
    OpenEvent(door);
    // This change goes straight into the page model and must survive the confirm. The click on the
    // flag below exists only in the open pane and must not.
    editor->pageModel().Execute = 2;
    OpenPane(E::kFlags);
    V()->m_moreOption->m_passbtn->FireClick(false);
    editor->ClickComfirm();
    Step(8);
    // The event's cell was already taken, so the stored entry is replaced and the count stays at
    // 1. The new event at cell 77 further down is appended instead.
    ASSERT_EQ(Map().eventList().size(), 1u);
    EXPECT_EQ(Map().eventList()[0].PageList[0].Execute, 2);
    EXPECT_EQ(Map().eventList()[0].PageList[0].Pass, 0);
    ASSERT_EQ(Returned().size(), 1u);
    EXPECT_EQ(Returned()[0].Pos, 5);

    // The kept editor on a new event at another cell: everything starts again.
    OpenEvent(NewEvent(2, 77));
    EXPECT_EQ(editor->title(), "Ev002");
    EXPECT_EQ(editor->currentPage(), 0);
    EXPECT_EQ(Pane()->selectedIndex(), E::kList);
    EXPECT_EQ(editor->pageModel().Execute, 0);
    EXPECT_EQ(V()->m_doEventBtn->title(), "执行: 按键触发");
    editor->ClickComfirm();
    Step(8);
    ASSERT_EQ(Map().eventList().size(), 2u);
    EXPECT_EQ(Map().eventList()[1].Pos, 77);
    EXPECT_EQ(Map().eventList()[1].Name, "Ev002");
}

TEST_F(EventEditorTest, TheEnemyTag) {
    MapElementModel e = NewEvent(8, 8);
    e.tag = 3;
    OpenEvent(e);
    EXPECT_EQ(V()->m_ebtn->title(), "蝙蝠");
    EXPECT_EQ(V()->m_edrop->title(), "蝙蝠");
    // The list position is not the tag: entry 0 is the plain event, so entry 1 is the first enemy,
    // whose stored tag is 0.
    V()->m_edrop->ChooseByUser(1);  // after "普通事件": 史莱姆
    Step(8);
    EXPECT_EQ(V()->m_ebtn->title(), "史莱姆");
    editor->ClickComfirm();
    Step(8);
    EXPECT_EQ(Map().eventList().back().tag, 0);

    // A tag naming an enemy that was removed becomes a plain event.
    e = NewEvent(9, 9);
    // No enemy has this tag. The screen shows a plain event, and the confirm must store -1 and not
    // carry the 7 on.
    e.tag = 7;
    OpenEvent(e);
    EXPECT_EQ(V()->m_ebtn->title(), "普通事件");
    editor->ClickComfirm();
    Step(8);
    EXPECT_EQ(Map().eventList().back().Pos, 9);
    EXPECT_EQ(Map().eventList().back().tag, -1);
}

TEST_F(EventEditorTest, ATypedNameReachesTheMapWhenConfirmIsTappedAtOnce) {
    OpenEvent(NewEvent(4, 60));
    ui::TextInput* in = V()->m_top->m_title;
    Tap(360, 49);
    Step(2);
    ASSERT_TRUE(in->focused());
    in->SetText("");
    in->InsertText("守门人");
    // The confirm tap takes the focus from the title and confirms.
    Tap(672, 49);
    Step(8);
    ASSERT_EQ(Returned().size(), 1u);
    EXPECT_EQ(Returned()[0].Name, "守门人");
    EXPECT_EQ(Map().eventList().back().Name, "守门人");
}

TEST_F(EventEditorTest, TheGraphic) {
    // A tileset of 256 pixels: tiles of 32.
    auto& tiles = DataManager::Inst().Init<TilesetDataServer>(Config::TilesPath());
    TilesetsModel ts;
    ts.id = 0;
    ts.path = "t.png";
    tiles.model->tilesetList = {ts};
    // A picture of 256 x 128 has 8 columns and 4 rows of 32-pixel tiles, so the valid indices are
    // 0 to 31.
    auto tex = eng::Texture::Create(256, 128);
    TilesetMaterial::SetTexture(ts, tex);
    OpenEvent(NewEvent(1, 1));
    ui::Loader* img = V()->m_roleImg;
    struct Case {
        const char* path;
        int index;
        const char* url;            // nullptr: a region of the tileset
        eng::Rect region;
    };
    // Column is index modulo 8 and row is index divided by 8. Index 10 is column 2, row 1, hence x
    // 64 and y 32; index 31 is x 224 and y 96. Index 32 would begin at y 128, the picture's lower
    // edge, so the default head is used.
    const Case cases[] = {
        {"", 0, E::kDefaultHead, {}},
        {"[地图元件]", 10, nullptr, {64, 32, 32, 32}},
        {"[地图元件]", 31, nullptr, {224, 96, 32, 32}},
        {"[地图元件]", 32, E::kDefaultHead, {}},  // below the picture
        {"hero.png", 5, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.index));
        editor->LoadHead(c.path, c.index);
        if (c.url) {
            EXPECT_EQ(img->url(), c.url);
        } else if (c.path[0] == '[') {
            // Both the texture object and the rectangle are compared, since a correct region of
            // another picture would still be wrong.
            EXPECT_EQ(img->texture().texture, tex);
            EXPECT_EQ(img->texture().rect, c.region);
        } else {
            // A sheet graphic is not cut here but named in the loader's address, whose last
            // bracket carries the cell index 5.
            EXPECT_EQ(img->url(), "[cutqtr://][file:///" + Config::CharacterLibFolder() +
                                      "hero.png][ui://glvlvwg8sixe2u][5]");
        }
    }
    // The empty tileset's 1 x 1 picture has no tile to cut.
    TilesetMaterial::SetTexture(ts, eng::Texture::Create(1, 1));
    // A width of 1 holds no whole 32-pixel tile, so even index 0 falls back to the default head.
    editor->LoadHead("[地图元件]", 0);
    EXPECT_EQ(img->url(), E::kDefaultHead);
    // The tileset pictures are set through static calls and not through the fixture, so they are
    // dropped before the next test runs.
    TilesetMaterial::Clear();
}


// A stand-in for a screen another folder owns: it keeps the request it was
// pushed with and hands back what the test gives it.
class StandIn : public BaseController {
public:
    std::any request;
    void OnInit() override {
        // The request is kept apart because Give later overwrites data with the answer.
        request = data;
        auto* v = ui::New<ui::Component>();
        v->SetSize(720, 1280);
        // The view is assigned before the base's OnInit runs, so the base starts with a view in
        // place. Its size covers the whole 720 x 1280 screen.
        mview = v;
        BaseController::OnInit();
    }
    // The result travels through data, so it has to be set before the confirm. An empty any plays
    // the part of a screen left without a choice.
    void Give(std::any result) {
        data = std::move(result);
        ClickComfirm();
    }
};

// Makes the name resolve to a StandIn. The editor finds its screens by short name, so this must
// run before the click that opens one.
void RegisterStandIn(const std::string& name) {
    State1_0::StateType t;
    t.fullName = "standin::" + name;
    t.shortName = name;
    t.isState = true;
    t.add = [](eng::Node* n) -> State1_0::UState* { return n->AddComponent<StandIn>(); };
    State1_0::UState::RegisterTypeInfo(t);
}

// Gives null when the current state is some other screen, so callers check the pointer before
// using it.
StandIn* TopStandIn() { return dynamic_cast<StandIn*>(State1_0::StateManager::Instance()->CurState()); }

TEST_F(EventEditorTest, TheCharacterPickerIsAskedForThePageAndItsAnswerLandsThere) {
    RegisterStandIn("SelectCharUIController");
    MapElementModel e = NewEvent(10, 10);
    e.PageList[0].HeadPath = "old.png";
    e.PageList[0].HeadIndex = 2;
    e.PageList.emplace_back();
    e.PageList[1].HeadPath = "elder.png";
    e.PageList[1].HeadIndex = 7;
    OpenEvent(e);
    ChoosePage(1);
    struct Case {
        const char* what;
        std::any answer;
        std::string path;
        int index;
    };
    // An empty answer leaves the page as it was. An answer with an empty path is a real choice and
    // removes the graphic, so the two must not be treated alike.
    const Case cases[] = {
        {"left without a choice", std::any{}, "elder.png", 7},
        {"a sheet cell", std::any(SelectCharInfo("", "hero.png", 5, SelectCharInfo::kWithTileset)), "hero.png", 5},
        {"a tile", std::any(SelectCharInfo("", SelectCharInfo::kTilesetEntry, 12, SelectCharInfo::kWithTileset)),
         SelectCharInfo::kTilesetEntry, 12},
        {"no graphic", std::any(SelectCharInfo("", "", 0, SelectCharInfo::kWithTileset)), "", 0},
    };
    std::string before = editor->pageModel().HeadPath;
    int beforeIndex = editor->pageModel().HeadIndex;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tap(124, 222);  // the graphic
        Step(8);
        StandIn* picker = TopStandIn();
        ASSERT_NE(picker, nullptr);
        // The pointer form of any_cast gives null for a wrong type instead of throwing, so a wrong
        // request fails the next check.
        const auto* ask = std::any_cast<SelectCharInfo>(&picker->request);
        ASSERT_NE(ask, nullptr);
        EXPECT_EQ(ask->rootpath, Config::CharacterLibFolder());
        EXPECT_EQ(ask->selectpath, before);
        EXPECT_EQ(ask->index, beforeIndex);
        EXPECT_EQ(ask->type, SelectCharInfo::kWithTileset);
        picker->Give(c.answer);
        Step(8);
        // The test stops here if the editor is not back on top, because the next round taps at a
        // fixed point of the editor's view.
        ASSERT_EQ(State1_0::StateManager::Instance()->CurState(), editor);
        EXPECT_EQ(editor->currentPage(), 1);
        EXPECT_EQ(editor->event().PageList[1].HeadPath, c.path);
        EXPECT_EQ(editor->event().PageList[1].HeadIndex, c.index);
        // The first page is never touched.
        EXPECT_EQ(editor->event().PageList[0].HeadPath, "old.png");
        EXPECT_EQ(editor->event().PageList[0].HeadIndex, 2);
        // The next request must carry the graphic just answered, so the cases chain: after the
        // sheet cell, the picker is asked with hero.png and 5.
        before = c.path;
        beforeIndex = c.index;
    }
    EXPECT_EQ(V()->m_roleImg->url(), E::kDefaultHead);
}

TEST_F(EventEditorTest, CustomMovementWritesThePaneThenTheRouteReplacesThePagesRoute) {
    RegisterStandIn("MoveUIController");
    MapElementModel e = NewEvent(11, 11);
    e.PageList[0].MoveRout.loop = 0;
    OpenEvent(e);
    OpenPane(E::kMovement);
    auto* mv = V()->m_moveOpeate;
    mv->m_type->ChooseByUser(3);
    mv->m_speed->ChooseByUser(4);
    ASSERT_TRUE(mv->m_custom->visible());
    mv->m_custom->FireClick(false);
    Step(8);
    // The pane was written before the route editor covered the screen.
    EXPECT_EQ(editor->pageModel().MoveType, 3);
    EXPECT_EQ(editor->pageModel().MoveSpeed, 4);
    StandIn* route = TopStandIn();
    ASSERT_NE(route, nullptr);
    // An any gives back exactly the type it was filled with. The request has to be read as a
    // pointer to the base command, although the object behind it is a MoveModel.
    const auto* asked = std::any_cast<std::shared_ptr<CommandItemModel>>(&route->request);
    ASSERT_TRUE(asked && *asked);
    EXPECT_EQ((*asked)->TypeName(), "MoveModel");
    auto answer = std::make_shared<MoveModel>();
    answer->loop = 1;
    answer->wait = 5;
    // The answer is turned into a base pointer before it is wrapped, for the same reason: an any
    // holding a MoveModel pointer would not match a cast to the base one.
    route->Give(std::any(std::shared_ptr<CommandItemModel>(answer)));
    Step(8);
    ASSERT_EQ(State1_0::StateManager::Instance()->CurState(), editor);
    EXPECT_EQ(editor->pageModel().MoveRout.loop, 1);
    EXPECT_EQ(editor->pageModel().MoveRout.wait, 5);
    // Leaving the route editor without a result keeps the route.
    mv->m_custom->FireClick(false);
    Step(8);
    ASSERT_NE(TopStandIn(), nullptr);
    // An empty result must leave loop at 1 from the first answer, not return it to the page's
    // starting 0.
    TopStandIn()->Give(std::any{});
    Step(8);
    EXPECT_EQ(editor->pageModel().MoveRout.loop, 1);
    editor->ClickComfirm();
    Step(8);
    ASSERT_FALSE(Map().eventList().empty());
    EXPECT_EQ(Map().eventList().back().PageList[0].MoveRout.loop, 1);
    EXPECT_EQ(Map().eventList().back().PageList[0].MoveType, 3);
}

// The condition buttons ask the name picker, a child of the editor, and hold
// what it answers; before the picker exists they say so.
TEST_F(EventEditorTest, ConditionButtonsHoldTheNamePickersAnswer) {
    OpenEvent(NewEvent(12, 12));
    auto* a = V()->m_appearOption;
    OpenPane(E::kConditions);
    Step(2);
    // This part needs the name to be unknown. It is skipped when the type is already registered,
    // be it by the real picker or by an earlier run in the same process.
    if (!State1_0::UState::FindType("ValueUIController")) {
        eng::LogCapture log;
        a->m_switchID->FireClick(false);
        Step(2);
        EXPECT_TRUE(log.Contains("ValueUIController"));
        // A failed opening must leave the button without an index, not with 0, which would name
        // the first switch.
        EXPECT_EQ(E::HeldIndex(a->m_switchID), std::nullopt);
    }
    RegisterStandIn("ValueUIController");
    struct Case {
        bool switches;
        std::any answer;
        std::optional<int> held;
        const char* shown;
    };
    // The second case uses the same button as the first and answers nothing, so it must still hold
    // 1. The third uses the variable button, where 0 is a real choice and not an absent one.
    const Case cases[] = {
        {true, std::any(1), 1, "见过长老"},
        {true, std::any{}, 1, "见过长老"},  // left without a choice: kept
        {false, std::any(0), 0, "金币数"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EventEditor::UI_textBGBtn* b = c.switches ? a->m_switchID : a->m_valueID;
        std::optional<int> before = E::HeldIndex(b);
        b->FireClick(false);
        Step(2);
        StandIn* picker = nullptr;
        // The picker is searched for among the editor's children, since it does not become the
        // current state as the full screens do.
        for (State1_0::UState* child : editor->children())
            if (auto* p = dynamic_cast<StandIn*>(child)) picker = p;
        ASSERT_NE(picker, nullptr);
        const auto* ask = std::any_cast<NamePickInfo>(&picker->request);
        ASSERT_NE(ask, nullptr);
        EXPECT_EQ(ask->kind, c.switches ? NamePickInfo::kSwitches : NamePickInfo::kVariables);
        // A button that holds nothing asks with -1, so the picker can tell this from index 0.
        EXPECT_EQ(ask->index, before.value_or(-1));
        picker->Give(c.answer);
        Step(2);
        EXPECT_EQ(E::HeldIndex(b), c.held);
        EXPECT_EQ(b->title(), c.shown);
    }
    // The boxes are ticked because closing the pane writes -1 for an unticked condition, whatever
    // its button holds.
    a->m_switchCheck->SetSelected(true);
    a->m_valueCheck->SetSelected(true);
    Step(2);
    Dump("event_editor_conditions");
    ClosePane();
    EXPECT_EQ(editor->pageModel().TriggerSwitch, 1);
    EXPECT_EQ(editor->pageModel().TriggerVarate, 0);
}

// A road test on the open map: an event with a branch and its else body, a
// text pasted through the picker into the else body, confirm, the map saved
// and read again: the same rows at the same depths.
TEST_F(EventEditorTest, ABranchWithATextPastedIntoItsElseBodySurvivesTheMapFile) {
    MapElementModel e = NewEvent(13, 13);
    CommandVec& rows = e.PageList[0].CommandList;
    rows.clear();
    // Appends a row at a given depth. The lambda holds the page's own list by reference, so the
    // rows go directly into the event to be opened.
    auto add = [&rows](CommandPtr c, int layer) {
        c->layer = layer;
        rows.push_back(std::move(c));
    };
    // Both bodies have their own add row at depth 1; the branch, else and end rows and the closing
    // add row are at depth 0.
    add(MakeCommand<DecideModel>(), 0);
    add(MakeCommand<AddModel>(), 1);
    add(MakeCommand<ElseModel>(), 0);
    add(MakeCommand<AddModel>(), 1);
    add(MakeCommand<JudgeEndModel>(), 0);
    add(MakeCommand<AddModel>(), 0);
    OpenEvent(e);
    CommandVec clip;
    auto said = MakeCommand<DialogModel>();
    static_cast<DialogModel&>(*said).content = "不在家";
    clip.push_back(std::move(said));
    SingleData::commandcopy = std::move(clip);
    // The add row of the else body: rows of 88 from the list's top.
    eng::Vec2 at = V()->m_eventList->LocalToGlobal({360, 3 * 88 + 44});
    Tap(at.x, at.y);
    Step(8);
    EventOpUIController* picker = editor->listView()->eventpop();
    ASSERT_NE(picker, nullptr);
    picker->ClickPaste();
    Step(8);
    editor->ClickComfirm();
    Step(8);
    // The confirm put the event into the map's data in memory; this writes it to the file that the
    // second server reads below.
    ASSERT_TRUE(DataManager::Inst().Save<EventDataServer>());
    EventDataServer reread;
    reread.InitData(mapPath);
    ASSERT_EQ(reread.Status().kind, LoadStatus::Kind::Ok);
    const MapElementModel* back = reread.GetElementModel(13);
    ASSERT_NE(back, nullptr);
    const CommandVec& got = back->PageList[0].CommandList;
    // The pasted text stands in front of the add row that was tapped and takes its depth of 1,
    // although the test gave the copied row no depth.
    const std::vector<std::pair<std::string, int>> want = {
        {"DecideModel", 0}, {"AddModel", 1},      {"ElseModel", 0}, {"DialogModel", 1},
        {"AddModel", 1},    {"JudgeEndModel", 0}, {"AddModel", 0}};
    // The sizes must match before the loop, which uses the same index for both lists.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i]->TypeName(), want[i].first);
        EXPECT_EQ(got[i]->layer, want[i].second);
    }
    EXPECT_EQ(static_cast<const DialogModel&>(*got[3]).content, "不在家");
}

// A tap on a page row makes that page current and marks it; the mask closes
// the pane and the main view shows the page.
TEST_F(EventEditorTest, TappingAPageRowMakesItCurrent) {
    MapElementModel e = NewEvent(14, 14);
    e.PageList.emplace_back();
    e.PageList[1].Execute = 3;
    OpenEvent(e);
    Tap(592, 49);  // the bar's plus button
    Step(4);
    ASSERT_EQ(Pane()->selectedIndex(), E::kPages);
    ui::List* pages = V()->m_eventlayer->m_evenPageList;
    // The middle of the second row is 88 + 44 = 132 below the top of the list.
    eng::Vec2 row = pages->LocalToGlobal({360, 88 + 44});
    Tap(row.x, row.y);
    Step(4);
    EXPECT_EQ(editor->currentPage(), 1);
    EXPECT_EQ(pages->selectedIndex(), 1);
    auto* b0 = dynamic_cast<ui::Button*>(pages->GetRowAt(0));
    auto* b1 = dynamic_cast<ui::Button*>(pages->GetRowAt(1));
    ASSERT_TRUE(b0 && b1);
    // Both rows are checked, since marking the new row without unmarking the old one would show
    // two current pages.
    EXPECT_FALSE(b0->selected());
    EXPECT_TRUE(b1->selected());
    EXPECT_EQ(V()->m_doEventBtn->title(), "执行: 自动执行");
    // The command server must move to the second page's list together with the selection, or
    // commands would be edited on the page that was left.
    EXPECT_EQ(DataManager::Inst().Find<CommandDataServer>()->CommandList.get(), &editor->event().PageList[1].CommandList);
    Tap(360, 300);  // the mask
    Step(4);
    EXPECT_EQ(Pane()->selectedIndex(), E::kList);
}
}  // namespace
