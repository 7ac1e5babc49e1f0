// The screen command's screen, driven through its handlers: round trips of
// every operation, the live tint and flash on the mini camera, the sliders'
// limits and handlers per operation, the portrait zoom sizes, refused point
// texts, and the cameras and preview put back on leaving.
#include <gtest/gtest.h>

#include "data/servers/event_data_server.h"
#include "engine/files.h"
#include "events/edit/PictureUIController.h"
#include "picture_screens_fixture.h"
#include "ui/button.h"
#include "ui/controller.h"
#include "ui/list.h"
#include "ui/text.h"
#include "ui_bindings/editor/UI_CheckBtn.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_Input.h"
#include "ui_bindings/editor/UI_PicturePanel.h"
#include "ui_bindings/editor/UI_SliderInput.h"
#include "world/camera/CameraController.h"
#include "world/effects/RenderScene.h"

namespace {

// Wraps six raw numbers as a record. Slot 0 is the operation, which is also the page index of
// m_c1, slot 5 holds the frames, and slots 1 to 4 change meaning with the operation.
std::shared_ptr<PictureModel> Pic(std::vector<int> parm) {
    auto p = std::make_shared<PictureModel>();
    p->parm = std::move(parm);
    return p;
}

// Compares each channel within 1e-5, because percentages turned into float fractions, such as 80
// into 0.2, need not come out bit for bit equal.
bool Same(eng::Color a, eng::Color b) {
    auto near = [](float x, float y) { return std::abs(x - y) < 1e-5f; };
    return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b) && near(a.a, b.a);
}

class PictureScreen : public pictest::CommandScreenTest {
public:
    PictureUIController* OpenPic(std::shared_ptr<PictureModel> p) { return screen = Open<PictureUIController>(std::move(p)); }
    EventEditor::UI_PicturePanel* v() const { return screen->view(); }
    // Counts from 1 like the view's field names, so i must be 1 to 5; nothing checks it.
    EventEditor::UI_SliderInput* Slider(int i) const {
        EventEditor::UI_SliderInput* s[5] = {v()->m_slider1, v()->m_slider2, v()->m_slider3, v()->m_slider4,
                                             v()->m_slider5};
        return s[i - 1];
    }
    // A person picks another operation tab.
    void Choose(int op) {
        // Sets the page controller directly instead of tapping; the tab test below covers the
        // tapped path.
        v()->m_c1->SetSelectedIndex(op);
        Step();
    }
    // Clears earlier answers first, so the returned list holds only what this click produced. A
    // refused confirm gives an empty list.
    std::vector<std::shared_ptr<PictureModel>> Confirm() {
        home->results.clear();
        screen->ClickComfirm();
        Step(4);
        return Answers<PictureModel>();
    }
    PictureUIController* screen = nullptr;
};

TEST_F(PictureScreen, StoredRecordsOfEveryOperationConfirmUnchanged) {
    // Slot 1 holds an event id for follow and move, where -1 is this event. For a move, -2 means a
    // point, with x and y in slots 2 and 3.
    const std::vector<std::vector<int>> cases = {
        {0, 1, 0, 0, 0, 20},      // follow event 1 "Door"
        {0, -1, 0, 0, 0, 0},      // follow this event
        {1, 2, 0, 0, 1, 60},      // zoom to level 2, wait
        {2, 1, 0, 0, 0, 30},      // move to the door
        {2, -2, -3, 14, 1, 200},  // move to a point, wait
        {3, 50, -20, 0, 100, 30}, // tint
        {4, 100, 0, 40, 75, 12},  // flash
        {5, 0, 3, 9, 2, 10},      // shake
        {0, 7, 0, 0, 0, 0},       // an event that was removed keeps its id
    };
    for (const auto& parm : cases) {
        SCOPED_TRACE(::testing::PrintToString(parm));
        OpenPic(Pic(parm));
        EXPECT_EQ(screen->title(), "画面");
        EXPECT_EQ(v()->m_c1->selectedIndex(), parm[0]);
        // The tab list must agree with the page even when the page was set from a record and no
        // tab was tapped.
        EXPECT_EQ(v()->m_n18->selectedIndex(), parm[0]) << "the operation tab";
        auto got = Confirm();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0]->parm, parm);
    }
}

TEST_F(PictureScreen, ANewRecordFollowsTheHeroWithNoFrames) {
    OpenPic(std::make_shared<PictureModel>());
    EXPECT_EQ(v()->m_c1->selectedIndex(), 0);
    EXPECT_EQ(v()->m_eventID->title(), "主角");
    EXPECT_EQ(v()->m_slider5->text(), "0");
    // The list starts at id -1, so position is id + 1: the default id 0 selects position 1, the
    // hero, and Door with id 1 sits at position 2.
    EXPECT_EQ(v()->m_eventID->items(), (std::vector<std::string>{"本事件", "主角", "Door"}));
    auto got = Confirm();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->parm, (std::vector<int>(6, 0)));
}

TEST_F(PictureScreen, TintAndFlashShowLiveAndEveryOperationChangeClearsThem) {
    OpenPic(Pic({3, 50, -20, 0, 100, 30}));
    RenderScene* fx = screen->renderscene();
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->node(), Cameras::mini()->node()) << "on the mini camera";
    // Slots 1 to 4 are percentages: 50, -20, 0, 100 become 0.5, -0.2, 0, 1.
    EXPECT_TRUE(Same(fx->current, {0.5f, -0.2f, 0, 1}));
    // The value goes in before the event is raised by hand, so a handler that reads the slider
    // rather than its argument also sees 40.
    Slider(2)->SetValue(40);
    Slider(2)->ValueChange.Call(40.f);
    EXPECT_TRUE(Same(fx->current, {0.5f, 0.4f, 0, 1})) << "follows the slider";

    Choose(PictureUIController::kFlash);
    EXPECT_TRUE(Same(fx->current, RenderScene::kNeutralColor));
    EXPECT_TRUE(Same(fx->flash, RenderScene::kNeutralFlash));
    // The tint's 50, 40 and 100 must not carry over as flash values.
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(Slider(i)->text(), "0") << i;
    Slider(4)->SetValue(80);
    Slider(4)->ValueChange.Call(80.f);
    // Flash alpha runs against the slider: 80 gives 1 - 80/100 = 0.2, while the tint's alpha
    // follows its slider directly.
    EXPECT_TRUE(Same(fx->flash, {0, 0, 0, 0.2f}));
    EXPECT_TRUE(Same(fx->current, RenderScene::kNeutralColor)) << "a flash slider does not tint";

    Choose(PictureUIController::kFollow);
    EXPECT_TRUE(Same(fx->flash, RenderScene::kNeutralFlash));
}

TEST_F(PictureScreen, TappingTheTabsChoosesTheOperationAndKeepsOneTabChosen) {
    OpenPic(std::make_shared<PictureModel>());
    // Looks the row up on each call and gives null if it is missing or no button, hence the
    // assertion before the first use.
    auto tab = [&](int i) { return dynamic_cast<ui::Button*>(v()->m_n18->GetRowAt(i)); };
    ASSERT_NE(tab(3), nullptr);
    // A point inside the tab, converted to global coordinates because the tap is not relative to a
    // widget. It is reused for the second tap.
    const eng::Vec2 at = tab(3)->LocalToGlobal({80, 36});
    qtest::Tap(at);
    Step(4);
    EXPECT_EQ(v()->m_c1->selectedIndex(), PictureUIController::kTint);
    EXPECT_EQ(Slider(1)->ValueChange.count(), 1u) << "the tint handlers came with the page";
    qtest::Tap(at);  // the chosen tab again
    Step(4);
    EXPECT_EQ(v()->m_c1->selectedIndex(), PictureUIController::kTint);
    // A second tap must not toggle the chosen tab off: of the six tabs exactly the fourth stays
    // selected.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(tab(i)->selected(), i == 3) << i;
}

TEST_F(PictureScreen, EachOperationSetsTheSlidersLimitsAndHandlers) {
    OpenPic(std::make_shared<PictureModel>());
    Choose(PictureUIController::kTint);
    // Tint channels may go negative but its fourth slider starts at 0. Flash raises the first
    // slider's minimum to 0, so limits have to be set again on each change.
    EXPECT_EQ(Slider(1)->minValue, -100);
    EXPECT_EQ(Slider(4)->minValue, 0);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(Slider(i)->ValueChange.count(), 1u) << i;
    Choose(PictureUIController::kFlash);
    EXPECT_EQ(Slider(1)->minValue, 0);
    // A count of 2 would mean the tint handler was still attached and a flash slider would tint as
    // well.
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(Slider(i)->ValueChange.count(), 1u) << "replaced, not added " << i;
    Choose(PictureUIController::kShake);
    EXPECT_EQ(Slider(2)->text(), "1") << "speed";
    EXPECT_EQ(Slider(3)->text(), "1") << "strength";
    EXPECT_EQ(Slider(4)->text(), "0") << "smoothing";
    // Shake has nothing to show live, so the handlers of the flash page must be gone, not just
    // unused.
    for (int i = 2; i <= 4; ++i) EXPECT_TRUE(Slider(i)->ValueChange.isEmpty()) << i;
    auto got = Confirm();
    ASSERT_EQ(got.size(), 1u);
    // Sliders 2 to 4 land in slots 2 to 4 as 1, 1, 0. Slot 1 stays 0, and the last 0 is the frame
    // count.
    EXPECT_EQ(got[0]->parm, (std::vector<int>{5, 0, 1, 1, 0, 0}));
}

TEST_F(PictureScreen, ZoomPreviewsThePortraitSizesEvenAfterALandscapePlay) {
    // Must be set before opening, since the stored zoom level is previewed on entry. TearDown sets
    // it back to false.
    Config::isLand = true;  // what a landscape test play leaves behind
    OpenPic(Pic({1, 1, 0, 0, 0, 0}));
    // Levels 0, 1 and 2 preview as sizes 4, 9 and 14, five apart.
    EXPECT_EQ(Cameras::mini()->orthographicSize, 9);
    v()->m_scaleLevel->SetValue("2");
    screen->ScaleChange();
    EXPECT_EQ(Cameras::mini()->orthographicSize, 14);
    v()->m_scaleLevel->SetValue("0");
    screen->ScaleChange();
    EXPECT_EQ(Cameras::mini()->orthographicSize, 4);
    Choose(PictureUIController::kTint);
    // Leaving the zoom page must undo the preview, or the last zoom size would stay under the
    // other operations.
    EXPECT_EQ(Cameras::mini()->orthographicSize, PictureUIController::kPlainSize);
}

TEST_F(PictureScreen, APointThatIsNotAWholeNumberIsRefused) {
    // Each text slips through some lenient parse: std::stoi reads 1.5 as 1 and 0x10 as 0, a float
    // parse accepts nan, and the last number exceeds a 32-bit int.
    for (const char* bad : {"1.5", "abc", "", "0x10", "nan", "99999999999"}) {
        SCOPED_TRACE(bad);
        OpenPic(Pic({2, -2, 3, 4, 0, 0}));
        // The -2 in slot 1 selects the point page, and x comes from slot 2.
        EXPECT_EQ(v()->m_c2->selectedIndex(), 1);
        EXPECT_EQ(v()->m_xInput->text(), "3");
        EXPECT_FALSE(v()->m_eventID->visible()) << "the point replaces the event";
        v()->m_xInput->SetText(bad);
        EXPECT_TRUE(Confirm().empty());
        EXPECT_TRUE(toasts->Shown("请输入正确的数字"));
        EXPECT_TRUE(Running(screen));
        // A refused screen stays on top, so it is removed by hand before the next text opens a new
        // one.
        screen->RemoveFromParent();
        Step(4);
    }
    OpenPic(Pic({2, -2, 3, 4, 0, 0}));
    // A minus sign is part of a whole number. Only x changes; y keeps its stored 4.
    v()->m_xInput->SetText("-12");
    auto got = Confirm();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->parm, (std::vector<int>{2, -2, -12, 4, 0, 0}));
}

TEST_F(PictureScreen, OpeningWritesTheMapAndLeavingPutsTheCamerasBack) {
    // Removed first, so that finding the file afterwards proves this opening wrote it.
    std::filesystem::remove(mapPath);
    OpenPic(std::make_shared<PictureModel>());
    EXPECT_TRUE(std::filesystem::exists(mapPath)) << "the preview reads the saved map";
    ASSERT_NE(screen->preview(), nullptr);
    EXPECT_EQ(screen->preview()->Width(), 12);
    EXPECT_FALSE(mainCam->enabled());
    EXPECT_TRUE(Cameras::mini()->enabled());
    EXPECT_EQ(CameraController::Inst()->camera(), Cameras::mini());
    // Handles turn false once their object is destroyed. The raw pointers would dangle after
    // leaving and could not be tested.
    eng::Handle<RenderScene> fx(screen->renderscene());
    ASSERT_TRUE(fx);
    eng::Handle<PictureUIController> h(screen);
    screen->ClickReturn();
    Step(8);
    EXPECT_FALSE(h) << "released";
    EXPECT_FALSE(fx) << "the effect is destroyed";
    EXPECT_TRUE(mainCam->enabled());
    EXPECT_FALSE(Cameras::mini()->enabled());
    EXPECT_EQ(CameraController::Inst()->camera(), mainCam.get());
    // Either no callback at all or one with an empty value counts as no answer.
    EXPECT_TRUE(home->results.empty() || !home->results.back().has_value()) << "back answers nothing";
}

TEST_F(PictureScreen, WithoutAnOpenMapThereIsNoPreviewAndTheScreenStillWorks) {
    // Done before opening, so the screen finds no map data on entry.
    DataManager::Inst().ResetForTest();
    OpenPic(Pic({0, 0, 0, 0, 0, 5}));
    EXPECT_EQ(screen->preview(), nullptr);
    EXPECT_EQ(DataManager::Inst().Find<EventDataServer>(), nullptr) << "none made by looking";
    auto got = Confirm();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->parm, (std::vector<int>{0, 0, 0, 0, 0, 5}));
}

}  // namespace
