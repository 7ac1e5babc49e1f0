/*
 * Checks how picture addresses turn into textures on a loader: local files through the shared
 * pool, uncached files, downloads, and bracketed addresses that name one cell of a sheet plus a
 * fallback. The first tests need no engine and cover only the cell arithmetic and the splitting of
 * bracketed text. The others use a fixture that writes PNG files or serves them over local HTTP,
 * sets an address and looks at the loader's texture, error flag and content. Local addresses are
 * checked straight after SetURL, while downloads need the engine to be stepped until they arrive.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "data/config.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "shell/media/PoolHandler.h"
#include "shell/textures/TextureLoader.h"
#include "shell/textures/TextureProtocolParse.h"
#include "support/harness.h"
#include "support/http_server.h"
#include "ui/factory.h"
#include "ui/loader.h"
#include "ui/movieclip.h"
#include "ui/package.h"
#include "ui/stage.h"

namespace {

void ExpectRect(const eng::Rect& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.w, w);
    EXPECT_FLOAT_EQ(r.h, h);
}

// A character sheet is a grid of four by four cells counted row by row. Index 5 is column 1, row
// 1, so in a 128 x 192 sheet it starts at (32, 48) and measures 32 x 48.
TEST(TextureCells, CharacterSheetCells) {
    ExpectRect(TextureLoader::CellRect(128, 192, 5), 32, 48, 32, 48);
    ExpectRect(TextureLoader::CellRect(128, 192, 0), 0, 0, 32, 48);
    ExpectRect(TextureLoader::CellRect(128, 192, 15), 96, 144, 32, 48);
    // 90 / 4 gives 22.5, and index 6 is column 2, row 1, hence (50, 22.5). Rounding would shift
    // the cells of sheets whose size is not a multiple of four.
    ExpectRect(TextureLoader::CellRect(100, 90, 6), 50, 22.5f, 25, 22.5f);  // not rounded
}

// Icons are fixed 32 x 32 squares, so only the sheet's width matters: 512 / 32 makes 16 per row.
// Index 15 ends the first row at x 480, and 17 is column 1 of the second row.
TEST(TextureCells, IconCells) {
    ExpectRect(IconSelect::IconRect(512, 0), 0, 0, 32, 32);
    ExpectRect(IconSelect::IconRect(512, 17), 32, 32, 32, 32);
    ExpectRect(IconSelect::IconRect(512, 15), 480, 0, 32, 32);
}

TEST(TextureProtocol, ParsesBracketedParts) {
    auto m = TextureProtocolParse::Parse("[cutqtr://][file:////p/a.png][ui://glvlvwg8sixe2u][5]");
    EXPECT_TRUE(m.IsProtocol);
    EXPECT_EQ(m.ProtocolTitle, "cutqtr://");
    EXPECT_EQ(m.RealData, "file:////p/a.png");
    EXPECT_EQ(m.BackupData, "ui://glvlvwg8sixe2u");
    EXPECT_EQ(m.Data, "5");
    EXPECT_EQ(TextureProtocolParse::CharacterCell("/p/", "a.png", 5),
              "[cutqtr://][file:////p/a.png][ui://glvlvwg8sixe2u][5]");

    // A fifth part is ignored, text between the brackets is skipped, and two parts are enough to
    // count as a protocol; parts that are absent read as empty strings.
    auto extra = TextureProtocolParse::Parse("[a][b][c][d][e]");
    EXPECT_EQ(extra.Data, "d");
    auto two = TextureProtocolParse::Parse("x[a]y[b]");
    EXPECT_TRUE(two.IsProtocol);
    EXPECT_EQ(two.RealData, "b");
    EXPECT_EQ(two.BackupData, "");
    // A single bracketed part is not a protocol, so an ordinary file name containing [1] is still
    // treated as a plain address.
    EXPECT_FALSE(TextureProtocolParse::Parse("file:///a[1].png").IsProtocol);
    EXPECT_FALSE(TextureProtocolParse::Parse("[]").IsProtocol);
    // At least one character: "[]]" is one part whose content is "]".
    auto odd = TextureProtocolParse::Parse("[]][\n]");
    EXPECT_TRUE(odd.IsProtocol);
    EXPECT_EQ(odd.ProtocolTitle, "]");
    EXPECT_EQ(odd.RealData, "\n");
    EXPECT_EQ(TextureProtocolParse::Structure("a", "b"), "[a][b]");
}

class TextureLoaderTest : public qtest::EngineTest {
public:
    void SetUp() override {
        EngineTest::SetUp();
        UseHeadless(720, 1280);
        Config::isGame = false;
        Config::ProjectPath = shared_ + "/Quillora/p1";
        ASSERT_NE(ui::Packages::Add("UI/EventEditor"), nullptr);
    }
    // Empties the pool so that no test depends on pictures loaded by the one before it, and puts
    // isGame back because it is static and would carry over.
    void TearDown() override {
        ImagePool::Inst().Dispose();
        Config::isGame = true;
        EngineTest::TearDown();
    }
    // A PNG of w x h whose pixel colour encodes its cell column.
    std::string WritePng(const std::string& name, int w, int h) {
        auto tex = eng::Texture::Create(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) tex->SetPixel(x, y, eng::Color{x * 1.f / w, 0.5f, 0, 1});
        std::string path = tmp_ / name;
        EXPECT_TRUE(eng::files::WriteFileAtomic(path, *tex->EncodePNG()));
        return path;
    }
    std::string Png(int w, int h) {
        auto tex = eng::Texture::Create(w, h);
        return *tex->EncodePNG();
    }
    TextureLoader* NewLoader() {
        auto* l = ui::New<TextureLoader>();
        l->SetSize(100, 100);
        ui::Root::Get()->AddChild(l);
        return l;
    }
    // Steps the engine until the condition holds or the time is up. The deadline is in real time
    // and each round sleeps 2 ms, because downloads progress by the clock and not by engine steps.
    // The condition is asked once more at the end, so one met during the last step still counts.
    bool Until(const std::function<bool()>& done, double seconds = 10) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < end) {
            Step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
};

// Both loaders must hold the very same texture object, and the pool must know it under the plain
// path without the prefix. The rest checks shared ownership: clearing or disposing one loader must
// not destroy a texture the other still shows.
TEST_F(TextureLoaderTest, FileUrlsComeFromThePoolAndLoadersShareThem) {
    std::string path = WritePng("a.png", 64, 32);
    ASSERT_EQ(path[0], '/');
    TextureLoader* a = NewLoader();
    TextureLoader* b = NewLoader();
    a->SetURL("file:///" + path);  // four slashes: the prefix and an absolute path
    b->SetURL("file:///" + path);
    ASSERT_TRUE(a->texture().texture);
    EXPECT_EQ(a->texture().texture, b->texture().texture);
    EXPECT_EQ(a->texture().texture, ImagePool::Inst().GetTexture(path));
    EXPECT_EQ(a->texture().texture->width(), 64);
    EXPECT_FALSE(a->error());

    // Letting one go keeps the other showing a valid texture.
    a->SetURL("");
    EXPECT_FALSE(a->texture().texture);
    ASSERT_TRUE(b->texture().texture);
    EXPECT_TRUE(b->texture().texture->valid());
    a->Dispose();
    EXPECT_TRUE(b->texture().texture->valid());
    // Runs one update, so that clean-up the engine may have put off until then has happened before
    // the last check.
    Step(1);
    EXPECT_TRUE(b->texture().texture->valid());
}

TEST_F(TextureLoaderTest, MissingFileGivesTheErrorState) {
    eng::LogCapture cap;
    TextureLoader* l = NewLoader();
    // The / operator binds tighter than +, so the path is joined first and the prefix is put in
    // front of it. The capture has to exist before this call, because the failure is logged inside
    // SetURL.
    l->SetURL("file:///" + tmp_ / "none.png");
    EXPECT_TRUE(l->error());
    EXPECT_TRUE(cap.Contains("图像加载失败！地址 ： file:///"));
}

// Here the address is the prefix followed directly by the absolute path. A pool count of zero
// shows that the texture belongs to the loader alone, so a file rewritten on disk is not hidden by
// a pooled copy. The second file exists but cannot be decoded, which must end in the error state
// just as a missing file does.
TEST_F(TextureLoaderTest, NoCacheReadsAfreshOutsideThePool) {
    std::string path = WritePng("b.png", 20, 10);
    TextureLoader* l = NewLoader();
    l->SetURL("nocache://" + path);
    ASSERT_TRUE(l->texture().texture);
    EXPECT_EQ(l->texture().texture->width(), 20);
    EXPECT_EQ(ImagePool::Inst().Count(), 0u);
    TextureLoader* bad = NewLoader();
    ASSERT_TRUE(eng::files::WriteFileAtomic(tmp_ / "c.png", "not a picture"));
    bad->SetURL("nocache://" + tmp_ / "c.png");
    EXPECT_TRUE(bad->error());
}

TEST_F(TextureLoaderTest, UnknownSchemesLoadNothingAndReportNothing) {
    for (std::string u : {"HTTP://127.0.0.1/a.png", "ftp://x/a.png", "[other://][file:///a.png][ui://x][1]"}) {
        TextureLoader* l = NewLoader();
        l->SetURL(u);
        EXPECT_FALSE(l->error()) << u;
        EXPECT_FALSE(l->texture().texture) << u;
        EXPECT_EQ(l->content(), nullptr) << u;
    }
}

TEST_F(TextureLoaderTest, BracketedUrlShowsOneCellOrItsFallback) {
    std::string path = WritePng("hero.png", 128, 192);
    TextureLoader* l = NewLoader();
    l->SetURL(TextureProtocolParse::CharacterCell(tmp_.path() + "/", "hero.png", 5));
    ASSERT_TRUE(l->texture().texture);
    ExpectRect(l->texture().rect, 32, 48, 32, 48);
    // The cell is only a rectangle on the pooled sheet: the texture stays the whole picture, and
    // loaders showing different cells can share it.
    EXPECT_EQ(l->texture().texture, ImagePool::Inst().GetTexture(path));

    // A missing sheet: the third part when it is a package URL, else the error state.
    TextureLoader* f = NewLoader();
    f->SetURL(TextureProtocolParse::CharacterCell(tmp_.path() + "/", "gone.png", 1));
    EXPECT_FALSE(f->error());
    // A fallback from a package leaves texture() empty, so the source size is what proves that
    // something is shown.
    EXPECT_FALSE(f->texture().texture);
    EXPECT_EQ(f->sourceSize().x, 64);  // the default character picture
    TextureLoader* e = NewLoader();
    // The last argument replaces the default third part. A file address there is not used as a
    // fallback, so the loader reports an error.
    e->SetURL(TextureProtocolParse::CharacterCell(tmp_.path() + "/", "gone.png", 1, "file:///x.png"));
    EXPECT_TRUE(e->error());
}

// The sheet itself exists, so each failure comes from the cell index alone. Valid indices run from
// 0 to 15, and the number must fill the whole part: "5 " with a trailing space is refused and not
// read as 5.
TEST_F(TextureLoaderTest, MalformedBracketedUrlsFailCleanly) {
    WritePng("hero.png", 128, 192);
    std::string sheet = "[file:///" + tmp_ / "hero.png" + "]";
    const std::string urls[] = {
        "[cutqtr://]" + sheet + "[ui://glvlvwg8sixe2u]",        // no fourth part
        "[cutqtr://]" + sheet + "[ui://glvlvwg8sixe2u][x]",     // not a number
        "[cutqtr://]" + sheet + "[ui://glvlvwg8sixe2u][16]",    // outside the sheet
        "[cutqtr://]" + sheet + "[ui://glvlvwg8sixe2u][-1]",
        "[cutqtr://]" + sheet + "[ui://glvlvwg8sixe2u][5 ]",
    };
    for (const auto& u : urls) {
        TextureLoader* l = NewLoader();
        l->SetURL(u);
        EXPECT_FALSE(l->texture().texture) << u;
        EXPECT_FALSE(l->error()) << u;  // the fallback shows
        EXPECT_GT(l->sourceSize().x, 0) << u;
    }
    TextureLoader* l = NewLoader();
    l->SetURL("[cutqtr://]" + sheet);  // two parts: no fallback at all
    EXPECT_TRUE(l->error());
}

TEST_F(TextureLoaderTest, IconCellsFromTheProjectSheet) {
    // 512 x 64 holds two rows of 16 icons, so the valid indices are 0 to 31. Index 40 would fall
    // in a third row starting at y 64, just past the bottom edge.
    auto sheet = eng::Texture::Create(512, 64);
    ASSERT_TRUE(eng::files::MakeDirs(Config::ImageLibFolder() + "system"));
    ASSERT_TRUE(eng::files::WriteFileAtomic(Config::ItemIconPath(), *sheet->EncodePNG()));
    auto* l = ui::New<ui::Loader>();
    IconSelect::SetIcon(l, 17);
    ASSERT_TRUE(l->texture().texture);
    ExpectRect(l->texture().rect, 32, 32, 32, 32);
    // A negative index clears the picture that the loader was showing.
    IconSelect::SetIcon(l, -1);
    EXPECT_FALSE(l->texture().texture);
    IconSelect::SetIcon(l, 40);  // beyond the sheet's two rows
    EXPECT_FALSE(l->texture().texture);
    // The pool is emptied before the file goes; otherwise the cached sheet could still supply icon
    // 1, which is a valid index.
    ImagePool::Inst().Dispose();
    eng::files::RemoveAll(Config::ItemIconPath());
    IconSelect::SetIcon(l, 1);
    EXPECT_FALSE(l->texture().texture);
}

TEST_F(TextureLoaderTest, DownloadReplacesThePlaceholder) {
    qtest::HttpServer server;
    ASSERT_TRUE(server.ok());
    auto sheet = eng::Texture::Create(40, 80);
    qtest::HttpServer::Response slow(200, *sheet->EncodePNG(), "image/png");
    // Sending the body in two pieces with a pause keeps the download unfinished long enough for
    // the placeholder to be seen.
    slow.pieces = 2;
    slow.pauseMs = 150;
    server.Set("/a.png", slow);
    TextureLoader* l = NewLoader();
    std::shared_ptr<eng::Texture> seen;
    l->LoadSuccessCallBack = [&](const std::shared_ptr<eng::Texture>& t) { seen = t; };
    l->SetURL(server.Url("/a.png"));
    ASSERT_NE(l->movieClip(), nullptr);  // the loading placeholder
    EXPECT_EQ(l->content()->resourceURL(), TextureLoader::kLoadingURL);
    EXPECT_FALSE(l->texture().texture);
    ASSERT_TRUE(Until([&] { return l->texture().texture != nullptr; }));
    EXPECT_EQ(l->texture().texture->width(), 40);
    // The placeholder must be gone once the texture shows, and the callback must have received
    // that same texture object.
    EXPECT_EQ(l->content(), nullptr);
    EXPECT_EQ(seen, l->texture().texture);

    // A cell of a downloaded sheet, through the bracketed form.
    server.Set("/s.png", qtest::HttpServer::Response(200, *eng::Texture::Create(128, 192)->EncodePNG(), "image/png"));
    TextureLoader* c = NewLoader();
    // Index 15 is the last cell, column 3 and row 3, so it starts at (3 x 32, 3 x 48) = (96, 144).
    c->SetURL("[cutqtr://][" + server.Url("/s.png") + "][ui://glvlvwg8sixe2u][15]");
    ASSERT_TRUE(Until([&] { return c->texture().texture != nullptr; }));
    ExpectRect(c->texture().rect, 96, 144, 32, 48);

    // A failed download of a sheet shows the fallback.
    TextureLoader* f = NewLoader();
    f->SetURL("[cutqtr://][" + server.Url("/missing.png") + "][ui://glvlvwg8sixe2u][1]");
    ASSERT_TRUE(Until([&] { return f->sourceSize().x > 0; }));
    EXPECT_FALSE(f->error());
}

// Three loaders ask for the same slow picture, and two of them lose interest before it arrives:
// one takes another address, one is disposed. The late result must neither replace the newer
// picture nor touch the disposed loader.
TEST_F(TextureLoaderTest, StaleDownloadIsDropped) {
    qtest::HttpServer server;
    ASSERT_TRUE(server.ok());
    qtest::HttpServer::Response slow(200, *eng::Texture::Create(40, 80)->EncodePNG(), "image/png");
    slow.pieces = 2;
    slow.pauseMs = 200;
    server.Set("/a.png", slow);
    // Eight pixels wide against the download's 40, so the width tells which picture the loader
    // ended up with.
    std::string local = WritePng("local.png", 8, 8);

    TextureLoader* moved = NewLoader();
    moved->SetURL(server.Url("/a.png"));
    moved->SetURL("file:///" + local);
    TextureLoader* gone = NewLoader();
    gone->SetURL(server.Url("/a.png"));
    gone->Dispose();
    // Asked last and left alone, this loader marks the moment when the download has come through.
    // The two steps after it give a late result the chance to do harm before the check.
    TextureLoader* watch = NewLoader();
    watch->SetURL(server.Url("/a.png"));
    ASSERT_TRUE(Until([&] { return watch->texture().texture != nullptr; }));
    Step(2);
    ASSERT_TRUE(moved->texture().texture);
    EXPECT_EQ(moved->texture().texture->width(), 8);
}

TEST_F(TextureLoaderTest, TheLoaderClassBuildsEveryDesignedLoader) {
    ui::ObjectFactory::SetLoaderClass<TextureLoader>();
    EXPECT_NE(dynamic_cast<TextureLoader*>(ui::ObjectFactory::NewLoader()), nullptr);
    // The loader class is a global setting, so it is reset for the tests that follow.
    ui::ObjectFactory::SetLoaderClass(nullptr);
}

}  // namespace
