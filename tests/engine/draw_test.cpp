// Drawing on the headless backend, checked by pixel probes of the frame.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera.h"
#include "engine/draw.h"
#include "engine/mesh.h"
#include "engine/render_texture.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "support/harness.h"

namespace {

const eng::Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kWhite{1, 1, 1, 1}, kBlack{0, 0, 0, 1};

// A texture whose left half is `left` and right half `right`.
std::shared_ptr<eng::Texture> Halves(int w, int h, eng::Color left, eng::Color right) {
    auto t = eng::Texture::Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t->SetPixel(x, y, x < w / 2 ? left : right);
    t->Apply();
    return t;
}

std::shared_ptr<eng::Texture> Solid(int w, int h, eng::Color c) { return Halves(w, h, c, c); }

class Draw : public qtest::EngineTest {
protected:
    // A 100x100 frame and a camera at the origin showing 100x100 world units,
    // so one unit is one pixel and the world origin is at pixel (50, 50).
    void SetUp() override {
        EngineTest::SetUp();
        UseHeadless(100, 100);
        camNode = eng::Node::Create("Main Camera");
        cam = camNode->AddComponent<eng::Camera>();
        cam->orthographicSize = 50;
        cam->pixelsPerUnit = 1;
        cam->backgroundColor = kBlack;
    }
    eng::SpriteRenderer* AddSprite(const std::string& name, std::shared_ptr<eng::Texture> tex, eng::Vec2 pivot,
                                   eng::Vec3 pos, float ppu = 1) {
        eng::Node* n = eng::Node::Create(name);
        n->position = pos;
        auto* r = n->AddComponent<eng::SpriteRenderer>();
        r->sprite = eng::Sprite::Create(tex, {0, 0, float(tex->width()), float(tex->height())}, pivot, ppu);
        return r;
    }
    // Pixel of the frame with y counted upwards from the bottom.
    eng::Color At(const eng::Image& img, int x, int yUp) { return img.GetPixel(x, img.height - 1 - yUp); }
    eng::Node* camNode = nullptr;
    eng::Camera* cam = nullptr;
};

bool Near(eng::Color a, eng::Color b) {
    return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f && std::abs(a.b - b.b) < 0.02f;
}
#define EXPECT_COLOR(actual, expected) EXPECT_PRED2(Near, actual, expected)

TEST_F(Draw, SpritePivotAndMirroring) {
    struct Case {
        const char* what;
        eng::Vec2 pivot;
        float scaleX;
        int redX, blueX;  // columns expected to show each half
        int emptyX;
    };
    const Case cases[] = {
        {"pivot bottom-left", {0, 0}, 1, 55, 65, 45},
        {"pivot centre-bottom", {0.5f, 0}, 1, 45, 55, 65},
        {"mirrored", {0, 0}, -1, 45, 35, 55},
        {"mirrored, centre pivot", {0.5f, 0}, -1, 55, 45, 35},
    };
    auto* r = AddSprite("s", Halves(20, 10, kRed, kBlue), {0, 0}, {0, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        r->sprite->pivot = c.pivot;
        r->node()->scale.x = c.scaleX;
        Step();
        eng::Image f = Frame();
        EXPECT_COLOR(At(f, c.redX, 55), kRed);
        EXPECT_COLOR(At(f, c.blueX, 55), kBlue);
        EXPECT_COLOR(At(f, c.emptyX, 55), kBlack);
        EXPECT_COLOR(At(f, 55, 45), kBlack);  // nothing below the pivot row
    }
}

TEST_F(Draw, RotationCombinesWithMirroring) {
    // A parent mirrored in x with a child turned +90 degrees: the child's
    // local +x (red to blue) ends up pointing down, not up.
    eng::Node* parent = eng::Node::Create("parent");
    parent->scale = {-1, 1, 1};
    auto* r = AddSprite("child", Halves(20, 10, kRed, kBlue), {0, 0.5f}, {0, 0, 0});
    r->node()->SetParent(parent);
    r->node()->rotation = 90;
    Step();
    eng::Image f = Frame();
    EXPECT_COLOR(At(f, 50, 55), kRed);
    EXPECT_COLOR(At(f, 50, 65), kBlue);
    EXPECT_COLOR(At(f, 50, 45), kBlack);
}

TEST_F(Draw, MeshUVsPickTheTextureCorners) {
    // 4x4 texture in quadrants, rows from the bottom: red green / blue white.
    auto tex = eng::Texture::Create(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, y < 2 ? (x < 2 ? kRed : kGreen) : (x < 2 ? kBlue : kWhite));
    tex->Apply();
    eng::Node* n = eng::Node::Create("mesh");
    auto* mr = n->AddComponent<eng::MeshRenderer>();
    mr->material = std::make_shared<eng::Material>("Unlit/Transparent", tex);
    mr->mesh = std::make_shared<eng::Mesh>();
    mr->mesh->vertices = {{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}};
    mr->mesh->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mr->mesh->triangles = {0, 1, 2, 0, 2, 3};
    mr->mesh->MarkChanged();
    Step();
    eng::Image f = Frame();
    EXPECT_COLOR(At(f, 55, 55), kRed);
    EXPECT_COLOR(At(f, 65, 55), kGreen);
    EXPECT_COLOR(At(f, 55, 65), kBlue);
    EXPECT_COLOR(At(f, 65, 65), kWhite);

    // A sub-rectangle of the UVs: only the green quadrant, stretched.
    mr->mesh->uv = {{0.5f, 0}, {1, 0}, {1, 0.5f}, {0.5f, 0.5f}};
    mr->mesh->MarkChanged();
    Step();
    f = Frame();
    EXPECT_COLOR(At(f, 52, 52), kGreen);
    EXPECT_COLOR(At(f, 68, 68), kGreen);

    // Turned a quarter: the red corner moves to the bottom-right.
    mr->mesh->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mr->mesh->MarkChanged();
    n->rotation = 90;
    n->position = {20, 0, 0};
    Step();
    f = Frame();
    EXPECT_COLOR(At(f, 65, 55), kRed);
    EXPECT_COLOR(At(f, 65, 65), kGreen);
}

TEST_F(Draw, MeshTrianglesAtDifferentDepthsInterleaveWithSprites) {
    // One mesh with a far quad (z 1) and a near quad (z -1) on the same
    // square; a sprite at z 0 shows between them.
    eng::Node* n = eng::Node::Create("mesh");
    auto* mr = n->AddComponent<eng::MeshRenderer>();
    mr->material = std::make_shared<eng::Material>("Unlit/Transparent", Solid(1, 1, kWhite));
    auto m = std::make_shared<eng::Mesh>();
    m->vertices = {{0, 0, 1}, {10, 0, 1}, {10, 10, 1}, {0, 10, 1}, {0, 0, -1}, {4, 0, -1}, {4, 10, -1}, {0, 10, -1}};
    m->uv.assign(8, {0.5f, 0.5f});
    m->colors = {kRed, kRed, kRed, kRed, kGreen, kGreen, kGreen, kGreen};
    m->triangles = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 0, 0, 0};  // the last one is degenerate
    m->MarkChanged();
    mr->mesh = m;
    EXPECT_EQ(m->Buckets().size(), 2u);
    AddSprite("between", Solid(8, 10, kBlue), {0, 0}, {0, 0, 0});
    Step();
    eng::Image f = Frame();
    EXPECT_COLOR(At(f, 52, 55), kGreen);  // near quad over the sprite
    EXPECT_COLOR(At(f, 56, 55), kBlue);   // sprite over the far quad
    EXPECT_COLOR(At(f, 59, 55), kRed);    // far quad alone
}

TEST_F(Draw, OverlappingSpritesFollowZThenSortingOrder) {
    auto* red = AddSprite("red", Solid(20, 20, kRed), {0, 0}, {0, 0, 0});
    auto* blue = AddSprite("blue", Solid(20, 20, kBlue), {0, 0}, {10, 10, -1});
    struct Case {
        const char* what;
        float redZ, blueZ;
        int redOrder, blueOrder;
        eng::Color overlap;
    };
    const Case cases[] = {
        {"smaller z is nearer", 0, -1, 0, 0, kBlue},
        {"swapped z", -1, 0, 0, 0, kRed},
        {"equal z: creation order", 0, 0, 0, 0, kBlue},
        {"sorting order beats z", -5, 0, 1, 0, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        red->node()->position.z = c.redZ;
        blue->node()->position.z = c.blueZ;
        red->sortingOrder = c.redOrder;
        blue->sortingOrder = c.blueOrder;
        Step();
        eng::Image f = Frame();
        EXPECT_COLOR(At(f, 65, 65), c.overlap);
        EXPECT_COLOR(At(f, 55, 55), kRed);
        EXPECT_COLOR(At(f, 75, 75), kBlue);
    }
}

TEST_F(Draw, MaterialsBlendOpaqueAndCutout) {
    auto tex = eng::Texture::Create(20, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) tex->SetPixel(x, y, eng::Color{1, 1, 1, x < 10 ? 0.4f : 0.6f});
    tex->Apply();
    AddSprite("bg", Solid(60, 40, kBlue), {0, 0}, {-20, 0, 5});
    auto* s = AddSprite("s", tex, {0, 0}, {0, 0, 0});
    struct Case {
        const char* shader;
        float lowAlphaR, highAlphaR;  // red channel over blue
    };
    const Case cases[] = {
        {"Unlit/Transparent", 0.4f, 0.6f},
        {"Unlit/Transparent Cutout", 0.0f, 1.0f},
        {"Unlit/Texture", 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shader);
        s->material = std::make_shared<eng::Material>(c.shader);
        Step();
        eng::Image f = Frame();
        EXPECT_NEAR(At(f, 55, 55).r, c.lowAlphaR, 0.02f);
        EXPECT_NEAR(At(f, 65, 55).r, c.highAlphaR, 0.02f);
    }
}

TEST_F(Draw, LayerMaskAndDisabledRenderersHide) {
    auto* s = AddSprite("s", Solid(10, 10, kRed), {0, 0}, {0, 0, 0});
    s->node()->layer = 8;
    cam->cullingMask = 1u << 8;
    Step();
    EXPECT_COLOR(At(Frame(), 55, 55), kRed);
    cam->cullingMask = ~(1u << 8);
    Step();
    EXPECT_COLOR(At(Frame(), 55, 55), kBlack);
    cam->cullingMask = ~0u;
    s->SetEnabled(false);
    Step();
    EXPECT_COLOR(At(Frame(), 55, 55), kBlack);
    s->SetEnabled(true);
    s->sprite->texture->Destroy();  // a destroyed texture draws nothing
    Step();
    EXPECT_COLOR(At(Frame(), 55, 55), kBlack);
}

TEST_F(Draw, CameraViewportAndClearColour) {
    eng::Engine::Get().clearColor = kWhite;
    cam->viewport = {0, 0.5f, 1, 0.5f};  // the upper half of the frame
    cam->orthographicSize = 25;          // still one unit per pixel
    cam->backgroundColor = kGreen;
    AddSprite("s", Solid(10, 10, kRed), {0.5f, 0.5f}, {0, 0, 0});
    Step();
    eng::Image f = Frame();
    EXPECT_COLOR(At(f, 50, 75), kRed);    // the camera's centre is the centre of its viewport
    EXPECT_COLOR(At(f, 50, 60), kGreen);  // inside the viewport: the camera's clear colour
    EXPECT_COLOR(At(f, 50, 25), kWhite);  // outside: untouched
    EXPECT_COLOR(At(f, 50, 45), kWhite);  // the sprite's lower half would be here if it spilled
}

TEST_F(Draw, WorldIsDrawnAtNativeScaleAndScaledOnce) {
    // Art at one texel per unit shown at 5 pixels per unit: every texel
    // becomes a 5x5 block, with no gaps or doubled columns.
    cam->orthographicSize = 10;  // 20 units over 100 px
    cam->pixelsPerUnit = 1;
    AddSprite("s", Halves(4, 1, kRed, kBlue), {0, 0}, {0, 0, 0});
    Step();
    eng::Image f = Frame();
    for (int x = 50; x < 60; ++x) EXPECT_COLOR(At(f, x, 52), kRed) << x;
    for (int x = 60; x < 70; ++x) EXPECT_COLOR(At(f, x, 52), kBlue) << x;
    EXPECT_COLOR(At(f, 70, 52), kBlack);
    EXPECT_COLOR(At(f, 49, 52), kBlack);
    // A camera moved by a fraction of a texel shifts the image by that many pixels.
    camNode->position.x = -0.4f;  // 2 pixels
    Step();
    f = Frame();
    EXPECT_COLOR(At(f, 51, 52), kBlack);
    EXPECT_COLOR(At(f, 52, 52), kRed);
    EXPECT_COLOR(At(f, 61, 52), kRed);
    EXPECT_COLOR(At(f, 62, 52), kBlue);
    EXPECT_COLOR(At(f, 71, 52), kBlue);
    EXPECT_COLOR(At(f, 72, 52), kBlack);
}

TEST_F(Draw, AdjacentTilesLeaveNoGapsAtFractionalZoom) {
    // A 6x6 block of tile quads (two triangles each) at 15.15 and 45.45
    // pixels per unit, moved by fractions of a pixel: every pixel inside is
    // covered.
    auto m = std::make_shared<eng::Mesh>();
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c) {
            int base = static_cast<int>(m->vertices.size());
            float x = static_cast<float>(c), y = static_cast<float>(-r - 1), z = -0.1f * r;
            m->vertices.insert(m->vertices.end(), {{x, y, z}, {x, y + 1, z}, {x + 1, y + 1, z}, {x + 1, y, z}});
            m->uv.insert(m->uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
            m->triangles.insert(m->triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    m->MarkChanged();
    eng::Node* n = eng::Node::Create("tiles");
    auto* mr = n->AddComponent<eng::MeshRenderer>();
    mr->mesh = m;
    mr->material = std::make_shared<eng::Material>("Unlit/Transparent", Solid(32, 32, kWhite));
    for (float size : {3.3f, 1.1f}) {
        for (float dx : {0.f, 0.013f, 0.37f}) {
            cam->orthographicSize = size;
            cam->pixelsPerUnit = 32;
            camNode->position = {3 + dx, -3 + dx, 0};
            Step();
            eng::Image f = Frame();
            float ppu = 100 / (2 * size);
            int gaps = 0;
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 100; ++x) {
                    float wx = 3 + dx + (x + 0.5f - 50) / ppu, wy = -3 + dx + (49.5f - y) / ppu;
                    bool inside = wx > 0.05f && wx < 5.95f && wy > -5.95f && wy < -0.05f;
                    if (inside && f.GetPixel(x, y).r < 0.5f) ++gaps;
                }
            EXPECT_EQ(gaps, 0) << "size " << size << " shift " << dx;
        }
    }
}

TEST_F(Draw, PostEffectChangesOnlyTheWorld) {
    AddSprite("s", Solid(10, 10, kRed), {0, 0}, {0, 0, 0});
    cam->postEffect = [](eng::Image& img) {
        for (size_t i = 0; i < img.rgba.size(); i += 4) std::swap(img.rgba[i], img.rgba[i + 2]);
    };
    Step();
    EXPECT_COLOR(At(Frame(), 55, 55), kBlue);
    cam->postEffect = [](eng::Image&) { throw std::runtime_error("boom"); };
    qtest::EngineTest::Step();  // a failing effect is logged and the frame still shows
    EXPECT_COLOR(At(Frame(), 55, 55), kRed);
}

TEST_F(Draw, RenderTextureTargetIsReadBack) {
    auto rt = eng::RenderTexture::Create(40, 40, 24);
    cam->targetTexture = rt;
    cam->orthographicSize = 20;  // one unit per texel of the render texture
    AddSprite("s", Halves(10, 10, kRed, kBlue), {0, 0}, {0, 0, 0});
    eng::Engine::Get().clearColor = kWhite;
    Step();
    eng::Image img = rt->ReadPixels();
    ASSERT_EQ(img.width, 40);
    // Rows top first: world y 0..10 is rows 20..29 from the top... i.e. 10..19.
    EXPECT_COLOR(img.GetPixel(22, 15), kRed);
    EXPECT_COLOR(img.GetPixel(27, 15), kBlue);
    EXPECT_COLOR(img.GetPixel(5, 5), kBlack);
    EXPECT_COLOR(At(Frame(), 50, 50), kWhite);  // nothing reached the frame

    auto tex = rt->ReadBack(eng::TextureFormat::RGBA32);
    ASSERT_TRUE(tex);
    EXPECT_COLOR(tex->GetPixel(22, 24), kRed);  // same pixel, rows from the bottom
    EXPECT_EQ(tex->GetPixel(22, 24).a, 1.f);
}

TEST_F(Draw, BlitRunsACpuShader) {
    eng::Shaders::RegisterCpu("Test/Invert", [](eng::Image& dst, const eng::Image&, const eng::Material&) {
        for (size_t i = 0; i < dst.rgba.size(); i += 4)
            for (int k = 0; k < 3; ++k) dst.rgba[i + k] = static_cast<uint8_t>(255 - dst.rgba[i + k]);
    });
    auto src = Halves(4, 4, kRed, kWhite);
    auto rt = eng::RenderTexture::Create(4, 4);
    eng::Material m("Test/Invert");
    ASSERT_TRUE(eng::Graphics::Blit(*src, *rt, &m));
    eng::Image img = rt->ReadPixels();
    EXPECT_COLOR(img.GetPixel(0, 0), (eng::Color{0, 1, 1, 1}));
    EXPECT_COLOR(img.GetPixel(3, 0), kBlack);
    ASSERT_TRUE(eng::Graphics::Blit(*src, *rt, nullptr));
    EXPECT_COLOR(rt->ReadPixels().GetPixel(0, 0), kRed);
}

TEST_F(Draw, WorldScreenConversions) {
    // The portrait check value: 720x1280 at size 9 shows 10.125 x 18 units.
    eng::Engine::Get().SetBackend(nullptr);
    UseHeadless(720, 1280);
    cam->orthographicSize = 9;
    camNode->position = {5, -8, -10};
    struct Case {
        eng::Rect viewport;
        eng::Vec3 screen, world;
    };
    const Case cases[] = {
        {{0, 0, 1, 1}, {360, 640, 10}, {5, -8, 0}},
        {{0, 0, 1, 1}, {0, 0, 0}, {5 - 10.125f / 2, -17, -10}},
        {{0, 0, 1, 1}, {720, 1280, 0}, {5 + 10.125f / 2, 1, -10}},
        // The mini camera's band: 1280 * 0.5 = 640 px high, centred at y 0.673.
        {{0, 0.423f, 1, 0.5f}, {360, 1280 * 0.673f, 0}, {5, -8, -10}},
        {{0, 0.423f, 1, 0.5f}, {720, 1280 * 0.923f, 0}, {5 + 20.25f / 2, 1, -10}},
    };
    for (const Case& c : cases) {
        cam->viewport = c.viewport;
        eng::Vec3 w = cam->ScreenToWorldPoint(c.screen);
        EXPECT_NEAR(w.x, c.world.x, 1e-3);
        EXPECT_NEAR(w.y, c.world.y, 1e-3);
        EXPECT_NEAR(w.z, c.world.z, 1e-3);
        eng::Vec3 s = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-2);
        EXPECT_NEAR(s.y, c.screen.y, 1e-2);
    }
    cam->isMain = true;
    EXPECT_EQ(eng::Camera::Main(), cam);
    camNode->SetActive(false);
    EXPECT_EQ(eng::Camera::Main(), nullptr);
}

TEST_F(Draw, TextureRowsAreNumberedFromTheBottom) {
    auto t = eng::Texture::Create(3, 2);
    t->SetPixel(0, 0, kRed);
    t->SetPixel(2, 1, kBlue);
    EXPECT_COLOR(t->image().GetPixel(0, 1), kRed);  // the bottom row is the last stored row
    EXPECT_COLOR(t->image().GetPixel(2, 0), kBlue);
    EXPECT_COLOR(t->GetPixel(0, 0), kRed);
    EXPECT_EQ(t->GetPixel(5, 5).a, 0.f);

    // PNG round trip keeps straight alpha; the bottom-left pixel is on the last PNG row.
    t->SetPixel(1, 0, eng::Color::FromRGBA8(10, 200, 30, 77));
    auto png = t->EncodePNG();
    ASSERT_TRUE(png);
    auto back = eng::Texture::Decode(*png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetPixel(1, 0), eng::Color::FromRGBA8(10, 200, 30, 77));
    EXPECT_COLOR(back->image().GetPixel(0, 1), kRed);

    // RGB24 has no transparency, in memory or in the file.
    auto t24 = eng::Texture::Create(2, 1, "", eng::TextureFormat::RGB24);
    t24->SetPixel(0, 0, eng::Color{1, 0, 0, 0});
    EXPECT_EQ(t24->GetPixel(0, 0).a, 1.f);
    EXPECT_EQ(t24->GetPixel(1, 0).a, 1.f);
    auto back24 = eng::Texture::Decode(*t24->EncodePNG());
    ASSERT_TRUE(back24);
    EXPECT_EQ(back24->GetPixel(1, 0).a, 1.f);
}

TEST_F(Draw, DestroyedTextureIsInvalidForEveryHolder) {
    auto t = Solid(4, 4, kRed);
    std::shared_ptr<eng::Texture> holderA = t, holderB = t;
    eng::TextureRegion region(t, {1, 1, 2, 2});
    EXPECT_TRUE(region.valid());
    t->Destroy();
    EXPECT_FALSE(holderA->valid());
    EXPECT_FALSE(holderB->valid());
    EXPECT_FALSE(region.valid());
    EXPECT_EQ(holderA->width(), 0);
    EXPECT_FALSE(holderA->EncodePNG());
}

TEST_F(Draw, TextureRegionsClipToTheTexture) {
    auto t = Solid(128, 192, kRed);
    struct Case {
        eng::RectInt rect, clipped;
        bool valid;
    };
    const Case cases[] = {
        {{32, 48, 32, 48}, {32, 48, 32, 48}, true},
        {{120, 180, 32, 48}, {120, 180, 8, 12}, true},
        {{200, 0, 10, 10}, {128, 0, 0, 0}, false},
        {{-5, -5, 10, 10}, {0, 0, 5, 5}, true},
    };
    for (const Case& c : cases) {
        eng::TextureRegion r(t, c.rect);
        EXPECT_EQ(r.Clipped(), c.clipped);
        EXPECT_EQ(r.valid(), c.valid);
    }
}

TEST_F(Draw, SpriteQuadInUnits) {
    // A 32x48 frame at 32 pixels per unit with pivot (0.5, 0.2).
    auto s = eng::Sprite::Create(Solid(128, 192, kRed), {32, 96, 32, 48}, {0.5f, 0.2f}, 32);
    eng::Rect b = s->LocalBounds();
    EXPECT_FLOAT_EQ(b.x, -0.5f);
    EXPECT_FLOAT_EQ(b.y, -0.3f);
    EXPECT_FLOAT_EQ(b.w, 1);
    EXPECT_FLOAT_EQ(b.h, 1.5f);
    eng::Rect uv = s->UV();
    EXPECT_FLOAT_EQ(uv.x, 0.25f);
    EXPECT_FLOAT_EQ(uv.y, 0.5f);
}

}  // namespace
