// The screen effect: the pixel formula (neutral untouched, gray, tint, flash),
// probes on headless frames of a camera drawing a four-colour world, the
// tweens of tint and flash, and the same component on a camera that draws
// into a render texture (the editor's preview camera).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/render_texture.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "support/harness.h"
#include "world/effects/RenderScene.h"

namespace {

using eng::Color;

// One pixel as whole channel values, the common currency of these tests. At() reads it from an
// image, either one that RenderScene::Apply() changed directly or a frame drawn through a camera
// carrying the component, and it is compared exactly. The formula is thus checked by itself first,
// and then through the camera's post effect, where the component also has to update, tween and
// withdraw its pass.
struct Px {
    int r, g, b, a;
    friend bool operator==(const Px&, const Px&) = default;
};
// Lets gtest print the four channels when a comparison fails.
std::ostream& operator<<(std::ostream& o, const Px& p) {
    return o << "(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
}
Px At(const eng::Image& img, int x, int y) {
    const uint8_t* p = img.PixelPtr(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// Alpha is set to 255 because the expected pixels of the formula table are opaque.
eng::Image OnePixel(int r, int g, int b) {
    eng::Image img(1, 1);
    uint8_t* p = img.PixelPtr(0, 0);
    p[0] = static_cast<uint8_t>(r), p[1] = static_cast<uint8_t>(g), p[2] = static_cast<uint8_t>(b), p[3] = 255;
    return img;
}

TEST(ScreenEffectFormula, TableOfTintsGraysAndFlashes) {
    struct Case {
        const char* what;
        Px in;
        // The tint's fourth value is the amount of gray. The flash's fourth value is the share of
        // the picture that remains, that is 1 - power: 0.25 keeps a quarter, so red 200 becomes 50
        // and blue becomes 12.5 + 0.75 * 255 = 203.75, stored as 204.
        Color tint, flash;
        Px out;
    };
    const Color noFlash = RenderScene::kNeutralFlash;
    const Case cases[] = {
        {"full gray gives the luma in every channel", {200, 100, 50, 255}, {0, 0, 0, 1}, noFlash,
         // (77*200 + 150*100 + 29*50) >> 8 = 124
         {124, 124, 124, 255}},
        {"half gray is half way to the luma", {200, 100, 50, 255}, {0, 0, 0, 0.5f}, noFlash, {162, 112, 87, 255}},
        {"tint -1 is black", {200, 100, 50, 255}, {-1, -1, -1, 0}, noFlash, {0, 0, 0, 255}},
        {"tint +1 is white", {200, 100, 50, 255}, {1, 1, 1, 0}, noFlash, {255, 255, 255, 255}},
        {"a tint adds and clamps per channel", {200, 100, 50, 255}, {0.2f, -0.2f, 0, 0}, noFlash,
         {251, 49, 50, 255}},
        {"gray first, then the tint", {200, 100, 50, 255}, {0.2f, 0, 0, 1}, noFlash, {175, 124, 124, 255}},
        {"power 100 is the pure flash colour", {200, 100, 50, 255}, RenderScene::kNeutralColor, {1, 0, 1, 0},
         {255, 0, 255, 255}},
        {"power 75 mixes three quarters", {200, 100, 50, 255}, RenderScene::kNeutralColor, {0, 0, 1, 0.25f},
         {50, 25, 204, 255}},
        {"a white flash of power 0 leaves it", {200, 100, 50, 255}, RenderScene::kNeutralColor, {1, 1, 1, 1},
         {200, 100, 50, 255}},
    };
    for (const Case& c : cases) {
        eng::Image img = OnePixel(c.in.r, c.in.g, c.in.b);
        // Changes the image in place, in a fixed order: gray, tint with clamping, then flash. Tint
        // 0.2 is 51 steps, so with full gray red ends at 124 + 51 = 175; tinting before the gray
        // would leave all three channels equal.
        RenderScene::Apply(img, c.tint, c.flash);
        EXPECT_EQ(At(img, 0, 0), c.out) << c.what;
    }
}

TEST(ScreenEffectFormula, NeutralLeavesEveryByteAlone) {
    eng::Image img(16, 16);
    // 37 is odd, so the 1024 bytes run through all 256 values, alpha bytes included, and a
    // rounding error at any level would show.
    for (size_t i = 0; i < img.rgba.size(); ++i) img.rgba[i] = static_cast<uint8_t>(i * 37 + 11);
    const eng::Image before = img;
    RenderScene::Apply(img, RenderScene::kNeutralColor, RenderScene::kNeutralFlash);
    EXPECT_EQ(img.rgba, before.rgba) << "alpha included";
    EXPECT_TRUE(RenderScene::IsNeutral({0, 0, 0, 0}, {0, 0, 0, 1}));
    EXPECT_TRUE(RenderScene::IsNeutral({0, 0, 0, 0}, {1, 1, 1, 1})) << "a flash of power 0 shows nothing";
    // Even one percent of gray counts as an effect; there is no tolerance around neutral.
    EXPECT_FALSE(RenderScene::IsNeutral({0, 0, 0, 0.01f}, {0, 0, 0, 1}));
}

// A camera over a world of four flat quadrants, on a 720x1280 headless screen.
class ScreenEffectFrames : public qtest::EngineTest {
protected:
    // No channel is 0 or 255, so both a clamp to black and a clamp to white change every quadrant.
    static constexpr Px kQuad[4] = {{200, 40, 40, 255}, {40, 200, 40, 255}, {40, 40, 200, 255}, {250, 250, 250, 255}};
    void SetUp() override {
        EngineTest::SetUp();
        UseHeadless(720, 1280);
        eng::Node* cn = eng::Node::Create("Main Camera");
        cam = cn->AddComponent<eng::Camera>();
        cam->isMain = true;
        cam->orthographicSize = 5;
        eng::Image img(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // Row times two plus column gives the order top-left, top-right, bottom-left,
                // bottom-right, the same as in Probes(), so the two arrays can be compared index
                // by index.
                const Px& q = kQuad[(y / 4) * 2 + x / 4];
                img.SetPixel(x, y, Color::FromRGBA8(static_cast<uint8_t>(q.r), static_cast<uint8_t>(q.g),
                                                    static_cast<uint8_t>(q.b)));
            }
        auto tex = eng::Texture::FromImage(img, "quadrants");
        tex->pointFilter = true;
        eng::Node* w = eng::Node::Create("world");
        auto* sr = w->AddComponent<eng::SpriteRenderer>();
        // 8 texels over 12 units: wider and higher than the 5.625 x 10 view.
        sr->sprite = eng::Sprite::Create(tex, {0, 0, 8, 8}, {0.5f, 0.5f}, 8.f / 12.f);
        Step(1);
    }
    // Probes at the middle of each quadrant of the screen: top-left,
    // top-right, bottom-left, bottom-right.
    std::array<Px, 4> Probes() {
        eng::Image f = Frame();
        return {At(f, 180, 320), At(f, 540, 320), At(f, 180, 960), At(f, 540, 960)};
    }
    // The component goes on the camera's own node, because it is that camera's postEffect it sets
    // and clears.
    RenderScene* Effect() { return cam->node()->AddComponent<RenderScene>(); }
    eng::Camera* cam = nullptr;
};

TEST_F(ScreenEffectFrames, NeutralFrameIsBitExactAndRunsNoPass) {
    // Taken before the component exists, as the reference for the comparison below.
    const eng::Image plain = Frame();
    RenderScene* rs = Effect();
    rs->SetColor(0, 0, 0, 0);
    // The fourth argument is the power, not the stored weight: power 0 is kept as weight 1, which
    // is neutral.
    rs->SetFlash(0, 0, 0, 0);
    Step(1);
    EXPECT_FALSE(cam->postEffect) << "neutral draws without any pass";
    EXPECT_EQ(Frame().rgba, plain.rgba);
    auto p = Probes();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(p[i], kQuad[i]) << "quadrant " << i;
}

TEST_F(ScreenEffectFrames, GrayTintAndFlashProbes) {
    RenderScene* rs = Effect();
    rs->SetColor(0, 0, 0, 1);
    Step(1);
    for (const Px& p : Probes()) EXPECT_TRUE(p.r == p.g && p.g == p.b) << p;
    // The luma weights 77 + 150 + 29 add up to 256, so a pixel that is already gray keeps its
    // exact value.
    EXPECT_EQ(Probes()[3], (Px{250, 250, 250, 255}));

    rs->SetColor(-1, -1, -1, 0);
    Step(1);
    for (const Px& p : Probes()) EXPECT_EQ(p, (Px{0, 0, 0, 255}));
    rs->SetColor(1, 1, 1, 0);
    Step(1);
    for (const Px& p : Probes()) EXPECT_EQ(p, (Px{255, 255, 255, 255}));

    rs->SetColor(0.2f, 0, -0.2f, 0);
    Step(1);
    // The top-left quadrant is (200, 40, 40): 200 + 51 = 251, green is unchanged, and 40 - 51
    // clamps to 0.
    EXPECT_EQ(Probes()[0], (Px{251, 40, 0, 255}));

    rs->SetColor(0, 0, 0, 0);
    rs->SetFlash(1, 1, 0, 1);
    Step(1);
    for (const Px& p : Probes()) EXPECT_EQ(p, (Px{255, 255, 0, 255})) << "the flash colour everywhere";
}

TEST_F(ScreenEffectFrames, TintTweensOverItsFramesAndASecondStartsWhereTheFirstWas) {
    RenderScene* rs = Effect();
    rs->SetColor(-1, -1, -1, 0, 8);  // 8 frames of 1/32 s
    Step(4);
    // Half of the eight frames have passed. shownColor() is the tween's present value, while
    // current already holds its target.
    EXPECT_NEAR(rs->shownColor().r, -0.5f, 1e-4);
    EXPECT_EQ(rs->current, (Color{-1, -1, -1, 0})) << "the value asked for is kept at once";
    rs->SetColor(0, 0, 0, 0, 4);
    Step(1);
    // A quarter of the way from -0.5 to 0 is -0.375. Starting from the stored target of -1 would
    // give -0.75 instead.
    EXPECT_NEAR(rs->shownColor().r, -0.5f + 0.125f, 1e-4) << "from the colour reached, not from the target";
    Step(3);
    EXPECT_EQ(rs->shownColor(), RenderScene::kNeutralColor);
    EXPECT_FALSE(cam->postEffect) << "back to neutral: no pass";

    // An explicit 0 is not the same as leaving the argument out: it waits for the next step,
    // whereas the four-argument call below takes effect at once and ends the running tween.
    rs->SetColor(0.5f, 0, 0, 0, 0);
    EXPECT_EQ(rs->shownColor(), RenderScene::kNeutralColor) << "zero frames: the next frame";
    Step(1);
    EXPECT_EQ(rs->shownColor(), (Color{0.5f, 0, 0, 0}));

    // Set at once (a loaded game's tone) while a tween runs: the tween ends
    // there and does not carry the colour on.
    rs->SetColor(-1, 0, 0, 0, 8);
    Step(2);
    rs->SetColor(0, 0.3f, 0, 0);
    // Six frames of the old tween were left, so eight steps would reveal one that was still
    // running.
    Step(8);
    EXPECT_EQ(rs->shownColor(), (Color{0, 0.3f, 0, 0}));
}

TEST_F(ScreenEffectFrames, FlashShowsAtFullAndFadesToNothing) {
    RenderScene* rs = Effect();
    rs->SetFlash(1, 0, 0, 1, 4);
    EXPECT_EQ(rs->shownFlash(), (Color{1, 0, 0, 0})) << "at full strength at once";
    // The weight of the picture is now 0.25. The bottom-left quadrant is (40, 40, 200), so green
    // and blue, which the red flash does not add to, are simply quartered to 10 and 50.
    Step(1);
    // A quarter of the way back: the colour (1 -> 0.75) and its weight
    // (1 -> 0.75) both fade: 40 * 0.25 + 0.75 * 0.75 * 255 = 153.
    EXPECT_EQ(Probes()[2], (Px{153, 10, 50, 255}));
    Step(3);
    EXPECT_EQ(rs->shownFlash(), RenderScene::kNeutralFlash);
    // Only the shown value fades; the stored one keeps the full flash after the tween has ended.
    EXPECT_EQ(rs->flash, (Color{1, 0, 0, 0})) << "the flash asked for is what is stored";
    EXPECT_FALSE(cam->postEffect);
    auto p = Probes();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(p[i], kQuad[i]);
}

TEST_F(ScreenEffectFrames, DestroyingTheComponentTakesThePassAway) {
    RenderScene* rs = Effect();
    rs->SetColor(-1, -1, -1, 0);
    Step(1);
    // Makes sure a pass was installed, since the check after the removal would otherwise prove
    // nothing.
    ASSERT_TRUE(cam->postEffect);
    eng::Node::DestroyComponent(rs);
    Step(1);
    EXPECT_FALSE(cam->postEffect);
    EXPECT_EQ(Probes()[0], kQuad[0]);
}

TEST_F(ScreenEffectFrames, WorksOnACameraDrawingIntoATexture) {
    // The preview camera of an edit screen: its own target, the main screen untouched.
    eng::Node* pn = eng::Node::Create("preview");
    auto* pc = pn->AddComponent<eng::Camera>();
    pc->orthographicSize = 5;
    // 90x160 has the proportions of the 720x1280 screen at an eighth of its size, so with the same
    // orthographicSize both cameras see the same area.
    pc->targetTexture = eng::RenderTexture::Create(90, 160);
    RenderScene* rs = pn->AddComponent<RenderScene>();
    rs->SetColor(0, 0, 0, 1);
    Step(1);
    eng::Image small = pc->targetTexture->ReadPixels();
    ASSERT_EQ(small.width, 90);
    // An eighth of the top-left probe (180, 320). The world there is (200, 40, 40), so equal
    // channels can only come from the effect.
    const Px q = At(small, 22, 40);
    EXPECT_TRUE(q.r == q.g && q.g == q.b) << q;
    EXPECT_EQ(Probes()[0], kQuad[0]) << "the main camera stays as drawn";
}

}  // namespace
