// The character-sheet animation: cutting 4 x 4 frames, the walk phase at
// 2 x speed frames a second, the default frame while standing, fixed
// sprites, and sheets too small to cut.
#include <gtest/gtest.h>

#include <string>

#include "engine/node.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "support/harness.h"
#include "world/sprites/CharAnimationController.h"

namespace {

using eDir = CharAnimationController::eDir;

// Drives CharAnimationController on a bare node and judges it by what the SpriteRenderer beside it
// shows. Make() builds the pair, Sheet() wraps a whole texture as one sprite, and Shown() turns
// the sprite on display back into a frame index: the facing gives the row, the walk phase the
// column. Make() overwrites renderer, so Shown() holds only for the controller made last.
class CharAnimation : public qtest::EngineTest {
protected:
    CharAnimationController* Make() {
        eng::Node* n = eng::Node::Create("actor");
        renderer = n->AddComponent<eng::SpriteRenderer>();
        return n->AddComponent<CharAnimationController>();
    }
    static std::shared_ptr<eng::Sprite> Sheet(int w, int h) {
        auto tex = eng::Texture::Create(w, h);
        return eng::Sprite::Create(tex, {0, 0, static_cast<float>(w), static_cast<float>(h)}, {0, 0}, 32);
    }
    // Index of the shown frame in the cut list; -1 for anything else.
    int Shown(const CharAnimationController* c) const {
        const auto& f = c->GetSpriteFrames();
        for (size_t i = 0; i < f.size(); ++i)
            if (f[i] == renderer->sprite) return static_cast<int>(i);
        return -1;
    }
    eng::SpriteRenderer* renderer = nullptr;
};

TEST_F(CharAnimation, CutsSixteenFramesRowsFromTheTop) {
    struct Case {
        // The third size does not divide by four: 130 / 4 gives 32 and 190 / 4 gives 47, so
        // fractions are dropped and the lowest row starts at y = 190 - 4 * 47 = 2.
        int w, h;
        float fw, fh;
    } cases[] = {{128, 192, 32, 48}, {128, 128, 32, 32}, {130, 190, 32, 47}, {4, 4, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        auto* anim = Make();
        anim->SetSpriteCharSet(Sheet(c.w, c.h));
        const auto& frames = anim->GetSpriteFrames();
        ASSERT_EQ(frames.size(), 16u);
        for (int i = 0; i < 16; ++i) {
            const eng::Rect r = frames[static_cast<size_t>(i)]->rect;
            EXPECT_FLOAT_EQ(r.w, c.fw);
            EXPECT_FLOAT_EQ(r.h, c.fh);
            EXPECT_FLOAT_EQ(r.x, c.fw * static_cast<float>(i % 4));
            // Rectangles count y from the bottom while frames are numbered from the top row. Frame
            // 5 of the 128x192 sheet lies at x = 32, y = 192 - 2 * 48 = 96.
            EXPECT_FLOAT_EQ(r.y, static_cast<float>(c.h) - c.fh * static_cast<float>(i / 4 + 1));
            EXPECT_EQ(frames[static_cast<size_t>(i)]->pivot, (eng::Vec2{0.5f, 0.2f}));
            EXPECT_FLOAT_EQ(frames[static_cast<size_t>(i)]->pixelsPerUnit, 32);
        }
        EXPECT_EQ(Shown(anim), 0);
        EXPECT_EQ(renderer->material->shader, "Unlit/Transparent Cutout");
        anim->node()->Destroy();
    }
}

TEST_F(CharAnimation, WalkPhaseFollowsTheSpeed) {
    auto* anim = Make();
    anim->SetSpriteCharSet(Sheet(128, 192));
    anim->AnimSpeed = 2;  // 4 walk frames a second: one every 8 frames of 1/32 s
    anim->SetCurrentDir(eDir::LEFT);
    EXPECT_EQ(Shown(anim), 4);
    std::string seen;
    // Forty updates make five groups of eight. 1/32 s is exact in binary, so the phase reaches a
    // whole frame on the eighth update (8 * 4 / 32 = 1), and the fourth group ends by wrapping
    // from 7 back to 4 within the row.
    for (int i = 0; i < 40; ++i) {
        anim->UpdateAnim(1.f / 32.f);
        seen += std::to_string(Shown(anim)) + (i % 8 == 7 ? "|" : "");
    }
    EXPECT_EQ(seen, "44444445|55555556|66666667|77777774|44444445|");
    anim->IsAnimated = false;
    anim->DefaultFrame = 2;
    anim->UpdateAnim(1.f / 32.f);
    // Standing drops the walk phase: the left row starts at 4, plus DefaultFrame 2. Facing up
    // below gives 12 + 2 = 14.
    EXPECT_EQ(Shown(anim), 6);
    anim->SetCurrentDir(eDir::UP);
    anim->UpdateAnim(1.f / 32.f);
    EXPECT_EQ(Shown(anim), 14);
}

TEST_F(CharAnimation, SheetsUnderFourPixelsGiveNoFrames) {
    // One side under four pixels is enough, since 3 / 4 is 0 and a frame would have no width or no
    // height.
    for (auto [w, h] : {std::pair{3, 3}, std::pair{3, 200}, std::pair{200, 3}, std::pair{0, 0}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        auto* anim = Make();
        renderer->sprite = Sheet(8, 8);  // whatever was shown before
        anim->SetSpriteCharSet(Sheet(w, h));
        EXPECT_TRUE(anim->GetSpriteFrames().empty());
        EXPECT_EQ(anim->GetCurrentSprite(eDir::DOWN), nullptr);
        EXPECT_EQ(renderer->sprite, nullptr);
        // An update with an empty frame list must neither index into it nor bring a sprite back.
        anim->UpdateAnim(1.f / 32.f);
        EXPECT_EQ(renderer->sprite, nullptr);
        anim->node()->Destroy();
    }
}

TEST_F(CharAnimation, AFixedSpriteIgnoresTheFacing) {
    auto* anim = Make();
    auto sheet = Sheet(128, 192);
    anim->SetSpriteCharSet(sheet);
    auto fixed = Sheet(32, 48);
    anim->SetSpriteSet(fixed);
    EXPECT_TRUE(anim->GetSpriteFrames().empty());
    anim->SetCurrentDir(eDir::RIGHT);
    anim->UpdateAnim(1);
    EXPECT_EQ(renderer->sprite, fixed);
    EXPECT_EQ(anim->SpriteSet(), fixed);
    // The same sheet given back is cut again.
    anim->SetSpriteCharSet(sheet);
    EXPECT_EQ(anim->GetSpriteFrames().size(), 16u);
    // The facing set while the fixed sprite was shown is remembered: RIGHT is the third row, so
    // its first frame is 8.
    EXPECT_EQ(Shown(anim), 8);
    // An unchanged sheet is not cut again.
    auto first = anim->GetSpriteFrames()[0];
    anim->SetSpriteCharSet(sheet);
    // Cutting makes new sprite objects, so the same pointer proves that the list was kept.
    EXPECT_EQ(anim->GetSpriteFrames()[0], first);
    anim->SetSpriteSet(nullptr);
    EXPECT_EQ(renderer->sprite, nullptr);
}

}  // namespace
