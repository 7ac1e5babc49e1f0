#pragma once
// A small host of the command list view, built the way the event editors
// build theirs: a screen whose panel holds the command list, the row menu,
// the pane switch, the drag controller, the mode switch group and the drag
// proxy. Rows are 87 high with the proxy's pitch of 88, the list starts at
// y 100 and shows ten rows.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "data/commands/command_data_server.h"
#include "data/core/data_manager.h"
#include "data/store/single_data.h"
#include "events/list/CommandListView.h"
#include "events/picker/EventOpUIController.h"
#include "shell/states/StateManager.h"
#include "shell/support/shell_test.h"
#include "support/commands_builder.h"
#include "support/input_helpers.h"
#include "support/ui_capture.h"
#include "ui/controller.h"
#include "ui/factory.h"
#include "ui/list.h"
#include "ui/package.h"
#include "ui_bindings/editor/EventEditorBinder.h"
#include "ui_bindings/editor/UI_BigCmdPopItem.h"
#include "ui_bindings/editor/UI_ChangeComanndGroup.h"
#include "ui_bindings/editor/UI_CommandItem.h"

namespace cltest {

class HostScreen : public BaseController {
public:
    CommandListView view;
    std::shared_ptr<CommandVec> commands;
    int menuPane = 4;
    bool pasteToast = true;
    int enters = 0;

    ui::List* list = nullptr;
    ui::List* menu = nullptr;
    ui::Controller* panes = nullptr;
    ui::Controller* c2 = nullptr;
    EventEditor::UI_ChangeComanndGroup* group = nullptr;
    EventEditor::UI_CommandItem* dummy = nullptr;

    static constexpr float kListY = 100, kListH = 880;

    void OnInit() override {
        auto* v = ui::New<ui::Component>();
        v->SetSize(720, 1280);
        panes = v->AddController("c1");
        for (int i = 0; i < 7; ++i) panes->AddPage();
        panes->SetSelectedIndexSilently(0);
        c2 = v->AddController("c2");
        c2->AddPage();
        c2->AddPage();
        c2->SetSelectedIndexSilently(0);
        list = ui::New<ui::List>();
        list->SetDefaultItem(EventEditor::UI_CommandItem::URL);
        list->SetXY(0, kListY);
        list->SetSize(720, kListH);
        v->AddChild(list);
        menu = ui::New<ui::List>();
        menu->SetDefaultItem(EventEditor::UI_BigCmdPopItem::URL);
        menu->SetXY(0, 990);
        menu->SetSize(720, 6 * 72);
        v->AddChild(menu);
        group = EventEditor::UI_ChangeComanndGroup::CreateInstance();
        group->SetXY(520, 0);
        v->AddChild(group);
        dummy = EventEditor::UI_CommandItem::CreateInstance();
        v->AddChild(dummy);
        mview = v;
        BaseController::OnInit();
        CommandListHost h;
        h.screen = this;
        h.list = list;
        h.menu = menu;
        h.panes = panes;
        h.menuPane = menuPane;
        h.dragging = c2;
        h.mode = group;
        h.dummy = dummy;
        h.emptyPasteToast = pasteToast;
        view.Attach(h);
    }
    void OnEnter() override {
        ++enters;
        BaseController::OnEnter();
        // Like the page editor: a new list server at every entry.
        view.ShowList(commands, CommandDataServer::EventType::Local);
    }
    void OnExit() override {
        view.CancelDrag();
        BaseController::OnExit();
    }
    void OnPause(bool paused) override {
        if (paused) view.CancelDrag();
    }
    void OnDispose() override {
        view.CancelDrag();
        view.ReleasePicker();
        BaseController::OnDispose();
    }
};

class ListViewTest : public shelltest::ShellTest {
public:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_NE(ui::Packages::Add("UI/EventEditor"), nullptr);
        EventEditor::EventEditorBinder::BindAll();
        toasts = std::make_unique<qtest::ToastCapture>();
        SingleData::commandcopy.reset();
    }
    void TearDown() override {
        toasts.reset();
        SingleData::commandcopy.reset();
        DataManager::Inst().ResetForTest();
        ui::ObjectFactory::ClearRegistrations();
        ShellTest::TearDown();
    }

    // Opens the host on a list of the given shape.
    HostScreen* Open(const std::string& shape, int menuPane = 4, bool pasteToast = true) {
        host = BaseController::CreateK<HostScreen>({}, nullptr, "Host");
        host->commands = qtest::SharedCommands(shape);
        host->menuPane = menuPane;
        host->pasteToast = pasteToast;
        State1_0::StateManager::Instance()->Push(host);
        Step(8);
        return host;
    }
    CommandListView& V() { return host->view; }
    using ShellTest::Tap;
    void Tap(eng::Vec2 p) { qtest::Tap(p); }
    std::string Shape() const { return qtest::Shape(*host->commands); }
    CommandDataServer* Server() const { return DataManager::Inst().Find<CommandDataServer>(); }
    void SetMode(int m) { host->group->m_c3->SetSelectedIndexSilently(m); }

    // Stage point of the middle of row i (the list is not scrolled).
    static eng::Vec2 Row(int i, float x = 600) {
        return {x, HostScreen::kListY + 88.f * static_cast<float>(i) + 44.f};
    }
    void Press(eng::Vec2 p) { qtest::TouchDown(p); }
    void MoveTo(eng::Vec2 p) { qtest::TouchMove(p); }
    void Release(eng::Vec2 p) { qtest::TouchUp(p); }
    // Presses on row i and moves a little, which starts a drag there.
    void Grab(int i, float x = 600) {
        Press(Row(i, x));
        MoveTo({x, Row(i).y + 12});
    }
    // Indices of the highlighted drawn rows.
    std::vector<int> Lit() const {
        std::vector<int> out;
        for (auto& [i, row] : host->list->DrawnRows())
            if (auto* item = dynamic_cast<EventEditor::UI_CommandItem*>(row))
                if (item->m_button && item->m_button->selectedIndex() == 1) out.push_back(i);
        return out;
    }
    // Index of the drawn row showing the insert marker, -1 when none.
    int Marker() const {
        for (auto& [i, row] : host->list->DrawnRows())
            if (auto* item = dynamic_cast<EventEditor::UI_CommandItem*>(row))
                if (item->m_line && item->m_line->visible()) return i;
        return -1;
    }
    EventEditor::UI_CommandItem* DrawnRow(int i) const {
        return dynamic_cast<EventEditor::UI_CommandItem*>(host->list->GetRowAt(i));
    }
    std::string ClipShape() const {
        return SingleData::commandcopy ? qtest::Shape(*SingleData::commandcopy) : std::string("<none>");
    }

    std::unique_ptr<qtest::ToastCapture> toasts;
    HostScreen* host = nullptr;
};

}  // namespace cltest
