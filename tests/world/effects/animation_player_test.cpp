// Effect animations: cutting a sheet into 192-px cells, the 15-fps timing on
// an idle player, the end event, reuse of sheets, cell renderers and pool
// players, an invalid cell, the mirror by direction (on a headless frame) and
// the sheet outliving the image pool's disposal.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/config.h"
#include "engine/camera.h"
#include "engine/files.h"
#include "engine/texture.h"
#include "engine/transform.h"
#include "shell/media/PoolHandler.h"
#include "support/harness.h"
#include "world/effects/AnimationCtrl.h"
#include "world/effects/AnimationPool.h"

namespace {

// Writes small coloured sheets into a temporary project folder, then plays models that refer to
// them by file name. SetDate() loads and cuts the sheet, Play() shows frame 0 at once, and Step()
// moves the engine clock on, so each test counts frames of 1/32 s. Config::isGame is global state,
// switched off before the sheets are written and put back in TearDown(), so that later tests do
// not inherit it.
class AnimationPlayer : public qtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Config::isGame = false;
        Config::ProjectPath = tmp_ / "proj";
        // 960 x 576: 5 columns, 3 rows; each cell a colour of its own, its
        // left half red-ish and right half green-ish, so a mirror shows.
        WriteSheet("strike.png", 960, 576);
        WriteSheet("other.png", 384, 200);  // 2 x 1 cells, a partial row ignored
    }
    void TearDown() override {
        Config::isGame = true;
        EngineTest::TearDown();
    }
    void WriteSheet(const std::string& name, int w, int h) {
        auto t = eng::Texture::Create(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) t->SetPixel(x, y, CellColor((y / 192) * (w / 192) + x / 192, x % 192 < 96));
        ASSERT_TRUE(eng::files::WriteFileAtomic(Config::AnimationLibFolder() + name, *t->EncodePNG()));
    }
    // Blue carries the cell number in steps of 16. The highest cell, 14, gives 224, which still
    // fits a byte, so every cell of the large sheet has its own colour.
    static eng::Color CellColor(int cell, bool left) {
        return eng::Color::FromRGBA8(left ? 220 : 30, left ? 30 : 220, static_cast<uint8_t>(cell * 16), 255);
    }
    // The nesting is frames, then the cells of a frame, then the six numbers of a cell: sheet
    // index, x, y, horizontal scale, vertical scale and rotation. Offsets are in hundredths of a
    // unit and scales in percent.
    static AnimationModel Anim(const std::string& image, std::vector<std::vector<std::vector<int>>> frames) {
        AnimationModel m;
        m.image = image;
        m.frames = std::move(frames);
        return m;
    }
    AnimationCtrl* Player() { return eng::Node::Create("player")->AddComponent<AnimationCtrl>(); }
    // Counts the renderers switched on, whether or not they have a sprite, so a cell with an
    // invalid index counts too. Renderers left over from a wider frame stay in the list but are
    // disabled.
    static int Enabled(const AnimationCtrl* a) {
        int n = 0;
        for (auto& h : a->spriteRenderer())
            if (h && h->enabled()) ++n;
        return n;
    }
};

TEST_F(AnimationPlayer, CutsCellsRowsFromTheTop) {
    AnimationCtrl* a = Player();
    AnimationModel m = Anim("strike.png", {{{7, 0, 0, 100, 100, 0}}});
    a->SetDate(&m);
    ASSERT_EQ(a->frames().size(), 15u);
    // Cell 7 is column 7 % 5 = 2 and row 7 / 5 = 1, so x = 2 * 192 = 384 and y = 576 - 2 * 192 =
    // 192 from the bottom.
    const eng::Sprite& c7 = *a->frames()[7];
    // Third cell of the second row; sprite rectangles count from the bottom.
    EXPECT_EQ(c7.rect, (eng::Rect{384, 192, 192, 192}));
    EXPECT_EQ(c7.pivot, (eng::Vec2{0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(c7.pixelsPerUnit, 100);
    EXPECT_EQ(a->frameIndex(), -1);

    AnimationModel small = Anim("other.png", {{{0, 0, 0, 100, 100, 0}}});
    a->SetDate(&small);
    EXPECT_EQ(a->frames().size(), 2u);
    AnimationModel none = Anim("missing.png", {{{0, 0, 0, 100, 100, 0}}});
    // A sheet that cannot be loaded must also clear the two frames of the previous one, or the
    // player would go on with the wrong image.
    a->SetDate(&none);
    EXPECT_TRUE(a->frames().empty());
    AnimationModel outside = Anim("../strike.png", {{{0, 0, 0, 100, 100, 0}}});
    a->SetDate(&outside);
    EXPECT_TRUE(a->frames().empty()) << "a name leaving the folder is never opened";
}

TEST_F(AnimationPlayer, FramesAdvanceAtFifteenPerSecondAndTheEndIsRaisedOnce) {
    AnimationCtrl* a = Player();
    AnimationModel m = Anim("strike.png", {{{0, 0, 0, 100, 100, 0}},
                                           {{1, 0, 0, 100, 100, 0}, {2, 50, 0, 100, 100, 0}},
                                           {{3, 0, 0, 100, 100, 0}}});
    a->SetDate(&m);
    int finished = 0, other = 0;
    a->AddFinishListener(&finished, [&] { ++finished; });
    a->AddFinishListener(&other, [&] { ++other; });
    // The same key again replaces the first callback but keeps its place ahead of &other. This one
    // changes the listener list while it is being called, so the player has to cope with a removal
    // during that loop.
    a->AddFinishListener(&finished, [&] {
        ++finished;
        a->RemoveFinishListener(&other);  // before its turn: it is not called
    });
    Step(8);  // the player has been idle
    a->Play();
    std::vector<int> trace{a->frameIndex()};
    for (int i = 0; i < 10; ++i) {
        Step(1);
        trace.push_back(a->frameIndex());
    }
    // Idle: the first update moves on; then every third frame of 1/32 s (> 1/15 s).
    EXPECT_EQ(trace, (std::vector<int>{0, 1, 1, 1, 2, 2, 2, -1, -1, -1, -1}));
    EXPECT_EQ(finished, 1) << "one listener per key";
    EXPECT_EQ(other, 0);
    EXPECT_FALSE(a->playing());
    EXPECT_EQ(Enabled(a), 0) << "every cell renderer off at the end";
    EXPECT_EQ(a->spriteRenderer().size(), 2u) << "the widest frame's two renderers, reused";
}

TEST_F(AnimationPlayer, OneFrameOnAnIdlePlayerEndsOnTheNextFrame) {
    AnimationCtrl* a = Player();
    AnimationModel m = Anim("strike.png", {{{4, 10, -20, 50, 200, 45}}});
    a->SetDate(&m);
    bool done = false;
    a->AddFinishListener(this, [&] { done = true; });
    // Four idle steps are 0.125 s, more than one animation frame. The time since the last advance
    // is therefore already used up when Play() is called, and the single frame ends on the next
    // step.
    Step(4);
    a->Play();
    ASSERT_EQ(Enabled(a), 1);
    eng::SpriteRenderer* r = a->spriteRenderer()[0].get();
    EXPECT_EQ(r->sprite, a->frames()[4]);
    EXPECT_EQ(r->sortingOrder, 1) << "drawn after the map and the actors";
    EXPECT_EQ(r->node()->name(), "0");
    // The cell's 10 and -20 are divided by 100, which matches the sprites' 100 pixels a unit; its
    // 50 and 200 percent become the scales 0.5 and 2.
    EXPECT_FLOAT_EQ(r->node()->position.x, 0.1f);
    EXPECT_FLOAT_EQ(r->node()->position.y, -0.2f);
    EXPECT_FLOAT_EQ(r->node()->scale.x, 0.5f);
    EXPECT_FLOAT_EQ(r->node()->scale.y, 2.f);
    EXPECT_FLOAT_EQ(r->node()->rotation, 45);
    Step(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(Enabled(a), 0);
}

TEST_F(AnimationPlayer, AnInvalidCellHoldsARendererThatShowsNothing) {
    AnimationCtrl* a = Player();
    // Index 99 is beyond the sheet's 15 cells, yet it keeps slot 0, so cell 3 stays in slot 1.
    // Cell 5 comes after the empty entry and is not shown.
    AnimationModel m = Anim("strike.png", {{{99, 0, 0, 100, 100, 0}, {3, 0, 0, 100, 100, 0}, {}, {5, 0, 0, 100, 100, 0}}});
    a->SetDate(&m);
    a->Play();
    ASSERT_EQ(Enabled(a), 2) << "the empty entry ends the frame";
    EXPECT_FALSE(a->spriteRenderer()[0]->sprite);
    EXPECT_EQ(a->spriteRenderer()[1]->sprite, a->frames()[3]);
}

TEST_F(AnimationPlayer, TheSameImageIsNotCutAgain) {
    AnimationCtrl* a = Player();
    AnimationModel m1 = Anim("strike.png", {{{0, 0, 0, 100, 100, 0}}});
    AnimationModel m2 = Anim("strike.png", {{{1, 0, 0, 100, 100, 0}}});
    AnimationModel m3 = Anim("other.png", {{{1, 0, 0, 100, 100, 0}}});
    a->SetDate(&m1);
    auto sheet = a->sprite();
    a->SetDate(&m2);
    // The models differ but name the same image, and the image name alone decides whether a sheet
    // is cut.
    EXPECT_EQ(a->cutCount(), 1);
    EXPECT_EQ(a->sprite(), sheet);
    a->SetDate(&m3);
    EXPECT_EQ(a->cutCount(), 2);
}

TEST_F(AnimationPlayer, ThePoolReusesIdlePlayers) {
    AnimationPool* pool = AnimationPool::Inst();
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->node()->name(), "animationpool");
    EXPECT_EQ(AnimationPool::Inst(), pool);
    AnimationModel m = Anim("strike.png", {{{0, 0, 0, 100, 100, 0}}, {{1, 0, 0, 100, 100, 0}}});
    // A null model returns before a player is taken: the first real call below still gets the name
    // ani_0.
    EXPECT_EQ(pool->PlayAnimation(nullptr, {0, 0, 0}, 1), nullptr);
    AnimationCtrl* a = pool->PlayAnimation(&m, {2, -3, 0}, 1);
    Step(1);
    // The first player is still running after one step, so the pool has to make a second one.
    AnimationCtrl* b = pool->PlayAnimation(&m, {1, -1, 0}, -1);
    ASSERT_NE(a, b);
    EXPECT_EQ(a->node()->name(), "ani_0");
    EXPECT_EQ(b->node()->name(), "ani_1");
    EXPECT_EQ(a->node()->position, (eng::Vec3{2, -3, -3 * 0.1f - 0.9f})) << "the actors' depth";
    EXPECT_EQ(b->node()->scale, (eng::Vec3{-1, 1, 1}));
    // Two frames take at most 2 * 3 = 6 steps, so both players are idle well before the twelfth.
    Step(12);
    EXPECT_FALSE(a->playing());
    EXPECT_FALSE(b->playing());
    EXPECT_EQ(pool->PlayAnimation(&m, {0, 0, 0}, 1), a) << "the first idle player again";
    EXPECT_EQ(pool->anipool().size(), 2u);
    EXPECT_EQ(a->cutCount(), 1);
}

TEST_F(AnimationPlayer, MirroredByDirectionOnScreen) {
    UseHeadless(720, 1280);
    eng::Node* cn = eng::Node::Create("Main Camera");
    auto* cam = cn->AddComponent<eng::Camera>();
    cam->isMain = true;
    cam->orthographicSize = 2;  // 320 px a unit: a cell is 614 px wide
    // Both frames show cell 6, so the probes read the same colours whether or not the step has
    // moved the animation on.
    AnimationModel m = Anim("strike.png", {{{6, 0, 0, 100, 100, 0}}, {{6, 0, 0, 100, 100, 0}}});
    AnimationPool* pool = AnimationPool::Inst();
    pool->PlayAnimation(&m, {0, 0, 0}, 1);
    Step(1);
    eng::Image f = Frame();
    const eng::Color left = CellColor(6, true), right = CellColor(6, false);
    // The cell is centred on x = 360 and reaches about 307 px to each side. Both probes lie 160 px
    // from the centre, one in each half.
    EXPECT_EQ(f.GetPixel(200, 640), left);
    EXPECT_EQ(f.GetPixel(520, 640), right);
    Dump("animation_unmirrored");
    Step(8);
    AnimationCtrl* a = pool->PlayAnimation(&m, {0, 0, 0}, -1);
    Step(1);
    f = Frame();
    Dump("animation_mirrored");
    EXPECT_EQ(f.GetPixel(200, 640), right) << "dir -1 shows the cell mirrored";
    EXPECT_EQ(f.GetPixel(520, 640), left);

    // A cell turned by +30 degrees under the mirror shows turned by -30.
    AnimationModel turned = Anim("strike.png", {{{6, 0, 0, 100, 100, 30}}});
    a->SetDate(&turned);
    a->Play();
    // The player's node still has the x scale of -1 from the pool. Rotating (0, 1) by 30 degrees
    // gives (-0.5, 0.866), and the mirror turns that into (0.5, 0.866). Subtracting the mapped
    // origin leaves the direction without the position.
    const eng::Affine2 w = eng::WorldTransformOf(a->spriteRenderer()[0]->node()).m;
    const eng::Vec2 up = {w.Apply({0, 1}).x - w.Apply({0, 0}).x, w.Apply({0, 1}).y - w.Apply({0, 0}).y};
    EXPECT_NEAR(up.x, std::sin(30 * 3.14159265f / 180), 1e-5) << "leaning right: clockwise";
    EXPECT_NEAR(up.y, std::cos(30 * 3.14159265f / 180), 1e-5);
}

TEST_F(AnimationPlayer, ASheetOutlivesTheImagePoolWhileAPlayerHoldsIt) {
    AnimationCtrl* a = Player();
    AnimationModel m = Anim("strike.png", {{{0, 0, 0, 100, 100, 0}}});
    a->SetDate(&m);
    auto sheet = a->sprite();
    ASSERT_TRUE(sheet);
    ImagePool::Inst().Dispose();  // the project list does this
    EXPECT_TRUE(sheet->valid());
    a->Play();
    EXPECT_EQ(Enabled(a), 1);
    EXPECT_TRUE(a->spriteRenderer()[0]->sprite->texture->valid());

    AnimationCtrl* b = Player();
    b->SetDate(&m);
    EXPECT_EQ(b->sprite(), sheet) << "shared while held";
    EXPECT_EQ(AnimationSheets::Live(), 1u);
    AnimationModel other = Anim("other.png", {{{0, 0, 0, 100, 100, 0}}});
    a->SetDate(&other);
    b->SetDate(&other);
    sheet.reset();
    // A cut sprite holds its texture too, so the one left in the cell renderer has to go as well
    // as the local pointer. After that only other.png is counted.
    a->spriteRenderer()[0]->sprite.reset();
    EXPECT_EQ(AnimationSheets::Live(), 1u) << "the first sheet is freed with its last holder";
}

}  // namespace
