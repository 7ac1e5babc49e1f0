// The painting canvas: stroke coverage at two brush sizes, the stamps of a
// segment, how paint and erase combine alpha, undo, the changed rectangle,
// and saving the canvas as a PNG with straight alpha.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <memory>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/image.h"
#include "engine/texture.h"
#include "map_editor/paint/DrawManager.h"
#include "map_editor/paint/PaintSave.h"
#include "support/harness.h"

namespace {

// A 64x64 white disc of radius 32 with a hard edge (alpha a inside).
std::shared_ptr<eng::Texture> Disc(float a = 1) {
    auto t = eng::Texture::Create(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float dx = x + 0.5f - 32, dy = y + 0.5f - 32;
            t->SetPixel(x, y, dx * dx + dy * dy <= 32.f * 32 ? eng::Color{1, 1, 1, a} : eng::Color{1, 1, 1, 0});
        }
    t->Apply();
    return t;
}

std::shared_ptr<eng::Texture> Dot() {
    auto t = eng::Texture::Create(1, 1);
    t->SetPixel(0, 0, {1, 1, 1, 1});
    t->Apply();
    return t;
}

int CoveredPixels(const DrawManager& dm) {
    int n = 0;
    for (int y = 0; y < dm.height; ++y)
        for (int x = 0; x < dm.width; ++x) n += dm.PixelPtr(x, y)[3] > 0;
    return n;
}

void Stroke(DrawManager& dm, eng::Vec3 a, eng::Vec3 b, int steps) {
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / steps;
        dm.OnMouseMove({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, 0});
    }
    dm.EndStroke();
}

class DrawManagerTest : public qtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dm.Init(400, 300);
        dm.brushTypeTexture = Disc();
    }
    DrawManager dm;
};

TEST_F(DrawManagerTest, HundredPixelStrokeCoversACapsuleOfTheBrushRadius) {
    struct Case {
        float scale;
        float radius;
    };
    for (const Case c : {Case{0.5f, 16}, Case{2.0f, 64}}) {
        SCOPED_TRACE(c.scale);
        dm.ClearCanvas();
        dm.brushScale = c.scale;
        dm.mcolor = {1, 0, 0, 1};
        // Three moves per frame's worth of finger: 50 px apart.
        Stroke(dm, {100, 150, 0}, {200, 150, 0}, 2);
        const float r = c.radius;
        const double expected = 100 * 2 * r + std::numbers::pi * r * r;
        EXPECT_NEAR(CoveredPixels(dm), expected, expected * 0.03);
        const int ri = static_cast<int>(r);
        // Inside along the whole length and past both ends; outside beyond.
        for (int x : {100 - ri + 3, 120, 150, 180, 200 + ri - 3}) {
            const uint8_t* p = dm.PixelPtr(x, 150);
            EXPECT_EQ(p[3], 255) << x;
            EXPECT_EQ(p[0], 255) << x;
            EXPECT_EQ(p[1], 0) << x;
        }
        EXPECT_EQ(dm.PixelPtr(150, 150 + ri - 3)[3], 255);
        EXPECT_EQ(dm.PixelPtr(150, 150 - ri + 3)[3], 255);
        EXPECT_EQ(dm.PixelPtr(150, 150 + ri + 3)[3], 0);
        EXPECT_EQ(dm.PixelPtr(150, 150 - ri - 3)[3], 0);
        EXPECT_EQ(dm.PixelPtr(100 - ri - 3, 150)[3], 0);
        EXPECT_EQ(dm.PixelPtr(200 + ri + 3, 150)[3], 0);
    }
}

TEST_F(DrawManagerTest, TenPixelSegmentStampsEveryPixelFromThePreviousPoint) {
    dm.brushTypeTexture = Dot();
    dm.brushScale = 1;
    dm.OnMouseMove({10, 10, 0});
    dm.OnMouseMove({20, 10, 0});
    dm.EndStroke();
    // A one-pixel stamp centred on the point (20, 10) covers the pixel whose
    // centre is (19.5, 9.5).
    for (int x = 9; x <= 19; ++x) EXPECT_EQ(dm.PixelPtr(x, 9)[3], 255) << x;
    EXPECT_EQ(dm.PixelPtr(8, 9)[3], 0);
    EXPECT_EQ(dm.PixelPtr(20, 9)[3], 0);
    EXPECT_EQ(CoveredPixels(dm), 11);
}

TEST_F(DrawManagerTest, PaintKeepsTheStrongerAlpha) {
    dm.brushScale = 1;
    // A half-alpha stroke stays half opaque however many stamps overlap.
    dm.mcolor = {0, 0, 1, 0.5f};
    Stroke(dm, {100, 100, 0}, {250, 100, 0}, 15);
    EXPECT_NEAR(dm.PixelPtr(175, 100)[3], 128, 1);
    EXPECT_EQ(dm.PixelPtr(175, 100)[2], 255);
    // One stamp of full alpha over it gives full alpha; one of half alpha
    // over full keeps full.
    const auto& brush = *dm.brushTypeTexture;
    dm.DrawBrush(175, 100, brush, {1, 0, 0, 1}, 1, 1);
    EXPECT_EQ(dm.PixelPtr(175, 100)[3], 255);
    EXPECT_EQ(dm.PixelPtr(175, 100)[0], 255);
    dm.DrawBrush(175, 100, brush, {0, 1, 0, 0.5f}, 1, 1);
    const uint8_t* p = dm.PixelPtr(175, 100);
    EXPECT_EQ(p[3], 255);
    EXPECT_NEAR(p[0], 128, 1);  // half the green laid over the red
    EXPECT_NEAR(p[1], 128, 1);
}

TEST_F(DrawManagerTest, EraseAfterPaintMultipliesAlpha) {
    dm.brushScale = 1;
    dm.mcolor = {1, 0, 0, 1};
    Stroke(dm, {100, 150, 0}, {300, 150, 0}, 4);
    dm.eraser = true;
    Stroke(dm, {200, 150, 0}, {200, 150, 0}, 1);
    EXPECT_EQ(dm.PixelPtr(200, 150)[3], 0);
    EXPECT_EQ(dm.PixelPtr(120, 150)[3], 255);
    EXPECT_EQ(dm.PixelPtr(280, 150)[3], 255);
    // A half-alpha eraser stamp halves what it covers.
    dm.ClearBrush({120, 150, 0}, *Disc(0.5f), 1);
    EXPECT_NEAR(dm.PixelPtr(120, 150)[3], 128, 1);
    EXPECT_EQ(dm.PixelPtr(120, 150)[0], 255);
}

TEST_F(DrawManagerTest, UndoTakesBackOneStrokeAtATime) {
    dm.brushScale = 0.5f;
    const std::vector<uint8_t> empty = dm.texture()->image().rgba;
    Stroke(dm, {50, 50, 0}, {150, 50, 0}, 3);
    const std::vector<uint8_t> afterFirst = dm.texture()->image().rgba;
    dm.mcolor = {0, 0, 1, 1};
    Stroke(dm, {100, 20, 0}, {100, 200, 0}, 6);
    ASSERT_EQ(dm.UndoDepth(), 2u);
    EXPECT_TRUE(dm.Undo());
    EXPECT_EQ(dm.texture()->image().rgba, afterFirst);
    EXPECT_TRUE(dm.Undo());
    EXPECT_EQ(dm.texture()->image().rgba, empty);
    EXPECT_FALSE(dm.Undo());
    // A picture stamp is a step too; clearing forgets the history.
    dm.DrawBrush(eng::Vec3{200, 150, 0}, *Disc(), 1, 1);
    EXPECT_EQ(dm.UndoDepth(), 1u);
    dm.ClearCanvas();
    EXPECT_FALSE(dm.Undo());
}

TEST_F(DrawManagerTest, OnlyTheChangedRectangleIsUploaded) {
    dm.Upload();
    EXPECT_TRUE(dm.dirty().empty());
    dm.brushScale = 0.5f;
    Stroke(dm, {100, 100, 0}, {140, 100, 0}, 2);
    const auto b = dm.dirty();
    EXPECT_EQ(b.x0, 84);
    EXPECT_EQ(b.x1, 156);
    EXPECT_EQ(b.y0, 84);
    EXPECT_EQ(b.y1, 116);
    dm.Upload();
    EXPECT_TRUE(dm.dirty().empty());
}

TEST_F(DrawManagerTest, APictureStampAtOneToOneCopiesItExactly) {
    auto pic = eng::Texture::Create(8, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            pic->SetPixel(x, y, eng::Color::FromRGBA8(static_cast<uint8_t>(x * 30), static_cast<uint8_t>(y * 40), 7,
                                                      static_cast<uint8_t>(40 + x * 20 + y)));
    pic->Apply();
    dm.DrawBrush(eng::Vec3{20.7f, 30.2f, 0}, *pic, 1, 1);  // truncated to (20, 30)
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint8_t* p = dm.PixelPtr(16 + x, 27 + y);
            const eng::Color c = pic->GetPixel(x, y);
            EXPECT_EQ(p[0], c.R8());
            EXPECT_EQ(p[1], c.G8());
            EXPECT_EQ(p[3], c.A8()) << x << "," << y;
        }
    // Mirrored: the left column lands on the right.
    dm.ClearCanvas();
    dm.DrawBrush(eng::Vec3{20, 30, 0}, *pic, -1, 1);
    EXPECT_EQ(dm.PixelPtr(23, 27)[3], pic->GetPixel(0, 0).A8());
}

TEST_F(DrawManagerTest, SavedPngKeepsStraightAlphaAndTheTopRowFirst) {
    dm.brushScale = 1;
    dm.mcolor = {0, 1, 0, 0.5f};
    Stroke(dm, {100, 250, 0}, {300, 250, 0}, 8);
    const std::string path = tmp_ / "Painting/a.png";
    ASSERT_TRUE(paint::SaveCanvasPNG(dm, path));
    auto img = eng::Image::Load(path);
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 400);
    ASSERT_EQ(img->height, 300);
    // Canvas row 250 is 49 rows below the image's top.
    const eng::Color mid = img->GetPixel(200, 300 - 1 - 250);
    EXPECT_NEAR(mid.A8(), 128, 1);
    // No white halo anywhere: every visible pixel is pure green.
    int visible = 0;
    for (int y = 0; y < img->height; ++y)
        for (int x = 0; x < img->width; ++x) {
            const uint8_t* p = img->PixelPtr(x, y);
            if (p[3] == 0) continue;
            ++visible;
            ASSERT_EQ(p[0], 0) << x << "," << y;
            ASSERT_EQ(p[1], 255);
            ASSERT_EQ(p[2], 0);
        }
    EXPECT_GT(visible, 200 * 64);
    EXPECT_EQ(img->GetPixel(200, 300 - 1 - 100).a, 0);
}

TEST(PaintFilePath, CompletesAndRefusesNames) {
    struct Case {
        const char* name;
        const char* path;
        const char* error;
    };
    const Case cases[] = {
        {"a", "/r/Painting/a.png", ""},
        {"a.jpg", "/r/Painting/a.jpg", ""},
        {"测试", "/r/Painting/测试.png", ""},
        {"", "", "文件名不能为空"},
        {"../Test/data/system", "", "文件名包含非法字符"},
        {"../x/data/system.json", "", "文件名包含非法字符"},
        {"x/y", "", "文件名包含非法字符"},
        {"x\\y", "", "文件名包含非法字符"},
        {"a..b", "", "文件名包含非法字符"},
    };
    for (const Case& c : cases) {
        const auto t = paint::PaintFilePath("/r/Painting/", c.name);
        EXPECT_EQ(t.path, c.path) << c.name;
        EXPECT_EQ(t.error, c.error) << c.name;
    }
}

TEST_F(DrawManagerTest, AFailedWriteReportsFailureAndLeavesNoFile) {
    ASSERT_TRUE(eng::files::WriteFileAtomic(tmp_ / "plain", "x"));
    EXPECT_FALSE(paint::SaveCanvasPNG(dm, tmp_ / "plain/a.png"));
    EXPECT_FALSE(std::filesystem::exists(tmp_ / "plain/a.png"));
}

// A 64x64 white disc with a soft edge two pixels wide, as the built-in brush.
std::shared_ptr<eng::Texture> SoftDisc() {
    auto t = eng::Texture::Create(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float dx = x + 0.5f - 32, dy = y + 0.5f - 32;
            const float a = std::clamp((31.f - std::sqrt(dx * dx + dy * dy)) / 2, 0.f, 1.f);
            t->SetPixel(x, y, {1, 1, 1, a});
        }
    t->Apply();
    return t;
}

// The stroke laid stamp by stamp: one at each point, then one per whole
// pixel of the distance from the previous point.
void StampByStamp(DrawManager& dm, const std::vector<eng::Vec3>& points) {
    eng::Vec3 start{0, 0, 0};
    for (const eng::Vec3& p : points) {
        auto one = [&](eng::Vec3 c) {
            dm.DrawBrush(std::trunc(c.x), std::trunc(c.y), *dm.brushTypeTexture, dm.mcolor, dm.brushScale,
                         dm.brushScale);
        };
        one(p);
        if (start.x != 0 || start.y != 0) {
            const float dx = p.x - start.x, dy = p.y - start.y;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d > 1)
                for (int i = 0; i < static_cast<int>(std::floor(d)); ++i)
                    one({start.x + dx * (i / d), start.y + dy * (i / d), 0});
        }
        start = p;
    }
}

TEST_F(DrawManagerTest, AStrokeGivesTheSamePixelsAsItsStampsLaidOneByOne) {
    struct Case {
        const char* what;
        float scale;
        eng::Color color;
        eng::Color under;  // an earlier stroke across the path, alpha 0 for none
        std::vector<eng::Vec3> points;
        float underScale = 1.5f;
    };
    const std::vector<Case> cases = {
        {"largest brush on an empty canvas", 2.1f, {1, 0, 0, 1}, {0, 0, 0, 0}, {{60, 150, 0}, {93, 160, 0}, {160, 150, 0}}},
        {"half transparency", 1.0f, {0.1f, 0.8f, 0.3f, 0.5f}, {0, 0, 0, 0}, {{50, 50, 0}, {250, 250, 0}}},
        {"over the same colour", 1.3f, {0, 0, 1, 1}, {0, 0, 1, 0.4f}, {{100, 100, 0}, {140, 130, 0}, {300, 140, 0}}},
        {"over another colour", 1.3f, {0, 0, 1, 0.7f}, {1, 0.5f, 0, 0.6f}, {{100, 100, 0}, {300, 140, 0}}},
        {"across a thin line of another colour", 1.3f, {0, 0, 1, 0.7f}, {1, 0.5f, 0, 0.6f},
         {{100, 100, 0}, {140, 110, 0}, {200, 120, 0}}, 0.2f},
        {"off the canvas's edges", 2.1f, {0.5f, 0.5f, 0.5f, 1}, {0, 0, 0, 0}, {{-30, 10, 0}, {20, -20, 0}, {395, 290, 0}}},
        {"a slow finger", 0.5f, {1, 1, 1, 0.8f}, {0, 0, 0, 0}, {{200, 100, 0}, {200.6f, 100.4f, 0}, {201.7f, 101, 0}, {203, 99, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawManager fast, slow;
        for (DrawManager* d : {&fast, &slow}) {
            d->Init(400, 300);
            d->brushTypeTexture = SoftDisc();
            if (c.under.a > 0) {
                d->brushScale = c.underScale;
                d->mcolor = c.under;
                StampByStamp(*d, {{150, 40, 0}, {150, 260, 0}});
            }
            d->brushScale = c.scale;
            d->mcolor = c.color;
        }
        for (const eng::Vec3& p : c.points) fast.OnMouseMove(p);
        fast.EndStroke();
        StampByStamp(slow, c.points);
        // Alpha to the byte; colour to one step of rounding (one pass may
        // round a channel where many passes round it the other way).
        const auto& fa = fast.texture()->image().rgba;
        const auto& sl = slow.texture()->image().rgba;
        ASSERT_EQ(fa.size(), sl.size());
        size_t diff = 0;
        auto same = [&](size_t k) {
            for (size_t ch = 0; ch < 3; ++ch)
                if (std::abs(int(fa[k + ch]) - int(sl[k + ch])) > 1) return false;
            return fa[k + 3] == sl[k + 3];
        };
        while (diff < fa.size() && same(diff)) diff += 4;
        ASSERT_EQ(diff, fa.size()) << "pixel " << diff / 4 % 400 << "," << 299 - diff / 4 / 400 << ": "
                                   << int(fa[diff]) << " " << int(fa[diff + 1]) << " " << int(fa[diff + 2]) << " "
                                   << int(fa[diff + 3]) << " against " << int(sl[diff]) << " " << int(sl[diff + 1])
                                   << " " << int(sl[diff + 2]) << " " << int(sl[diff + 3]);
        EXPECT_GT(CoveredPixels(fast), 0);
        // One step of undo takes it all back to the earlier stroke.
        DrawManager before;
        before.Init(400, 300);
        before.brushTypeTexture = SoftDisc();
        if (c.under.a > 0) {
            before.brushScale = c.underScale;
            before.mcolor = c.under;
            StampByStamp(before, {{150, 40, 0}, {150, 260, 0}});
        }
        EXPECT_TRUE(fast.Undo());
        EXPECT_EQ(fast.texture()->image().rgba, before.texture()->image().rgba);
    }
}

TEST_F(DrawManagerTest, ErasingReachesEveryPixelWhateverItsPlaceInTheRow) {
    // Lone opaque black pixels at every place of a row of eight, among
    // black pixels that are transparent (as erased ones keep their colour),
    // so only the alpha bytes tell them apart.
    auto set = [&](int x, int y, uint8_t a) {
        uint8_t* p = dm.texture()->image().PixelPtr(x, dm.height - 1 - y);
        p[0] = p[1] = p[2] = 0;
        p[3] = a;
    };
    for (int k = 0; k < 8; ++k) {
        dm.ClearCanvas();
        for (int x = 80; x < 140; ++x)
            for (int y = 90; y < 111; ++y) set(x, y, 0);
        set(100 + k, 100, 255);
        set(120 + k, 100, 255);
        ASSERT_EQ(dm.PixelPtr(100 + k, 100)[3], 255);
        dm.ClearBrush({100.3f + k, 100.6f, 0}, *Disc(0.5f), 0.25f);
        EXPECT_NEAR(dm.PixelPtr(100 + k, 100)[3], 128, 1) << k;
        EXPECT_EQ(dm.PixelPtr(100 + k, 100)[0], 0) << k;
        EXPECT_EQ(dm.PixelPtr(120 + k, 100)[3], 255) << k;  // out of the stamp's reach
        dm.ClearBrush({100.3f + k, 100.6f, 0}, *Disc(), 0.25f);
        EXPECT_EQ(dm.PixelPtr(100 + k, 100)[3], 0) << k;
    }
}

}  // namespace
