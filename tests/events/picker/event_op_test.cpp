// The command picker: its table, the edit screens it opens, the result
// handler that puts a confirmed record into the list, and its life as a
// kept child of the list's host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/list/host_fixture.h"
#include "shell/states/UState.h"
#include "ui/button.h"
#include "ui/list.h"
#include "ui_bindings/editor/UI_CommandOptionPop.h"
#include "ui_bindings/editor/UI_OrangeTextBtn.h"

namespace {

using cltest::ListViewTest;

// Stands in for an edit screen: keeps the record it was opened on and
// confirms it (or leaves empty) when told.
class EditStandIn : public BaseController {
public:
    std::shared_ptr<CommandItemModel> record;
    void OnInit() override {
        if (auto* r = std::any_cast<std::shared_ptr<CommandItemModel>>(&data)) record = *r;
        auto* v = ui::New<ui::Component>();
        v->SetSize(720, 1280);
        mview = v;
        BaseController::OnInit();
    }
    void Confirm() {
        data = record;
        ClickComfirm();
    }
};

void RegisterStandIns() {
    for (const auto& e : EventOpUIController::Entries()) {
        State1_0::StateType t;
        t.fullName = "standin::" + std::string(e.screen);
        t.shortName = std::string(e.screen);
        t.isState = true;
        t.add = [](eng::Node* n) -> State1_0::UState* { return n->AddComponent<EditStandIn>(); };
        State1_0::UState::RegisterTypeInfo(t);
    }
}

EditStandIn* Top() {
    return dynamic_cast<EditStandIn*>(State1_0::StateManager::Instance()->CurState());
}

class PickerTest : public ListViewTest {
public:
    // Opens the picker from the add row at `row` of the host.
    EventOpUIController* OpenPicker(int row) {
        Tap(Row(row));
        Step(8);
        return V().eventpop();
    }
};

// Without the edit screens registered, every command button logs the screen
// it asks for and opens nothing.
TEST_F(PickerTest, AButtonWithoutItsScreenLogsItsNameAndKeepsTheList) {
    if (State1_0::UState::FindType("DialogUIController")) GTEST_SKIP() << "stand-ins registered in this process";
    Open("T0 A0");
    for (int i = 0; i < EventOpUIController::kCount; ++i) {
        const EventOpUIController::Entry& e = EventOpUIController::Entries()[static_cast<size_t>(i)];
        SCOPED_TRACE(std::string(e.caption));
        ASSERT_EQ(State1_0::UState::FindType(std::string(e.screen)), nullptr);
        EventOpUIController* p = OpenPicker(1);
        ASSERT_NE(p, nullptr);
        const size_t toastsBefore = toasts->texts().size();
        eng::LogCapture log;
        p->ChooseCommand(i);
        Step(4);
        EXPECT_EQ(toasts->texts().size(), toastsBefore);
        EXPECT_TRUE(log.Contains("no screen registered as " + std::string(e.screen)));
        EXPECT_EQ(State1_0::StateManager::Instance()->CurState(), host);
        EXPECT_EQ(Shape(), "T0 A0");
    }
}

TEST_F(PickerTest, TheThirteenButtons) {
    RegisterStandIns();
    struct Case {
        const char* caption;
        const char* screen;
        const char* record;
    } cases[] = {
        {"文字", "DialogUIController", "DialogModel"},   {"选项", "OptionUIController", "OptionModel"},
        {"变量", "VariableUIController", "VariableModel"}, {"分歧", "DecideUIController", "DecideModel"},
        {"图片", "ImageUIController", "PhotoModel"},     {"声音", "AudioUIController", "AudioModel"},
        {"移动", "MoveUIController", "MoveModel"},       {"跳转", "JumpUIController", "JumpModel"},
        {"画面", "PictureUIController", "PictureModel"}, {"系统", "SysEveUIController", "SysEveModel"},
        {"商店", "ShopUIController", "ShopModel"},       {"属性", "AttrUIController", "AttrModel"},
        {"更多", "SleepUIController", "MoreModel"},
    };
    ASSERT_EQ(std::size(cases), static_cast<size_t>(EventOpUIController::kCount));
    Open("T0 A0");
    for (int i = 0; i < EventOpUIController::kCount; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.caption);
        EventOpUIController* p = OpenPicker(1);
        ASSERT_NE(p, nullptr);
        auto* list = p->view()->m_btnlist;
        ASSERT_EQ(list->numItems(), EventOpUIController::kCount);
        ui::Object* row = list->GetRowAt(i);
        if (!row) {
            list->ScrollToView(i);
            row = list->GetRowAt(i);
        }
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text(), c.caption);
        // A tap on the button: the picker is released, the screen pushed on
        // a new record of its kind.
        eng::Rect r = list->RowRect(i);
        eng::Vec2 at = list->ContentToGlobal({360, r.y + r.h / 2});
        Tap(at);
        Step(8);
        EXPECT_EQ(V().eventpop(), nullptr);
        EditStandIn* s = Top();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->name(), c.screen);
        ASSERT_NE(s->record, nullptr);
        EXPECT_EQ(s->record->TypeName(), c.record);
        EXPECT_EQ(EventOpUIController::GetUIControllerByModel(c.record), c.screen);
        // Left without confirming: nothing is inserted.
        s->ClickReturn();
        Step(8);
        EXPECT_EQ(State1_0::StateManager::Instance()->CurState(), host);
        EXPECT_EQ(Shape(), "T0 A0");
    }
    for (const char* none : {"AddModel", "ElseModel", "JudgeEndModel", "MoveItemModel", "ShopItemModel", "GotoModel"})
        EXPECT_EQ(EventOpUIController::GetUIControllerByModel(none), "") << none;
}

// The panel's design rows (what the preview shows) are the table's captions.
TEST_F(PickerTest, ThePanelsDesignRowsAreTheTable) {
    auto* pop = EventEditor::UI_CommandOptionPop::CreateInstance();
    ASSERT_NE(pop->m_btnlist, nullptr);
    ASSERT_EQ(pop->m_btnlist->numChildren(), EventOpUIController::kCount);
    for (int i = 0; i < EventOpUIController::kCount; ++i)
        EXPECT_EQ(pop->m_btnlist->GetChildAt(i)->text(), EventOpUIController::Entries()[static_cast<size_t>(i)].caption)
            << i;
    pop->Dispose();
}

TEST_F(PickerTest, EditingARowOpensItsScreenOnACopyAndReplacesIt) {
    RegisterStandIns();
    Open("T0 M0 S1 A0");
    Tap(Row(1));
    ASSERT_EQ(host->panes->selectedIndex(), 4);
    V().ClickPopMenu("编辑");
    Step(8);
    EditStandIn* s = Top();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name(), "MoveUIController");
    ASSERT_NE(s->record, nullptr);
    // A copy: changing it leaves the row alone until confirmed.
    auto* move = dynamic_cast<MoveModel*>(s->record.get());
    ASSERT_NE(move, nullptr);
    EXPECT_NE(move, (*host->commands)[1].get());
    move->moveList = qtest::Commands("S0 S0 U0 A0");
    EXPECT_EQ(Shape(), "T0 M0 S1 A0");
    s->Confirm();
    Step(8);
    EXPECT_EQ(State1_0::StateManager::Instance()->CurState(), host);
    EXPECT_EQ(Shape(), "T0 M0 S1 S1 U1 A0");
    // A record with no screen opens nothing.
    EXPECT_EQ(EventOpUIController::OpenCommandPanel(std::make_shared<AddModel>()), nullptr);
    EXPECT_EQ(EventOpUIController::OpenCommandPanel(std::make_shared<PhotoModel>())->name(), "ImageUIController");
}

// What a confirmed record does to the list, at the cursor the view set.
TEST_F(PickerTest, ResultCallbackPutsTheRecordAtTheCursor) {
    auto decide = [] {
        auto d = std::make_shared<DecideModel>();
        d->parm[5] = 1;
        return std::shared_ptr<CommandItemModel>(d);
    };
    auto option = [] {
        auto o = std::make_shared<OptionModel>();
        o->optionlist = {"a", "b", "c"};
        return std::shared_ptr<CommandItemModel>(o);
    };
    auto move = [] {
        auto m = std::make_shared<MoveModel>();
        m->moveList = qtest::Commands("S0 U0 A0");
        return std::shared_ptr<CommandItemModel>(m);
    };
    auto shop = [] {
        auto s = std::make_shared<ShopModel>();
        s->stuffs = qtest::Commands("G0 G0");
        return std::shared_ptr<CommandItemModel>(s);
    };
    auto text = [] { return std::shared_ptr<CommandItemModel>(std::make_shared<DialogModel>()); };
    auto variable = [] { return std::shared_ptr<CommandItemModel>(std::make_shared<VariableModel>()); };
    struct Case {
        const char* name;
        const char* list;
        int layer, pos;
        bool set;
        std::any result;
        const char* after;
    } cases[] = {
        {"plain insert", "A0", 0, 0, false, std::any(text()), "T0 A0"},
        {"insert before a row", "T0 A0", 0, 0, false, std::any(variable()), "V0 T0 A0"},
        {"insert in a body", "D0 A1 J0 A0", 1, 1, false, std::any(text()), "D0 T1 A1 J0 A0"},
        {"replace", "T0 A0", 0, 0, true, std::any(variable()), "V0 A0"},
        {"branch with else", "A0", 0, 0, false, std::any(decide()), "D0 A1 E0 A1 J0 A0"},
        {"choice of three", "A0", 0, 0, false, std::any(option()), "O0 E0 A1 E0 A1 E0 A1 J0 A0"},
        {"move in a body", "D0 A1 J0 A0", 1, 1, false, std::any(move()), "D0 M1 S2 U2 A1 J0 A0"},
        {"shop", "A0", 0, 0, false, std::any(shop()), "H0 G1 G1 A0"},
        {"a row as the list holds it", "A0", 0, 0, false, std::any(CommandPtr(MakeCommand<VariableModel>())), "V0 A0"},
        {"empty result", "T0 A0", 0, 0, false, std::any(), "T0 A0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = qtest::SharedCommands(c.list);
        auto& server = DataManager::Inst().Init<CommandDataServer>(
            CommandDataServer::Info(list, CommandDataServer::EventType::Local));
        server.OperateItem(c.layer, c.pos, c.set, -1);
        EventOpUIController::ResultCallback(c.result);
        EXPECT_EQ(qtest::Shape(*list), c.after);
    }
    // The confirmed choices are the list's own, and the record is a copy.
    auto list = qtest::SharedCommands("A0");
    DataManager::Inst().Init<CommandDataServer>(CommandDataServer::Info(list, CommandDataServer::EventType::Local));
    auto o = option();
    EventOpUIController::ResultCallback(std::any(o));
    EXPECT_EQ((*list)[3]->TypeName(), ElseModel::kTypeName);
    EXPECT_EQ(static_cast<ElseModel&>(*(*list)[3]).content, "b");
    EXPECT_NE((*list)[0].get(), o.get());
    // With no list being edited a result changes nothing and breaks nothing.
    DataManager::Inst().ResetForTest();
    EventOpUIController::ResultCallback(std::any(text()));
    EXPECT_EQ(DataManager::Inst().Find<CommandDataServer>(), nullptr);
}

TEST_F(PickerTest, ConfirmingAScreenInsertsAtTheAddRowsDepth) {
    RegisterStandIns();
    Open("D0 A1 J0 A0");
    EventOpUIController* p = OpenPicker(1);
    ASSERT_NE(p, nullptr);
    p->ChooseCommand(0);
    Step(8);
    EditStandIn* s = Top();
    ASSERT_NE(s, nullptr);
    static_cast<DialogModel&>(*s->record).content = "你好";
    s->Confirm();
    Step(8);
    EXPECT_EQ(Shape(), "D0 T1 A1 J0 A0");
    EXPECT_EQ(static_cast<DialogModel&>(*(*host->commands)[1]).content, "你好");
    // The host was entered again and shows the new row.
    EXPECT_EQ(host->list->numItems(), 5);
    EXPECT_EQ(DrawnRow(1)->m_title->text(), (*host->commands)[1]->Text());
}

TEST_F(PickerTest, PasteButtonAndBackdrop) {
    Open("T0 A0");
    EventOpUIController* p = OpenPicker(1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->inits(), 1);
    // Nothing copied: a toast, and the picker stays open.
    p->ClickPaste();
    Step(2);
    EXPECT_TRUE(toasts->Shown("没有拷贝可粘贴"));
    EXPECT_TRUE(p->isRunning());
    EXPECT_EQ(p->GetParent(), host);

    // The backdrop parks it and changes nothing.
    p->ClickFixBG();
    Step(2);
    EXPECT_FALSE(p->isRunning());
    EXPECT_EQ(V().eventpop(), p);
    EXPECT_EQ(Shape(), "T0 A0");

    // With a clipboard, a tap on the paste button pastes at the cursor of
    // the host; the same picker comes back without being built again.
    SingleData::commandcopy = qtest::Commands("V0");
    Tap(Row(0));
    ASSERT_EQ(host->panes->selectedIndex(), 4);
    V().ClickPopMenu("插入");
    Step(8);
    EXPECT_EQ(V().eventpop(), p);
    EXPECT_TRUE(p->isRunning());
    EXPECT_EQ(p->inits(), 1);
    EXPECT_EQ(host->panes->selectedIndex(), 0);
    ui::Button* paste = p->view()->m_pasteBtn;
    ASSERT_NE(paste, nullptr);
    eng::Vec2 at = paste->LocalToGlobal({paste->width() / 2, paste->height() / 2});
    Tap(at);
    Step(2);
    EXPECT_EQ(Shape(), "V0 T0 A0");
    EXPECT_FALSE(p->isRunning());
    EXPECT_EQ(V().eventpop(), p);
    EXPECT_EQ(host->panes->selectedIndex(), 0);

    // The back key releases it: the next opening makes a new one.
    OpenPicker(2);
    ASSERT_EQ(V().eventpop(), p);
    BackKey();
    Step(2);
    EXPECT_EQ(V().eventpop(), nullptr);
    EXPECT_EQ(State1_0::StateManager::Instance()->CurState(), host);
    EventOpUIController* again = OpenPicker(2);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->inits(), 1);
}

}  // namespace
