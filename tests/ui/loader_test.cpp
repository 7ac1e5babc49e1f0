#include <gtest/gtest.h>

#include "engine/texture.h"
#include "kinds_test.h"

namespace {

using uitest::KindsTest;
using uitest::Near;

// The program's loader class stand-in: "file:///ok" loads a texture, every
// other URL fails.
class RecordingLoader : public ui::Loader {
public:
    static inline std::vector<std::string> loads, frees;
    static inline std::shared_ptr<eng::Texture> picture;

protected:
    void LoadExternal() override {
        loads.push_back(url());
        if (url() == "file:///ok") OnExternalLoadSuccess({picture, {}});
        else OnExternalLoadFailed();
    }
    void FreeExternal(ui::TextureRegion& t) override {
        frees.push_back(t.texture ? t.texture->name() : "?");
        ui::Loader::FreeExternal(t);
    }
};

// A sheet of four by four cells, each of its own colour.
std::shared_ptr<eng::Texture> Sheet(int w, int h) {
    eng::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int cell = (y * 4 / h) * 4 + x * 4 / w;
            img.SetPixel(x, y, eng::Color::FromRGBA8(static_cast<uint8_t>(cell * 16), 200, 0));
        }
    return eng::Texture::FromImage(std::move(img), "sheet");
}

class LoaderTest : public KindsTest {
public:
    void SetUp() override {
        KindsTest::SetUp();
        RecordingLoader::loads.clear();
        RecordingLoader::frees.clear();
        RecordingLoader::picture = eng::Texture::FromImage(eng::Image(8, 8, eng::Color{0, 0, 1, 1}), "picture");
    }
    void TearDown() override {
        RecordingLoader::picture.reset();
        KindsTest::TearDown();
    }
};

TEST_F(LoaderTest, PackageUrlsShowImagesClipsAndComponents) {
    auto* s = Show("Screen");
    ASSERT_NE(s, nullptr);
    auto* l = s->GetChild<ui::Loader>("pic");
    ASSERT_NE(l, nullptr);
    // The design named the item; the loader holds its URL.
    EXPECT_EQ(l->url(), Url("Pic"));
    EXPECT_FALSE(l->error());
    // 16x16 scaled to fit 64x64.
    EXPECT_EQ(l->contentRect(), (eng::Rect{0, 0, 64, 64}));
    Step();
    EXPECT_TRUE(Near(Frame().GetPixel(32, 932), 255, 0, 0));

    l->SetURL(Url("Clip"));
    ASSERT_NE(l->movieClip(), nullptr);
    EXPECT_EQ(l->movieClip()->frameCount(), 3);
    EXPECT_TRUE(l->playing());
    l->ClearAnimationFrames();
    EXPECT_EQ(l->movieClip()->frameCount(), 0);

    l->SetURL(Url("Row"));
    ASSERT_NE(l->component(), nullptr);
    EXPECT_EQ(l->movieClip(), nullptr);
    // 100x40 fitted into 64x64, centred.
    EXPECT_EQ(l->contentRect().y, 19);
    EXPECT_FLOAT_EQ(l->contentRect().h, 25.6f);
    EXPECT_FLOAT_EQ(l->component()->scaleX(), 0.64f);

    l->SetURL("");
    EXPECT_EQ(l->content(), nullptr);
    EXPECT_FALSE(l->error());
}

TEST_F(LoaderTest, OtherUrlsGoThroughTheLoaderClass) {
    ui::ObjectFactory::SetLoaderClass<RecordingLoader>();
    auto* s = Show("Screen");
    ASSERT_NE(s, nullptr);
    auto* l = s->GetChild<RecordingLoader>("pic");
    ASSERT_NE(l, nullptr);
    // The package URL of the design never reached the hook.
    EXPECT_TRUE(RecordingLoader::loads.empty());

    l->SetURL("file:///ok");
    EXPECT_EQ(RecordingLoader::loads, std::vector<std::string>{"file:///ok"});
    EXPECT_EQ(l->texture().texture, RecordingLoader::picture);
    EXPECT_FALSE(l->error());
    Step();
    EXPECT_TRUE(Near(Frame().GetPixel(32, 932), 0, 0, 255));

    // A package URL again: the external picture is let go through the hook.
    l->SetURL(Url("Pic"));
    EXPECT_EQ(RecordingLoader::frees, std::vector<std::string>{"picture"});
    EXPECT_EQ(RecordingLoader::loads.size(), 1u);
    EXPECT_TRUE(l->texture().empty());

    l->SetURL("http://example.invalid/x.png");
    EXPECT_EQ(RecordingLoader::loads.size(), 2u);
    EXPECT_TRUE(l->error());
}

TEST_F(LoaderTest, RegionOfATextureSetDirectly) {
    auto* l = ui::New<ui::Loader>();
    l->SetXY(100, 100);
    l->SetSize(64, 64);
    root()->AddChild(l);
    auto sheet = Sheet(128, 192);
    // Cell 5 of a 128x192 sheet: x 32, y 48, 32 by 48.
    l->SetTexture(sheet, eng::Rect{32, 48, 32, 48});
    EXPECT_EQ(l->sourceSize(), (eng::Vec2{32, 48}));
    EXPECT_EQ(l->contentRect(), (eng::Rect{0, 0, 32, 48}));
    Step();
    EXPECT_TRUE(Near(Frame().GetPixel(116, 124), 5 * 16, 200, 0));
    EXPECT_TRUE(Near(Frame().GetPixel(140, 124), 0, 0, 0));  // nothing right of the cell

    // Scaled to fit and centred; then to fill, cropped to the loader.
    l->SetFill(ui::LoaderFill::Scale);
    l->SetAlign(ui::Align::Center);
    l->SetVerticalAlign(ui::VAlign::Middle);
    eng::Rect r = l->contentRect();
    EXPECT_FLOAT_EQ(r.h, 64);
    EXPECT_NEAR(r.w, 42.67f, 0.01f);
    EXPECT_EQ(r.x, 10);
    l->SetFill(ui::LoaderFill::ScaleNoBorder);
    EXPECT_FLOAT_EQ(l->contentRect().w, 64);
    EXPECT_NEAR(l->contentRect().h, 96, 0.01f);
    Step();
    EXPECT_TRUE(Near(Frame().GetPixel(132, 102), 5 * 16, 200, 0));
    EXPECT_TRUE(Near(Frame().GetPixel(132, 170), 0, 0, 0));  // cropped below the loader

    // Auto-size takes the region's size; another cell of the same sheet frees nothing.
    l->SetFill(ui::LoaderFill::None);
    l->SetAutoSize(true);
    l->SetTexture(sheet, eng::Rect{96, 144, 32, 48});
    EXPECT_EQ(l->width(), 32);
    EXPECT_EQ(l->height(), 48);
    Step();
    EXPECT_TRUE(Near(Frame().GetPixel(116, 124), 15 * 16, 200, 0));

    // A region partly outside the texture draws only what lies inside.
    l->SetTexture(sheet, eng::Rect{112, 0, 32, 48});
    Step();
    EXPECT_TRUE(Near(Frame().GetPixel(108, 110), 3 * 16, 200, 0));
    EXPECT_TRUE(Near(Frame().GetPixel(124, 110), 0, 0, 0));
}

TEST_F(LoaderTest, ErrorState) {
    auto* l = ui::New<ui::Loader>();
    l->SetSize(64, 64);
    root()->AddChild(l);
    struct Case {
        std::string url;
        bool error;
    } cases[] = {
        {"ui://kinds001zzzzz", true},          // no such item
        {"ui://nopackagezzzzz", true},         // no such package
        {"file:///nothing/here.png", true},    // the base class loads nothing outside packages
        {Url("Pic"), false},
        {"", false},
    };
    for (auto& c : cases) {
        l->SetURL(c.url);
        EXPECT_EQ(l->error(), c.error) << c.url;
    }
    // With an error sign configured, it shows in the error state and goes with it.
    ui::LoaderConfig::errorSign = Url("Pic");
    l->SetURL("ui://kinds001zzzzz");
    EXPECT_TRUE(l->error());
    ASSERT_EQ(l->numChildren(), 1);
    EXPECT_EQ(l->GetChildAt(0)->x(), 24);
    l->SetURL(Url("Row"));
    EXPECT_FALSE(l->error());
    EXPECT_EQ(l->numChildren(), 1);  // the content only
    EXPECT_NE(l->component(), nullptr);
}

}  // namespace
