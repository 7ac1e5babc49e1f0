// The fight's display in a landscape game (the template's system record with
// the portrait switch off), played by the real program under a script: the
// enemies' HP bars (64 x 8) stand over their slimes and go with them as they
// close in, the hero's bar in the corner keeps its 200 x 20, a blow shows
// the floating damage number and shortens the bar, and a defeat shows its
// reward toasts stacked one above the other; the attack button is drawn at
// its landscape place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/config.h"
#include "data/records/map_records.h"
#include "data/servers/event_data_server.h"
#include "engine/files.h"
#include "engine/image.h"
#include "support/harness.h"
#include "support/pixel_probes.h"
#include "support/scripted_run.h"

namespace fs = std::filesystem;

namespace {

constexpr qtest::Rgb kBarFill{0xE5, 0x48, 0x4D}, kBarEmpty{0x2A, 0x2A, 0x2A};

// The slime's light blue body (the pond's and the river's blues are darker
// or paler).
bool Slime(eng::Color c) { return c.B8() > 215 && c.R8() >= 80 && c.R8() < 128 && c.G8() > 150 && c.G8() < 200; }
bool BarPixel(eng::Color c) { return qtest::Near(c, kBarFill, 16) || qtest::Near(c, kBarEmpty, 10); }
bool Fill(eng::Color c) { return qtest::Near(c, kBarFill, 16); }
// The floating numbers' pure red, apart from the bars' softer red.
bool NumberRed(eng::Color c) { return c.R8() > 200 && c.G8() < 60 && c.B8() < 60; }
bool Dark(eng::Color c) { return c.R8() < 70 && c.G8() < 70 && c.B8() < 70; }
bool White(eng::Color c) { return c.R8() > 235 && c.G8() > 235 && c.B8() > 235; }

struct Box {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive; empty when x1 < x0
    bool operator==(const Box&) const = default;
    bool empty() const { return x1 < x0; }
    int w() const { return x1 - x0 + 1; }
    int h() const { return y1 - y0 + 1; }
    float cx() const { return (x0 + x1) / 2.f; }
    void Add(int x, int y) {
        if (empty()) {
            *this = {x, y, x, y};
            return;
        }
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
};

// The rectangle of the bar in [x0, x1) x [y0, y1): the rows' runs of bar
// colours at least `minRun` long (flowers and roof tiles of a similar red
// are shorter).
Box BarIn(const eng::Image& img, int x0, int y0, int x1, int y1, int minRun = 40) {
    Box b;
    for (int y = y0; y < y1; ++y) {
        int run = 0;
        for (int x = x0; x <= x1; ++x) {
            if (x < x1 && BarPixel(img.GetPixel(x, y))) {
                ++run;
                continue;
            }
            if (run >= minRun) {
                b.Add(x - run, y);
                b.Add(x - 1, y);
            }
            run = 0;
        }
    }
    return b;
}

template <class Pred>
Box PixelsIn(const eng::Image& img, int x0, int y0, int x1, int y1, Pred pred) {
    Box b;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (pred(img.GetPixel(x, y))) b.Add(x, y);
    return b;
}

// The slimes on screen below the HUD's top strip: connected areas of slime
// colour of at least 300 pixels, left to right.
std::vector<Box> Slimes(const eng::Image& img) {
    const int w = img.width, h = img.height, top = 100, left = 0, right = w;
    std::vector<char> seen(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    auto at = [w](int x, int y) { return static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x); };
    std::vector<Box> found;
    std::vector<std::pair<int, int>> stack;
    for (int y = top; y < h; ++y)
        for (int x = left; x < right; ++x) {
            if (seen[at(x, y)] || !Slime(img.GetPixel(x, y))) continue;
            Box b;
            int n = 0;
            stack = {{x, y}};
            seen[at(x, y)] = 1;
            while (!stack.empty()) {
                auto [px, py] = stack.back();
                stack.pop_back();
                b.Add(px, py);
                ++n;
                const std::pair<int, int> next[] = {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}};
                for (auto [nx, ny] : next)
                    if (nx >= left && ny >= top && nx < right && ny < h && !seen[at(nx, ny)] && Slime(img.GetPixel(nx, ny))) {
                        seen[at(nx, ny)] = 1;
                        stack.push_back({nx, ny});
                    }
            }
            if (n >= 300) found.push_back(b);
        }
    std::sort(found.begin(), found.end(), [](const Box& a, const Box& b) { return a.cx() < b.cx(); });
    return found;
}

// The bar over a slime: searched in the stretch above it.
Box BarOver(const eng::Image& img, const Box& slime) {
    return BarIn(img, std::max(0, slime.x0 - 40), std::max(0, slime.y0 - 120), std::min(img.width, slime.x1 + 40),
                 slime.y0);
}

// Rows of [y0, y1) with more than `minRow` dark pixels between x0 and x1,
// grouped into bands of consecutive rows.
std::vector<std::pair<int, int>> DarkBands(const eng::Image& img, int x0, int x1, int y0, int y1, int minRow) {
    std::vector<std::pair<int, int>> bands;
    bool in = false;
    for (int y = y0; y < y1; ++y) {
        const bool dark = qtest::CountPixels(img, x0, y, x1, y + 1, Dark) > minRow;
        if (dark && !in) bands.push_back({y, y});
        if (dark) bands.back().second = y;
        in = dark;
    }
    return bands;
}

class GameCombatLand : public ::testing::Test {
public:
    void SetUp() override {
        project = tmp.path() + "/sdcard/Quillora/Demo";
        fs::create_directories(fs::path(project).parent_path());
        fs::copy(fs::path(QUILLORA_SOURCE_ROOT) / "assets" / "NewProject", project, fs::copy_options::recursive);
        Config::isGame = false;
        // The village with its slime right below the hero's start (9,7) and a
        // second one six cells to the right of that, out of chasing reach
        // until the hero walks towards it; nobody walks on their own.
        EventDataServer server;
        MapInfoModel& village = server.GetMapInfo(project + "/data/map0.json");
        ASSERT_EQ(village.Width, 20);
        std::optional<MapElementModel> second;
        for (auto& ev : village.MapEventList) {
            for (auto& page : ev.PageList) page.MoveType = 0;
            if (ev.tag == 0) {
                ev.Pos = 9 + 8 * 20;
                second = ev;
            }
        }
        ASSERT_TRUE(second);
        second->Id = 40;
        second->Pos = 15 + 8 * 20;
        village.MapEventList.push_back(*second);
        ASSERT_TRUE(server.SaveData());
        // Landscape; a slime survives the first blow and always drops its herb.
        EditJson("system.json", [](nlohmann::ordered_json& j) { j["menuSwitch"][4] = false; });
        EditJson("enemies.json", [](nlohmann::ordered_json& j) {
            j["enemies"][0]["parm"][0] = 100;
            j["enemies"][0]["dropItems"][0]["denominator"] = 1;
        });
        ASSERT_TRUE(eng::files::WriteFileAtomic(
            tmp / "projectlist",
            "{\"list\":[{\"Name\":\"Demo\",\"Path\":\"" + project + "\",\"Create\":\"1766750400\",\"Timer\":3700}]}"));
    }
    void TearDown() override { Config::isGame = true; }
    void EditJson(const std::string& name, void (*edit)(nlohmann::ordered_json&)) {
        const std::string file = project + "/data/" + name;
        auto text = eng::files::ReadFile(file);
        ASSERT_TRUE(text) << file;
        auto j = nlohmann::ordered_json::parse(*text);
        edit(j);
        ASSERT_TRUE(eng::files::WriteFileAtomic(file, j.dump()));
    }
    int Run(std::string script) { return qtest::RunScripted(QUILLORA_BINARY, tmp, std::move(script), &err); }
    std::optional<eng::Image> Shot(const std::string& name) const { return eng::Image::Load(tmp / name); }

    qtest::TempDir tmp;
    std::string project;
    std::string err;
};

// Project list, map list, the map editor's run button (the editor stays
// portrait), then the landscape title's start; the attack button (tri) sits
// at 970,580 (120 x 120) of the landscape controls. Two blows fell the lower
// slime (before its own first strike lands on the hero, a second after the
// map is shown), then the hero walks two cells right, the way to the other.
constexpr const char* kScript = R"(12 tap 360 142
40 tap 300 142
80 tap 52 690
121 tap 640 436
170 screenshot @/start.png
172 tap 1030 640
178 screenshot @/hit.png
190 tap 1030 640
206 screenshot @/reward.png
212 key right
232 key right
275 screenshot @/after.png
280 quit
)";

TEST_F(GameCombatLand, BarsNumbersToastsAndTheAttackButtonInLandscape) {
    ASSERT_EQ(Run(kScript), 0) << err;
    EXPECT_EQ(err.find("[error]"), std::string::npos) << err;
    auto start = Shot("start.png"), hit = Shot("hit.png"), reward = Shot("reward.png"), after = Shot("after.png");
    ASSERT_TRUE(start && hit && reward && after);
    for (const eng::Image* img : {&*start, &*hit, &*reward, &*after}) {
        ASSERT_EQ(img->width, 1280);
        ASSERT_EQ(img->height, 720);
    }

    // The hero's bar in the corner keeps the HUD's 200 x 20.
    const Box hud = BarIn(*start, 0, 40, 300, 110, 150);
    EXPECT_EQ(hud.x0, 24);
    EXPECT_EQ(hud.y0, 64);
    EXPECT_EQ(hud.w(), 200);
    EXPECT_EQ(hud.h(), 20);

    // Each slime carries a full 64 x 8 bar, centred over it, its top at one
    // height above it (100 pixels above the slime's point, the centre of its
    // cell): the two slimes stand on one row, and so do their bars.
    const std::vector<Box> before = Slimes(*start);
    ASSERT_EQ(before.size(), 2u);
    const Box slimeA = before[0], slimeB = before[1];
    EXPECT_NEAR(slimeA.cx(), 640, 4);  // the lower one, right below the hero
    const Box barA = BarOver(*start, slimeA);
    ASSERT_FALSE(barA.empty());
    const int lift = slimeA.y0 - barA.y0;
    EXPECT_GT(lift, 40);
    // A 64 x 8 bar over `slime` in `img`, centred and at the lift, within `tol`.
    auto expectBarOver = [&lift](const eng::Image& img, const Box& slime, float tol) {
        const Box bar = BarOver(img, slime);
        EXPECT_EQ(bar.w(), 64);
        EXPECT_EQ(bar.h(), 8);
        EXPECT_NEAR(bar.cx(), slime.cx(), tol);
        EXPECT_NEAR(slime.y0 - bar.y0, lift, tol);
        return bar;
    };
    for (const Box& slime : before) {
        const Box bar = expectBarOver(*start, slime, 2);
        EXPECT_EQ(qtest::CountPixels(*start, bar.x0, bar.y0, bar.x1 + 1, bar.y1 + 1, Fill), 64 * 8);
    }

    // The first blow: the loss number in red over the lower slime, none
    // before; its bar is now part fill, part empty, still 64 wide.
    auto numberArea = [&](const eng::Image& img) {
        return qtest::CountPixels(img, slimeA.x0 - 40, slimeA.y0 - 20, slimeA.x1 + 40, slimeA.y1 + 30, NumberRed);
    };
    EXPECT_EQ(numberArea(*start), 0);
    EXPECT_GT(numberArea(*hit), 60);
    // Counted in the bar's place of the first shot, so that nothing drawn
    // over a part of it can hide the rest.
    const int filled = qtest::CountPixels(*hit, barA.x0, barA.y0, barA.x1 + 1, barA.y1 + 1, Fill);
    EXPECT_GT(filled, 8 * 8);
    EXPECT_LT(filled, 56 * 8);
    // Filled from the left: the left eighth all fill, the right eighth empty.
    EXPECT_EQ(qtest::CountPixels(*hit, barA.x0, barA.y0, barA.x0 + 8, barA.y1 + 1, Fill), 8 * 8);
    EXPECT_EQ(qtest::CountPixels(*hit, barA.x1 - 7, barA.y0, barA.x1 + 1, barA.y1 + 1,
                                 [](eng::Color c) { return qtest::Near(c, kBarEmpty, 10); }),
              8 * 8);
    EXPECT_EQ(BarOver(*hit, before[1]), BarOver(*start, before[1]));  // the other one is untouched

    // The defeat: one slime left, still with its full bar, and the two
    // reward toasts (the gold and experience, then the herb) stacked: the
    // same dark pill twice, one above the other, centred on the screen.
    const std::vector<Box> left = Slimes(*reward);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_GT(left[0].x0, slimeA.x1);  // the other one
    EXPECT_EQ(BarOver(*reward, left[0]).w(), 64);
    const auto bands = DarkBands(*reward, 300, 980, 380, 720, 400);
    ASSERT_EQ(bands.size(), 2u);
    const int h0 = bands[0].second - bands[0].first + 1, h1 = bands[1].second - bands[1].first + 1;
    EXPECT_EQ(h0, h1);
    EXPECT_GE(h0, 56);
    EXPECT_GT(bands[1].first, bands[0].second);       // apart
    EXPECT_LT(bands[1].first - bands[0].second, 24);  // and close
    for (const auto& band : bands) {
        const Box pill = PixelsIn(*reward, 200, band.first + 4, 1080, band.first + 5, Dark);
        EXPECT_NEAR(pill.cx(), 640, 4);
        EXPECT_GT(qtest::CountPixels(*reward, pill.x0, band.first, pill.x1, band.second, White), 100);
    }
    EXPECT_TRUE(DarkBands(*start, 300, 980, 380, 720, 400).empty());

    // The hero walked towards the other slime, which now closes in: seen
    // elsewhere on the screen (its own steps and the camera's), its bar went
    // with it. While it steps, the bar shows where it stood at the start of
    // the frame (the bar is placed before the step), a few pixels behind.
    const std::vector<Box> last = Slimes(*after);
    ASSERT_EQ(last.size(), 1u);
    const Box moved = last[0];
    EXPECT_GT(std::hypot(moved.cx() - slimeB.cx(), static_cast<float>(moved.y0 - slimeB.y0)), 50);
    expectBarOver(*after, moved, 10);

    // The attack button at its landscape place: a light disc around a white
    // glyph, centred on 1030,640, the grass showing just outside it.
    for (const eng::Image* img : {&*start, &*after}) {
        const Box glyph = PixelsIn(*img, 970, 580, 1090, 700, White);
        ASSERT_FALSE(glyph.empty());
        EXPECT_NEAR(glyph.cx(), 1030, 3);
        EXPECT_GT(glyph.w(), 20);
        for (int dx : {-45, 45}) {
            const eng::Color disc = img->GetPixel(1030 + dx, 640);
            EXPECT_GT(disc.R8(), 140) << dx;
            EXPECT_GT(disc.B8(), 130) << dx;
        }
        EXPECT_LT(img->GetPixel(1030, 715).R8(), 120);
    }
}

}  // namespace
