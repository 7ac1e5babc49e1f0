// The bag and equipment panels and their rows as the preview tool draws them,
// portrait and landscape: the windows with their yellow captions, the tabs
// (the selected one framed in yellow, by page), the empty-list hints, the
// shortcut buttons with their glyphs, the attribute labels; and the places
// where the game's touch controls lie stay free of any window, so the
// controls never cover a row, a tab or a shortcut button.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/image.h"
#include "support/harness.h"
#include "support/preview_run.h"

namespace {

class BagPreview : public qtest::GamePreviewTest {
public:
    std::optional<eng::Image> RenderArgs(const std::string& item, const std::string& args, int w, int h) {
        const std::string png = tmp_ / (item + "-" + std::to_string(++n_) + ".png");
        EXPECT_TRUE(qtest::RunPreview(tmp_, "RunUI", item, args, png)) << item << " " << args;
        auto img = eng::Image::Load(png);
        EXPECT_TRUE(img && img->width == w && img->height == h) << item << " is not " << w << "x" << h;
        if (!img || img->width != w || img->height != h) return std::nullopt;
        return img;
    }
    int n_ = 0;
};

constexpr qtest::Rgb kWindow{0x34, 0x3C, 0x54};  // a window's fill over the preview's ground
constexpr qtest::Rgb kYellow{0xFF, 0xD6, 0x6B};  // captions and the selected tab's frame
constexpr qtest::Rgb kSelected{0x3B, 0x4C, 0x86};  // a row in its use state

struct Box {
    int x0, y0, x1, y1;
};
struct Pt {
    int x, y;
};

int Yellow(const eng::Image& img, Box b, int tol = 40) {
    return qtest::Count(img, b.x0, b.y0, b.x1, b.y1, kYellow.r, kYellow.g, kYellow.b, tol);
}

struct PanelCase {
    const char* item;
    int w, h;
    Box caption;
    std::vector<Box> tabs;       // each tab's caption area, the first one selected by page 0
    Box hint;                    // the empty list's hint
    std::vector<Pt> shortcuts;   // centres of the shortcut buttons (bag only)
    std::vector<Box> labels;     // texts that must be lit (help, attribute names)
    std::vector<Pt> controls;    // where the touch controls lie: no window there
};

void CheckPanel(BagPreview& t, const PanelCase& c) {
    SCOPED_TRACE(c.item);
    const auto img = t.RenderArgs(c.item, "", c.w, c.h);
    ASSERT_TRUE(img);
    EXPECT_GT(Yellow(*img, c.caption), 120) << "the caption";
    for (size_t i = 0; i < c.tabs.size(); ++i) {
        SCOPED_TRACE(i);
        const Box& b = c.tabs[i];
        EXPECT_GT(qtest::Lit(*img, b.x0 + 40, b.y0 + 12, b.x1 - 40, b.y1 - 12), 60) << "a tab's caption";
        EXPECT_FALSE(qtest::Near(img->GetPixel(b.x0 + 12, (b.y0 + b.y1) / 2), kWindow, 6)) << "a tab's fill";
    }
    EXPECT_GT(qtest::Lit(*img, c.hint.x0, c.hint.y0, c.hint.x1, c.hint.y1), 150) << "the empty hint";
    for (const Pt& p : c.shortcuts) {
        // A grey disc with the white glyph in the middle.
        EXPECT_FALSE(qtest::Near(img->GetPixel(p.x - 30, p.y), kWindow, 12));
        EXPECT_GT(qtest::Lit(*img, p.x - 24, p.y - 24, p.x + 24, p.y + 24), 20);
    }
    for (const Box& b : c.labels) EXPECT_GT(qtest::Lit(*img, b.x0, b.y0, b.x1, b.y1), 30) << b.x0 << "," << b.y0;
    const eng::Color ground = img->GetPixel(c.w - 2, c.h - 2);
    for (const Pt& p : c.controls) {
        const eng::Color g = img->GetPixel(p.x, p.y);
        EXPECT_TRUE(qtest::Near(g, qtest::Rgb{ground.R8(), ground.G8(), ground.B8()}, 4))
            << "a window lies under a touch control at " << p.x << "," << p.y;
    }
}

// The controls: the menu button top right, the stick bottom left, the fire,
// tri and qube buttons bottom right (each probed at its centre and corners).
// In test play the quit and inspector buttons join the menu button at the top.
const std::vector<Pt> kPortraitControls = {{636, 84}, {356, 84}, {496, 84},  {150, 1120},
                                           {620, 1130}, {480, 1180}, {640, 980}, {590, 1060}};
const std::vector<Pt> kLandControls = {{1196, 84}, {916, 84}, {1056, 84}, {170, 560}, {1170, 590}, {1030, 640}, {1190, 440}};

TEST_F(BagPreview, TheBagShowsItsWindowsTabsHintAndShortcutsClearOfTheControls) {
    const PanelCase cases[] = {
        {"GoodsPanel", 720, 1280, {16, 24, 280, 136},
         {{32, 176, 232, 248}, {260, 176, 460, 248}, {488, 176, 688, 248}},
         {44, 500, 676, 556}, {{380, 964}, {492, 964}}, {{32, 940, 328, 990}}, kPortraitControls},
        {"GoodsPanel_Land", 1280, 720, {16, 24, 280, 80},
         {{308, 176, 508, 248}, {520, 176, 720, 248}, {732, 176, 932, 248}},
         {304, 440, 936, 496}, {{1040, 288}, {1176, 288}}, {{976, 176, 1248, 216}}, kLandControls},
    };
    for (const PanelCase& c : cases) CheckPanel(*this, c);
}

TEST_F(BagPreview, TheEquipmentScreenShowsItsWindowsTabsAttributesAndHintClearOfTheControls) {
    const PanelCase cases[] = {
        {"EquiPanel", 720, 1280, {16, 24, 280, 80}, {{32, 928, 232, 1000}, {248, 928, 448, 1000}},
         {44, 708, 676, 764}, {},
         {{32, 560, 88, 608}, {200, 560, 256, 608}, {368, 560, 424, 608}, {536, 560, 592, 608}},
         kPortraitControls},
        {"EquiPanel_Land", 1280, 720, {16, 24, 280, 80}, {{308, 416, 508, 488}, {524, 416, 724, 488}},
         {304, 568, 936, 624}, {},
         {{32, 144, 96, 192}, {32, 200, 96, 248}, {32, 256, 96, 304}, {32, 312, 96, 360}, {960, 168, 1256, 216}},
         kLandControls},
    };
    for (const PanelCase& c : cases) CheckPanel(*this, c);
}

TEST_F(BagPreview, TheTabPageFramesItsOwnButtonInYellow) {
    struct Case {
        const char* item;
        int w, h;
        std::vector<Box> tabFrames;  // the top edge of each tab button
    };
    const Case cases[] = {
        {"EquiPanel", 720, 1280, {{32, 928, 232, 932}, {248, 928, 448, 932}}},
        {"EquiPanel_Land", 1280, 720, {{308, 416, 508, 420}, {524, 416, 724, 420}}},
    };
    for (const Case& c : cases) {
        for (int page = 0; page < 2; ++page) {
            SCOPED_TRACE(std::string(c.item) + " page " + std::to_string(page));
            const auto img = RenderArgs(c.item, "c1=" + std::to_string(page), c.w, c.h);
            ASSERT_TRUE(img);
            for (int i = 0; i < 2; ++i) {
                const int n = Yellow(*img, c.tabFrames[static_cast<size_t>(i)], 50);
                if (i == page) {
                    EXPECT_GT(n, 40) << "tab " << i;
                } else {
                    EXPECT_LT(n, 10) << "tab " << i;
                }
            }
        }
    }
}

TEST_F(BagPreview, RowsShowTheirTextsAndTheUseStateMarksTheSelectedGoods) {
    const auto normal = RenderArgs("UseItem", "text:title=药水 text:count=4", 632, 88);
    const auto used = RenderArgs("UseItem", "use=1 text:title=药水 text:count=4", 632, 88);
    ASSERT_TRUE(normal && used);
    for (const eng::Image* img : {&*normal, &*used}) {
        EXPECT_GT(qtest::Lit(*img, 88, 20, 200, 68), 60) << "the name";
        EXPECT_GT(Yellow(*img, {440, 20, 480, 68}), 10) << "the count";
    }
    EXPECT_TRUE(qtest::Near(used->GetPixel(300, 44), kSelected, 12)) << "the use state's fill";
    EXPECT_GT(qtest::Lit(*used, 560, 20, 608, 68), 40) << "the check mark";
    EXPECT_FALSE(qtest::Near(normal->GetPixel(300, 44), kSelected, 12));
    const eng::Color ground = normal->GetPixel(2, 2);
    EXPECT_EQ(qtest::Count(*normal, 560, 20, 608, 68, ground.R8(), ground.G8(), ground.B8(), 4), 48 * 48)
        << "no check mark in the normal state";

    const auto slot = RenderArgs("EquiItem", "text:part=武器 text:name=铁剑", 520, 72);
    ASSERT_TRUE(slot);
    EXPECT_GT(Yellow(*slot, {24, 12, 136, 60}), 40) << "the slot's name in yellow";
    EXPECT_GT(qtest::Lit(*slot, 208, 12, 320, 60), 60) << "the item's name";
}

}  // namespace
