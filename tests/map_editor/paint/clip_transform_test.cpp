// The clipping tool's arithmetic: typed scales, the shown size, the exact
// output size at each quarter turn, what the transform does to the pixels,
// the tileset re-laying, and the output names.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/files.h"
#include "engine/texture.h"
#include "map_editor/paint/ClipTransform.h"
#include "shell/media/SaveImage.h"
#include "support/harness.h"

namespace {

// A w x h picture whose every pixel is its own colour: red = x, green = y
// (texture rows from the bottom), blue 200, alpha 255 except the bottom-left
// pixel at alpha 100.
// `xdiv` keeps red within a byte for wide pictures.
std::shared_ptr<eng::Texture> Coded(int w, int h, int xdiv = 1) {
    auto t = eng::Texture::Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t->SetPixel(x, y, eng::Color::FromRGBA8(x / xdiv, y, 200, x == 0 && y == 0 ? 100 : 255));
    t->Apply();
    return t;
}

// The source pixel an output pixel holds (by its code), as x, y.
std::pair<int, int> Code(const eng::Texture& t, int x, int y) {
    const eng::Color c = t.GetPixel(x, y);
    return {c.R8(), c.G8()};
}

TEST(ClipScale, TypedTextBecomesAScaleWithinTheRange) {
    struct Case {
        const char* text;
        int previous, want;
    } cases[] = {{"0", 50, 1},     {"150", 50, 100}, {"-120", 50, -100}, {"abc", 50, 50}, {"33.9", 50, 33},
                 {"-33.9", 50, -33}, {"100", 5, 100},  {"-100", 5, -100},  {"", 7, 7},       {"-0.5", 7, 1},
                 {"1e3", 7, 7},     {"99", 7, 99}};
    for (const Case& c : cases) EXPECT_EQ(clip::ReadScale(c.text, c.previous), c.want) << c.text;
}

TEST(ClipSize, ShownSizeInBothModes) {
    struct Case {
        int w, h, sx, sy;
        bool tileset;
        double wantW, wantH;
    } cases[] = {
        {512, 100, 100, 100, true, 256, 256},   // 4 rows of 32, two strips
        {2048, 300, 100, 100, true, 256, 2560}, // 10 rows x 8 strips
        {2048, 300, 50, 50, true, 256, 640},    // 5 rows x 4 strips
        {50, 50, 33, -100, false, 16.5, 50},
        {129, 10, -100, 100, false, 129, 10},
    };
    for (const Case& c : cases) {
        const clip::ShownSize s = clip::SizeShown(c.w, c.h, c.sx, c.sy, c.tileset);
        EXPECT_DOUBLE_EQ(s.width, c.wantW) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(s.height, c.wantH) << c.w << "x" << c.h;
    }
    EXPECT_EQ(clip::SizeText(16.5), "16.5");
    EXPECT_EQ(clip::SizeText(256), "256");
}

// A 50-pixel side stays 50 at every quarter turn (no 49 from float
// trigonometry), width and height swap at 90 and 270, and a scale that
// leaves less than a pixel still gives one.
TEST(ClipSize, OutputSizeIsExactAtQuarterTurns) {
    struct Case {
        int w, h, sx, sy, angle;
        clip::Size want;
    } cases[] = {
        {50, 50, 100, 100, 0, {50, 50}},   {50, 50, 100, 100, 90, {50, 50}},  {50, 50, 100, 100, 180, {50, 50}},
        {50, 50, 100, 100, 270, {50, 50}}, {50, 20, 100, 100, 90, {20, 50}},  {50, 20, 100, 100, 270, {20, 50}},
        {50, 20, 100, 100, 180, {50, 20}}, {50, 20, -100, 100, 0, {50, 20}},  {50, 50, 1, 1, 0, {1, 1}},
        {50, 20, 33, 50, 90, {10, 16}},    {50, 50, 29, 100, 0, {14, 50}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clip::OutputSize(c.w, c.h, c.sx, c.sy, c.angle), c.want) << c.w << "x" << c.h << " @" << c.angle;
        auto src = Coded(c.w, c.h);
        auto out = clip::Transform(*src, c.sx, c.sy, c.angle);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->width(), c.want.width);
        EXPECT_EQ(out->height(), c.want.height);
    }
}

// Where the picture's corners land (texture rows from the bottom): turned
// clockwise on the screen, mirrored by negative scales; every pixel copied
// exactly at 100 %, alpha included.
TEST(ClipTransform, QuarterTurnsAndMirrorsMovePixelsExactly) {
    const int W = 50, H = 20;
    auto src = Coded(W, H);
    // (output x, output y) of the source's top-left pixel (0, H-1), and the
    // source pixel found at the output's bottom-left.
    struct Case {
        int sx, sy, angle;
        std::pair<int, int> topLeftAt;
        std::pair<int, int> atBottomLeft;
    } cases[] = {
        {100, 100, 0, {0, H - 1}, {0, 0}},
        {100, 100, 90, {H - 1, W - 1}, {W - 1, 0}},
        {100, 100, 180, {W - 1, 0}, {W - 1, H - 1}},
        {100, 100, 270, {0, 0}, {0, H - 1}},
        {-100, 100, 0, {W - 1, H - 1}, {W - 1, 0}},
        {100, -100, 0, {0, 0}, {0, H - 1}},
        {-100, -100, 0, {W - 1, 0}, {W - 1, H - 1}},
    };
    for (const Case& c : cases) {
        auto out = clip::Transform(*src, c.sx, c.sy, c.angle);
        ASSERT_TRUE(out);
        EXPECT_EQ(Code(*out, c.topLeftAt.first, c.topLeftAt.second), std::make_pair(0, H - 1))
            << c.sx << "/" << c.sy << " @" << c.angle;
        EXPECT_EQ(Code(*out, 0, 0), c.atBottomLeft) << c.sx << "/" << c.sy << " @" << c.angle;
    }
    // 100 % unturned: a pixel-exact copy.
    auto same = clip::Transform(*src, 100, 100, 0);
    EXPECT_EQ(same->image().rgba, src->image().rgba);
    // Both axes mirrored is the half turn, pixel for pixel.
    EXPECT_EQ(clip::Transform(*src, -100, -100, 0)->image().rgba, clip::Transform(*src, 100, 100, 180)->image().rgba);
    // A clockwise quarter turn: output (x, y) holds source (W-1-y, x).
    auto turned = clip::Transform(*src, 100, 100, 90);
    for (int y = 0; y < W; ++y)
        for (int x = 0; x < H; ++x) ASSERT_EQ(Code(*turned, x, y), std::make_pair(W - 1 - y, x)) << x << "," << y;
    EXPECT_EQ(turned->GetPixel(0, W - 1).A8(), 100);  // the translucent pixel kept its alpha
}

TEST(ClipTransform, HalfScaleAveragesWithoutFringe) {
    // A 4 x 2 picture: left half opaque red, right half fully transparent
    // black; at 50 % the red stays pure red where it shows.
    auto t = eng::Texture::Create(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) t->SetPixel(x, y, x < 2 ? eng::Color{1, 0, 0, 1} : eng::Color{0, 0, 0, 0});
    t->Apply();
    auto out = clip::Transform(*t, 50, 50, 0);
    ASSERT_EQ(out->width(), 2);
    ASSERT_EQ(out->height(), 1);
    for (int x = 0; x < 2; ++x) {
        const eng::Color c = out->GetPixel(x, 0);
        if (c.A8() > 0) {
            EXPECT_EQ(c.R8(), 255) << x;
        }
        EXPECT_EQ(c.G8() + c.B8(), 0) << x;
    }
}

// 512 x 100 in tileset mode: 256 x 256, the left half of the picture in the
// upper strip and the right half in the lower one, each with the picture's
// 100 rows at the top of its 128-row strip and nothing below them.
TEST(ClipTileset, AWidePictureIsReLaidInStrips) {
    auto src = Coded(512, 100, 2);
    auto out = clip::Transform(*src, 100, 100, 0);
    auto laid = SaveImage::CutTextureToTileset(*out);
    ASSERT_TRUE(laid);
    ASSERT_EQ(laid->width(), 256);
    ASSERT_EQ(laid->height(), 256);
    // Texture rows from the bottom: the upper strip spans rows 128..255.
    const eng::Color upperTopLeft = laid->GetPixel(0, 255), lowerTopLeft = laid->GetPixel(0, 127);
    EXPECT_EQ(upperTopLeft.R8(), 0);
    EXPECT_EQ(upperTopLeft.G8(), 99);
    EXPECT_EQ(lowerTopLeft.R8(), 128);  // source x 256
    EXPECT_EQ(lowerTopLeft.G8(), 99);
    EXPECT_EQ(laid->GetPixel(10, 156).G8(), 0);   // the picture's bottom row, upper strip
    EXPECT_EQ(laid->GetPixel(10, 155).A8(), 0);   // below it: uncovered
    EXPECT_EQ(laid->GetPixel(10, 28).G8(), 0);    // the bottom row of the lower strip
    EXPECT_EQ(laid->GetPixel(10, 27).A8(), 0);
    // 2048 x 300 is too tall at 100 % and fits at 50 %.
    auto wide = eng::Texture::Create(2048, 300);
    EXPECT_FALSE(SaveImage::CutTextureToTileset(*clip::Transform(*wide, 100, 100, 0)));
    auto half = SaveImage::CutTextureToTileset(*clip::Transform(*wide, 50, 50, 0));
    ASSERT_TRUE(half);
    EXPECT_EQ(half->height(), 640);
}

TEST(ClipNames, FreeNamesAndBaseNames) {
    qtest::TempDir tmp;
    const std::string folder = tmp.path() + "/Painting";
    std::filesystem::create_directories(folder);
    EXPECT_EQ(clip::FreePngPath(folder, "cat"), folder + "/cat.png");
    ASSERT_TRUE(eng::files::WriteFileAtomic(folder + "/cat.png", "x"));
    EXPECT_EQ(clip::FreePngPath(folder + "/", "cat"), folder + "/cat1.png");
    ASSERT_TRUE(eng::files::WriteFileAtomic(folder + "/cat1.png", "x"));
    EXPECT_EQ(clip::FreePngPath(folder, "cat"), folder + "/cat2.png");

    struct Case {
        const char* path;
        const char* want;
    } cases[] = {{"/a/photo.png", "photo"}, {"/a/photo.jpeg", "photo."}, {"/a/夕阳.png", "夕阳"},
                 {"/a/.png", "T"},          {"/a/ab", "T"},              {"/a/abcde", "a"}};
    for (const Case& c : cases) EXPECT_EQ(clip::BaseNameOf(c.path, "T"), c.want) << c.path;
    EXPECT_EQ(clip::LocalStamp().size(), 14u);
}

TEST(ClipLoad, PicturesOverTheLimitAreShrunkKeepingTheirAspect) {
    auto big = eng::Texture::Create(5000, 100);
    auto fit = clip::FitWithin(*big, clip::kMaxPictureSide);
    ASSERT_TRUE(fit);
    EXPECT_EQ(fit->width(), 4096);
    EXPECT_EQ(fit->height(), 81);
    auto ok = eng::Texture::Create(4096, 4096);
    EXPECT_FALSE(clip::FitWithin(*ok, clip::kMaxPictureSide));
}

}  // namespace
