// Pictures by number on a display: shown on top of everything (a re-show
// brings one to the front), animated linearly from where they are (the raw
// angle, the anchor at once), hidden, refused outside the picture folder.
#include <gtest/gtest.h>

#include <string>

#include "data/config.h"
#include "engine/files.h"
#include "engine/texture.h"
#include "runtime/hud/PictureLayer.h"
#include "support/harness.h"
#include "ui/component.h"
#include "ui/loader.h"

namespace {

// The host is a bare component with one child, the pane at index 0, so the first picture lands at
// index 1 and numChildren is the pictures shown plus one.
class PictureLayerTest : public qtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UseHeadless(720, 1280);
        Config::isGame = false;
        Config::ProjectPath = tmp_ / "proj";
        host = ui::New<ui::Component>();
        pane = ui::New<ui::Component>();
        host->AddChild(pane);  // stands for the dialog panes and the hero line
        texA = eng::Texture::Create(40, 20, "a");
        texB = eng::Texture::Create(10, 10, "b");
        layer.SetHost(host);
    }
    // The layer is a member and outlives this call, so it is detached from the host before the
    // host is disposed. Config::isGame is static and is put back for the tests that follow.
    void TearDown() override {
        layer.SetHost(nullptr);
        host->Dispose();
        Config::isGame = true;
        EngineTest::TearDown();
    }
    // The picture must be showing, since Find gives null for a hidden or unknown number.
    int Index(int id) const { return host->GetChildIndex(layer.Find(id)); }

    PictureLayer layer;
    ui::Component* host = nullptr;
    ui::Component* pane = nullptr;
    std::shared_ptr<eng::Texture> texA, texB;
};

TEST_F(PictureLayerTest, ShownAboveEverythingAndAReShowComesToTheFront) {
    // Scales come in percent for each axis: 50 and 200 become 0.5 and 2.
    layer.ShowImage(1, texA, 100, 200, 50, 200, {0.5f, 1}, 30);
    ui::Loader* p1 = layer.Find(1);
    ASSERT_TRUE(p1);
    EXPECT_EQ(Index(1), 1) << "over the pane";
    EXPECT_FLOAT_EQ(p1->x(), 100);
    EXPECT_FLOAT_EQ(p1->y(), 200);
    EXPECT_FLOAT_EQ(p1->scaleX(), 0.5f);
    EXPECT_FLOAT_EQ(p1->scaleY(), 2.f);
    EXPECT_FLOAT_EQ(p1->rotation(), 30);
    EXPECT_EQ(p1->texture().texture, texA);

    layer.ShowImage(2, texB, 0, 0, 100, 100, {0, 0}, 0);
    EXPECT_EQ(Index(2), 2);
    layer.ShowImage(1, texB, 5, 5, 100, 100, {0, 0}, 0);
    EXPECT_EQ(layer.Find(1), p1) << "the same picture, reused";
    EXPECT_EQ(p1->texture().texture, texB) << "its image replaced";
    // The order goes from pane, 1, 2 to pane, 2, 1. The count stays at three because the re-show
    // moves the existing loader and adds none.
    EXPECT_EQ(Index(1), 2) << "brought to the front";
    EXPECT_EQ(host->numChildren(), 3);
}

TEST_F(PictureLayerTest, UnknownNumbersAreLeftAlone) {
    // Moving an unknown number must not create it; the one child left is the pane.
    layer.AniImage(7, 10, 10, 100, 100, 1, {0, 0}, 0);
    layer.HideImage(7);
    EXPECT_FALSE(layer.Find(7));
    EXPECT_EQ(host->numChildren(), 1);
}

TEST_F(PictureLayerTest, AnimatesLinearlyFromWhereItIs) {
    layer.ShowImage(3, texA, 0, 100, 100, 100, {0, 0}, 350);
    // Eight frames of 1/32 s. After four of them each value is halfway: x 0 to 80 gives 40, the
    // scales 1 to 2 and 1 to 0.5 give 1.5 and 0.75.
    layer.AniImage(3, 80, 100, 200, 50, 8 / 32.f, {1, 1}, 10);
    ui::Loader* p = layer.Find(3);
    EXPECT_TRUE(layer.animating(3));
    Step(4);
    EXPECT_NEAR(p->x(), 40, 1e-3);
    EXPECT_NEAR(p->scaleX(), 1.5f, 1e-4);
    EXPECT_NEAR(p->scaleY(), 0.75f, 1e-4);
    EXPECT_NEAR(p->rotation(), 180, 1e-3) << "the raw angle: 350 to 10 turns back through 180";

    // A new move stops the old one where it is and starts from there.
    layer.AniImage(3, 0, 100, 100, 100, 4 / 32.f, {0, 0}, 0);
    // Halfway through four frames from x 40 to 0 gives 20. Had the first move kept running, it
    // would still pull x towards 80.
    Step(2);
    EXPECT_NEAR(p->x(), 20, 1e-3);
    Step(2);
    EXPECT_FLOAT_EQ(p->x(), 0);
    EXPECT_FLOAT_EQ(p->rotation(), 0);
    EXPECT_FALSE(layer.animating(3));

    // Zero frames: there on the next frame.
    layer.AniImage(3, 7, 8, 100, 100, 0, {0, 0}, 0);
    Step(1);
    EXPECT_FLOAT_EQ(p->x(), 7);
    EXPECT_FLOAT_EQ(p->y(), 8);
}

TEST_F(PictureLayerTest, HiddenPicturesLeaveTheDisplayAndComeBackOnAShow) {
    layer.ShowImage(4, texA, 0, 0, 100, 100, {0, 0}, 0);
    layer.AniImage(4, 100, 0, 100, 100, 1, {0, 0}, 0);
    layer.HideImage(4);
    EXPECT_FALSE(layer.Find(4));
    EXPECT_EQ(host->numChildren(), 1);
    EXPECT_FALSE(layer.animating(4)) << "a hidden picture stops moving";
    // A move sent to a hidden picture is dropped, not kept for later: the next show puts x at its
    // own 1 and not at 50.
    layer.AniImage(4, 50, 0, 100, 100, 0, {0, 0}, 0);
    Step(1);
    layer.ShowImage(4, texB, 1, 2, 100, 100, {0, 0}, 0);
    ASSERT_TRUE(layer.Find(4));
    EXPECT_FLOAT_EQ(layer.Find(4)->x(), 1);
    layer.Clear();
    EXPECT_EQ(host->numChildren(), 1);
}

TEST_F(PictureLayerTest, ImagesComeOnlyFromThePictureFolder) {
    auto t = eng::Texture::Create(4, 4);
    // Both files are really written, so the refusals of secret.png come from its path, while
    // none.png fails for want of a file.
    ASSERT_TRUE(eng::files::WriteFileAtomic(Config::PictureLibFolder() + "sun.png", *t->EncodePNG()));
    ASSERT_TRUE(eng::files::WriteFileAtomic(Config::ImageLibFolder() + "secret.png", *t->EncodePNG()));
    EXPECT_TRUE(PictureLayer::LoadPicture("sun.png"));
    EXPECT_FALSE(PictureLayer::LoadPicture("../secret.png"));
    EXPECT_FALSE(PictureLayer::LoadPicture(Config::ImageLibFolder() + "secret.png"));
    EXPECT_FALSE(PictureLayer::LoadPicture("none.png"));
    // A failed load still makes the loader for the number, so later commands on it find a picture,
    // only one without a texture.
    layer.ShowImage(5, std::string("../secret.png"), 0, 0, 100, 100, {0, 0}, 0);
    ASSERT_TRUE(layer.Find(5)) << "the number is shown, empty";
    EXPECT_FALSE(layer.Find(5)->texture().texture);
}

}  // namespace
