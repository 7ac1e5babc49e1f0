// The route editor: opening on a new or stored route, the palette by
// position with its speed and frequency lists and the jump pop-up, deleting,
// the refusals with their toasts, a route without its closing add row, and
// the map preview with the route drawn on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "data/commands/list_text.h"
#include "data/core/deep_copy.h"
#include "engine/lines.h"
#include "events/edit/move_jump_fixture.h"
#include "ui/combobox.h"
#include "ui/controller.h"
#include "ui/list.h"
#include "ui/stage.h"
#include "ui/text.h"
#include "ui_bindings/editor/UI_CheckBtn.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_JumpMove.h"
#include "ui_bindings/editor/UI_MoveItem.h"
#include "ui_bindings/editor/UI_MovePop.h"
#include "ui_bindings/editor/UI_EventPanel.h"
#include "ui_bindings/editor/UI_textBGBtn.h"
#include "ui_bindings/editor/UI_MovePanel.h"
#include "ui_bindings/editor/UI_OrangeTextBtn.h"
#include "ui_bindings/editor/UI_RedBtn.h"
#include "ui_bindings/editor/UI_SliderInput.h"

namespace {

using M = MoveUIController;

class MoveScreenTest : public mvtest::MoveJumpTest {
public:
    MoveUIController* OpenRoute(std::shared_ptr<MoveModel> route = nullptr) {
        screen = Open<MoveUIController>(route ? route : std::make_shared<MoveModel>());
        return screen;
    }
    EventEditor::UI_MovePanel* V() const { return screen->view(); }
    // The route's codes, -1 for the add row; a jump as 29.
    std::vector<int> Codes() const {
        std::vector<int> out;
        for (const CommandPtr& c : screen->model()->moveList) {
            const auto* s = dynamic_cast<const MoveItemModel*>(c.get());
            out.push_back(s ? s->code : -1);
        }
        return out;
    }
    int Selected() const { return V()->m_eventList->selectedIndex(); }
    std::string RowText(int i) const {
        auto* row = dynamic_cast<EventEditor::UI_MoveItem*>(V()->m_eventList->GetRowAt(i));
        return row && row->m_title ? row->m_title->text() : "<not drawn>";
    }
    static std::shared_ptr<MoveModel> Route(int target, int loop, int wait, std::initializer_list<int> codes) {
        auto m = std::make_shared<MoveModel>();
        m->targetID = target;
        m->loop = loop;
        m->wait = wait;
        for (int c : codes) {
            CommandPtr step = c == JumpItemModel::kCode ? MakeCommand<JumpItemModel>(2, -1) : MakeCommand<MoveItemModel>(c);
            step->layer = 0;
            m->moveList.insert(m->moveList.end() - 1, std::move(step));
        }
        return m;
    }

    MoveUIController* screen = nullptr;
};

TEST_F(MoveScreenTest, ANewRouteOpensOnThisEventWithTheAddRowChosenAndIsRefusedEmpty) {
    Editing(CommandDataServer::EventType::Global);
    OpenRoute();
    EXPECT_EQ(screen->title(), "移动");
    EXPECT_EQ(V()->m_eventID->value(), "-1");
    EXPECT_EQ(V()->m_eventID->title(), "本事件");
    EXPECT_EQ(V()->m_eventList->numItems(), 1);
    EXPECT_EQ(Selected(), 0);
    EXPECT_FALSE(V()->m_loop->selected());
    EXPECT_FALSE(V()->m_waitover->selected());
    EXPECT_EQ(V()->m_movelist->numItems(), M::kPaletteSize);

    screen->ClickComfirm();
    Step(8);
    EXPECT_TRUE(toasts->Shown(M::kNoSteps));
    EXPECT_EQ(Current(), screen);
    EXPECT_EQ(Answered<MoveModel>(), nullptr);
}

TEST_F(MoveScreenTest, EveryPaletteButtonInsertsItsCodeBeforeTheChosenRow) {
    Editing(CommandDataServer::EventType::Global);
    OpenRoute();
    // Position -> code; the speed, frequency and jump buttons open pop-ups.
    const int expected[M::kPaletteSize] = {0, 1, 2, 3, -1, 4, 5, 6, 7, -1, 8, 9, 10, 11, 18, 12, 13, 14, 15, -1, 16, 17};
    std::vector<int> codes;
    for (int p = 0; p < M::kPaletteSize; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(M::PaletteCode(p), expected[p]);
        if (expected[p] < 0) continue;
        screen->ClickCommand(p);
        codes.push_back(expected[p]);
    }
    codes.push_back(-1);
    EXPECT_EQ(Codes(), codes);
    // The selection stayed on the add row, now the last.
    EXPECT_EQ(Selected(), static_cast<int>(codes.size()) - 1);
    V()->m_eventList->ScrollToView(0);
    Step(2);
    EXPECT_EQ(RowText(0), "下移");
}

TEST_F(MoveScreenTest, TheSpeedListOpensAboveItsButtonAndItsThirdRowInsertsSpeedThree) {
    Editing(CommandDataServer::EventType::Global);
    OpenRoute();
    screen->ClickCommand(0);
    screen->ClickCommand(1);
    // A real tap on the speed button of the palette.
    ui::Object* speed = V()->m_movelist->GetRowAt(M::kSpeedButton);
    ASSERT_NE(speed, nullptr);
    eng::Vec2 at = speed->LocalToRoot({speed->width() / 2, speed->height() / 2});
    Tap(at.x, at.y);
    Step(2);
    ui::List* drop = V()->m_drop;
    ASSERT_TRUE(ui::Root::Get()->IsPopup(drop));
    EXPECT_TRUE(drop->visible());
    EXPECT_LE(drop->LocalToRoot({0, drop->height()}).y, speed->LocalToRoot({0, 0}).y + 0.5f);  // above it
    EXPECT_EQ(drop->numItems(), M::kDropRows);
    screen->ClickDrop(2);
    Step(2);
    EXPECT_FALSE(ui::Root::Get()->IsPopup(drop));
    EXPECT_FALSE(drop->visible());
    EXPECT_EQ(Codes(), (std::vector<int>{0, 1, 21, -1}));

    // The frequency button opens the same list from 24; a second tap hides it.
    screen->ClickCommand(M::kFrequencyButton);
    EXPECT_TRUE(ui::Root::Get()->IsPopup(drop));
    screen->ClickCommand(M::kFrequencyButton);
    Step(2);
    EXPECT_FALSE(ui::Root::Get()->IsPopup(drop));
    EXPECT_FALSE(drop->visible());
    screen->ClickCommand(M::kFrequencyButton);
    screen->ClickDrop(4);
    EXPECT_EQ(Codes(), (std::vector<int>{0, 1, 21, 28, -1}));
    Step(2);
    EXPECT_EQ(RowText(2), "速度:3");
    EXPECT_EQ(RowText(3), "频率:5");
}

TEST_F(MoveScreenTest, TheJumpPopupInsertsItsOffsetsWithinNineCells) {
    Editing(CommandDataServer::EventType::Global);
    OpenRoute();
    EventEditor::UI_JumpMove* pop = V()->m_jumppop;
    EXPECT_FALSE(pop->visible());
    screen->ClickCommand(M::kJumpButton);
    EXPECT_TRUE(ui::Root::Get()->IsPopup(pop));
    EXPECT_TRUE(pop->visible());
    pop->m_x->SetValue(3);
    pop->m_y->SetValue(-2);
    pop->m_confirm->FireClick(false);
    Step(2);
    EXPECT_FALSE(ui::Root::Get()->IsPopup(pop));
    ASSERT_EQ(Codes(), (std::vector<int>{29, -1}));
    const auto* jump = dynamic_cast<const JumpItemModel*>(screen->model()->moveList[0].get());
    ASSERT_NE(jump, nullptr);
    EXPECT_EQ(jump->parm, (std::vector<int>{3, -2}));
    const std::string text = RowText(0);
    EXPECT_NE(text.find('3'), std::string::npos) << text;
    EXPECT_NE(text.find("-2"), std::string::npos) << text;

    // Values past the fields' limits are held at nine cells.
    screen->ClickCommand(M::kJumpButton);
    pop->m_x->SetValue(40);
    pop->m_y->SetValue(-12.7f);
    screen->Sumbit();
    jump = dynamic_cast<const JumpItemModel*>(screen->model()->moveList[1].get());
    ASSERT_NE(jump, nullptr);
    EXPECT_EQ(jump->parm, (std::vector<int>{9, -9}));
}

TEST_F(MoveScreenTest, DeletingTakesTheChosenStepAndTheAddRowIsRefused) {
    Editing(CommandDataServer::EventType::Global);
    OpenRoute(Route(0, 0, 0, {0, 1, 2}));
    struct Case {
        const char* what;
        int select;
        std::vector<int> after;
        int selected;
        bool refused;
    };
    const Case cases[] = {
        {"the middle step", 1, {0, 2, -1}, 0, false},
        {"the first step", 0, {2, -1}, 0, false},
        {"the add row", 1, {2, -1}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = std::count(toasts->texts().begin(), toasts->texts().end(), M::kNothingToDelete);
        V()->m_eventList->SetSelectedIndex(c.select);
        V()->m_delete->FireClick(false);
        Step(2);
        EXPECT_EQ(Codes(), c.after);
        EXPECT_EQ(Selected(), c.selected);
        EXPECT_EQ(std::count(toasts->texts().begin(), toasts->texts().end(), M::kNothingToDelete) - before,
                  c.refused ? 1 : 0);
    }
}

TEST_F(MoveScreenTest, AStoredRouteConfirmedUnchangedIsAnsweredEqual) {
    Editing(CommandDataServer::EventType::Global);
    struct Case {
        const char* what;
        std::shared_ptr<MoveModel> route;
    };
    const Case cases[] = {
        {"an event, repeating and waited for", Route(1, 1, 1, {0, 29, 24, 11})},
        {"the hero", Route(0, 0, 1, {16, 17})},
        {"an event that was deleted since", Route(42, 1, 0, {3})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answers.clear();
        std::shared_ptr<MoveModel> copy(static_cast<MoveModel*>(c.route->Clone().release()));
        OpenRoute(copy);
        screen->ClickComfirm();
        Step(8);
        auto got = Answered<MoveModel>();
        ASSERT_NE(got, nullptr);
        EXPECT_TRUE(*got == *c.route);
        EXPECT_EQ(got->targetID, c.route->targetID);
        EXPECT_NE(Current(), screen);
    }
}

TEST_F(MoveScreenTest, AChangedTargetLoopAndWaitAreAnswered) {
    Editing(CommandDataServer::EventType::Global);
    OpenRoute(Route(-1, 0, 0, {0}));
    V()->m_eventID->SetValue("1");
    V()->m_loop->SetSelected(true);
    V()->m_waitover->SetSelected(true);
    screen->ClickComfirm();
    Step(8);
    auto got = Answered<MoveModel>();
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->targetID, 1);
    EXPECT_EQ(got->loop, 1);
    EXPECT_EQ(got->wait, 1);
}

TEST_F(MoveScreenTest, BackAnswersNothing) {
    Editing(CommandDataServer::EventType::Global);
    OpenRoute(Route(0, 0, 0, {0}));
    screen->ClickCommand(1);
    screen->ClickReturn();
    Step(8);
    EXPECT_NE(Current(), screen);
    EXPECT_EQ(Answered<MoveModel>(), nullptr);
}

TEST_F(MoveScreenTest, ARouteWithoutItsClosingAddRowGetsOneAndNewStepsGoBeforeIt) {
    Editing(CommandDataServer::EventType::Global);
    auto route = std::make_shared<MoveModel>();
    route->moveList.clear();
    route->moveList.push_back(MakeCommand<MoveItemModel>(0));
    route->moveList.push_back(MakeCommand<MoveItemModel>(3));
    OpenRoute(route);
    EXPECT_EQ(Codes(), (std::vector<int>{0, 3, -1}));
    EXPECT_EQ(Selected(), 2);
    screen->ClickCommand(1);
    EXPECT_EQ(Codes(), (std::vector<int>{0, 3, 1, -1}));
    screen->ClickComfirm();
    Step(8);
    auto got = Answered<MoveModel>();
    ASSERT_NE(got, nullptr);
    ASSERT_EQ(got->moveList.size(), 4u);
    EXPECT_NE(dynamic_cast<const AddModel*>(got->moveList.back().get()), nullptr);
}

TEST_F(MoveScreenTest, ACommonEventsRouteHasNoPreviewAndSavesNoMap) {
    Editing(CommandDataServer::EventType::Global);
    std::filesystem::remove(mapPath);
    OpenRoute(Route(0, 0, 0, {0}));
    EXPECT_EQ(screen->preview(), nullptr);
    EXPECT_EQ(V()->m_c2->selectedIndex(), 1);
    EXPECT_FALSE(std::filesystem::exists(mapPath));
    // The mini camera shows the band all the same, as on every preview screen.
    EXPECT_TRUE(Cameras::mini()->enabled());
}

TEST_F(MoveScreenTest, AMapEventsRouteSavesTheMapAndShowsItWithTheCamerasSwitched) {
    Editing(CommandDataServer::EventType::Local);
    // An event added since the last save must be in the file the preview reads.
    MapElementModel elder = NewEvent(2, 40);
    elder.Name = "Elder";
    Map().eventList().push_back(elder);
    SingleData::SetEvents(Map());
    OpenRoute(Route(2, 0, 0, {0}));
    auto saved = eng::files::ReadFile(mapPath);
    ASSERT_TRUE(saved);
    EXPECT_NE(saved->find("Elder"), std::string::npos);
    ASSERT_NE(screen->preview(), nullptr);
    EXPECT_EQ(screen->preview()->Width(), 12);
    EXPECT_EQ(V()->m_c2->selectedIndex(), 0);
    EXPECT_EQ(screen->routeStart(), 40);  // the Elder's cell
    EXPECT_TRUE(Cameras::mini()->enabled());
    if (Cameras::main()) {
        EXPECT_FALSE(Cameras::main()->enabled());
    }
    EXPECT_TRUE(CameraController::Inst()->enabled());
    EXPECT_EQ(CameraController::Inst()->camera(), Cameras::mini());

    eng::Handle<eng::Node> node(screen->preview()->node());
    screen->ClickReturn();
    Step(8);
    EXPECT_FALSE(Cameras::mini()->enabled());
    if (Cameras::main()) {
        EXPECT_TRUE(Cameras::main()->enabled());
    }
    EXPECT_FALSE(CameraController::Inst()->enabled());
    EXPECT_FALSE(node);  // the preview went with the screen
}

// The route drawn on the preview, seen in a rendered frame: the start cell
// green, the cells stepped on orange, a cell off the route as the map shows it.
TEST_F(MoveScreenTest, ThePreviewShowsTheRouteInARenderedFrame) {
    Editing(CommandDataServer::EventType::Local);
    OpenRoute(Route(1, 0, 0, {0, 0, 2}));  // Door on (5, 0): down, down, right
    ASSERT_NE(screen->preview(), nullptr);
    EXPECT_EQ(MoveRoute::Trace(5, 12, 10, screen->model()->moveList), (std::vector<int>{5, 17, 29, 30}));
    ASSERT_NE(screen->route().renderer(), nullptr);
    Step(4);
    eng::Image frame = Frame();
    eng::Camera* mini = Cameras::mini();
    // A quarter cell in from a corner: inside the cell's fill, off the line
    // through the cells' centres.
    auto pixel = [&](int cell) {
        eng::Rect r = MoveRoute::CellRect(cell, 12);
        eng::Vec3 s = mini->WorldToScreenPoint({r.x + 0.3f, r.y + 0.3f, 0});
        return frame.GetPixel(static_cast<int>(s.x), frame.height - 1 - static_cast<int>(s.y));
    };
    eng::Color start = pixel(5), step = pixel(17), end = pixel(30), off = pixel(5 + 4 * 12 + 3);
    EXPECT_GT(start.G8(), start.R8() + 40) << "start " << int(start.R8()) << "," << int(start.G8()) << "," << int(start.B8());
    EXPECT_GT(step.R8(), step.B8() + 60) << "step " << int(step.R8()) << "," << int(step.G8()) << "," << int(step.B8());
    EXPECT_GT(end.R8(), end.B8() + 60);
    EXPECT_LT(off.R8(), off.B8() + 40) << "off " << int(off.R8()) << "," << int(off.G8()) << "," << int(off.B8());

    // A new step redraws the route at once.
    screen->ClickCommand(0);
    Step(2);
    frame = Frame();
    eng::Color below = pixel(42);
    EXPECT_GT(below.R8(), below.B8() + 60);
}

TEST_F(MoveScreenTest, ATapOnThePreviewMovesTheRoutesStart) {
    Editing(CommandDataServer::EventType::Local);
    OpenRoute(Route(-1, 0, 0, {2}));
    ASSERT_NE(screen->preview(), nullptr);
    // "This event" may not be on the map yet: the middle until a tap.
    EXPECT_EQ(screen->routeStart(), 5 * 12 + 6);
    Step(2);
    eng::Camera* mini = Cameras::mini();
    eng::Rect r = MoveRoute::CellRect(3 + 4 * 12, 12);
    eng::Vec3 s = mini->WorldToScreenPoint({r.x + 0.5f, r.y + 0.5f, 0});
    Tap(s.x, 1280 - s.y);
    Step(2);
    EXPECT_EQ(screen->routeStart(), 3 + 4 * 12);
    EXPECT_EQ(MoveRoute::Trace(screen->routeStart(), 12, 10, screen->model()->moveList),
              (std::vector<int>{51, 52}));
}

// Inside the page editor, opened as its custom movement opens it (a copy of
// the page's route; the page editor's own list registered): the map is shown
// with the route, and the answer is the new route while the page's command
// list stays as it was; the route starts on the edited event's cell. (The
// registry is left to the pickers' stand-ins.)
TEST_F(MoveScreenTest, InsideThePageEditorTheAnswerIsTheNewRouteAndTheCommandsStay) {
    MapElementModel e = NewEvent(11, 30);
    e.PageList[0].MoveRout = *Route(-1, 0, 0, {3});
    OpenEvent(e);
    ASSERT_EQ(DataManager::Inst().Find<CommandDataServer>()->CurrentEventType, CommandDataServer::EventType::Local);
    OpenRoute(std::make_shared<MoveModel>(editor->pageModel().MoveRout));
    EXPECT_EQ(Codes(), (std::vector<int>{3, -1}));
    EXPECT_NE(screen->preview(), nullptr);
    // "This event" is the edited event, not yet on the map: its cell.
    EXPECT_EQ(screen->routeStart(), 30);
    screen->ClickCommand(2);
    V()->m_loop->SetSelected(true);
    screen->ClickComfirm();
    Step(8);
    ASSERT_EQ(Current(), editor);
    auto route = Answered<MoveModel>();
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->targetID, -1);
    EXPECT_EQ(route->loop, 1);
    ASSERT_EQ(route->moveList.size(), 3u);
    EXPECT_EQ(dynamic_cast<const MoveItemModel&>(*route->moveList[1]).code, 2);
    EXPECT_EQ(editor->commandList().size(), 1u);  // only its add row
    EXPECT_EQ(editor->pageModel().MoveRout.moveList.size(), 2u);  // the copy was edited
}

TEST_F(MoveScreenTest, AMapThatCannotBeSavedIsSaidAndTheRouteStillOpens) {
    Editing(CommandDataServer::EventType::Local);
    // A folder where the map file should be: the write cannot replace it.
    std::filesystem::remove(mapPath);
    std::filesystem::create_directories(mapPath + "/x");
    OpenRoute(Route(0, 0, 0, {0}));
    EXPECT_TRUE(toasts->Shown(M::kSaveFailed));
    EXPECT_EQ(Current(), screen);
    EXPECT_EQ(Codes(), (std::vector<int>{0, -1}));
}

TEST(MoveRouteTrace, FollowsTurnsStepsAndJumpsAndStopsAtTheEdge) {
    auto steps = [](std::initializer_list<int> codes) {
        CommandVec v;
        for (int c : codes) v.push_back(c == 29 ? MakeCommand<JumpItemModel>(3, -2) : MakeCommand<MoveItemModel>(c));
        v.push_back(MakeCommand<AddModel>());
        return v;
    };
    struct Case {
        const char* what;
        int start;
        CommandVec route;
        std::vector<int> cells;
    };
    // A 10 by 8 map; cell 44 is (4, 4).
    const Case cases[] = {
        {"moves", 44, steps({0, 2, 3, 1}), {44, 54, 55, 45, 44}},
        {"a turn then forward", 44, steps({8, 16}), {44, 45}},  // facing down, turned left: right
        {"face up, back a step", 44, steps({7, 17}), {44, 54}},
        {"a jump", 44, steps({29}), {44, 27}},
        {"hero and chance keep the place", 44, steps({12, 13, 18, 11, 21}), {44}},
        {"blocked at the edge", 0, steps({1, 3, 2}), {0, 1}},
        {"a start off the map", 80, steps({0}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MoveRoute::Trace(c.start, 10, 8, c.route), c.cells);
    }
}

}  // namespace
