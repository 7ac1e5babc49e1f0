// The merging tool's rules: which picture each cell takes, the sizes it
// accepts, the names taken from a picked file, and a composed sheet cut back
// into its frames by the game's own character cutting.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "engine/texture.h"
#include "map_editor/paint/DrawManager.h"
#include "map_editor/paint/MergeSheet.h"
#include "support/harness.h"
#include "world/sprites/SpriteExtend.h"

namespace {

using merge::CellSource;

std::array<bool, merge::kSlots> Filled(std::initializer_list<int> slots) {
    std::array<bool, merge::kSlots> f{};
    for (int s : slots) f[static_cast<size_t>(s)] = true;
    return f;
}

TEST(MergeCells, MissingFramesComeFromTheirNeighbours) {
    struct Case {
        const char* what;
        std::array<bool, merge::kSlots> filled;
        std::array<CellSource, merge::kSlots> want;
    };
    const CellSource none{};
    const Case cases[] = {
        {"down and left rows",
         Filled({0, 1, 2, 3, 4, 5, 6, 7}),
         {{{0, false}, {1, false}, {2, false}, {3, false},
           {4, false}, {5, false}, {6, false}, {7, false},
           // the right row: left frames 1, 2, 1, 4 mirrored
           {4, true}, {5, true}, {4, true}, {7, true},
           none, none, none, none}}},
        {"first frames only",
         Filled({0, 4, 8, 12}),
         {{{0, false}, none, {0, false}, none,
           {4, false}, none, {4, false}, none,
           {8, false}, none, {8, false}, none,
           {12, false}, none, {12, false}, none}}},
        {"right row only",
         Filled({8, 9, 11}),
         {{none, none, none, none,
           {8, true}, {9, true}, {8, true}, {11, true},
           {8, false}, {9, false}, {8, false}, {11, false},
           none, none, none, none}}},
        {"nothing", Filled({}), {}},
    };
    for (const Case& c : cases)
        for (int i = 0; i < merge::kSlots; ++i) {
            const CellSource got = merge::SourceOf(c.filled, i);
            EXPECT_EQ(got.slot, c.want[static_cast<size_t>(i)].slot) << c.what << " cell " << i;
            EXPECT_EQ(got.mirrored, c.want[static_cast<size_t>(i)].mirrored) << c.what << " cell " << i;
        }
}

// Sides are whole numbers from 4 to 2048; anything else makes no canvas.
TEST(MergeSize, OnlyWholeSidesFrom4To2048) {
    struct Case {
        const char* text;
        int want;  // 0: refused
    } cases[] = {{"0", 0},    {"-5", 0},     {"3", 0},   {"100000", 0}, {"abc", 0}, {"4.5", 0}, {"", 0},
                 {" 64", 0},  {"2049", 0},   {"4", 4},   {"2048", 2048}, {"128", 128}, {"+64", 64}};
    for (const Case& c : cases) EXPECT_EQ(merge::ReadSide(c.text).value_or(0), c.want) << '"' << c.text << '"';
}

TEST(MergeNames, APickIntoTheFirstSlot) {
    struct Case {
        const char* path;
        const char* tag;
        const char* name;
        const char* prefix;
    } cases[] = {
        {"/p/cat_D1.png", "D1", "cat_", "/p/cat_"},
        {"/p/walk.png", "lk", "wa", "/p/wa"},
        {"/p/a.png", "/a", "STAMP", "/p"},
        {"/p/ab.png", "ab", "STAMP", "/p/"},
        {"/p/hero_d1.png", "d1", "hero_", "/p/hero_"},  // only the upper-case tag fills
    };
    for (const Case& c : cases) {
        const merge::SlotZeroPick p = merge::ReadSlotZero(c.path, "STAMP");
        EXPECT_EQ(p.tag, c.tag) << c.path;
        EXPECT_EQ(p.mergeName, c.name) << c.path;
        EXPECT_EQ(p.prefix, c.prefix) << c.path;
    }
    EXPECT_EQ(std::string(merge::kExtList[0]), "D1.png");
    EXPECT_EQ(std::string(merge::kExtList[15]), "U4.png");
}

class MergeCompose : public qtest::EngineTest {};

// A frame of 32 x 48 filled with one colour, with a marker pixel at its
// top-left so that a mirror shows.
std::shared_ptr<eng::Texture> MakeFrame(eng::Color c, int w = 32, int h = 48) {
    auto t = eng::Texture::Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t->SetPixel(x, y, c);
    t->SetPixel(0, h - 1, {1, 1, 1, 1});
    t->Apply();
    return t;
}

// Four frames (down 1 and 2, left 1 and 2) composed into 128 x 192; the
// game's cutting of each cell gives back the frame the cell should hold,
// pixel for pixel, mirrored in the right row, and nothing in the up row.
TEST_F(MergeCompose, TheGameCutsTheSheetBackIntoTheFrames) {
    const std::array<std::shared_ptr<eng::Texture>, 4> frames = {
        MakeFrame({1, 0, 0, 1}), MakeFrame({0, 1, 0, 1}), MakeFrame({0, 0, 1, 1}), MakeFrame({1, 1, 0, 0.5f})};
    std::array<const eng::Texture*, merge::kSlots> pics{};
    pics[0] = frames[0].get();
    pics[1] = frames[1].get();
    pics[4] = frames[2].get();
    pics[5] = frames[3].get();
    DrawManager dm;
    merge::Compose(dm, 128, 192, pics);
    ASSERT_EQ(dm.width, 128);
    ASSERT_EQ(dm.height, 192);
    auto sheet = dm.texture();
    const std::array<bool, merge::kSlots> filled = Filled({0, 1, 4, 5});
    for (int cell = 0; cell < merge::kSlots; ++cell) {
        auto sprite = SpriteExtend::CreateRole(sheet, cell);
        ASSERT_TRUE(sprite);
        const int x0 = static_cast<int>(sprite->rect.x), y0 = static_cast<int>(sprite->rect.y);
        ASSERT_EQ(sprite->rect.w, 32);
        ASSERT_EQ(sprite->rect.h, 48);
        const CellSource src = merge::SourceOf(filled, cell);
        const eng::Texture* f = src.slot < 0 ? nullptr : pics[static_cast<size_t>(src.slot)];
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 32; ++x) {
                const eng::Color got = dm.Pixel(x0 + x, y0 + y);
                if (!f) {
                    ASSERT_EQ(got.A8(), 0) << "cell " << cell;
                    continue;
                }
                const eng::Color want = f->GetPixel(src.mirrored ? 31 - x : x, y);
                ASSERT_EQ(got.R8(), want.R8()) << "cell " << cell << " at " << x << "," << y;
                ASSERT_EQ(got.G8(), want.G8()) << "cell " << cell << " at " << x << "," << y;
                ASSERT_EQ(got.B8(), want.B8()) << "cell " << cell << " at " << x << "," << y;
                ASSERT_EQ(got.A8(), want.A8()) << "cell " << cell << " at " << x << "," << y;
            }
    }
}

// A 64 x 64 frame in a 32 x 48 cell is drawn at half size, centred: 32 x 32
// with 8 empty rows above and below.
TEST_F(MergeCompose, ALargerFrameIsFittedAndCentred) {
    auto big = MakeFrame({0, 0, 1, 1}, 64, 64);
    std::array<const eng::Texture*, merge::kSlots> pics{};
    pics[12] = big.get();  // up 1: the bottom-left cell of the sheet
    DrawManager dm;
    merge::Compose(dm, 128, 192, pics);
    int top = -1, bottom = -1, left = 99, right = -1;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 32; ++x)
            if (dm.Pixel(x, y).A8() > 0) {
                if (bottom < 0) bottom = y;
                top = y;
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_EQ(bottom, 8);
    EXPECT_EQ(top, 39);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 31);
    EXPECT_EQ(dm.Pixel(16, 24).B8(), 255);
}

}  // namespace
