// The common-event section: adding and removing, the current event's fields,
// the trigger switch, and the save when the screen is released.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/commands/command_data_server.h"
#include "data/core/json.h"
#include "fixture.h"
#include "shell/ui/DialogManager.h"
#include "support/input_helpers.h"
#include "ui/button.h"
#include "ui/combobox.h"
#include "ui/controller.h"
#include "ui/list.h"
#include "ui/text.h"
#include "ui/textinput.h"
#include "ui_bindings/editor/UI_ComEventPanel.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_GreenBtn.h"
#include "ui_bindings/editor/UI_Input.h"
#include "ui_bindings/editor/UI_RedBtn.h"
#include "ui_bindings/editor/UI_textBGLBtn.h"

namespace {

using namespace evtest;
using C = ComEventUIController;

// Drives the common-event screen the way a user would, through its buttons, list and fields, and
// checks the shared event list, the toasts and the saved file. Project fills the registered server
// and points SingleData::comeves at its data, so it has to run before OpenCommonEvents builds the
// screen. Choose then makes a row current, and the tests read the result through the screen's view
// or through comeves. Tests about saving leave the screen first, run some frames, and then read
// the file again rather than trust the memory.
class ComEventTest : public EventScreenTest {
public:
    // Registers the common-event file with n events named "e1".."en".
    void Project(int n, const std::string& path = "") {
        // An omitted path means the project's usual common-event file; the failed-save test passes
        // a path of its own instead.
        auto& server = DataManager::Inst().Init<CommonEvDataServer>(path.empty() ? Config::CommonEvPath() : path);
        // Emptying the data lets a test call Project several times and start from exactly n events
        // each time.
        server.Data().clear();
        for (int i = 0; i < n; ++i) {
            CommonEvModel m;
            // Ids follow the position: with a start id of 10000, n = 3 gives 10000, 10001 and
            // 10002, named e1, e2 and e3.
            m.id = Config::CommonEventStarID + i;
            m.name = "e" + std::to_string(i + 1);
            server.Data().push_back(std::move(m));
        }
        // The list pointer is given the address of the server's own vector, not a copy. An edit
        // through comeves is therefore an edit of the data that the server saves.
        SingleData::comeves = ListPtr<CommonEvModel>(server.model, &server.Data());
    }
    EventEditor::UI_ComEventPanel* V() { return comev->view(); }
    ui::List* Rows() { return V()->m_list; }
    // Setting the index comes first because ClickItem takes no argument; the row to switch to is
    // passed through the list's selection.
    void Choose(int i) {
        Rows()->SetSelectedIndex(i);
        comev->ClickItem();
    }
    std::vector<int> Ids() {
        std::vector<int> out;
        for (const auto& m : *SingleData::comeves) out.push_back(m.id);
        return out;
    }
    // A row that has no object yet gives a readable marker, so a failed comparison prints it
    // instead of the test following a null pointer.
    std::string RowText(int i) {
        ui::Object* r = Rows()->GetRowAt(i);
        return r ? r->text() : "<not drawn>";
    }
};

TEST_F(ComEventTest, AddingAppendsTheNextIdUpToNinetyNine) {
    Project(2);
    OpenCommonEvents();
    EXPECT_EQ(comev->title(), "公共事件");
    EXPECT_EQ(RowText(0), "01:e1");
    V()->m_addbtn->FireClick(false);
    EXPECT_EQ(Ids(), (std::vector<int>{10000, 10001, 10002}));
    EXPECT_EQ(Rows()->numItems(), 3);
    // The model and the item count are checked straight after the click; the row's text is read
    // after one more frame.
    Step(1);
    EXPECT_EQ(RowText(2), "03:");
    // The new one is not selected, and it is a plain new common event.
    EXPECT_EQ(comev->current(), 0);
    Choose(2);
    const CommonEvModel& n = SingleData::comeves->back();
    EXPECT_EQ(n.execute, 0);
    EXPECT_EQ(n.triggerSwitch, -1);
    // A new event's command list is not empty: it holds the single AddModel row.
    ASSERT_EQ(n.commandList.size(), 1u);
    EXPECT_EQ(n.commandList[0]->TypeName(), "AddModel");
    EXPECT_EQ(V()->m_eventCondition->title(), "请选择");
    EXPECT_EQ(V()->m_name->text(), "");
    // Three events exist here, and i runs from 3 to 98, which is 96 more clicks and 99 events in
    // all. The last id is 10000 + 98 = 10098, and the limit toast must not have appeared yet.
    for (int i = 3; i < 99; ++i) V()->m_addbtn->FireClick(false);
    ASSERT_EQ(SingleData::comeves->size(), 99u);
    EXPECT_EQ(SingleData::comeves->back().id, 10098);
    EXPECT_FALSE(toasts->Shown(C::kFull));
    V()->m_addbtn->FireClick(false);
    EXPECT_EQ(toasts->texts().back(), C::kFull);
    EXPECT_EQ(SingleData::comeves->size(), 99u);
    // The list server still edits the current one after all those appends.
    EXPECT_EQ(DataManager::Inst().Find<CommandDataServer>()->CommandList.get(), &(*SingleData::comeves)[2].commandList);
}

TEST_F(ComEventTest, RemovingTakesOnlyTheLastOne) {
    struct Case {
        const char* what;
        int events;
        // Index chosen before the removal; the field current below is the index expected after it.
        int selected;
        std::vector<int> ids;
        int current;
    };
    const Case cases[] = {
        {"another selected stays current", 3, 0, {10000, 10001}, 0},
        {"the last selected: the one before becomes current", 3, 2, {10000, 10001}, 1},
        {"the middle selected stays", 4, 1, {10000, 10001, 10002}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Project(c.events);
        OpenCommonEvents();
        Choose(c.selected);
        // The click only opens the question. The list shrinks after Confirm, which is why the ids
        // are read further down.
        V()->m_subbtn->FireClick(false);
        ASSERT_EQ(qtest::DialogCapture::OpenMessage(), C::kRemoveLast);
        qtest::DialogCapture::Confirm();
        Step(1);
        EXPECT_EQ(Ids(), c.ids);
        EXPECT_EQ(comev->current(), c.current);
        EXPECT_EQ(Rows()->selectedIndex(), c.current);
        EXPECT_EQ(Rows()->numItems(), static_cast<int>(c.ids.size()));
        // Removal works from the end, so the names still match the positions: current 1 must show
        // e2.
        EXPECT_EQ(V()->m_name->text(), "e" + std::to_string(c.current + 1));
        EXPECT_EQ(DataManager::Inst().Find<CommandDataServer>()->CommandList.get(),
                  &(*SingleData::comeves)[static_cast<size_t>(c.current)].commandList);
        // The screen is popped and given frames to go away before the next case calls Project,
        // which replaces the list the screen was working on.
        State1_0::StateManager::Instance()->Pop();
        Step(8);
    }
    // One left: refused, and a cancelled question removes nothing.
    Project(1);
    OpenCommonEvents();
    V()->m_subbtn->FireClick(false);
    EXPECT_EQ(toasts->texts().back(), C::kKeepOne);
    // With one event left the refusal comes before the question, so no dialog may be open.
    EXPECT_EQ(qtest::DialogCapture::Open(), nullptr);
    V()->m_addbtn->FireClick(false);
    V()->m_subbtn->FireClick(false);
    qtest::DialogCapture::Cancel();
    EXPECT_EQ(SingleData::comeves->size(), 2u);
}

TEST_F(ComEventTest, TheTriggerSwitchIsKeptAcrossEventsAndTheSave) {
    Project(2);
    (*SingleData::comeves)[1].triggerSwitch = 9;  // names no switch
    OpenCommonEvents();
    // As the name picker leaves a choice on the button.
    EventEditorUIController::HoldIndex(V()->m_eventCondition, 1);
    V()->m_eventTrigger->ChooseByUser(2);
    EXPECT_EQ((*SingleData::comeves)[0].execute, 2);
    // The held switch index is not in the model until the event is left. Choosing event 1 writes
    // index 1 into event 0, while the trigger type above was stored at the moment of choosing.
    Choose(1);
    EXPECT_EQ((*SingleData::comeves)[0].triggerSwitch, 1);
    EXPECT_EQ(V()->m_eventCondition->title(), "请选择");
    Choose(0);
    // Index 9 has no name, so the button showed the placeholder. Leaving that event must still
    // keep the 9 and not replace it with -1 or 0.
    EXPECT_EQ((*SingleData::comeves)[1].triggerSwitch, 9);
    EXPECT_EQ(V()->m_eventCondition->title(), "见过长老");
    EXPECT_EQ(V()->m_eventTrigger->value(), "2");
    // No other event is chosen after this, so the pop itself has to write the held 2 before the
    // file is saved.
    EventEditorUIController::HoldIndex(V()->m_eventCondition, 2);
    State1_0::StateManager::Instance()->Pop();
    Step(8);
    // A separate server object loads the file, so the values below come from disk and not from the
    // list in memory.
    CommonEvDataServer reread;
    reread.InitData(Config::CommonEvPath());
    ASSERT_FALSE(reread.Status().failed());
    ASSERT_EQ(reread.Data().size(), 2u);
    EXPECT_EQ(reread.Data()[0].triggerSwitch, 2);
    EXPECT_EQ(reread.Data()[0].execute, 2);
    EXPECT_EQ(reread.Data()[1].triggerSwitch, 9);
    EXPECT_FALSE(toasts->Shown(C::kSaveFailed));
}

TEST_F(ComEventTest, ATypedNameStaysWithItsEventWhenAnotherIsTapped) {
    Project(3);
    OpenCommonEvents();
    Step(2);
    ui::TextInput* in = V()->m_name->m_title;
    ui::Object* input = V()->m_name;
    eng::Vec2 p = input->LocalToGlobal({20, 36});
    Tap(p.x, p.y);
    Step(2);
    ASSERT_TRUE(in->focused());
    in->SetText("");
    in->InsertText("开门");
    // A tap on the third row: the focus leaves first, so the first one is renamed.
    eng::Vec2 row = Rows()->LocalToGlobal({360, 2 * 88 + 44});
    // The point is the middle of the third row: 2 * 88 + 44 = 220 below the top of the list.
    Tap(row.x, row.y);
    Step(2);
    EXPECT_EQ((*SingleData::comeves)[0].name, "开门");
    EXPECT_EQ((*SingleData::comeves)[2].name, "e3");
    EXPECT_EQ(comev->current(), 2);
    EXPECT_EQ(V()->m_name->text(), "e3");
    EXPECT_EQ(RowText(0), "01:开门");

    // Typing into the third one and leaving by the back key keeps that name too.
    Tap(p.x, p.y);
    Step(2);
    ASSERT_TRUE(in->focused());
    in->SetText("");
    in->InsertText("宝箱");
    BackKey();
    Step(8);
    EXPECT_EQ((*SingleData::comeves)[2].name, "宝箱");
    CommonEvDataServer reread;
    reread.InitData(Config::CommonEvPath());
    ASSERT_EQ(reread.Status().kind, LoadStatus::Kind::Ok);
    ASSERT_EQ(reread.Data().size(), 3u);
    EXPECT_EQ(reread.Data()[0].name, "开门");
    EXPECT_EQ(reread.Data()[2].name, "宝箱");
}

TEST_F(ComEventTest, AFailedSaveIsToldAndASuccessfulOneIsOnDisk) {
    // The file's folder is a plain file: the write cannot succeed.
    std::string blocked = Config::ProjectPath + "/blocked";
    ASSERT_TRUE(eng::files::WriteFileAtomic(blocked, "x"));
    // The parent in this path is the file written above, not a directory, so nothing can be
    // created beneath it.
    Project(1, blocked + "/commonevent.json");
    OpenCommonEvents();
    State1_0::StateManager::Instance()->Pop();
    Step(8);
    EXPECT_TRUE(toasts->Shown(C::kSaveFailed));

    Project(1);
    OpenCommonEvents();
    (*SingleData::comeves)[0].commandList.insert((*SingleData::comeves)[0].commandList.begin(),
                                                 MakeCommand<DialogModel>());
    comev->ClickReturn();
    Step(8);
    // A missing file becomes an empty text, so the check below fails with a message instead of
    // reading an absent value.
    std::string text = eng::files::ReadFile(Config::CommonEvPath()).value_or("");
    EXPECT_NE(text.find("DialogModel"), std::string::npos) << text;
}

}  // namespace

namespace {

using namespace evtest;

// Compares each channel by itself, with both ends of the tolerance included. With the default of
// 16, an expected 0xFF accepts 239 to 255.
bool Near(eng::Color c, int r, int g, int b, int tol = 16) {
    return std::abs(c.R8() - r) <= tol && std::abs(c.G8() - g) <= tol && std::abs(c.B8() - b) <= tol;
}

// The section as drawn: its rows with the current one marked, the current
// event's fields and its command rows, indented by depth.
TEST_F(ComEventTest, TheSectionDrawsItsEventsFieldsAndCommands) {
    // Three rows of 88 starting at y 98 have their middles at 142, 230 and 318, which are the
    // heights sampled below.
    Project(3);
    (*SingleData::comeves)[0].execute = 1;
    (*SingleData::comeves)[0].triggerSwitch = 0;
    CommandVec& list = (*SingleData::comeves)[0].commandList;
    auto text = MakeCommand<DialogModel>();
    static_cast<DialogModel&>(*text).content = "欢迎";
    list.insert(list.begin(), std::move(text));
    auto deeper = MakeCommand<DialogModel>();
    deeper->layer = 2;
    // The order becomes text, deeper text, add row. Their middles are 914 + 44 = 958, then 1046
    // and 1134; 1222 would be a fourth row, which does not exist.
    list.insert(list.begin() + 1, std::move(deeper));
    OpenCommonEvents();
    Step(2);
    Dump("com_event_section");
    eng::Image img = Frame();
    // Rows of 88 from y 98: the first is current.
    EXPECT_TRUE(Near(img.GetPixel(600, 142), 0xFF, 0xE8, 0xD6));
    EXPECT_TRUE(Near(img.GetPixel(600, 230), 0xFF, 0xFF, 0xFF));
    EXPECT_TRUE(Near(img.GetPixel(600, 318), 0xFF, 0xFF, 0xFF));
    EXPECT_EQ(RowText(0), "01:e1");
    // The numbering here differs from the event page editor: execute 1 reads as automatic here,
    // while a page needs Execute 3 for the same words.
    EXPECT_EQ(V()->m_eventTrigger->title(), "自动执行");
    EXPECT_EQ(V()->m_eventCondition->title(), "门开了");
    // Command rows from y 914: the bar of the deeper row sits 40 further right.
    EXPECT_TRUE(Near(img.GetPixel(28, 958), 0xFF, 0x80, 0x00, 40));
    EXPECT_TRUE(Near(img.GetPixel(28, 1046), 0xFF, 0xFF, 0xFF));
    // The bar of the deeper row is looked for at 28 + 40 = 68. It is enough that the pixel is not
    // white, so the bar's colour at that depth is left open.
    EXPECT_FALSE(Near(img.GetPixel(68, 1046), 0xFF, 0xFF, 0xFF));
    EXPECT_TRUE(Near(img.GetPixel(700, 1134), 0xFF, 0xFF, 0xFF));  // the add row
    EXPECT_TRUE(Near(img.GetPixel(700, 1222), 0xF4, 0xF5, 0xF7));  // nothing below
}

}  // namespace
