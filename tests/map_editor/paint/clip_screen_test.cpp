// The clipping tool on a headless screen: a picture picked through the
// device picker (its headless path question answered by the test), the scale
// inputs and their chain, the angle list, the files written in both modes
// with numbered names, the tileset mode forced when reached from the tileset
// editor's flow, and the refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "data/config.h"
#include "device/GetGallery.h"
#include "engine/files.h"
#include "engine/image.h"
#include "map_editor/paint/clip_merge_fixture.h"
#include "map_editor/paint/ClippingUIController.h"
#include "map_editor/paint/PaintLinks.h"
#include "shell/states/StateManager.h"
#include "ui/loader.h"
#include "ui/textinput.h"
#include "ui_bindings/editor/UI_ChainButton.h"
#include "ui_bindings/editor/UI_CheckBtn.h"
#include "ui_bindings/editor/UI_ClipLoader.h"
#include "ui_bindings/editor/UI_ClippingPanel.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_NumInput.h"

namespace fs = std::filesystem;
using State1_0::StateManager;

namespace {

class ClipScreen : public cliptest::ImageToolTest {
public:
    // A w x h picture: the left half red, the right half blue, the top-left
    // pixel white.
    std::string Picture(const std::string& name, int w, int h) {
        eng::Image img(w, h, {1, 0, 0, 1});
        for (int y = 0; y < h; ++y)
            for (int x = w / 2; x < w; ++x) img.SetPixel(x, y, {0, 0, 1, 1});
        img.SetPixel(0, 0, {1, 1, 1, 1});
        EXPECT_TRUE(img.SavePNG(album + name));
        return album + name;
    }
    ClippingUIController* Open(std::any data = {}) {
        screen = BaseController::CreateK<ClippingUIController>(std::move(data));
        StateManager::Instance()->Push(screen);
        Step(12);
        return screen;
    }
    EventEditor::UI_ClippingPanel* V() { return screen->view(); }
    void Pick(const std::string& path) {
        picked = path;
        V()->m_clipLoader->FireClick(false);
        Step(8);
    }
    void Type(EventEditor::UI_NumInput* in, const std::string& text) {
        in->m_title->SetText(text);
        in->m_title->DispatchEvent(ui::Ev::FocusOut);
    }
    std::string Shown(EventEditor::UI_NumInput* in) { return in->m_title->text(); }
    std::string Folder(bool tileset) { return tileset ? Config::PaintTilesetFolder() : Config::PaintFolder(); }

    ClippingUIController* screen = nullptr;
};

TEST_F(ClipScreen, APickedPictureIsShownAndSized) {
    Open();
    EXPECT_EQ(screen->title(), "裁剪工具");
    EXPECT_FALSE(V()->m_ismap->selected());
    Pick(Picture("sunset.png", 200, 100));
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(screen->picture());
    EXPECT_EQ(screen->mergeName, "sunset");
    // Fitted into 0.9 of the view's width.
    ui::Loader* icon = V()->m_clipLoader->m_icon;
    EXPECT_TRUE(icon->visible());
    EXPECT_FLOAT_EQ(icon->width(), 648);
    EXPECT_FLOAT_EQ(icon->height(), 324);
    EXPECT_EQ(V()->m_width->text(), "200");
    EXPECT_EQ(V()->m_heigh->text(), "100");
    Type(V()->m_scalex, "33.9");
    EXPECT_EQ(Shown(V()->m_scalex), "33");
    EXPECT_EQ(V()->m_width->text(), "66");
    EXPECT_FLOAT_EQ(icon->scaleX(), 0.33f);
    Type(V()->m_scaley, "-5");
    EXPECT_EQ(V()->m_heigh->text(), "5");
    EXPECT_FLOAT_EQ(icon->scaleY(), -0.05f);
    Type(V()->m_scaley, "zz");
    EXPECT_EQ(Shown(V()->m_scaley), "-5");
    // The chain copies the typed value to the other axis.
    V()->m_chain_btn->SetSelected(true);
    Type(V()->m_scalex, "50");
    EXPECT_EQ(screen->scalex, 50);
    EXPECT_EQ(screen->scaley, 50);
    EXPECT_EQ(Shown(V()->m_scaley), "50");
    EXPECT_EQ(V()->m_heigh->text(), "50");
    // Tileset mode changes the display at once.
    V()->m_ismap->FireClick(false);
    EXPECT_EQ(V()->m_width->text(), "256");
    EXPECT_EQ(V()->m_heigh->text(), "64");
    V()->m_rotate->SetSelectedIndex(1);
    V()->m_rotate->DispatchEvent(ui::Ev::Changed);
    EXPECT_EQ(screen->angle(), 90);
    EXPECT_FLOAT_EQ(icon->rotation(), 90);
}

// Files land in "Painting/" with numbered names; the pixels are the
// picture's, mirrored or turned as asked; an angle of 90 swaps the size.
TEST_F(ClipScreen, WritesNumberedFilesWithTheTransformApplied) {
    Open();
    Pick(Picture("pic.png", 40, 20));
    screen->ClickComfirm();
    const std::string first = Folder(false) + "pic.png";
    EXPECT_EQ(screen->lastWritten(), first);
    EXPECT_TRUE(toasts->Shown(first));
    auto a = eng::Image::Load(first);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->width, 40);
    EXPECT_EQ(a->GetPixel(0, 0).G8(), 255);   // white top-left
    EXPECT_EQ(a->GetPixel(39, 10).B8(), 255); // blue right

    Type(V()->m_scalex, "-100");
    screen->ClickComfirm();
    EXPECT_EQ(screen->lastWritten(), Folder(false) + "pic1.png");
    auto m = eng::Image::Load(Folder(false) + "pic1.png");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->GetPixel(39, 0).G8(), 255);  // the white pixel moved to the right
    EXPECT_EQ(m->GetPixel(0, 10).B8(), 255);

    Type(V()->m_scalex, "100");
    V()->m_rotate->SetSelectedIndex(1);
    V()->m_rotate->DispatchEvent(ui::Ev::Changed);
    screen->ClickComfirm();
    auto t = eng::Image::Load(Folder(false) + "pic2.png");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width, 20);
    EXPECT_EQ(t->height, 40);
    EXPECT_EQ(t->GetPixel(19, 0).G8(), 255);  // turned clockwise: top-left to top-right
    EXPECT_EQ(t->GetPixel(10, 39).B8(), 255); // the right half at the bottom
    // Nothing was overwritten.
    EXPECT_TRUE(eng::Image::Load(first)->GetPixel(0, 0).G8() == 255);
}

TEST_F(ClipScreen, TilesetModeReLaysAndRefusesTooTall) {
    Open();
    Pick(Picture("wide.png", 2048, 300));
    V()->m_ismap->FireClick(false);
    ASSERT_TRUE(V()->m_ismap->selected());
    EXPECT_EQ(V()->m_heigh->text(), "2560");
    screen->ClickComfirm();
    EXPECT_TRUE(toasts->Shown(ClippingUIController::kTooTall));
    EXPECT_FALSE(fs::exists(Folder(true)) && !fs::is_empty(Folder(true)));
    Type(V()->m_scalex, "50");
    Type(V()->m_scaley, "50");
    EXPECT_EQ(V()->m_heigh->text(), "640");
    screen->ClickComfirm();
    auto out = eng::Image::Load(Folder(true) + "wide.png");
    ASSERT_TRUE(out);
    EXPECT_EQ(out->width, 256);
    EXPECT_EQ(out->height, 640);
}

TEST_F(ClipScreen, ReachedFromTheTilesetFlowTheModeIsFixed) {
    struct Case {
        const char* what;
        bool viaStack, viaData;
    } cases[] = {{"the tileset editor under its picker", true, false}, {"asked for by the painting tool", false, true}};
    for (const Case& c : cases) {
        if (c.viaStack) {
            StateManager::Instance()->Push(BaseController::CreateK<shelltest::PlainScreen>({}, {}, paint::kTilesetScreen));
            StateManager::Instance()->Push(BaseController::CreateK<shelltest::PlainScreen>({}, {}, "SelectImgUIController"));
            Step(12);
        }
        Open(c.viaData ? std::any(paint::ClippingOpen{true}) : std::any());
        EXPECT_TRUE(V()->m_ismap->selected()) << c.what;
        Dump(c.viaStack ? "clip_forced_stack" : "clip_forced_data");
        // Drawn checked and faded: orange mixed with the page.
        const eng::Color box = Frame().GetPixel(36, 1092);
        EXPECT_GT(box.R8(), 240) << c.what;
        EXPECT_TRUE(box.G8() > 150 && box.G8() < 215 && box.B8() > 100 && box.B8() < 200)
            << c.what << " " << box.G8() << " " << box.B8();
        Tap(V()->m_ismap->x() + 20, V()->m_ismap->y() + 36);
        Step(4);
        EXPECT_TRUE(V()->m_ismap->selected()) << c.what;
        StateManager::Instance()->Clear();
        Step(6);
    }
    // From the settings list it can be switched.
    Open();
    EXPECT_FALSE(V()->m_ismap->selected());
}

TEST_F(ClipScreen, BadPicksChangeNothing) {
    Open();
    const std::string stamp = screen->mergeName;
    Pick("");
    EXPECT_FALSE(screen->picture());
    ASSERT_TRUE(eng::files::WriteFileAtomic(album + "notes.png", "not a picture"));
    Pick(album + "notes.png");
    EXPECT_TRUE(toasts->Shown(ClippingUIController::kBadPicture));
    Pick(album + "missing.png");
    EXPECT_EQ(toasts->texts().size(), 2u);
    EXPECT_FALSE(screen->picture());
    EXPECT_EQ(screen->mergeName, stamp);
    // Without a picture the confirm does nothing.
    screen->ClickComfirm();
    EXPECT_FALSE(fs::exists(Config::PaintFolder()));
}

// A scale leaving under a pixel still writes a one-pixel picture.
TEST_F(ClipScreen, TheSmallestScaleWritesOnePixel) {
    Open();
    Pick(Picture("dot.png", 50, 50));
    Type(V()->m_scalex, "1");
    Type(V()->m_scaley, "1");
    screen->ClickComfirm();
    auto out = eng::Image::Load(Folder(false) + "dot.png");
    ASSERT_TRUE(out);
    EXPECT_EQ(out->width, 1);
    EXPECT_EQ(out->height, 1);
}

// The picker's answer after the screen closed goes nowhere.
TEST_F(ClipScreen, ALateAnswerIsDropped) {
    Open();
    std::function<void(const std::string&)> later;
    GetGallery::SetPathAsker([&later](const std::string&, std::function<void(const std::string&)> answer) {
        later = std::move(answer);
    });
    V()->m_clipLoader->FireClick(false);
    Step(2);
    StateManager::Instance()->Clear();
    Step(6);
    ASSERT_TRUE(later);
    later(Picture("late.png", 8, 8));
    Step(8);
    EXPECT_TRUE(toasts->texts().empty());
}

}  // namespace

namespace {

// A picture over 4096 pixels a side is shrunk on loading, keeping its
// aspect, and says so.
TEST_F(ClipScreen, AHugePictureIsShrunk) {
    Open();
    Pick(Picture("long.png", 5000, 10));
    ASSERT_TRUE(screen->picture());
    EXPECT_TRUE(toasts->Shown(ClippingUIController::kShrunk));
    EXPECT_EQ(screen->picture()->width(), 4096);
    EXPECT_EQ(screen->picture()->height(), 8);
    EXPECT_EQ(V()->m_width->text(), "4096");
}

// Where the folder cannot be made (a file stands in its place) nothing is
// written and the failure is said, not the path.
TEST_F(ClipScreen, AFailedWriteIsReported) {
    Open();
    Pick(Picture("pic.png", 8, 8));
    fs::create_directories(Config::RootPath());
    ASSERT_TRUE(eng::files::WriteFileAtomic(Config::RootPath() + "Painting", "a file"));
    screen->ClickComfirm();
    EXPECT_TRUE(toasts->Shown(ClippingUIController::kSaveFailed));
    EXPECT_TRUE(screen->lastWritten().empty());
    EXPECT_TRUE(fs::is_regular_file(Config::RootPath() + "Painting"));
}

}  // namespace
