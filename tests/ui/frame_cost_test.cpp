// The toolkit's cheaper paths: opaque parts drawn without blending (and the
// rest still blended), the stage's cover test, and objects built from the
// ready form of their designs.
#include <gtest/gtest.h>

#include "ui/design.h"
#include "ui/render.h"
#include "ui_test.h"

namespace {

using uitest::Near;
using uitest::UiTest;
using FrameCost = UiTest;

// A 12x12 nine-slice sprite (insets 4) whose four corner pixels are clear.
std::shared_ptr<ui::Sprite> RoundedSprite(eng::Color fill) {
    auto tex = eng::Texture::Create(12, 12, "rounded");
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            bool corner = (x == 0 || x == 11) && (y == 0 || y == 11);
            tex->image().SetPixel(x, y, corner ? eng::Color{0, 0, 0, 0} : fill);
        }
    tex->Apply();
    auto s = std::make_shared<ui::Sprite>();
    s->texture = tex;
    s->rect = {0, 0, 12, 12};
    s->sliced = true;
    s->sliceL = s->sliceT = s->sliceR = s->sliceB = 4;
    return s;
}

TEST(OpaqueParts, NineSliceCornersAloneNeedBlending) {
    auto s = RoundedSprite({0, 1, 0, 1});
    // Bits j * 3 + i: corners 0, 2, 6, 8 hold a clear pixel.
    EXPECT_EQ(ui::OpaqueParts(*s), 0b010111010);
    // Painting a corner in is seen after the texture is applied.
    s->texture->image().SetPixel(0, 0, {0, 1, 0, 1});
    s->texture->Apply();
    EXPECT_EQ(ui::OpaqueParts(*s), 0b010111011);
    // A whole sprite is one part; so is a region that the texture clips.
    struct Case {
        eng::RectInt rect;
        uint16_t bits;
    } cases[] = {{{2, 2, 8, 8}, 1}, {{0, 0, 12, 12}, 0}, {{6, 6, 40, 40}, 0}, {{4, 4, 40, 40}, 0}, {{20, 20, 4, 4}, 0}};
    for (const Case& c : cases) {
        ui::Sprite plain;
        plain.texture = s->texture;
        plain.rect = c.rect;
        EXPECT_EQ(ui::OpaqueParts(plain), c.bits) << c.rect.x << "," << c.rect.y;
    }
    ui::Sprite none;
    EXPECT_EQ(ui::OpaqueParts(none), 0);
}

TEST_F(FrameCost, ClearCornersStillShowWhatIsUnder) {
    auto* bg = Box<ui::Graph>(root(), 0, 0, 200, 200);
    bg->SetFillColor({1, 0, 0, 1});
    auto* img = Box<ui::Image>(root(), 10, 10, 60, 36);
    img->SetSprite(RoundedSprite({0, 0, 1, 1}));
    Step(1);
    eng::Image f = Frame();
    EXPECT_TRUE(Near(f.GetPixel(10, 10), 255, 0, 0));  // clear corner: the red under it
    EXPECT_TRUE(Near(f.GetPixel(69, 45), 255, 0, 0));
    EXPECT_TRUE(Near(f.GetPixel(11, 10), 0, 0, 255));  // edge next to it
    EXPECT_TRUE(Near(f.GetPixel(40, 28), 0, 0, 255));  // centre
    // Half alpha blends even the opaque parts.
    img->SetAlpha(0.5f);
    Step(1);
    EXPECT_TRUE(Near(Frame().GetPixel(40, 28), 128, 0, 128, 3));
}

TEST_F(FrameCost, OpaqueFillsKeepTheirPlaceInTheDrawingOrder) {
    // Textured, filled, textured, filled: each over the one before.
    auto tex = eng::Texture::Create(4, 4, "blue");
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) tex->image().SetPixel(x, y, {0, 0, 1, 1});
    tex->Apply();
    auto* a = Box<ui::Graph>(root(), 0, 0, 100, 100);
    a->SetTexture(tex);
    auto* b = Box<ui::Graph>(root(), 20, 20, 100, 100);
    b->SetFillColor({1, 0, 0, 1});
    auto* c = Box<ui::Graph>(root(), 40, 40, 100, 100);
    c->SetTexture(tex);
    auto* d = Box<ui::Graph>(root(), 60, 60, 100, 100);
    d->SetFillColor({0, 1, 0, 1});
    auto* e = Box<ui::Graph>(root(), 80, 80, 100, 100);
    e->SetFillColor({1, 1, 1, 0.5f});  // blended, over the green
    Step(1);
    eng::Image f = Frame();
    EXPECT_TRUE(Near(f.GetPixel(10, 10), 0, 0, 255));
    EXPECT_TRUE(Near(f.GetPixel(30, 30), 255, 0, 0));
    EXPECT_TRUE(Near(f.GetPixel(50, 50), 0, 0, 255));
    EXPECT_TRUE(Near(f.GetPixel(70, 70), 0, 255, 0));
    EXPECT_TRUE(Near(f.GetPixel(90, 90), 128, 255, 128, 3));
}

TEST_F(FrameCost, StageCoversOnlyWhatIsPaintedOpaquely) {
    auto& stage = ui::Stage::Get();
    EXPECT_FALSE(stage.Covers(0, 0, 720, 1280));  // nothing drawn yet
    auto* page = Box<ui::Component>(root(), 0, 0, 720, 1280);
    auto* g = Box<ui::Graph>(page, 0, 0, 720, 1280);
    g->SetFillColor({0.9f, 0.9f, 0.9f, 1});
    EXPECT_TRUE(stage.Covers(0, 0, 720, 1280));
    EXPECT_TRUE(stage.Covers(0, 640, 720, 640));
    struct Case {
        const char* what;
        std::function<void()> change;
        bool covers;
    } cases[] = {
        {"translucent fill", [&] { g->SetFillColor({0.9f, 0.9f, 0.9f, 0.9f}); }, false},
        {"translucent object", [&] { g->SetAlpha(0.99f); }, false},
        {"translucent parent", [&] { page->SetAlpha(0.5f); }, false},
        {"hidden", [&] { g->SetVisible(false); }, false},
        {"half a pixel off", [&] { g->SetXY(0.5f, 0); g->SetScale(1.001f, 1); }, false},
        {"one pixel short", [&] { g->SetSize(719, 1280); }, false},
        {"moved down", [&] { g->SetY(1); }, false},
        {"rotated", [&] { g->SetRotation(1); }, false},
        {"translucent outline", [&] { g->SetLineSize(2); g->SetLineColor({0, 0, 0, 0.5f}); }, false},
        {"opaque outline", [&] { g->SetLineSize(2); g->SetLineColor({0, 0, 0, 1}); }, true},
        {"shown through a texture", [&] { g->SetTexture(eng::Texture::Create(2, 2)); }, false},
        {"inside a clipped parent", [&] { page->clipChildren = true; }, false},
        {"larger than the screen", [&] { g->SetXY(-10, -10); g->SetSize(740, 1300); }, true},
    };
    for (const Case& c : cases) {
        g->SetFillColor({0.9f, 0.9f, 0.9f, 1});
        g->SetAlpha(1);
        page->SetAlpha(1);
        g->SetVisible(true);
        g->SetXY(0, 0);
        g->SetScale(1, 1);
        g->SetRotation(0);
        g->SetSize(720, 1280);
        g->SetLineSize(0);
        g->SetTexture(nullptr);
        page->clipChildren = false;
        c.change();
        EXPECT_EQ(stage.Covers(0, 0, 720, 1280), c.covers) << c.what;
    }
    // A component's own background colour covers as well.
    g->SetVisible(false);
    ui::Component::Background bg;
    bg.color = eng::Color{1, 1, 1, 1};
    page->SetBackground(bg);
    EXPECT_TRUE(stage.Covers(0, 0, 720, 1280));
    // And the engine asks the stage.
    EXPECT_TRUE(eng::Engine::Get().Covered(0, 0, 720, 1280));
}

TEST_F(FrameCost, CoveredFramesLookTheSame) {
    // A full-screen page over a world that has nothing: each frame paints all.
    auto* page = Box<ui::Graph>(root(), 0, 0, 720, 1280);
    page->SetFillColor({0.2f, 0.4f, 0.6f, 1});
    auto* dot = Box<ui::Graph>(root(), 100, 100, 10, 10);
    dot->SetFillColor({1, 0, 0, 1});
    Step(1);
    EXPECT_TRUE(Near(Frame().GetPixel(105, 105), 255, 0, 0));
    dot->SetX(300);
    Step(1);
    eng::Image f = Frame();
    EXPECT_TRUE(Near(f.GetPixel(105, 105), 51, 102, 153));  // not left over from the last frame
    EXPECT_TRUE(Near(f.GetPixel(305, 105), 255, 0, 0));
}

TEST_F(FrameCost, ClassRegisteredAfterABuildIsUsedByTheNextOne) {
    ASSERT_TRUE(AddFixture());
    struct Mine : ui::Button {};
    const std::string url = ui::Packages::GetItemURL("Fixture", "OkButton");
    ui::Object* first = ui::Packages::CreateObject("Fixture", "OkButton");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(dynamic_cast<Mine*>(first), nullptr);
    ui::ObjectFactory::Register<Mine>(url);
    ui::Object* second = ui::Packages::CreateObject("Fixture", "OkButton");
    EXPECT_NE(dynamic_cast<Mine*>(second), nullptr);
    ui::ObjectFactory::Unregister(url);
    ui::Object* third = ui::Packages::CreateObject("Fixture", "OkButton");
    EXPECT_EQ(dynamic_cast<Mine*>(third), nullptr);
    EXPECT_NE(dynamic_cast<ui::Button*>(third), nullptr);
    // Objects of an item share its URL.
    EXPECT_EQ(third->resourceURL(), url);
    EXPECT_EQ(&third->resourceURL(), &first->resourceURL());
}

TEST_F(FrameCost, AnEntryBuiltFromJsonMatchesTheReadyForm) {
    ASSERT_TRUE(AddFixture());
    ui::Package* pkg = ui::Packages::Get("Fixture");
    // The Row item's text child (style "label"), through the package and
    // through an entry read on the spot.
    auto* row = dynamic_cast<ui::Component*>(ui::Packages::CreateObject("Fixture", "Row"));
    ASSERT_NE(row, nullptr);
    auto* fromPackage = row->GetChild<ui::TextField>("title");
    ASSERT_NE(fromPackage, nullptr);
    nlohmann::json entry = {{"type", "text"}, {"name", "title"}, {"size", {100, 40}}, {"style", "label"},
                            {"rules", {{"xy", {{"controller", "c1"}, {"values", {{"1", {5, 6}}}}}}}}};
    ui::BuildContext ctx{pkg, pkg->GetItem("Row"), nullptr};
    auto* fromJson = dynamic_cast<ui::TextField*>(ui::ObjectFactory::BuildChild(entry, ctx));
    ASSERT_NE(fromJson, nullptr);
    EXPECT_EQ(fromJson->format().size, fromPackage->format().size);
    EXPECT_EQ(fromJson->format().size, 20);
    EXPECT_EQ(fromJson->format().font, "default");
    EXPECT_EQ(fromJson->width(), 100);
    ASSERT_NE(fromJson->rules(), nullptr);
    ASSERT_TRUE(fromJson->rules()->xy.has_value());
    EXPECT_EQ(fromJson->rules()->xy->values.at(1).x, 5);
    EXPECT_EQ(fromJson->rules()->xy->fallback.x, 0);  // the object's own place
    EXPECT_EQ(ui::ObjectFactory::BuildChild(nlohmann::json(3), ctx), nullptr);
    fromJson->Dispose();
    row->Dispose();
}

}  // namespace
