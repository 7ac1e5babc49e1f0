/*
 * Tests cutting a picture into tileset strips, scaling it, and saving or reading back render
 * textures. The cutting and scaling tests work on generated pictures, and the cutting test
 * recomputes the expected source pixel for its samples. The saving tests share a small render
 * target with a single red corner, write PNG files from it and decode them again to see what
 * survived. Two row orders are in play: raw PixelPtr access counts rows from the top, while
 * GetPixel and SetPixel count from the bottom.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/draw.h"
#include "engine/files.h"
#include "engine/render_texture.h"
#include "engine/texture.h"
#include "shell/media/SaveImage.h"
#include "support/harness.h"

namespace {

// A picture whose pixel at column x, row y from the top encodes both:
// r = x % 256, b = x / 256, g = y % 256, opaque.
std::shared_ptr<eng::Texture> Coded(int w, int h) {
    auto t = eng::Texture::Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Splitting x over two channels keeps columns beyond 255 apart: column 266 gives r 10
            // and b 1. Green wraps at 256, so rows 0 and 256 look alike.
            uint8_t* p = t->image().PixelPtr(x, y);
            p[0] = static_cast<uint8_t>(x % 256);
            p[1] = static_cast<uint8_t>(y % 256);
            p[2] = static_cast<uint8_t>(x / 256);
            p[3] = 255;
        }
    t->Apply();
    return t;
}

using SaveImageTest = qtest::EngineTest;

TEST_F(SaveImageTest, CutTextureToTilesetLaysStripsFromTheTop) {
    struct Case {
        int w, h;
        int outH;  // 0: nothing
    };
    // Source strips 256 wide are stacked, each as high as the source rounded up to a multiple of
    // 32. So 512x100 gives 2 strips of 128, height 256, and 300x64 gives 2 of 64. A result of 2048
    // rows is still accepted, but 2049 rounds up to 2080 and 2560x256 needs 10 * 256 = 2560 rows,
    // so both give nothing.
    const Case cases[] = {
        {512, 100, 256}, {300, 64, 128}, {256, 2048, 2048}, {256, 2049, 0}, {2560, 256, 0}, {256, 1, 32}, {1, 32, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        auto src = Coded(c.w, c.h);
        auto out = SaveImage::CutTextureToTileset(*src);
        if (c.outH == 0) {
            EXPECT_FALSE(out);
            continue;
        }
        ASSERT_TRUE(out);
        EXPECT_EQ(out->width(), 256);
        ASSERT_EQ(out->height(), c.outH);
        // Integer division after adding 31 rounds up to the next multiple of 32: 100 becomes 128,
        // 64 stays 64, and 1 becomes 32.
        const int S = (c.h + 31) / 32 * 32;
        const eng::Image& img = out->image();
        // Every output pixel: the source pixel of its strip, or transparent.
        for (int y = 0; y < out->height(); y += 7)
            for (int x = 0; x < 256; x += 5) {
                // Maps an output pixel back to its source. For 512x100, S is 128, so output (10,
                // 133) lies in strip 1 at row 5 and comes from source column 266.
                int strip = y / S, k = y % S, sx = strip * 256 + x;
                const uint8_t* p = img.PixelPtr(x, y);
                if (k < c.h && sx < c.w) {
                    ASSERT_EQ(p[0], sx % 256) << x << "," << y;
                    ASSERT_EQ(p[2], sx / 256);
                    ASSERT_EQ(p[1], k % 256);
                    ASSERT_EQ(p[3], 255);
                } else {
                    // Transparent here means either the padding rows below a strip or the columns
                    // past the right edge of the source in the last strip.
                    ASSERT_EQ(p[3], 0) << x << "," << y;
                }
            }
    }
    // The two edge cases of the rule spelled out.
    auto wide = SaveImage::CutTextureToTileset(*Coded(512, 100));
    EXPECT_EQ(wide->image().PixelPtr(10, 99)[3], 255);   // upper strip, last source row
    EXPECT_EQ(wide->image().PixelPtr(10, 100)[3], 0);    // rows 100..127 not written
    EXPECT_EQ(wide->image().PixelPtr(10, 128)[0], 10);   // lower strip: column 256 + 10
    EXPECT_EQ(wide->image().PixelPtr(10, 128)[2], 1);
    auto narrow = SaveImage::CutTextureToTileset(*Coded(300, 64));
    EXPECT_EQ(narrow->image().PixelPtr(43, 64)[3], 255);  // 44 source columns in the lower strip
    EXPECT_EQ(narrow->image().PixelPtr(44, 64)[3], 0);
}

TEST_F(SaveImageTest, ScaleTextureSizes) {
    struct Case {
        int w, h;
        float sx, sy;
        int outW, outH;  // 0: nothing
    };
    // A vertical factor of 0 or below takes the horizontal one, so 101x51 by 0.5 gives 50.5 and
    // 25.5, rounded to 51x26. A horizontal factor of 0 or below gives nothing, and neither does a
    // result as wide as 2 * 20000 = 40000.
    const Case cases[] = {
        {101, 51, 0.5f, 0, 51, 26}, {101, 51, 0.5f, -1, 51, 26}, {10, 10, 2, 3, 20, 30},  {3, 3, 1.f / 3, 0, 1, 1},
        {48, 48, 72.f / 48, 72.f / 48, 72, 72}, {10, 10, 0, 1, 0, 0}, {10, 10, -2, 1, 0, 0}, {2, 2, 20000, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " by " + std::to_string(c.sx));
        auto out = SaveImage::ScaleTexture(*Coded(c.w, c.h), c.sx, c.sy);
        if (c.outW == 0) {
            EXPECT_FALSE(out);
            continue;
        }
        ASSERT_TRUE(out);
        EXPECT_EQ(out->width(), c.outW);
        EXPECT_EQ(out->height(), c.outH);
    }
}

TEST_F(SaveImageTest, ScaleTextureIsBilinearFromTheBottomRow) {
    // Rows from the bottom: red, then blue above it.
    auto t = eng::Texture::Create(1, 2);
    t->SetPixel(0, 0, {1, 0, 0, 1});
    t->SetPixel(0, 1, {0, 0, 1, 1});
    // Output row y samples source row y / 2 with no half-pixel offset, so the four rows read at 0,
    // 0.5, 1 and 1.5. An offset to pixel centres would move the even blend away from row 1.
    auto out = SaveImage::ScaleTexture(*t, 1, 2);
    ASSERT_TRUE(out);
    ASSERT_EQ(out->height(), 4);
    EXPECT_EQ(out->GetPixel(0, 0), (eng::Color{1, 0, 0, 1}));  // fy 0
    EXPECT_NEAR(out->GetPixel(0, 1).r, 0.5f, 0.01f);            // fy 0.5: halfway
    EXPECT_NEAR(out->GetPixel(0, 1).b, 0.5f, 0.01f);
    EXPECT_EQ(out->GetPixel(0, 2), (eng::Color{0, 0, 1, 1}));  // fy 1
    EXPECT_EQ(out->GetPixel(0, 3), (eng::Color{0, 0, 1, 1}));  // fy 1.5 clamps at the top
}

class SaveToFile : public qtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UseHeadless(64, 64);
        rt = eng::RenderTexture::Create(4, 2);
        rt->Clear({0, 0, 0, 0});
        auto paint = eng::Texture::Create(4, 2);
        paint->SetPixel(0, 0, {1, 0, 0, 1});  // bottom-left red, the rest transparent
        // The red corner is off both centre lines, so a flip in either direction moves it to a
        // place the tests can tell apart.
        ASSERT_TRUE(eng::Graphics::Blit(*paint, *rt, nullptr));
    }
    std::shared_ptr<eng::RenderTexture> rt;
};

TEST_F(SaveToFile, FolderPathGetsATimeStampedFile) {
    eng::LogCapture log;
    std::string folder = tmp_ / "Painting/Char";
    auto r = SaveImage::SaveRenderTextureToPNG(rt, folder, false);
    ASSERT_TRUE(r) << r.error;
    // The name is chosen while saving and cannot be predicted, so only its shape is checked: 16
    // digits and the extension, 20 characters together.
    std::string name = std::filesystem::path(r.path).filename().string();
    ASSERT_EQ(name.size(), 20u) << r.path;
    EXPECT_TRUE(std::all_of(name.begin(), name.begin() + 16, [](char c) { return c >= '0' && c <= '9'; })) << name;
    EXPECT_EQ(name.substr(16), ".png");
    EXPECT_EQ(std::filesystem::path(r.path).parent_path().string(), folder);
    EXPECT_TRUE(log.Contains(folder + "已帮你创建"));
    auto back = eng::Texture::Decode(*eng::files::ReadFile(r.path));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetPixel(0, 0), (eng::Color{1, 0, 0, 1}));
    EXPECT_EQ(back->GetPixel(3, 1).a, 0.f);  // transparency kept
}

TEST_F(SaveToFile, ShowBackgroundDropsTransparency) {
    std::string path = tmp_ / "out/a.png";
    ASSERT_TRUE(SaveImage::SaveRenderTextureToPNG(rt, path, true));
    auto back = eng::Texture::Decode(*eng::files::ReadFile(path));
    ASSERT_TRUE(back);
    // This pixel is fully transparent in the render target; with the background flag set it must
    // come back opaque, while the red corner keeps its colour.
    EXPECT_EQ(back->GetPixel(3, 1).a, 1.f);
    EXPECT_EQ(back->GetPixel(0, 0), (eng::Color{1, 0, 0, 1}));
}

TEST_F(SaveToFile, FailuresAreReportedAndWriteNothing) {
    std::string blocker = tmp_ / "file";
    ASSERT_TRUE(eng::files::WriteFileAtomic(blocker, "x"));
    struct Case {
        std::string path;
    };
    // Each path fails on its folder: the first two need a directory where a regular file already
    // stands, with and without a file name, and the last has no folder part at all.
    for (const std::string& p : {blocker + "/a.png", blocker + "/sub", std::string("a.png")}) {
        SCOPED_TRACE(p);
        auto r = SaveImage::SaveRenderTextureToPNG(rt, p, false);
        EXPECT_FALSE(r);
        EXPECT_FALSE(r.error.empty());
    }
    // The file in the way must be left as it was, not replaced by a directory or a picture.
    EXPECT_EQ(*eng::files::ReadFile(blocker), "x");
    EXPECT_FALSE(SaveImage::SaveRenderTextureToPNG(nullptr, tmp_ / "b.png", false));
}

TEST_F(SaveToFile, ThroughAShader) {
    eng::Shaders::RegisterCpu("Test/Green", [](eng::Image& dst, const eng::Image&, const eng::Material&) {
        // Writes only the colour bytes and skips the fourth, so the alpha checked below depends on
        // what dst holds before the shader runs.
        for (size_t i = 0; i < dst.rgba.size(); i += 4) {
            dst.rgba[i] = 0;
            dst.rgba[i + 1] = 255;
            dst.rgba[i + 2] = 0;
        }
    });
    auto src = eng::Texture::Create(2, 2);
    src->SetPixel(0, 0, {1, 1, 1, 1});
    std::string path = tmp_ / "s/x.png";
    ASSERT_TRUE(SaveImage::SaveRenderTextureToPNG(*src, "Test/Green", path));
    auto back = eng::Texture::Decode(*eng::files::ReadFile(path));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetPixel(0, 0), (eng::Color{0, 1, 0, 1}));
    // Only pixel (0, 0) of the source was opaque; this one turns green but stays transparent.
    EXPECT_EQ(back->GetPixel(1, 1).a, 0.f);
}

TEST_F(SaveToFile, ReadBackFlips) {
    // The flags are vertical flip, horizontal flip and background. From (0, 0) in the 4x2 target
    // the red pixel moves to (0, 1) or (3, 0); applying both flips would put it at (3, 1).
    auto plain = SaveImage::RenderTexToTex2D(rt, false, false, false);
    auto v = SaveImage::RenderTexToTex2D(rt, true, false, false);
    auto h = SaveImage::RenderTexToTex2D(rt, false, true, false);
    auto both = SaveImage::RenderTexToTex2D(rt, true, true, false);
    ASSERT_TRUE(plain && v && h && both);
    EXPECT_EQ(plain->GetPixel(0, 0).r, 1.f);
    EXPECT_EQ(v->GetPixel(0, 1).r, 1.f);
    EXPECT_EQ(h->GetPixel(3, 0).r, 1.f);
    EXPECT_EQ(both->GetPixel(0, 1).r, 1.f);  // the vertical flip wins
    // Reading back must not leave the target bound, or later drawing could end up in it.
    EXPECT_EQ(eng::RenderTexture::active(), nullptr);
    auto bg = SaveImage::RenderTextureToTexture2D(rt, false, false, true);
    EXPECT_EQ(bg->format(), eng::TextureFormat::RGB24);
    EXPECT_EQ(bg->GetPixel(3, 1).a, 1.f);
}

}  // namespace
