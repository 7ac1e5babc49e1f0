// The map editor's panel, its tool bar, the section bar and the event handle
// as drawn by the preview tool: probes where a person looks (the bar and its
// layer buttons, the palette and its frame, the cell menu with its caption
// and five entries, the drag hint).
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/image.h"
#include "support/harness.h"
#include "support/preview_run.h"

namespace {

struct Rgb {
    int r, g, b;
};

bool Near(eng::Color p, Rgb c, int tol = 12) {
    return std::abs(p.R8() - c.r) <= tol && std::abs(p.G8() - c.g) <= tol && std::abs(p.B8() - c.b) <= tol;
}

constexpr Rgb kBar{0x2D, 0x31, 0x42}, kPalette{0x3A, 0x3F, 0x52}, kWhite{0xFF, 0xFF, 0xFF}, kOrange{0xFF, 0x8A, 0x3D};

class MapEditorPreview : public ::testing::Test {
public:
    std::optional<eng::Image> Render(const std::string& item, const std::string& args = "") {
        std::string out = tmp_ / (item + std::to_string(++n_) + ".png");
        if (!qtest::RunPreview(tmp_, "EventEditor", item, args, out)) return std::nullopt;
        return eng::Image::Load(out);
    }
    // Pixels in a box that differ clearly from the colour c (text, glyphs).
    static int Inked(const eng::Image& img, int x0, int y0, int x1, int y1, Rgb c) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += !Near(img.GetPixel(x, y), c, 40);
        return n;
    }
    static int Count(const eng::Image& img, int x0, int y0, int x1, int y1, Rgb c) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += Near(img.GetPixel(x, y), c, 20);
        return n;
    }
    qtest::TempDir tmp_;
    int n_ = 0;
};

// The centres of the bar's layer buttons (layers 1 to 3, events), in bar pixels.
constexpr int kLayerX[] = {232, 312, 392, 472};
constexpr int kIconY = 88;

TEST_F(MapEditorPreview, TheToolBarMarksTheSelectedLayerOnly) {
    const char* pages[] = {"layer1", "layer2", "layer3", "events"};
    for (int page = 0; page < 4; ++page) {
        SCOPED_TRACE(pages[page]);
        auto img = Render("EditorBar", std::string("c1=") + pages[page]);
        ASSERT_TRUE(img);
        ASSERT_EQ(img->width, 720);
        ASSERT_EQ(img->height, 136);
        EXPECT_TRUE(Near(img->GetPixel(150, 20), kBar));
        EXPECT_GT(Inked(*img, 300, 6, 420, 46, kBar), 100);  // the map's title
        for (int b = 0; b < 4; ++b) {
            const int orange = Count(*img, kLayerX[b] - 36, kIconY - 36, kLayerX[b] + 36, kIconY + 36, kOrange);
            const int white = Count(*img, kLayerX[b] - 36, kIconY - 36, kLayerX[b] + 36, kIconY + 36, kWhite);
            if (b == page) {
                EXPECT_GT(orange, 300) << b;
                EXPECT_LT(white, 50) << b;
            } else {
                EXPECT_LT(orange, 20) << b;
                EXPECT_GT(white, 300) << b;
            }
        }
        // Run, undo, settings and done stay white glyphs on the bar.
        for (int x : {54, 130, 572, 668}) EXPECT_GT(Count(*img, x - 36, kIconY - 36, x + 36, kIconY + 36, kWhite), 100) << x;
        EXPECT_GT(Count(*img, 656, 10, 690, 46, kOrange), 60);  // the lock mark
    }
}

TEST_F(MapEditorPreview, ThePanelShowsThePaletteUnderTheBarOrTheBarAtTheBottom) {
    auto shown = Render("MapEditPanel", "'text:top.title=新手村'");
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->width, 720);
    ASSERT_EQ(shown->height, 1280);
    EXPECT_TRUE(Near(shown->GetPixel(150, 612), kBar));
    EXPECT_GT(Inked(*shown, 300, 608, 420, 648, kBar), 100);  // 新手村
    EXPECT_TRUE(Near(shown->GetPixel(360, 1000), kPalette));
    EXPECT_TRUE(Near(shown->GetPixel(700, 1270), kPalette));
    // The palette's frame around the first tile.
    EXPECT_TRUE(Near(shown->GetPixel(2, 780), kOrange, 20));
    EXPECT_TRUE(Near(shown->GetPixel(45, 740), kOrange, 20));
    EXPECT_TRUE(Near(shown->GetPixel(45, 780), kPalette));
    // The map area above is free of the panel: neither bar nor palette.
    EXPECT_FALSE(Near(shown->GetPixel(360, 300), kBar, 30));
    EXPECT_FALSE(Near(shown->GetPixel(360, 300), kPalette, 30));

    auto hidden = Render("MapEditPanel", "c1=hidden top.c1=events");
    ASSERT_TRUE(hidden);
    EXPECT_TRUE(Near(hidden->GetPixel(150, 1154), kBar));
    EXPECT_GT(Count(*hidden, kLayerX[3] - 36, 1144 + kIconY - 36, kLayerX[3] + 36, 1144 + kIconY + 36, kOrange), 300);
    EXPECT_FALSE(Near(hidden->GetPixel(360, 1000), kPalette, 30));
    EXPECT_FALSE(Near(hidden->GetPixel(150, 612), kBar, 30));
}

TEST_F(MapEditorPreview, TheCellMenuHasItsCaptionAndFiveEntriesOnOneCard) {
    auto img = Render("MapEditPanel", "c1=hidden c2=menu top.c1=events 'text:info=03,12 243'");
    ASSERT_TRUE(img);
    // The mask darkens what is around the card.
    EXPECT_LT(img->GetPixel(360, 200).R8(), 180);
    EXPECT_LT(img->GetPixel(100, 600).R8(), 180);
    // One white card holds the caption and every row, text included.
    for (int y : {360, 400, 600, 850}) {
        EXPECT_TRUE(Near(img->GetPixel(210, y), kWhite)) << y;
        EXPECT_TRUE(Near(img->GetPixel(510, y), kWhite)) << y;
    }
    EXPECT_LT(img->GetPixel(190, 600).R8(), 180);
    EXPECT_LT(img->GetPixel(530, 600).R8(), 180);
    EXPECT_GT(Inked(*img, 260, 372, 460, 428, kWhite), 300);  // 03,12 243
    for (int row = 0; row < 5; ++row) {
        const int y = 440 + 80 * row;
        EXPECT_GT(Inked(*img, 240, y + 16, 340, y + 64, kWhite), 120) << row;  // the entry's text
        EXPECT_TRUE(Near(img->GetPixel(420, y + 40), kWhite)) << row;
        EXPECT_FALSE(Near(img->GetPixel(360, y + 79), kWhite, 4)) << row;  // its divider
    }
    EXPECT_TRUE(Near(img->GetPixel(360, 850), kWhite));  // nothing under the last entry
}

TEST_F(MapEditorPreview, TheDragHintIsReadableOverALightMap) {
    auto held = Render("MapEditPanel", "c2=held");
    auto normal = Render("MapEditPanel");
    ASSERT_TRUE(held && normal);
    auto dark = [](const eng::Image& img) {
        int n = 0;
        for (int y = 24; y < 80; ++y)
            for (int x = 200; x < 520; ++x) n += img.GetPixel(x, y).R8() < 60;
        return n;
    };
    auto light = [](const eng::Image& img) {
        int n = 0;
        for (int y = 24; y < 80; ++y)
            for (int x = 200; x < 520; ++x) {
                eng::Color c = img.GetPixel(x, y);
                n += c.R8() > 250 && c.G8() > 250 && c.B8() > 250;
            }
        return n;
    };
    EXPECT_GT(dark(*held), 400);
    EXPECT_GT(light(*held), 200);
    EXPECT_EQ(dark(*normal), 0);
}

TEST_F(MapEditorPreview, TheSectionBarAndTheEventHandle) {
    auto bar = Render("MoreBar", "'text:title=图块'");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->width, 720);
    EXPECT_EQ(bar->height, 98);
    EXPECT_TRUE(Near(bar->GetPixel(200, 48), kBar));
    EXPECT_GT(Inked(*bar, 310, 24, 410, 74, kBar), 200);  // 图块
    EXPECT_GT(Inked(*bar, 20, 20, 80, 78, kBar), 60);     // back arrow
    EXPECT_GT(Inked(*bar, 640, 20, 700, 78, kBar), 60);   // the section drop
    EXPECT_TRUE(Near(bar->GetPixel(560, 48), kBar));

    auto handle = Render("EventHandle", "'text:title=普通事件'");
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->width, 400);
    EXPECT_EQ(handle->height, 72);
    EXPECT_TRUE(Near(handle->GetPixel(200, 10), kWhite));
    EXPECT_FALSE(Near(handle->GetPixel(0, 36), kWhite, 20));     // its border
    EXPECT_GT(Inked(*handle, 20, 16, 140, 56, kWhite), 150);      // 普通事件
    EXPECT_GT(Inked(*handle, 340, 20, 390, 52, kWhite), 40);      // the chevron
    EXPECT_TRUE(Near(handle->GetPixel(250, 36), kWhite));
}

TEST_F(MapEditorPreview, TheSectionBarDropsItsTenSectionsOverThePanel) {
    auto img = Render("EnemyPanel", "top.c1=1 'text:top.title=敌人'");
    ASSERT_TRUE(img);
    EXPECT_TRUE(Near(img->GetPixel(200, 48), kBar));
    // Ten white rows of 88 under the bar, each with its name at the left.
    for (int row = 0; row < 10; ++row) {
        const int y = 98 + 88 * row;
        EXPECT_TRUE(Near(img->GetPixel(600, y + 44), kWhite)) << row;
        EXPECT_GT(Inked(*img, 20, y + 20, 140, y + 68, kWhite), 150) << row;
    }
    // The panel below the list is masked.
    EXPECT_LT(img->GetPixel(600, 1100).R8(), 180);
}

}  // namespace
