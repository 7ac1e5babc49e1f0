// The cheaper drawing paths: opacity known from the pixels, tile buckets
// that carry only their own vertices, empty and covered camera passes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <stdexcept>
#include <vector>

#include "engine/camera.h"
#include "engine/mesh.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "support/harness.h"

namespace {

const eng::Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kWhite{1, 1, 1, 1}, kBlack{0, 0, 0, 1};

std::shared_ptr<eng::Texture> Solid(int w, int h, eng::Color c) {
    auto t = eng::Texture::Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t->SetPixel(x, y, c);
    t->Apply();
    return t;
}

bool Near(eng::Color a, eng::Color b) {
    return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f && std::abs(a.b - b.b) < 0.02f;
}
#define EXPECT_COLOR(actual, expected) EXPECT_PRED2(Near, actual, expected)

TEST(TextureOpacity, RegionsAndWholeTexture) {
    // 8x8 opaque, with one half-transparent pixel at image (6, 1) (top-left origin).
    auto t = Solid(8, 8, kRed);
    t->image().SetPixel(6, 1, eng::Color{1, 0, 0, 0.5f});
    t->Apply();
    struct Case {
        eng::RectInt r;
        bool opaque;
    } cases[] = {
        {{0, 0, 6, 8}, true},      // left of the pixel
        {{0, 2, 8, 6}, true},      // below it
        {{6, 1, 1, 1}, false},     // the pixel itself
        {{4, 0, 4, 4}, false},     // a block around it
        {{-4, -4, 6, 6}, true},    // clipped to the texture, away from it
        {{5, 0, 10, 2}, false},    // clipped, over it
        {{20, 20, 4, 4}, false},   // nothing of it on the texture
        {{0, 0, 0, 5}, false},     // empty
    };
    for (const Case& c : cases)
        EXPECT_EQ(t->RegionOpaque(c.r), c.opaque) << c.r.x << "," << c.r.y << " " << c.r.w << "x" << c.r.h;
    EXPECT_FALSE(t->Opaque());
    // Changed pixels are seen once applied, whether in full or by rectangle.
    t->image().SetPixel(6, 1, kRed);
    t->ApplyRect(6, 1, 1, 1);
    EXPECT_TRUE(t->Opaque());
    t->image().SetPixel(0, 0, eng::Color{0, 0, 0, 0});
    t->Apply();
    EXPECT_FALSE(t->Opaque());
    // Without an alpha channel every pixel is opaque; destroyed is never.
    auto rgb = eng::Texture::Create(4, 4, "rgb", eng::TextureFormat::RGB24);
    EXPECT_TRUE(rgb->Opaque());
    rgb->Destroy();
    EXPECT_FALSE(rgb->Opaque());
    EXPECT_FALSE(eng::Texture::Create(4, 4)->Opaque());  // starts transparent
}

// A mesh whose depth buckets use vertices spread over the whole mesh.
std::shared_ptr<eng::Mesh> Interleaved() {
    auto m = std::make_shared<eng::Mesh>();
    // Quads at x 0, 10, 20, 30 (10 wide, 10 high); z alternates 1, -1, 1, -1.
    for (int q = 0; q < 4; ++q) {
        float x = 10.f * q, z = q % 2 ? -1.f : 1.f;
        int b = static_cast<int>(m->vertices.size());
        m->vertices.insert(m->vertices.end(), {{x, 0, z}, {x, 10, z}, {x + 10, 10, z}, {x + 10, 0, z}});
        m->uv.insert(m->uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        m->triangles.insert(m->triangles.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    m->colors = {kRed, kRed, kRed, kRed, kGreen, kGreen, kGreen, kGreen,
                 kBlue, kBlue, kBlue, kBlue, kWhite, kWhite, kWhite, kWhite};
    m->MarkChanged();
    return m;
}

TEST(MeshBuckets, EachBucketCarriesOnlyItsOwnVertices) {
    auto m = Interleaved();
    const auto& buckets = m->Buckets();
    ASSERT_EQ(buckets.size(), 2u);
    const auto& uv = m->SdlUV();
    const auto& packed = m->PackedSdlUV();
    size_t next = 0;
    for (const auto& b : buckets) {
        SCOPED_TRACE(b.z);
        EXPECT_EQ(b.verts.size(), 8u);  // two quads of the four
        EXPECT_EQ(static_cast<size_t>(b.first), next);
        next += b.verts.size();
        ASSERT_EQ(b.plainLocal.size(), b.plain.size());
        ASSERT_EQ(b.otherLocal.size(), b.other.size());
        // The local indices name the same vertices as the mesh indices.
        for (size_t k = 0; k < b.plain.size(); ++k) EXPECT_EQ(b.verts[b.plainLocal[k]], b.plain[k]);
        for (size_t k = 0; k < b.other.size(); ++k) EXPECT_EQ(b.verts[b.otherLocal[k]], b.other[k]);
        for (size_t k = 0; k < b.verts.size(); ++k) {
            EXPECT_EQ(packed[2 * (b.first + k)], uv[2 * b.verts[k]]);
            EXPECT_EQ(packed[2 * (b.first + k) + 1], uv[2 * b.verts[k] + 1]);
            EXPECT_EQ(m->vertices[b.verts[k]].z, b.z);
        }
        std::set<int> used(b.indices.begin(), b.indices.end());
        EXPECT_EQ(used.size(), b.verts.size());
        EXPECT_EQ(b.bounds.h, 10);
    }
    EXPECT_EQ(packed.size(), 2 * next);
}

class FrameCost : public qtest::EngineTest {
protected:
    // A 100x100 frame; the camera shows 100x100 units, one unit a pixel,
    // the world origin at pixel (50, 50).
    void SetUp() override {
        EngineTest::SetUp();
        UseHeadless(100, 100);
        eng::Node* n = eng::Node::Create("Main Camera");
        cam = n->AddComponent<eng::Camera>();
        cam->orthographicSize = 50;
        cam->pixelsPerUnit = 1;
        cam->backgroundColor = kBlack;
    }
    // Pixel with y counted upwards from the bottom.
    static eng::Color At(const eng::Image& img, int x, int yUp) { return img.GetPixel(x, img.height - 1 - yUp); }
    eng::MeshRenderer* AddMesh(std::shared_ptr<eng::Mesh> m, std::shared_ptr<eng::Texture> tex) {
        auto* r = eng::Node::Create("mesh")->AddComponent<eng::MeshRenderer>();
        r->material = std::make_shared<eng::Material>("Unlit/Transparent", tex);
        r->mesh = std::move(m);
        return r;
    }
    eng::Camera* cam = nullptr;
};

TEST_F(FrameCost, InterleavedBucketsDrawEveryQuadInItsColour) {
    AddMesh(Interleaved(), Solid(2, 2, kWhite));
    Step();
    eng::Image f = Frame();
    const eng::Color want[4] = {kRed, kGreen, kBlue, kWhite};
    for (int q = 0; q < 4; ++q) EXPECT_COLOR(At(f, 50 + 10 * q + 5, 55), want[q]) << "quad " << q;
    EXPECT_COLOR(At(f, 50 + 45, 55), kBlack);
    EXPECT_COLOR(At(f, 55, 65), kBlack);
}

TEST_F(FrameCost, BucketsOutsideTheViewAreLeftOutAndTheRestStillDraws) {
    auto m = Interleaved();
    // Move the first quad (a z 1 bucket member) far outside the view.
    for (int i = 0; i < 4; ++i) m->vertices[i].x += 1000;
    m->MarkChanged();
    AddMesh(m, Solid(2, 2, kWhite));
    Step();
    eng::Image f = Frame();
    EXPECT_COLOR(At(f, 55, 55), kBlack);
    EXPECT_COLOR(At(f, 65, 55), kGreen);
    EXPECT_COLOR(At(f, 75, 55), kBlue);  // shares the bucket with the far quad
    EXPECT_COLOR(At(f, 85, 55), kWhite);
}

TEST_F(FrameCost, OpaqueTilesetInATranslucentColourStillBlends) {
    cam->backgroundColor = kBlue;
    auto m = Interleaved();
    m->colors.clear();
    m->MarkChanged();
    auto* r = AddMesh(m, Solid(2, 2, kRed));
    r->color = eng::Color{1, 1, 1, 0.5f};
    Step();
    eng::Color c = At(Frame(), 55, 55);
    EXPECT_NEAR(c.r, 0.5f, 0.02f);
    EXPECT_NEAR(c.b, 0.5f, 0.02f);
    r->color = kWhite;  // opaque now: the tile itself
    Step();
    EXPECT_COLOR(At(Frame(), 55, 55), kRed);
}

TEST_F(FrameCost, EmptyWorldShowsTheClearColourInTheViewportOnly) {
    eng::Engine::Get().clearColor = kWhite;
    cam->viewport = {0, 0.5f, 1, 0.5f};  // upper half
    cam->orthographicSize = 25;
    cam->backgroundColor = kGreen;
    Step();
    eng::Image f = Frame();
    EXPECT_COLOR(At(f, 50, 75), kGreen);
    EXPECT_COLOR(At(f, 0, 99), kGreen);
    EXPECT_COLOR(At(f, 99, 50), kGreen);
    EXPECT_COLOR(At(f, 50, 49), kWhite);
    EXPECT_COLOR(At(f, 50, 10), kWhite);
    // A camera that does not clear draws nothing at all over the frame.
    cam->clearFlags = eng::CameraClear::Nothing;
    Step();
    EXPECT_COLOR(At(Frame(), 50, 75), kWhite);
}

TEST_F(FrameCost, WhatTheOverlayCoversIsNeitherClearedNorDrawn) {
    auto* s = eng::Node::Create("s")->AddComponent<eng::SpriteRenderer>();
    auto red = Solid(100, 100, kRed);
    s->sprite = eng::Sprite::Create(red, {0, 0, 100, 100}, {0.5f, 0.5f}, 1);
    Step();
    EXPECT_COLOR(At(Frame(), 50, 50), kRed);
    // The overlay claims the whole frame: neither the world nor the clear
    // touches it, so the last frame's pixels stay where nothing else draws.
    std::vector<std::array<int, 4>> asked;
    eng::Engine::Get().SetCoverTest([&](int x, int y, int w, int h) {
        asked.push_back({x, y, w, h});
        return true;
    });
    s->sprite = eng::Sprite::Create(Solid(100, 100, kGreen), {0, 0, 100, 100}, {0.5f, 0.5f}, 1);
    Step();
    EXPECT_COLOR(At(Frame(), 50, 50), kRed);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0], (std::array<int, 4>{0, 0, 100, 100}));
    // Covering only the upper half: the camera asks for its whole viewport, is
    // told no, and draws.
    eng::Engine::Get().SetCoverTest([](int, int y, int, int h) { return y >= 0 && y + h <= 50; });
    Step();
    EXPECT_COLOR(At(Frame(), 50, 50), kGreen);
    // A reset forgets the test.
    eng::Engine::Reset();
    EXPECT_FALSE(eng::Engine::Get().Covered(0, 0, 10, 10));
}

TEST_F(FrameCost, ACoverTestThatThrowsCoversNothing) {
    eng::Engine::Get().SetCoverTest([](int, int, int, int) -> bool { throw std::runtime_error("broken"); });
    EXPECT_FALSE(eng::Engine::Get().Covered(0, 0, 10, 10));
    Step();  // the frame goes on
}

}  // namespace
