// The picture command's screen, driven through its handlers: stored records
// with numbers or variables come back unchanged, new and old records open
// padded with the fields' defaults, a variable mode without its variable is
// refused, and the preview follows rotation and scale.
#include <gtest/gtest.h>

#include "events/edit/ImageUIController.h"
#include "picture_screens_fixture.h"
#include "ui/controller.h"
#include "ui/list.h"
#include "ui/loader.h"
#include "ui/text.h"
#include "ui_bindings/editor/UI_AddSubInput.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_ImagePanel.h"
#include "ui_bindings/editor/UI_SliderInput.h"
#include "ui_bindings/editor/UI_TextCheckBtn.h"
#include "ui_bindings/editor/UI_selectBtn.h"
#include "ui_bindings/editor/UI_textBGLBtn.h"

namespace {

// Takes any number of slots, so a test can also build a record shorter than the twelve that the
// screen writes.
std::shared_ptr<PhotoModel> Photo(std::vector<int> parm, std::string path) {
    auto p = std::make_shared<PhotoModel>();
    p->parm = std::move(parm);
    p->path = std::move(path);
    return p;
}

// Tests open a record, change the panel or call the screen's handlers directly, then confirm and
// read the answered records. `screen` is the one opened last, so v() must not be used before the
// first OpenImage.
class ImageScreen : public pictest::CommandScreenTest {
public:
    ImageUIController* OpenImage(std::shared_ptr<PhotoModel> p) { return screen = Open<ImageUIController>(std::move(p)); }
    EventEditor::UI_ImagePanel* v() const { return screen->view(); }
    ImageUIController* screen = nullptr;
};

TEST_F(ImageScreen, StoredRecordsConfirmUnchanged) {
    struct Case {
        const char* what;
        std::vector<int> parm;
        std::string path;
    };
    // Slot 0 is the operation. Slots 2 and 3 are the position, 4 and 5 the scale in percent, 7 the
    // frames and 8 the rotation. Slots 9, 10 and 11 say whether position, scale and rotation are
    // variable indices instead of numbers. In the third case 4, 5 and 6 are therefore variables,
    // while 10 and -10 are a plain position.
    const Case cases[] = {
        {"show with numbers", {0, 5, -720, 1280, 150, 0, 4, 30, 359, 0, 0, 0}, "title.png"},
        {"move, position from variables", {1, 100, 2, 3, 1000, 50, 8, 999, 0, 1, 0, 0}, ""},
        {"scale and rotation from variables", {1, 0, 10, -10, 4, 5, 0, 1, 6, 0, 1, 1}, "a.png"},
        {"hide, all from variables", {2, 7, 0, 9, 8, 7, 2, 12, 1, 1, 1, 1}, "b.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        home->results.clear();
        auto stored = Photo(c.parm, c.path);
        // A copy, because the screen is given the stored object itself; comparing with that object
        // would hide a change made to it in place.
        const PhotoModel before = *stored;
        OpenImage(stored);
        EXPECT_EQ(screen->title(), "图片");
        EXPECT_EQ(v()->m_c1->selectedIndex(), c.parm[0]);
        EXPECT_EQ(v()->m_n36->selectedIndex(), c.parm[0]) << "the operation tab";
        EXPECT_EQ(v()->m_ps->selected(), c.parm[9] != 0);
        EXPECT_EQ(v()->m_selectBtn->text(), c.path);
        screen->ClickComfirm();
        Step(4);
        auto got = Answers<PhotoModel>();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0]->parm, before.parm);
        EXPECT_EQ(got[0]->path, before.path);
    }
}

TEST_F(ImageScreen, ANewRecordOpensAtTheFieldsDefaults) {
    OpenImage(std::make_shared<PhotoModel>());
    EXPECT_EQ(v()->m_No->value, 0);
    EXPECT_EQ(v()->m_scalex->text(), "100");
    EXPECT_EQ(v()->m_scaley->text(), "100");
    EXPECT_EQ(v()->m_timer->text(), "1") << "the frames' minimum";
    EXPECT_EQ(v()->m_anc->title(), "左上");
    screen->ClickComfirm();
    Step(4);
    ASSERT_EQ(Answers<PhotoModel>().size(), 1u);
    // Scale 100 and 1 frame are the only defaults that are not 0. A record filled with plain zeros
    // would be scaled to nothing and lie below the frames' minimum.
    EXPECT_EQ(Answers<PhotoModel>()[0]->parm, (std::vector<int>{0, 0, 0, 0, 100, 100, 0, 1, 0, 0, 0, 0}));
}

TEST_F(ImageScreen, AnOlderRecordWithFewerSlotsOpensPadded) {
    // Eight slots, so rotation and the three mode flags are absent. They are filled with 0, which
    // means no rotation and plain numbers throughout, and the eight stored values stay as they
    // were.
    OpenImage(Photo({1, 3, 10, 20, 100, 100, 4, 60}, "p.png"));
    EXPECT_EQ(v()->m_rot->text(), "0");
    EXPECT_EQ(v()->m_pc->selectedIndex(), 0);
    screen->ClickComfirm();
    Step(4);
    ASSERT_EQ(Answers<PhotoModel>().size(), 1u);
    EXPECT_EQ(Answers<PhotoModel>()[0]->parm, (std::vector<int>{1, 3, 10, 20, 100, 100, 4, 60, 0, 0, 0, 0}));
}

TEST_F(ImageScreen, AVariableModeWithoutItsVariableIsRefused) {
    struct Case {
        const char* what;
        std::vector<int> parm;
        // A pointer to a panel member, so that the table can name a button before any panel
        // exists; it is resolved with ->* once the screen is open.
        EventEditor::UI_textBGLBtn* EventEditor::UI_ImagePanel::*cleared;
    };
    const Case cases[] = {
        {"position y", {0, 1, 2, 3, 100, 100, 0, 1, 0, 1, 0, 0}, &EventEditor::UI_ImagePanel::m_pyBtn},
        {"scale x", {0, 1, 0, 0, 4, 5, 0, 1, 0, 0, 1, 0}, &EventEditor::UI_ImagePanel::m_sxBtn},
        {"rotation", {0, 1, 0, 0, 100, 100, 0, 1, 6, 0, 0, 1}, &EventEditor::UI_ImagePanel::m_rBtn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        home->results.clear();
        OpenImage(Photo(c.parm, ""));
        // Only this button loses its variable. The other one of its pair keeps its own, as x keeps
        // variable 2 when y is cleared, so one gap is enough for the refusal.
        ImageUIController::HoldVariable(v()->*c.cleared, std::nullopt);
        screen->ClickComfirm();
        Step(4);
        EXPECT_TRUE(toasts->Shown("请选择变量ID"));
        EXPECT_TRUE(Running(screen));
        EXPECT_TRUE(Answers<PhotoModel>().empty());
        // The refused screen is still running and has to be taken away before the next case opens
        // its own.
        screen->RemoveFromParent();
        Step(4);
    }
    // A switch turned to variables with nothing chosen is refused too.
    home->results.clear();
    OpenImage(std::make_shared<PhotoModel>());
    // The new record is in number mode, so the click moves the position to its variable page while
    // neither button there holds a variable.
    v()->m_ps->FireClick();
    Step(2);
    EXPECT_EQ(v()->m_pc->selectedIndex(), 1);
    screen->ClickComfirm();
    Step(4);
    EXPECT_TRUE(Answers<PhotoModel>().empty());
}

TEST_F(ImageScreen, ButtonsHoldOnlyVariablesThatExist) {
    // Ten variables have the indices 0 to 9. Slot 2 with 9 is the last valid one, while slot 3
    // with 10 is one too far and is left unheld.
    OpenImage(Photo({0, 1, 9, 10, 100, 100, 0, 1, 0, 1, 0, 0}, ""));
    EXPECT_EQ(ImageUIController::HeldVariable(v()->m_pxBtn), 9);
    EXPECT_EQ(v()->m_pxBtn->title(), "v010");
    EXPECT_EQ(ImageUIController::HeldVariable(v()->m_pyBtn), std::nullopt) << "10 is past the ten variables";
    EXPECT_EQ(v()->m_pyBtn->title(), "");
    // Filling the gap makes the record acceptable again; left empty, the y button would have the
    // confirm refused as in the test above.
    ImageUIController::HoldVariable(v()->m_pyBtn, 1);
    EXPECT_EQ(v()->m_pyBtn->title(), "步数");
    screen->ClickComfirm();
    Step(4);
    ASSERT_EQ(Answers<PhotoModel>().size(), 1u);
    EXPECT_EQ(Answers<PhotoModel>()[0]->parm[2], 9);
    EXPECT_EQ(Answers<PhotoModel>()[0]->parm[3], 1);
}

TEST_F(ImageScreen, ThePreviewStartsUprightAndFollowsRotationAndScale) {
    // The stored scale of 250 and 50 and the rotation of 90 are not applied on opening: the loader
    // starts at scale 1 and rotation 0.
    OpenImage(Photo({0, 1, 0, 0, 250, 50, 0, 1, 90, 0, 0, 0}, ""));
    ui::Loader* l = v()->m_loader;
    EXPECT_EQ(l->rotation(), 0);
    EXPECT_EQ(l->scaleX(), 1);
    EXPECT_EQ(l->scaleY(), 1);
    // The preview moves on the inputs' change events, so they are raised by hand. Percent becomes
    // a factor: 250 gives 2.5 and 50 gives 0.5, while the rotation is passed on in degrees.
    v()->m_rot->ValueChange.Call(45.f);
    v()->m_scalex->ValueChange.Call(250.f);
    v()->m_scaley->ValueChange.Call(50.f);
    EXPECT_EQ(l->rotation(), 45);
    EXPECT_FLOAT_EQ(l->scaleX(), 2.5f);
    EXPECT_FLOAT_EQ(l->scaleY(), 0.5f);
}

TEST_F(ImageScreen, ThePickersFileBecomesThePathAndNothingChosenChangesNothing) {
    OpenImage(Photo({0, 1, 0, 0, 100, 100, 0, 1, 0, 0, 0, 0}, "old.png"));
    // Both forms of no choice are tried, an answer without a value and an empty name; neither may
    // overwrite "old.png".
    screen->Callback(std::any{});
    screen->Callback(std::any(std::string()));
    EXPECT_EQ(v()->m_selectBtn->text(), "old.png");
    screen->Callback(std::any(std::string("new.png")));
    screen->ClickComfirm();
    Step(4);
    ASSERT_EQ(Answers<PhotoModel>().size(), 1u);
    EXPECT_EQ(Answers<PhotoModel>()[0]->path, "new.png") << "a missing file is stored by name";
}

}  // namespace
