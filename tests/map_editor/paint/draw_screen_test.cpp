// The painting tool's screen, driven by touches and taps on its view: strokes
// and taps on the canvas, the palette, the sliders, the eraser, placing a
// picture from the device picker, the reference picture, saving under the
// painting folder, and where leaving the tool goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "data/config.h"
#include "device/GetGallery.h"
#include "engine/files.h"
#include "engine/image.h"
#include "map_editor/paint/DrawUIController.h"
#include "map_editor/paint/PaintLinks.h"
#include "map_editor/paint/PaintScreens.h"
#include "shell/states/StateManager.h"
#include "database_editor/pickers/picker_fixture.h"
#include "shell/support/shell_test.h"
#include "shell/textures/TextureLoader.h"
#include "support/input_helpers.h"
#include "support/stand_in.h"
#include "support/ui_capture.h"
#include "ui/button.h"
#include "ui/controller.h"
#include "ui/list.h"
#include "ui/loader.h"
#include "ui/factory.h"
#include "ui/package.h"
#include "ui/slider.h"
#include "ui_bindings/editor/EventEditorBinder.h"
#include "ui_bindings/editor/UI_ClearnButton.h"
#include "ui_bindings/editor/UI_CloseCButton.h"
#include "ui_bindings/editor/UI_ColorButton.h"
#include "ui_bindings/editor/UI_DrawPanel.h"
#include "ui_bindings/editor/UI_EraserButton.h"
#include "ui_bindings/editor/UI_EyeButton.h"
#include "ui_bindings/editor/UI_FullScreenButton.h"
#include "ui_bindings/editor/UI_InsertButton.h"
#include "ui_bindings/editor/UI_InsertImageCom.h"
#include "ui_bindings/editor/UI_PaintBar.h"
#include "ui_bindings/editor/UI_PaintTool.h"
#include "ui_bindings/editor/UI_ScaleButton.h"
#include "ui_bindings/editor/UI_Slider.h"
#include "ui_bindings/editor/UI_Slider_grip.h"
#include "ui_bindings/editor/UI_mContainer.h"

namespace {

namespace fs = std::filesystem;

// A colour as its four bytes, for exact comparisons.
uint32_t Bytes(eng::Color c) {
    // Packs red into the top byte and alpha into the lowest, so opaque red is 0xFF0000FF. One
    // comparison then covers all four channels at 8-bit precision, and a failure prints a single
    // number.
    return static_cast<uint32_t>(c.R8()) << 24 | static_cast<uint32_t>(c.G8()) << 16 |
           static_cast<uint32_t>(c.B8()) << 8 | static_cast<uint32_t>(c.A8());
}

// A stand-in for a screen another folder owns, found under its name while a
// test runs even when the real screen was registered by an earlier test of
// this program; the real one is put back afterwards.
class StandInFor {
public:
    explicit StandInFor(const std::string& name) {
        const State1_0::StateType* real = State1_0::UState::FindType(name);
        // The full name is compared too, so an entry that the lookup returns under a different
        // full name is not mistaken for the real screen and overwritten.
        if (!real || real->fullName != name) {
            qtest::RegisterStandIn(name);
            return;
        }
        // Kept as a copy rather than a pointer, because the registration below goes in under the
        // same name and the old entry must outlive it.
        saved_ = *real;
        State1_0::StateType t;
        t.fullName = t.shortName = name;
        t.isState = true;
        // Pushing the name now attaches a StandIn to the node, which a test can recognise by
        // dynamic_cast and whose request it can read.
        t.add = [](eng::Node* n) -> State1_0::UState* { return n->AddComponent<qtest::StandIn>(); };
        State1_0::UState::RegisterTypeInfo(t);
    }
    ~StandInFor() {
        // Only a replaced entry is put back. With nothing saved there was no earlier type under
        // this name to return to.
        if (saved_) State1_0::UState::RegisterTypeInfo(*saved_);
    }
    StandInFor(const StandInFor&) = delete;
    StandInFor& operator=(const StandInFor&) = delete;

private:
    // Empty when the name had no type of its own at construction, which tells the destructor to
    // leave the registry alone.
    std::optional<State1_0::StateType> saved_;
};

// The pickers' fixture (editor package, toasts, dialogs, the device picker
// answering `picked`), with the painting tool and stand-ins for the two
// tools it hands over to.
class DrawScreen : public pickertest::PickerTest {
public:
    void SetUp() override {
        PickerTest::SetUp();
        RegisterPaintScreens();
        merge_.emplace(paint::kMergeScreen);
        clipping_.emplace(paint::kClippingScreen);
    }
    // Undoes SetUp in reverse, so the saved screen types are back in the registry before the base
    // fixture tears down.
    void TearDown() override {
        clipping_.reset();
        merge_.reset();
        PickerTest::TearDown();
    }
    std::optional<StandInFor> merge_, clipping_;

    // Pushes more screens named as the callers are, then the tool by name.
    DrawUIController* Open(std::initializer_list<const char*> under = {}) {
        // The names go in from bottom to top, so the last one listed becomes the screen that opens
        // the tool. The frames between pushes let each screen settle before the next covers it.
        for (const char* n : under) {
            State1_0::StateManager::Instance()->Push(BaseController::CreateK<shelltest::PlainScreen>({}, nullptr, n));
            Step(8);
        }
        // The cast gives null when the name leads to no screen or to one of another type, so each
        // test asserts on the result before using it.
        auto* s = dynamic_cast<DrawUIController*>(BaseController::PushScreen(paint::kDrawScreen));
        Step(10);
        return s;
    }
    // A drag in stage pixels, one move a frame.
    static void Stroke(eng::Vec2 a, eng::Vec2 b, int moves = 8) { qtest::Drag(a, b, moves); }
    // The canvas pixel under a stage point (the canvas sits at the view's top left).
    static eng::Color At(const DrawUIController* s, float x, float y) {
        // Canvas rows count up from the bottom while stage y counts down from the top. On the
        // 1100-row canvas, stage y 400 is row 1100 - 1 - 400 = 699. The x value needs no change.
        return s->drawmanager.Pixel(static_cast<int>(x), s->drawmanager.height - 1 - static_cast<int>(y));
    }
    // Goes through the object's own transform, so the point is right for nested objects too and
    // can be handed straight to the touch helpers.
    static eng::Vec2 Centre(const ui::Object* o) { return o->LocalToGlobal({o->width() / 2, o->height() / 2}); }
    void TapOn(const ui::Object* o) {
        // The position is worked out at the moment of the tap, so an object that has moved since
        // the last step is still hit in its middle.
        const eng::Vec2 p = Centre(o);
        Tap(p.x, p.y);
        Step(2);
    }
    std::string Paint(const std::string& name) const { return Config::PaintFolder() + name; }

};

TEST_F(DrawScreen, OpensWithThirteenColoursRedHalfBrushFullOpacityAndAnEmptyCanvas) {
    DrawUIController* s = Open();
    ASSERT_NE(s, nullptr);
    auto* v = s->view;
    ASSERT_NE(v, nullptr);
    // The stage points and image sizes in the tests below are worked out from this 720 x 1100
    // canvas, whose centre is (360, 550).
    EXPECT_EQ(s->drawmanager.width, 720);
    EXPECT_EQ(s->drawmanager.height, 1100);
    ASSERT_EQ(v->m_paint->m_colorList->numItems(), DrawUIController::kColors);
    // The swatches carry the palette's colours in order.
    for (int i = 0; i < DrawUIController::kColors; ++i) {
        // Goes through the list's own mapping because an item's index need not be its child's
        // index.
        auto* row = dynamic_cast<EventEditor::UI_ColorButton*>(
            v->m_paint->m_colorList->GetChildAt(v->m_paint->m_colorList->ItemIndexToChildIndex(i)));
        ASSERT_NE(row, nullptr) << i;
        EXPECT_EQ(Bytes(row->m_color->color()), Bytes(Config::brushColor[static_cast<size_t>(i)])) << i;
    }
    // The loop only compares the swatches with the table and would still pass if the table
    // changed, so one entry is also held against literal values.
    EXPECT_EQ(Bytes(Config::brushColor[1]), (Bytes(eng::Color{0.945f, 0.376f, 0.121f, 1})));
    EXPECT_EQ(Bytes(s->drawmanager.mcolor), (Bytes(eng::Color{1, 0, 0, 1})));
    EXPECT_FLOAT_EQ(s->drawmanager.brushScale, 0.5f);
    EXPECT_FALSE(s->drawmanager.eraser);
    EXPECT_EQ(s->page(), 0);
    EXPECT_EQ(At(s, 360, 500).a, 0.f);
}

TEST_F(DrawScreen, AStrokePaintsATapFlipsThePageAndTwoFingersDoNeither) {
    DrawUIController* s = Open();
    ASSERT_NE(s, nullptr);
    Stroke({100, 400}, {300, 400});
    EXPECT_EQ(Bytes(At(s, 200, 400)), (Bytes(eng::Color{1, 0, 0, 1})));
    EXPECT_EQ(At(s, 200, 470).a, 0.f);  // a 32-px brush reaches 16 px from the line
    EXPECT_EQ(s->page(), 0);

    // A tap paints nothing and flips between 0 and 1.
    Tap(500, 700);
    Step(1);
    EXPECT_EQ(At(s, 500, 700).a, 0.f);
    EXPECT_EQ(s->page(), 1);
    Tap(500, 700);
    Step(1);
    EXPECT_EQ(s->page(), 0);

    // Two fingers: nothing painted, and lifting them leaves the page.
    qtest::TouchDown({400, 800}, 0);
    qtest::TouchDown({500, 800}, 1);
    // Each finger travels 60 pixels, from 400 to 460 and from 500 to 560. The points read
    // afterwards, 450 and 530, lie on those two paths, where a stroke would have left paint.
    for (int k = 1; k <= 6; ++k) {
        qtest::TouchMove({400.f + 10 * k, 800}, 0);
        qtest::TouchMove({500.f + 10 * k, 800}, 1);
    }
    qtest::TouchUp({460, 800}, 0);
    qtest::TouchUp({560, 800}, 1);
    Step(2);
    EXPECT_EQ(At(s, 450, 800).a, 0.f);
    EXPECT_EQ(At(s, 530, 800).a, 0.f);
    EXPECT_EQ(s->page(), 0);
}

// The order matters: opacity is set first and the colour second, so the test fails if choosing a
// swatch resets the opacity.
TEST_F(DrawScreen, AColourChosenAfterHalfTransparencyPaintsAtHalfOpacity) {
    DrawUIController* s = Open();
    ASSERT_NE(s, nullptr);
    auto* tool = s->view->m_paint;
    tool->m_tra_sli->SetValue(50);
    // The event is sent by hand so that the tool's handler is sure to run, as it would after a
    // drag of the slider.
    tool->m_tra_sli->DispatchEvent(ui::Ev::Changed);
    // The seventh swatch, tapped.
    ui::List* list = tool->m_colorList;
    TapOn(list->GetChildAt(list->ItemIndexToChildIndex(6)));
    EXPECT_EQ(list->selectedIndex(), 6);
    const eng::Color c = Config::brushColor[6];
    EXPECT_EQ(Bytes(tool->m_col_btn->m_color->color()), Bytes(c));
    Stroke({100, 500}, {400, 500}, 10);
    const eng::Color got = At(s, 250, 500);
    // Half of 255 is 127.5, hence 128 give or take 1. The brush marks along one stroke overlap, so
    // this also shows that they do not add up to a denser line.
    EXPECT_NEAR(got.a * 255, 128, 1);
    // The colour channels must match the swatch to within one 8-bit step, so the half opacity
    // shows in alpha alone and does not darken the stored colour.
    EXPECT_NEAR(got.r, c.r, 1.f / 255);
    EXPECT_NEAR(got.g, c.g, 1.f / 255);
    EXPECT_NEAR(got.b, c.b, 1.f / 255);
}

TEST_F(DrawScreen, TheEraserTakesBackPaintAndItsCursorShowsOnlyWhileErasing) {
    DrawUIController* s = Open();
    ASSERT_NE(s, nullptr);
    auto* tool = s->view->m_paint;
    Stroke({100, 600}, {500, 600}, 10);
    // Makes sure there is solid paint here first, otherwise the later check for an empty pixel
    // would prove nothing.
    ASSERT_EQ(At(s, 300, 600).a, 1.f);
    TapOn(tool->m_era_btn);
    EXPECT_EQ(tool->m_c1->selectedIndex(), 1);
    EXPECT_TRUE(s->drawmanager.eraser);
    ui::Object* cursor = s->view->m_img->m_eraser;
    // The touches are sent one at a time instead of through Stroke, because the cursor has to be
    // checked while the finger is still down.
    qtest::TouchDown({250, 600});
    qtest::TouchMove({260, 600});
    qtest::TouchMove({300, 600});
    qtest::TouchMove({350, 600});
    EXPECT_TRUE(cursor->visible());
    qtest::TouchUp({350, 600});
    Step(1);
    EXPECT_FALSE(cursor->visible());
    // The eraser went from 250 to 350, so 300 is cleared. The pixel at 450 is 100 pixels past the
    // end of its path and must keep the paint.
    EXPECT_EQ(At(s, 300, 600).a, 0.f);
    EXPECT_EQ(At(s, 450, 600).a, 1.f);
    // A colour goes back to the pen.
    s->SelectColor(3);
    // The tool's controller and the canvas flag have to change together: index 1 goes with erasing
    // and index 0 with the pen.
    EXPECT_EQ(tool->m_c1->selectedIndex(), 0);
    EXPECT_FALSE(s->drawmanager.eraser);
}

TEST_F(DrawScreen, TheWidthSliderSetsTheBrushAndHoldingAGripShowsThePreviewPage) {
    DrawUIController* s = Open();
    ASSERT_NE(s, nullptr);
    auto* sli = s->view->m_paint->m_wid_sli;
    ui::Object* grip = sli->m_grip;
    // Read before the touch, because the grip moves with the drag and later points must be
    // measured from where it started.
    const eng::Vec2 g = Centre(grip);
    qtest::TouchDown(g);
    Step(1);
    // Page 2 lasts only as long as the grip is held. Lifting the finger brings back page 0,
    // checked below.
    EXPECT_EQ(s->page(), 2);
    EXPECT_TRUE(s->view->m_brush->visible());
    qtest::TouchMove({g.x + 60, g.y});
    qtest::TouchMove({g.x + 120, g.y});
    qtest::TouchUp({g.x + 120, g.y});
    Step(1);
    EXPECT_EQ(s->page(), 0);
    EXPECT_GT(sli->value(), 20);
    // The added 5 keeps the brush from shrinking to nothing at value 0. With a maximum of 100, a
    // value of 20 would give (20 + 5) / 100 * 2 = 0.5, the scale the tool opens with.
    const float want = static_cast<float>((sli->value() + 5) / sli->max() * 2);
    EXPECT_FLOAT_EQ(s->drawmanager.brushScale, want);
    // The preview and the eraser cursor take the same scale as the brush, so what is shown matches
    // the width that will be painted.
    EXPECT_FLOAT_EQ(s->view->m_brush->scaleX(), want);
    EXPECT_FLOAT_EQ(s->view->m_img->m_eraser->scaleY(), want);
    // Nothing was painted under the grip's drag.
    EXPECT_EQ(At(s, g.x + 60, g.y - 300).a, 0.f);
}

TEST_F(DrawScreen, ClearEmptiesTheCanvasAtOnce) {
    DrawUIController* s = Open();
    ASSERT_NE(s, nullptr);
    Stroke({100, 300}, {600, 300});
    ASSERT_GT(At(s, 300, 300).a, 0.f);
    TapOn(s->view->m_top->m_clear_btn);
    EXPECT_EQ(At(s, 300, 300).a, 0.f);
    // Clearing asks no question, so no dialog may be open after the tap.
    EXPECT_EQ(dialogs->Open(), nullptr);
}

// ---------------------------------------------------------------- saving

TEST_F(DrawScreen, SavingWritesUnderThePaintingFolderAndAsksBeforeOverwriting) {
    DrawUIController* s = Open();
    ASSERT_NE(s, nullptr);
    Stroke({100, 300}, {600, 300});
    // A name without an extension gains .png, one that has an extension keeps it, and a name
    // outside ASCII must survive the trip to the file system.
    struct Case {
        const char* name;
        const char* file;
    } cases[] = {{"a", "a.png"}, {"b.jpg", "b.jpg"}, {"测试", "测试.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s->ClickComfirm();
        Step(2);
        ASSERT_EQ(qtest::DialogCapture::OpenMessage(), DrawUIController::kNameTitle);
        ASSERT_TRUE(qtest::DialogCapture::ConfirmInput(c.name));
        Step(2);
        EXPECT_EQ(qtest::DialogCapture::Open(), nullptr);
        EXPECT_TRUE(toasts->Shown(Paint(c.file)));
        // PNG data whatever the name says, with the stroke on its row.
        auto img = eng::Image::Load(Paint(c.file));
        ASSERT_TRUE(img.has_value());
        EXPECT_EQ(img->width, 720);
        EXPECT_EQ(img->height, 1100);
        // Rows of the loaded image count from the top, unlike the canvas rows, so stage y 300 is
        // read directly as row 300. Bytes 0 and 3 are red and alpha.
        const uint8_t* p = img->PixelPtr(300, 300);
        EXPECT_EQ(p[0], 255);
        EXPECT_EQ(p[3], 255);
        EXPECT_EQ(img->PixelPtr(300, 600)[3], 0);
        // What is remembered is the name as typed, without the added extension, so offering it
        // again leads to the same file.
        EXPECT_EQ(s->savepath, c.name);
    }
    // The second time under a name asks; the default name is the last one.
    const auto before = eng::files::ReadFile(Paint("测试.png"));
    Tap(360, 700);  // page 1
    Step(1);
    Tap(360, 700);  // back to 0
    Step(1);
    // A second line at 700 makes the new picture differ from the saved one, so the final read can
    // tell that the file was really replaced.
    Stroke({100, 700}, {600, 700});
    s->ClickComfirm();
    Step(2);
    // The last case left the remembered name at the third one, so this resolves to a file that
    // already exists and brings up the question.
    ASSERT_TRUE(qtest::DialogCapture::ConfirmInput(s->savepath));
    Step(2);
    EXPECT_EQ(qtest::DialogCapture::OpenMessage(), DrawUIController::kOverwriteQuestion);
    EXPECT_EQ(eng::files::ReadFile(Paint("测试.png")), before);
    ASSERT_TRUE(qtest::DialogCapture::Confirm());
    Step(2);
    auto img = eng::Image::Load(Paint("测试.png"));
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(img->PixelPtr(300, 700)[3], 255);
}

TEST_F(DrawScreen, BadNamesAndFailedWritesKeepTheDialogAndWriteNothing) {
    DrawUIController* s = Open();
    ASSERT_NE(s, nullptr);
    Stroke({100, 300}, {600, 300});
    // Nothing may land outside the folder, whatever the name.
    struct Case {
        const char* name;
        const char* toast;
    } cases[] = {{"", "文件名不能为空"},
                 {"../x/data/system.json", "文件名包含非法字符"},
                 {"sub/a", "文件名包含非法字符"},
                 {"a\\b", "文件名包含非法字符"},
                 {"..", "文件名包含非法字符"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s->ClickComfirm();
        Step(2);
        // A refused name shows its toast and leaves the name dialog open, so each round has to
        // cancel it before the next one starts.
        ASSERT_TRUE(qtest::DialogCapture::ConfirmInput(c.name));
        Step(2);
        EXPECT_EQ(qtest::DialogCapture::OpenMessage(), DrawUIController::kNameTitle);
        EXPECT_TRUE(toasts->Shown(c.toast));
        ASSERT_TRUE(qtest::DialogCapture::Cancel());
        Step(2);
    }
    // The first path with dots would climb out of the painting folder into a folder named x beside
    // it, so that folder must not appear.
    EXPECT_FALSE(fs::exists(Config::RootPath() + "x"));
    // Refused names must not even create the painting folder. This has to be checked before the
    // next part puts a regular file in its place.
    EXPECT_FALSE(fs::exists(Config::PaintFolder()));

    // A regular file where the folder should be: the write fails.
    ASSERT_TRUE(eng::files::WriteFileAtomic(Config::RootPath() + "Painting", "not a folder").ok);
    s->ClickComfirm();
    Step(2);
    ASSERT_TRUE(qtest::DialogCapture::ConfirmInput("ok"));
    Step(2);
    EXPECT_TRUE(toasts->Shown(DrawUIController::kSaveFailed));
    // The path toast stands for a finished save, so it must not appear together with the failure
    // message.
    EXPECT_FALSE(toasts->Shown(Paint("ok.png")));
    EXPECT_EQ(qtest::DialogCapture::OpenMessage(), DrawUIController::kNameTitle);
    EXPECT_EQ(eng::files::ReadFile(Config::RootPath() + "Painting"), std::string("not a folder"));
}

// ---------------------------------------------------------------- pictures

TEST_F(DrawScreen, APlacedPictureIsStampedByATapAndNamesTheSave) {
    DrawUIController* s = Open();
    ASSERT_NE(s, nullptr);
    // Two dots in the name show that only the last extension is dropped: cat.photo.png becomes
    // cat.photo.
    picked = Config::RootPath() + "gallery/cat.photo.png";
    ASSERT_TRUE(WritePng(picked, 100, 60, {0, 0, 1, 1}));
    TapOn(s->view->m_top->m_ins_btn);
    // Steps until the picture is up instead of counting a fixed number of frames, since it may not
    // be there right after the tap.
    ASSERT_TRUE(qtest::StepUntil([&] { return s->placing(); }, 20, "the picture placed"));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(s->savepath, "cat.photo");
    EXPECT_EQ(s->page(), 1);
    auto* ins = s->view->m_insertImage;
    EXPECT_TRUE(ins->visible());
    EXPECT_FLOAT_EQ(ins->width(), 100);
    EXPECT_FLOAT_EQ(ins->height(), 60);
    // Dragging the picture moves it by the finger's path; painting is off.
    qtest::Drag({380, 560}, {180, 260}, 5);
    Step(1);
    EXPECT_FLOAT_EQ(ins->x(), 160);
    EXPECT_FLOAT_EQ(ins->y(), 250);
    EXPECT_EQ(At(s, 300, 400).a, 0.f);
    // A tap on the canvas stamps it where it shows.
    Tap(600, 900);
    Step(2);
    EXPECT_FALSE(s->placing());
    EXPECT_FALSE(ins->visible());
    EXPECT_EQ(s->page(), 0);
    EXPECT_EQ(Bytes(At(s, 160, 250)), (Bytes(eng::Color{0, 0, 1, 1})));
    // Five pixels inside the top left corner, while the next two points lie five pixels beyond the
    // right and bottom edges. Together they pin both the place and the size of the stamp.
    EXPECT_EQ(Bytes(At(s, 115, 225)), (Bytes(eng::Color{0, 0, 1, 1})));
    EXPECT_EQ(At(s, 215, 250).a, 0.f);
    EXPECT_EQ(At(s, 160, 285).a, 0.f);
    // The tap only confirms: the picture goes where it was dragged, not to the point that was
    // tapped.
    EXPECT_EQ(At(s, 600, 900).a, 0.f);
    // Painting works again.
    Stroke({400, 700}, {600, 700});
    EXPECT_EQ(At(s, 500, 700).a, 1.f);
}

TEST_F(DrawScreen, TheScaleButtonResizesAndMirrorsAndFullScreenFitsTheView) {
    DrawUIController* s = Open();
    ASSERT_NE(s, nullptr);
    picked = Config::RootPath() + "gallery/p.png";
    ASSERT_TRUE(WritePng(picked, 200, 100, {0, 1, 0, 1}));
    s->ClickInsert();
    ASSERT_TRUE(qtest::StepUntil([&] { return s->placing(); }, 20, "the picture placed"));
    auto* ins = s->view->m_insertImage;
    const eng::Vec2 c = ins->xy();
    // Taken once at the original size, because the button moves with the corner as the picture
    // grows.
    const eng::Vec2 b = Centre(ins->m_scale_btn);
    // To twice the corner's distance from the centre, then past the centre.
    qtest::TouchDown(b);
    qtest::TouchMove({c.x + 2 * (b.x - c.x), c.y + 2 * (b.y - c.y)});
    // The scale is the finger's distance from the centre divided by half the picture's diagonal.
    // For 200 x 100 that half is about 111.8, so a button exactly on the corner, dragged to twice
    // its distance, would give 2 and a width of 400.
    const float k = std::sqrt((b.x - c.x) * (b.x - c.x) + (b.y - c.y) * (b.y - c.y)) * 2 / std::sqrt(200.f * 200 + 100 * 100) * 2;
    EXPECT_NEAR(ins->width(), 200 * k, 0.01);
    EXPECT_NEAR(ins->height(), 100 * k, 0.01);
    EXPECT_EQ(ins->scaleX(), 1);
    // This point is again about 111.8 from the centre, so the scale returns to 1 and the width to
    // 200. It lies left of the centre, which mirrors the picture sideways, and still below it, so
    // the vertical scale stays 1.
    qtest::TouchMove({c.x - 100, c.y + 50});
    qtest::TouchUp({c.x - 100, c.y + 50});
    Step(1);
    EXPECT_NEAR(ins->width(), 200, 0.01);
    EXPECT_EQ(ins->scaleX(), -1);
    EXPECT_EQ(ins->scaleY(), 1);
    EXPECT_FLOAT_EQ(ins->x(), c.x);  // scaling does not move it

    // Full screen: as wide as the view, centred, and stamped.
    s->FullInsert();
    Step(1);
    EXPECT_FALSE(s->placing());
    // Stretched to the 720-pixel width, the 200 x 100 picture is 360 high and covers y 370 to 730
    // around the centre. Columns 5 and 715 test both sides, and rows 375 and 365 fall just inside
    // and just outside the top edge.
    EXPECT_EQ(Bytes(At(s, 5, 550)), (Bytes(eng::Color{0, 1, 0, 1})));
    EXPECT_EQ(Bytes(At(s, 715, 550)), (Bytes(eng::Color{0, 1, 0, 1})));
    EXPECT_EQ(At(s, 360, 550 - 175).a, 1.f);
    EXPECT_EQ(At(s, 360, 550 - 185).a, 0.f);
}

TEST_F(DrawScreen, ClosingPlacesNothingAndFailedOrLateLoadsChangeNothing) {
    DrawUIController* s = Open();
    ASSERT_NE(s, nullptr);
    picked = Config::RootPath() + "gallery/p.png";
    ASSERT_TRUE(WritePng(picked, 64, 64, {0, 1, 0, 1}));
    s->ClickInsert();
    ASSERT_TRUE(qtest::StepUntil([&] { return s->placing(); }, 20, "the picture placed"));
    TapOn(s->view->m_insertImage->m_close_btn);
    EXPECT_FALSE(s->placing());
    // The picture was sitting on the canvas centre when it was closed, so this pixel would be
    // green had it been stamped.
    EXPECT_EQ(At(s, 360, 550).a, 0.f);

    // Not a picture, a missing file, a cancelled picker.
    ASSERT_TRUE(eng::files::WriteFileAtomic(Config::RootPath() + "gallery/bad.png", "not png").ok);
    for (const std::string& path : {Config::RootPath() + "gallery/bad.png", Config::RootPath() + "gallery/none.png",
                                    std::string()}) {
        SCOPED_TRACE(path);
        // The captured toasts pile up over the rounds, so each round compares the count before and
        // after instead of asking whether the message was ever shown.
        const auto failures = [&] {
            return std::count(toasts->texts().begin(), toasts->texts().end(), DrawUIController::kLoadFailed);
        };
        const auto before = failures();
        picked = path;
        s->ClickInsert();
        Step(6);
        EXPECT_FALSE(s->placing());
        // An empty path means the picker was cancelled, which is no failure and must stay silent.
        // The other two paths must report exactly once.
        EXPECT_EQ(failures() - before, path.empty() ? 0 : 1);
    }

    // The answer comes after the tool closed: dropped.
    deferAnswer = true;
    picked = Config::RootPath() + "gallery/p.png";
    s->ClickInsert();
    Step(2);
    ASSERT_TRUE(pending);
    // The qualified call runs the base class's version, so the tool closes at once, without the
    // question or the hand-over tested further down.
    s->BaseController::ClickReturn();
    Step(10);
    // The answer arrives for a screen that has already closed. The screen pointer is not used from
    // here on, and the home screen must still be on top afterwards.
    pending(picked);
    Step(6);
    EXPECT_EQ(State1_0::StateManager::Instance()->CurState(), home);
}

TEST_F(DrawScreen, TheReferencePictureIsAskedForShownAndNeverSaved) {
    DrawUIController* s = Open();
    ASSERT_NE(s, nullptr);
    auto* eye = s->view->m_paint->m_eye_btn;
    ui::Loader* design = s->view->m_img->m_design;
    picked = Config::RootPath() + "gallery/ref.png";
    ASSERT_TRUE(WritePng(picked, 80, 80, {0, 0, 0, 1}));

    // Cancelling the question unselects the button.
    TapOn(eye);
    EXPECT_EQ(qtest::DialogCapture::OpenMessage(), DrawUIController::kAddReference);
    ASSERT_TRUE(qtest::DialogCapture::Cancel());
    Step(2);
    EXPECT_FALSE(eye->selected());
    // The device picker must not open until the question has been confirmed.
    EXPECT_EQ(asked, 0);

    TapOn(eye);
    ASSERT_TRUE(qtest::DialogCapture::Confirm());
    ASSERT_TRUE(qtest::StepUntil([&] { return s->placing(); }, 20, "the picture placed"));
    Tap(600, 900);
    Step(2);
    ASSERT_TRUE(s->reference());
    EXPECT_TRUE(design->visible());
    // The loader must show the very texture the tool holds as its reference, not merely one of the
    // same size.
    EXPECT_EQ(design->texture().texture, s->reference());
    EXPECT_FLOAT_EQ(design->width(), 80);
    // The centre of the opaque 80 x 80 picture falls here, so alpha would be 1 if it had been
    // stamped like an inserted one.
    EXPECT_EQ(At(s, 360, 550).a, 0.f);  // shown only: not on the canvas

    // Unselecting hides it; selecting again shows it without asking.
    TapOn(eye);
    EXPECT_FALSE(design->visible());
    TapOn(eye);
    EXPECT_TRUE(design->visible());
    EXPECT_EQ(qtest::DialogCapture::Open(), nullptr);

    // A long press asks to change it; the lift that ends it changes nothing.
    const eng::Vec2 e = Centre(eye);
    // Held for 0.8 seconds to count as a long press. The button must stay selected afterwards,
    // since a release taken for a tap would unselect it and hide the picture.
    qtest::LongPress(e, 0.8f);
    Step(2);
    EXPECT_EQ(qtest::DialogCapture::OpenMessage(), DrawUIController::kChangeReference);
    EXPECT_TRUE(eye->selected());
    ASSERT_TRUE(qtest::DialogCapture::Confirm());
    ASSERT_TRUE(qtest::StepUntil([&] { return s->placing(); }, 20, "the picture placed"));
    // The same placing step serves both uses, and this value decides that the next confirming tap
    // replaces the reference instead of painting on the canvas.
    EXPECT_EQ(s->OperateInsert, DrawUIController::InsertAction::Reference);
}

// ---------------------------------------------------------------- leaving

TEST_F(DrawScreen, LeavingAsksOrHandsOverToTheToolTheCallerLeadsTo) {
    struct Case {
        std::initializer_list<const char*> under;
        const char* next;  // nullptr: the question
        bool tileset;
    } cases[] = {
        {{}, nullptr, false},
        {{"SettingUIController"}, nullptr, false},
        {{paint::kEventEditorScreen, "SelectCharUIController"}, paint::kMergeScreen, false},
        {{paint::kTilesetScreen, "SelectImgUIController"}, paint::kClippingScreen, true},
        // Only the screen under the opener counts.
        {{paint::kTilesetScreen, "SelectImgUIController", "Other"}, nullptr, false},
    };
    // The tool looks one screen below its opener. With the tileset screen and then the image
    // picker underneath, it finds the tileset screen. One more screen on top makes the picker the
    // one it finds, and the tool falls back to the question.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next ? c.next : "question");
        DrawUIController* s = Open(c.under);
        ASSERT_NE(s, nullptr);
        // The handle can be asked about the screen after it has closed, when the plain pointer
        // must no longer be followed.
        eng::Handle<DrawUIController> alive(s);
        // Leaves paint on the canvas, so that a save on the way out would have something to write
        // and the folder check below means something.
        Stroke({100, 300}, {600, 300});
        BackKey();
        Step(10);
        auto* top = State1_0::StateManager::Instance()->CurState();
        if (!c.next) {
            EXPECT_EQ(qtest::DialogCapture::OpenMessage(), DrawUIController::kQuitQuestion);
            // Until the question is answered, the tool has to stay the top screen.
            EXPECT_EQ(top, s);
            ASSERT_TRUE(qtest::DialogCapture::Confirm());
            Step(10);
            EXPECT_FALSE(alive.get() && alive->isRunning());
        } else {
            ASSERT_NE(top, nullptr);
            EXPECT_EQ(top->name(), c.next);
            auto* standin = dynamic_cast<qtest::StandIn*>(top);
            ASSERT_NE(standin, nullptr);
            // Read for both hand-overs: the request must carry the tileset mode for the clipping
            // screen and must not carry it for the merging one.
            EXPECT_EQ(paint::ClippingOpenFrom(standin->request).tilesetMode, c.tileset);
            EXPECT_FALSE(alive.get() && alive->isRunning());
            State1_0::StateManager::Instance()->Pop();
            Step(10);
        }
        EXPECT_FALSE(fs::exists(Config::PaintFolder()));  // nothing saved on the way out
        // Drops the caller screens pushed for this case, so the next one builds its stack from the
        // bottom and its opener is judged on its own list alone.
        State1_0::StateManager::Instance()->PopTo(0);
        Step(10);
    }
}

}  // namespace
