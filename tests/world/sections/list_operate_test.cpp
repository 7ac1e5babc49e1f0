// The id-and-name list binding of the database screens and the section
// switcher of their top bar, on a small record type and a real panel of the
// editor package: numbering, the 100-record limit, removal of the last
// record after the shown values are stored, renaming the record shown, an
// empty list, and switching sections by name.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "shell/states/StateManager.h"
#include "shell/support/shell_test.h"
#include "shell/ui/DialogManager.h"
#include "support/ui_capture.h"
#include "ui/factory.h"
#include "ui/list.h"
#include "ui/package.h"
#include "ui/stage.h"
#include "ui/textinput.h"
#include "ui_bindings/editor/EventEditorBinder.h"
#include "ui_bindings/editor/UI_DropButton.h"
#include "ui_bindings/editor/UI_GoodsPanel.h"
#include "ui_bindings/editor/UI_GreenBtn.h"
#include "ui_bindings/editor/UI_Input.h"
#include "ui_bindings/editor/UI_MoreBar.h"
#include "ui_bindings/editor/UI_RedBtn.h"
#include "world/sections/ListOperate.h"
#include "world/sections/MoreListController.h"

namespace {

struct Note {
    int id = 0;
    std::string name;
    int value = 0;  // the one field "the screen" edits
};

using Op = ListOperate<Note>;

// A screen in miniature: one record shown, a value field, the pattern's
// ClickItem and RefreshView.
struct MiniScreen {
    std::shared_ptr<std::vector<Note>> data = std::make_shared<std::vector<Note>>();
    int lastIndex = 0;
    int shownValue = 0;  // the "view"
    std::string shownName;
    int refreshes = 0;
    ui::List* list = nullptr;

    Note* current() { return lastIndex < static_cast<int>(data->size()) ? &(*data)[lastIndex] : nullptr; }
    void Store() {
        if (Note* n = current()) n->value = shownValue;
    }
    void Show() {
        ++refreshes;
        Note* n = current();
        shownValue = n ? n->value : 0;
        shownName = n ? n->name : "";
    }
    void ClickItem() {
        int sel = list->selectedIndex();
        if (sel == lastIndex) return;
        Store();
        lastIndex = sel;
        Show();
    }
    ListScreenCalls Calls() {
        return {[this] { ClickItem(); }, [this] { return lastIndex; }, [this] { Show(); }};
    }
};

class SectionsTest : public shelltest::ShellTest {
public:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_NE(ui::Packages::Add("UI/EventEditor"), nullptr);
        EventEditor::EventEditorBinder::BindAll();
        toasts = std::make_unique<qtest::ToastCapture>();
        panel = EventEditor::UI_GoodsPanel::CreateInstance();
        ui::Root::Get()->AddChild(panel);
        screen.list = panel->m_list;
        // Dialogs open over the current screen.
        State1_0::StateManager::Instance()->Push(BaseController::CreateK<shelltest::PlainScreen>({}, nullptr, "Home"));
        Step(4);
    }
    void TearDown() override {
        op.reset();
        if (panel) panel->Dispose();
        toasts.reset();
        State1_0::StateManager::Instance()->Clear();
        Step(2);
        ui::ObjectFactory::ClearRegistrations();
        ShellTest::TearDown();
    }
    void Bind(int n) {
        screen.data->clear();
        for (int i = 0; i < n; ++i) screen.data->push_back({i, "n" + std::to_string(i + 1), 10 * (i + 1)});
        op = std::make_unique<Op>(panel->m_list, panel->m_addbtn, panel->m_subbtn, panel->m_name->m_title,
                                  screen.data, screen.Calls());
        screen.lastIndex = 0;
        screen.Show();
        Step(1);
    }
    void Select(int i) {
        panel->m_list->SetSelectedIndex(i);
        screen.ClickItem();
    }
    std::string Row(int i) {
        ui::Object* r = panel->m_list->GetRowAt(i);
        return r ? r->text() : "<not drawn>";
    }

    std::unique_ptr<qtest::ToastCapture> toasts;
    EventEditor::UI_GoodsPanel* panel = nullptr;
    MiniScreen screen;
    std::unique_ptr<Op> op;
};

TEST_F(SectionsTest, RowsAreNumberedFromOneWithAtLeastTwoDigits) {
    EXPECT_EQ(Op::RowText(0, "药水"), "01:药水");
    EXPECT_EQ(Op::RowText(8, ""), "09:");
    EXPECT_EQ(Op::RowText(99, "x"), "100:x");
    Bind(3);
    EXPECT_EQ(panel->m_list->numItems(), 3);
    EXPECT_EQ(panel->m_list->selectedIndex(), 0);
    EXPECT_EQ(Row(0), "01:n1");
    EXPECT_EQ(Row(2), "03:n3");
}

TEST_F(SectionsTest, AnAddGivesTheCountAsIdUpToOneHundredRecords) {
    Bind(5);
    panel->m_addbtn->FireClick(false);
    ASSERT_EQ(screen.data->size(), 6u);
    EXPECT_EQ(screen.data->back().id, 5);
    panel->m_list->ScrollToView(5);
    Step(1);
    EXPECT_EQ(Row(5), "06:");
    // Neither the selection nor the record shown moves.
    EXPECT_EQ(panel->m_list->selectedIndex(), 0);
    EXPECT_EQ(screen.lastIndex, 0);
    while (screen.data->size() < 99) panel->m_addbtn->FireClick(false);
    panel->m_addbtn->FireClick(false);
    EXPECT_EQ(screen.data->size(), 100u);
    EXPECT_EQ(screen.data->back().id, 99);
    EXPECT_FALSE(toasts->Shown(Op::kFull));
    panel->m_addbtn->FireClick(false);
    EXPECT_EQ(screen.data->size(), 100u);
    ASSERT_FALSE(toasts->texts().empty());
    EXPECT_EQ(toasts->texts().back(), Op::kFull);
    for (int i = 0; i < 100; ++i) ASSERT_EQ((*screen.data)[i].id, i);
}

TEST_F(SectionsTest, RemovalTakesTheLastRecordWhateverIsShown) {
    struct Case {
        const char* what;
        int records;
        int selected;
        std::vector<int> values;  // of the records left
        int shown;
        int shownValue;  // what the view shows afterwards
    };
    const Case cases[] = {
        // The record above opens with its own value.
        {"the last shown", 3, 2, {10, 20}, 1, 20},
        // The third goes; the first stays shown with what was typed into it.
        {"the first shown", 3, 0, {10, 20}, 0, 55},
        {"the middle of four shown", 4, 1, {10, 20, 30}, 1, 55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bind(c.records);
        Select(c.selected);
        screen.shownValue = 55;
        panel->m_subbtn->FireClick(false);
        ASSERT_EQ(qtest::DialogCapture::OpenMessage(), Op::kRemoveLast);
        qtest::DialogCapture::Confirm();
        Step(1);
        std::vector<int> values, ids;
        for (const Note& n : *screen.data) values.push_back(n.value);
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(screen.lastIndex, c.shown);
        EXPECT_EQ(panel->m_list->selectedIndex(), c.shown);
        EXPECT_EQ(panel->m_list->numItems(), c.records - 1);
        EXPECT_EQ(screen.shownValue, c.shownValue);
    }
}

TEST_F(SectionsTest, ALastRemovalStoresTheViewIntoTheRecordThatGoes) {
    Bind(2);
    Note seen{};
    // Watch the record at the moment it is removed: the store runs first.
    auto calls = screen.Calls();
    op.reset();
    op = std::make_unique<Op>(panel->m_list, panel->m_addbtn, panel->m_subbtn, panel->m_name->m_title, screen.data,
                              ListScreenCalls{[&] {
                                                  screen.ClickItem();
                                                  seen = screen.data->back();
                                              },
                                              calls.shown, calls.refreshView});
    Select(1);
    screen.shownValue = 99;
    op->DeleteItem();
    EXPECT_EQ(seen.id, 1);
    EXPECT_EQ(seen.value, 99);
    ASSERT_EQ(screen.data->size(), 1u);
    EXPECT_EQ(screen.lastIndex, 0);
}

TEST_F(SectionsTest, OneRecordIsKeptAndACancelRemovesNothing) {
    Bind(1);
    panel->m_subbtn->FireClick(false);
    EXPECT_EQ(qtest::DialogCapture::OpenMessage(), "");
    EXPECT_EQ(toasts->texts().back(), Op::kKeepOne);
    EXPECT_EQ(screen.data->size(), 1u);

    Bind(3);
    panel->m_subbtn->FireClick(false);
    ASSERT_EQ(qtest::DialogCapture::OpenMessage(), Op::kRemoveLast);
    qtest::DialogCapture::Cancel();
    Step(1);
    EXPECT_EQ(screen.data->size(), 3u);
    EXPECT_EQ(panel->m_list->numItems(), 3);
}

TEST_F(SectionsTest, ATypedNameGoesToTheRecordShownWhenAnotherRowIsTapped) {
    Bind(3);
    Step(2);
    ui::TextInput* in = panel->m_name->m_title;
    eng::Vec2 p = panel->m_name->LocalToGlobal({20, 36});
    Tap(p.x, p.y);
    Step(2);
    ASSERT_TRUE(in->focused());
    in->SetText("");
    in->InsertText("铁剑");
    // The blur comes before the row's click: the first record is renamed,
    // then the third opens.
    eng::Vec2 row = panel->m_list->LocalToGlobal({200, 88 + 44});
    Tap(row.x, row.y);
    Step(2);
    EXPECT_EQ((*screen.data)[0].name, "铁剑");
    EXPECT_EQ((*screen.data)[1].name, "n2");
    EXPECT_EQ(screen.lastIndex, 1);
    EXPECT_EQ(Row(0), "01:铁剑");

    // Even when the selection has moved before the name is committed, the
    // record shown gets it.
    in->SetText("木盾");
    panel->m_list->SetSelectedIndex(2);
    op->CommitName();
    EXPECT_EQ((*screen.data)[1].name, "木盾");
    EXPECT_EQ((*screen.data)[2].name, "n3");
}

TEST_F(SectionsTest, AnAddToAnEmptyListOpensTheNewRecord) {
    Bind(0);
    EXPECT_EQ(panel->m_list->numItems(), 0);
    const int before = screen.refreshes;
    screen.shownValue = 5;
    panel->m_addbtn->FireClick(false);
    ASSERT_EQ(screen.data->size(), 1u);
    EXPECT_EQ(screen.refreshes, before + 1);
    EXPECT_EQ(panel->m_list->selectedIndex(), 0);
    // The view now shows the new record, and what is typed reaches it.
    EXPECT_EQ(screen.shownValue, 0);
    screen.shownValue = 42;
    screen.Store();
    EXPECT_EQ(screen.data->front().value, 42);
    // A second add is an ordinary one.
    panel->m_addbtn->FireClick(false);
    EXPECT_EQ(screen.refreshes, before + 1);
    EXPECT_EQ(screen.data->back().id, 1);
}

TEST_F(SectionsTest, TheSectionListNamesTheTenSectionsAndMarksItsOwn) {
    auto* bar = EventEditor::UI_MoreBar::CreateInstance();
    ui::Root::Get()->AddChild(bar);
    MoreListController more(bar->m_moreList, MoreListController::More::weapon);
    EXPECT_EQ(more.ToString(), "武器");
    ASSERT_EQ(bar->m_moreList->numItems(), 10);
    EXPECT_EQ(bar->m_moreList->selectedIndex(), 6);
    const char* titles[] = {"系统", "角色", "职业", "敌人", "图块", "物品", "武器", "防具", "公共事件", "动画"};
    for (int i = 0; i < 10; ++i) {
        ui::Object* r = bar->m_moreList->GetRowAt(i);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->text(), titles[i]);
    }
    EXPECT_EQ(MoreListController(nullptr, MoreListController::More::comevent).ToString(), "公共事件");
    bar->Dispose();
}

// A section screen standing in for a built one.
class StandIn : public shelltest::PlainScreen {};

TEST_F(SectionsTest, PickingASectionReplacesTheScreenAndAnUnbuiltOneOnlyToasts) {
    auto* first = BaseController::CreateK<shelltest::PlainScreen>({}, nullptr, "Weapons");
    State1_0::StateManager::Instance()->Push(first);
    Step(4);
    auto* bar = EventEditor::UI_MoreBar::CreateInstance();
    first->mview->AddChild(bar);
    MoreListController more(bar->m_moreList, MoreListController::More::weapon);
    State1_0::StateType t = State1_0::StateType::Of<StandIn>();
    t.fullName = t.shortName = "ArmorUIController";
    State1_0::UState::RegisterTypeInfo(t);
    auto* stack = State1_0::StateManager::Instance();
    eng::Handle<shelltest::PlainScreen> gone(first);

    // The own section: nothing.
    more.ClickSection(6);
    Step(4);
    EXPECT_EQ(stack->CurState(), first);
    // A section whose screen is not registered: its name is logged, and the screen stays.
    eng::LogCapture log;
    more.ClickSection(0);
    Step(4);
    EXPECT_TRUE(log.Contains("no screen registered as SystemUIController"));
    EXPECT_EQ(stack->CurState(), first);
    // Opening the bar and tapping the armor row replaces the screen.
    eng::Vec2 open = bar->m_n58->LocalToGlobal({36, 36});
    Tap(open.x, open.y);
    Step(2);
    ASSERT_EQ(bar->m_c1->selectedIndex(), 1);
    eng::Vec2 row = bar->m_moreList->LocalToGlobal({360, 7 * 88 + 44});
    Tap(row.x, row.y);
    Step(6);
    EXPECT_NE(dynamic_cast<StandIn*>(stack->CurState()), nullptr);
    EXPECT_FALSE(gone);
}

}  // namespace
