// Pictures, screen tone and flash on the map screen of a new game of the
// template project, headless at 720x1280: pictures lie over the dialog pane,
// the tone darkens the world but neither the pane nor the pictures, a new
// play clears pictures and tone, and an effect animation plays at a point.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/store/single_data.h"
#include "engine/camera.h"
#include "engine/files.h"
#include "engine/texture.h"
#include "runtime/actors/PlayerController.h"
#include "runtime/screens/GameRunInfo.h"
#include "runtime/screens/GameRunUICtrl.h"
#include "shell/states/StateManager.h"
#include "ui/loader.h"
#include "ui_bindings/game/UI_NormalDialog.h"
#include "ui_bindings/game/UI_RunPanel.h"
#include "world/effects/AnimationCtrl.h"
#include "world/effects/RenderScene.h"
#include "../screens/game_fixture.h"

namespace fs = std::filesystem;

namespace {

class PictureScreenTest : public gametest::GameTest {
public:
    void SetUp() override {
        GameTest::SetUp();
        camera->backgroundColor = eng::Color{0, 0, 0, 1};
        fs::copy(fs::path(QUILLORA_TEST_FIXTURES) / ".." / ".." / "assets" / "NewProject", Config::ProjectPath,
                 fs::copy_options::recursive);
        auto red = eng::Texture::FromImage(eng::Image(120, 80, {1, 0, 0, 1}));
        ASSERT_TRUE(WriteProjectFile("image/picture/red.png", *red->EncodePNG()));
        SingleData::ResetForTest();
        DataManager::Inst().ResetForTest();
        ProjectLoadResult r = SingleData::Load();
        ASSERT_TRUE(r.ok) << r.file << ": " << r.error;
        AddPackage();
        screen = GameBaseUICtrl::CreateK<GameRunUICtrl>(std::any(GameRunInfo{}));
        Nav()->Push(screen);
        handle_ = eng::Handle<GameRunUICtrl>(screen);
        Step(2);
        ASSERT_TRUE(screen->view());
    }
    void TearDown() override {
        if (GameRunUICtrl* s = handle_.get()) s->RemoveFromParent();
        Step();
        SingleData::ResetForTest();
        DataManager::Inst().ResetForTest();
        GameTest::TearDown();
    }
    static eng::Color Px(const eng::Image& f, eng::Vec2 p) {
        return f.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    RenderScene* Effect() const { return camera->node()->GetComponent<RenderScene>(); }

    GameRunUICtrl* screen = nullptr;
    eng::Handle<GameRunUICtrl> handle_;
};

TEST_F(PictureScreenTest, PicturesCoverThePaneAndTheToneDarkensOnlyTheWorld) {
    ASSERT_TRUE(Effect()) << "the map screen puts the screen effect on the main camera";
    RunUI::UI_NormalDialog* dialog = screen->view()->m_dialog;
    screen->ShowDialog(1, true, "有人吗");
    Step(1);
    const eng::Vec2 hpBar{100, 73};  // the hero line's bar
    const eng::Vec2 covered = dialog->LocalToGlobal({dialog->width() / 2, dialog->height() / 2});
    const eng::Vec2 world{360, 140};  // above the pane, below nothing of the display
    const eng::Image before = Frame();
    ASSERT_NE(Px(before, world), (eng::Color{0, 0, 0, 1})) << "the map shows there";

    // A picture centred on the pane, then a black tone at once.
    screen->ShowImage(1, std::string("red.png"), covered.x, covered.y, 100, 100, {0.5f, 0.5f}, 0);
    screen->SetColor(-1, -1, -1, 0, 0);
    Step(1);
    Dump("picture_over_pane_black_tone");
    const eng::Image after = Frame();
    EXPECT_EQ(Px(after, covered), (eng::Color{1, 0, 0, 1})) << "the picture lies over the pane, untinted";
    EXPECT_EQ(Px(after, hpBar), Px(before, hpBar)) << "the display is not tinted";
    EXPECT_GT(Px(after, hpBar).R8(), 200) << "the red of the bar";
    EXPECT_EQ(Px(after, world), (eng::Color{0, 0, 0, 1})) << "the world is";
    ui::Loader* pic = screen->view()->GetChildAt<ui::Loader>(screen->view()->numChildren() - 1);
    EXPECT_TRUE(pic && pic->texture().texture) << "the picture is the display's topmost child";

    // A white flash of full power fades over 4 frames; the tone stays.
    screen->SetFlash(1, 1, 1, 1, 4);
    Step(1);
    // A quarter through: colour and weight both at 0.75, over black.
    EXPECT_EQ(Frame().GetPixel(360, 140).R8(), 143);
    Step(4);
    EXPECT_EQ(Px(Frame(), world), (eng::Color{0, 0, 0, 1}));
}

TEST_F(PictureScreenTest, ANewPlayClearsPicturesAndTone) {
    screen->ShowImage(2, std::string("red.png"), 100, 100, 100, 100, {0, 0}, 0);
    screen->SetColor(0.5f, 0, 0, 1, 0);
    Step(1);
    const int withPicture = screen->view()->numChildren();
    screen->RemoveFromParent();
    Step(1);
    auto* again = GameBaseUICtrl::CreateK<GameRunUICtrl>(std::any(GameRunInfo{}));
    Nav()->Push(again);
    handle_ = eng::Handle<GameRunUICtrl>(again);
    screen = again;
    Step(2);
    ASSERT_TRUE(Effect());
    EXPECT_TRUE(Effect()->neutral());
    EXPECT_EQ(screen->view()->numChildren(), withPicture - 1);
}

TEST_F(PictureScreenTest, AnEffectAnimationPlaysAtAWorldPoint) {
    AnimationModel m;
    m.id = 1;
    m.image = "cells.png";
    m.frames = {{{0, 0, 0, 100, 100, 0}}, {{0, 0, 0, 100, 100, 0}}};
    auto sheet = eng::Texture::FromImage(eng::Image(192, 192, {0, 1, 0, 1}));
    ASSERT_TRUE(WriteProjectFile("image/animation/cells.png", *sheet->EncodePNG()));
    SingleData::animations->push_back(m);
    const eng::Vec3 at = GameRunUICtrl::player->node()->position + eng::Vec3{1, 0, 0};
    screen->PlayAnimation(1, at, 1);
    screen->PlayAnimation(999, at, 1);  // none of that id: skipped
    Step(1);
    const eng::Vec3 s = camera->WorldToScreenPoint(at);
    const eng::Image f = Frame();
    Dump("animation_on_map");
    EXPECT_EQ(f.GetPixel(static_cast<int>(s.x), static_cast<int>(camera->TargetSize().y - s.y)),
              (eng::Color{0, 1, 0, 1}));
}

}  // namespace
