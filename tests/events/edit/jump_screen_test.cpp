// The transfer editor: direct transfers by a tap on a map preview (one
// preview per map shown), transfers through variables, the records each mode
// writes, the cell kept only for the map it was tapped on, the map being
// edited as the fallback, choose buttons that never hold a cell index, and a
// screen opened where no map is registered.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "data/core/deep_copy.h"
#include "events/edit/move_jump_fixture.h"
#include "ui/combobox.h"
#include "ui/controller.h"
#include "ui/list.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_JumpPanel.h"
#include "ui_bindings/editor/UI_textBGLBtn.h"

namespace {

using J = JumpUIController;

class JumpScreenTest : public mvtest::MoveJumpTest {
public:
    void SetUp() override {
        MoveJumpTest::SetUp();
        Editing(CommandDataServer::EventType::Local);
    }
    JumpUIController* OpenJump(std::vector<int> parm = {}) {
        auto m = std::make_shared<JumpModel>();
        if (!parm.empty()) m->parm = parm;
        screen = Open<JumpUIController>(m);
        return screen;
    }
    EventEditor::UI_JumpPanel* V() const { return screen->view(); }
    void ShowMapRow(int row) {
        V()->m_list->SetSelectedIndex(row);
        screen->ClickItem();
    }
    // A tap on a cell of the shown preview, as the camera controller reports it.
    void TapCell(int cell) { screen->ClickEvent(1, cell); }
    std::vector<int> Confirmed() {
        answers.clear();
        screen->ClickComfirm();
        Step(8);
        auto got = Answered<JumpModel>();
        return got ? got->parm : std::vector<int>{};
    }
    // Chooses a variable through the picker a button opens.
    void Choose(EventEditor::UI_textBGLBtn* button, std::any answer) {
        button->FireClick(false);
        Step(2);
        mvtest::PickStandIn* picker = PickerOf(screen);
        ASSERT_NE(picker, nullptr);
        picker->Give(std::move(answer));
        Step(2);
    }

    JumpUIController* screen = nullptr;
};

TEST_F(JumpScreenTest, ANewTransferShowsTheFirstMapForTheHeroAndStoresTheTappedCell) {
    OpenJump();
    EXPECT_EQ(screen->title(), "跳转");
    EXPECT_EQ(screen->curMapid, 1);
    EXPECT_EQ(V()->m_c1->selectedIndex(), 0);
    EXPECT_EQ(V()->m_c2->selectedIndex(), 0);  // the hero: with the map list
    EXPECT_EQ(V()->m_eventdrop->value(), "0");
    EXPECT_EQ(V()->m_list->numItems(), 2);
    EXPECT_EQ(screen->lastid, 1);
    ASSERT_NE(screen->PreviewOf(1), nullptr);
    EXPECT_TRUE(screen->PreviewOf(1)->Operate());
    // The preview's cells go to the screen.
    TapCell(37);
    EXPECT_EQ(Confirmed(), (std::vector<int>{0, 0, 37, 1, 0}));
}

TEST_F(JumpScreenTest, EachShownMapGetsItsOwnPreviewAndOnlyOneIsActive) {
    OpenJump();
    ShowMapRow(1);
    ASSERT_NE(screen->PreviewOf(2), nullptr);
    EXPECT_EQ(screen->lastid, 2);
    EXPECT_TRUE(screen->PreviewOf(2)->Operate());
    EXPECT_FALSE(screen->PreviewOf(1)->Operate());
    EXPECT_FALSE(screen->PreviewOf(1)->node()->activeSelf());
    // The camera may roam over the shown map only.
    EXPECT_EQ(CameraController::Inst()->minPos.y, -15.f);
    EXPECT_EQ(CameraController::Inst()->maxPos.x, 20.f);
    ShowMapRow(0);
    EXPECT_EQ(screen->maptable.size(), 2u);  // map 1 was kept, not built again
    EXPECT_TRUE(screen->PreviewOf(1)->node()->activeSelf());

    std::vector<eng::Handle<eng::Node>> nodes;
    for (auto& [id, m] : screen->maptable) nodes.emplace_back(m->node());
    screen->ClickReturn();
    Step(8);
    for (auto& n : nodes) EXPECT_FALSE(n);  // every preview went with the screen
    EXPECT_FALSE(CameraController::Inst()->enabled());
}

TEST_F(JumpScreenTest, TheRecordOfEachModeAndTarget) {
    struct Case {
        const char* what;
        std::function<void(JumpScreenTest&)> act;
        std::vector<int> parm;
    };
    const Case cases[] = {
        {"the hero to a cell of the second map",
         [](JumpScreenTest& t) {
             t.ShowMapRow(1);
             t.TapCell(17);
         },
         {0, 0, 17, 2, 0}},
        {"an event moves within the map being edited",
         [](JumpScreenTest& t) {
             t.ShowMapRow(1);
             t.V()->m_eventdrop->SetValue("1");
             t.screen->EventTargetChange();
             EXPECT_EQ(t.V()->m_c2->selectedIndex(), 1);
             EXPECT_EQ(t.screen->lastid, 1);
             t.TapCell(9);
         },
         {0, 1, 9, 1, 0}},
        {"the hero through column and row variables",
         [](JumpScreenTest& t) {
             t.V()->m_c1->SetSelectedIndex(1);
             t.Choose(t.V()->m_mapIDBtn, 2);
             t.Choose(t.V()->m_XBtn, 3);
             t.Choose(t.V()->m_YBtn, 4);
         },
         {1, 0, 3, 2, 4}},
        {"this event through one cell variable",
         [](JumpScreenTest& t) {
             t.V()->m_eventdrop->SetValue("-1");
             t.V()->m_c1->SetSelectedIndex(1);
             t.V()->m_c3->SetSelectedIndex(1);
             t.Choose(t.V()->m_XBtn, 1);
         },
         {1, -1, 1, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenJump();
        c.act(*this);
        EXPECT_EQ(Confirmed(), c.parm);
    }
}

TEST_F(JumpScreenTest, AVariableTransferConfirmedUnchangedIsAnsweredEqual) {
    // The last: an event deleted since keeps its id.
    const std::vector<int> cases[] = {{1, 0, 3, 2, 4}, {1, 1, 0, 2, -1}, {1, -1, 4, 0, 1}, {1, 42, 3, 2, 4}};
    for (const std::vector<int>& parm : cases) {
        SCOPED_TRACE(::testing::PrintToString(parm));
        OpenJump(parm);
        EXPECT_EQ(V()->m_c1->selectedIndex(), 1);
        EXPECT_EQ(V()->m_c3->selectedIndex(), parm[4] < 0 ? 1 : 0);
        EXPECT_EQ(V()->m_XBtn->title(), std::string(parm[4] < 0 ? J::kCellLabel : J::kXLabel) +
                                            (*SingleData::variables)[static_cast<size_t>(parm[2])]);
        EXPECT_EQ(Confirmed(), parm);
    }
}

// A direct transfer opened again shows no stored cell: it keeps the map and
// stores cell 0 unless a cell is tapped again.
TEST_F(JumpScreenTest, AnEditedDirectTransferKeepsItsMapAndStoresCellZeroUnlessTappedAgain) {
    OpenJump({0, 0, 44, 2, 0});
    EXPECT_EQ(V()->m_list->selectedIndex(), 1);
    EXPECT_EQ(screen->lastid, 2);
    EXPECT_EQ(Confirmed(), (std::vector<int>{0, 0, 0, 2, 0}));
    OpenJump({0, 0, 44, 2, 0});
    TapCell(44);
    EXPECT_EQ(Confirmed(), (std::vector<int>{0, 0, 44, 2, 0}));
}

TEST_F(JumpScreenTest, ACellTappedOnOneMapIsNotStoredWithAnother) {
    OpenJump();
    TapCell(30);
    ShowMapRow(1);
    EXPECT_EQ(screen->lastpos, 0);
    EXPECT_EQ(Confirmed(), (std::vector<int>{0, 0, 0, 2, 0}));
    // Showing the same map again keeps the tap.
    OpenJump();
    TapCell(30);
    ShowMapRow(0);
    EXPECT_EQ(Confirmed(), (std::vector<int>{0, 0, 30, 1, 0}));
}

TEST_F(JumpScreenTest, WithoutAnyPreviewTheMapBeingEditedIsStored) {
    struct Case {
        const char* what;
        std::vector<MapListItemModel> maps;
    };
    const Case cases[] = {
        {"no map listed", {}},
        {"the map's entry is gone", {Entry(0, 7, "别处")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataManager::Inst().Find<MapInfoDataServer>()->maplist().MapList = c.maps;
        OpenJump({0, 0, 0, 9, 0});
        std::vector<int> got = Confirmed();
        ASSERT_EQ(got.size(), 5u);
        EXPECT_EQ(got[3], c.maps.empty() ? 1 : 7);
    }
}

TEST_F(JumpScreenTest, ChooseButtonsNeverHoldADirectTransfersNumbers) {
    OpenJump({0, 0, 3, 2, 0});  // cell 3 of map 2: both valid variable indices
    V()->m_c1->SetSelectedIndex(1);
    EXPECT_EQ(J::HeldIndex(V()->m_XBtn), std::nullopt);
    EXPECT_EQ(J::HeldIndex(V()->m_mapIDBtn), std::nullopt);
    EXPECT_EQ(V()->m_XBtn->title(), std::string(J::kXLabel) + J::kNone);
    screen->ClickComfirm();
    Step(8);
    EXPECT_TRUE(toasts->Shown(J::kChooseVariable));
    EXPECT_EQ(Current(), screen);

    // An index past the variable list is not held either.
    OpenJump({1, 0, 537, 2, 1});
    EXPECT_EQ(J::HeldIndex(V()->m_XBtn), std::nullopt);
    EXPECT_EQ(J::HeldIndex(V()->m_mapIDBtn), 2);
    Choose(V()->m_XBtn, std::any{});  // left without a choice
    EXPECT_EQ(J::HeldIndex(V()->m_XBtn), std::nullopt);
    Choose(V()->m_XBtn, 0);
    EXPECT_EQ(Confirmed(), (std::vector<int>{1, 0, 0, 2, 1}));
}

TEST_F(JumpScreenTest, VariableModeRefusesWhatTheTransferNeeds) {
    struct Case {
        const char* what;
        std::vector<int> parm;
        int c3;
        bool refused;
    };
    // Variables 0..4 exist; a missing one reads as a number past the list.
    const Case cases[] = {
        {"no column", {1, 0, 99, 2, 4}, 0, true},
        {"no map for the hero", {1, 0, 3, 99, 4}, 0, true},
        {"no row", {1, 0, 3, 2, 99}, 0, true},
        {"no row needed for one cell variable", {1, 0, 3, 2, 99}, 1, false},
        {"no map needed for an event", {1, 1, 3, 99, 4}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto shown = std::count(toasts->texts().begin(), toasts->texts().end(), J::kChooseVariable);
        OpenJump(c.parm);
        V()->m_c3->SetSelectedIndex(c.c3);
        std::vector<int> got = Confirmed();
        EXPECT_EQ(std::count(toasts->texts().begin(), toasts->texts().end(), J::kChooseVariable) - shown,
                  c.refused ? 1 : 0);
        EXPECT_EQ(got.empty(), c.refused);
        if (c.refused) {
            screen->ClickReturn();
            Step(8);
        }
    }
}

TEST_F(JumpScreenTest, OpenedWithoutARegisteredMapItSavesNothingAndMakesNoMap) {
    DataManager::Inst().ResetForTest();
    auto& maps = DataManager::Inst().Init<MapInfoDataServer>(Config::MapListPath());
    maps.maplist().MapList = {Entry(0, 1, "村庄"), Entry(1, 2, "山洞")};
    Editing(CommandDataServer::EventType::Global);
    std::filesystem::remove(mapPath);
    OpenJump();
    EXPECT_EQ(screen->curMapid, -1);
    EXPECT_EQ(DataManager::Inst().Find<EventDataServer>(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(mapPath));
    // The hero's maps still show; an event's own map is unknown, so no
    // preview is shown for it.
    ASSERT_NE(screen->PreviewOf(1), nullptr);
    EXPECT_TRUE(screen->PreviewOf(1)->Operate());
    V()->m_eventdrop->SetValue("-1");
    screen->EventTargetChange();
    EXPECT_FALSE(screen->PreviewOf(1)->Operate());
    EXPECT_EQ(screen->maptable.size(), 1u);
    TapCell(6);
    std::vector<int> got = Confirmed();
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[1], -1);
    EXPECT_EQ(got[2], 6);
}

TEST_F(JumpScreenTest, AMapThatCannotBeSavedIsSaid) {
    std::filesystem::remove(mapPath);
    std::filesystem::create_directories(mapPath + "/x");
    OpenJump();
    EXPECT_TRUE(toasts->Shown(J::kSaveFailed));
    EXPECT_EQ(Current(), screen);
    EXPECT_EQ(screen->curMapid, 1);
}

TEST_F(JumpScreenTest, ATapOnThePreviewChoosesTheCell) {
    OpenJump();
    ShowMapRow(1);  // 20 by 15
    Step(2);
    eng::Camera* mini = Cameras::mini();
    ASSERT_TRUE(mini->enabled());
    // Cell (13, 9): x 13..14, y -10..-9 in the world.
    eng::Vec3 s = mini->WorldToScreenPoint({13.5f, -9.5f, 0});
    Tap(s.x, 1280 - s.y);
    Step(2);
    EXPECT_EQ(screen->lastpos, 13 + 9 * 20);
    EXPECT_EQ(Confirmed(), (std::vector<int>{0, 0, 13 + 9 * 20, 2, 0}));
}

}  // namespace
