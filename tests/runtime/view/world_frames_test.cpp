// Frames of the running map on the software renderer, probed at cell
// centres: flat-colour tiles and sheet frames at zoom 4 in portrait (160
// pixels a unit), the draw order of tiles and actors by depth, cutout
// actors, the parallax, the top layer, the walk frames, and no seams at
// zoom 14. QUILLORA_TEST_DUMP=<folder> writes the frames as PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "data/config.h"
#include "engine/camera.h"
#include "engine/files.h"
#include "engine/texture.h"
#include "runtime/interpreter/EventManager.h"
#include "runtime/runtime_fixture.h"

using namespace rtest;

namespace {

constexpr float kDt = 1.f / 32.f;

eng::Color TileColor(int id) {
    return eng::Color::FromRGBA8(static_cast<uint8_t>(20 + id * 7), static_cast<uint8_t>(220 - id * 5),
                                 static_cast<uint8_t>((id * 37) % 200 + 40));
}
eng::Color FrameColor(int i) {
    return eng::Color::FromRGBA8(static_cast<uint8_t>(250 - i * 9), static_cast<uint8_t>(10 + i * 3), 120);
}
const eng::Color kParallax = eng::Color::FromRGBA8(200, 30, 200);

std::string Hex(eng::Color c) {
    char b[16];
    std::snprintf(b, sizeof b, "%02x%02x%02x", c.R8(), c.G8(), c.B8());
    return b;
}

void WritePng(const std::string& path, const std::shared_ptr<eng::Texture>& t) {
    ASSERT_TRUE(eng::files::WriteFileAtomic(path, *t->EncodePNG()).ok);
}

class WorldFrames : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        EventBaseController::gameRun = true;
        // An 8 x 4 tileset of flat colours, tile id = column + 8 x row from the top.
        auto tiles = eng::Texture::Create(256, 128);
        for (int id = 0; id < 32; ++id)
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) tiles->SetPixel((id % 8) * 32 + x, 127 - ((id / 8) * 32 + y), TileColor(id));
        WritePng(Config::TilesetLibFolder() + "tiles.png", tiles);
        TilesetsModel& ts = SingleData::tilesets->front();
        ts.path = "tiles.png";
        ts.width = 8;
        ts.height = 4;
        ts.collider.assign(32, 0);
        ts.cengji.assign(32, 0);
        for (int id : {10, 11, 12}) ts.cengji[static_cast<size_t>(id)] = 1;
        for (int id : {20, 21}) ts.cengji[static_cast<size_t>(id)] = 2;
        // A 128 x 192 sheet, each frame its own colour, its left quarter transparent.
        auto sheet = eng::Texture::Create(128, 192);
        for (int i = 0; i < 16; ++i)
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 32; ++x)
                    sheet->SetPixel((i % 4) * 32 + x, 191 - ((i / 4) * 48 + y),
                                    x < 8 ? eng::Color{0, 0, 0, 0} : FrameColor(i));
        WritePng(Config::CharacterLibFolder() + "people.png", sheet);
        auto far = eng::Texture::Create(16, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) far->SetPixel(x, y, kParallax);
        WritePng(Config::ParallaxLibFolder() + "far.png", far);

        UseHeadless(720, 1280);
        auto* cn = eng::Node::Create("Main Camera");
        cam = cn->AddComponent<eng::Camera>();
        cam->isMain = true;
        cam->orthographicSize = 4;
        eng::Node* hn = eng::Node::Create("hero");
        hn->AddComponent<eng::SpriteRenderer>();
        hero = hn->AddComponent<PlayerController>();
        mgr.Init(hero);
    }
    void TearDown() override {
        mgr.Dispose();
        RuntimeTest::TearDown();
    }
    void LookAt(float x, float y, float size) {
        cam->node()->position = {x, y, -10};
        cam->orthographicSize = size;
    }
    // The frame's colour at a world point.
    std::string At(float wx, float wy) {
        const float k = 1280.f / (2 * cam->orthographicSize);
        const eng::Vec3 c = cam->node()->position;
        const int px = static_cast<int>(std::floor((wx - c.x) * k + 360));
        const int py = static_cast<int>(std::floor(640 - (wy - c.y) * k));
        if (frame_.width == 0) frame_ = Frame();
        return Hex(frame_.GetPixel(px, py));
    }
    void Render(const std::string& name) {
        Step(1, kDt);
        frame_ = Frame();
        Dump(name);
    }
    static MapElementModel Event(int id, int x, int y, int w, EventPageModel page) {
        MapElementModel e;
        e.Id = id;
        e.Pos = x + y * w;
        e.Name = "ev" + std::to_string(id);
        e.PageList = {std::move(page)};
        return e;
    }
    static EventPageModel Sheet(int headIndex, int top = 0) {
        EventPageModel p;
        p.HeadPath = "people.png";
        p.HeadIndex = headIndex;
        p.TopLayer = top;
        return p;
    }

    eng::Camera* cam = nullptr;
    PlayerController* hero = nullptr;
    EventManager mgr;
    eng::Image frame_;
};

TEST_F(WorldFrames, TilesActorsAndDepthAtZoomFour) {
    auto m = Map(10, 10, 1);
    m->FarImg = "far.png";
    SetCell(*m, 3, 2, {9, E, E});    // the UV row flip: tile 9 is column 1 of row 1
    SetCell(*m, 4, 2, {1, 2, E});    // layer 1 over layer 0
    SetCell(*m, 5, 6, {1, 10, E});   // class 1 in the actor's row covers it
    SetCell(*m, 5, 5, {1, 10, E});   // ... one row up does not cover its head
    SetCell(*m, 3, 5, {1, 20, E});   // class 2 one row up does
    SetCell(*m, 4, 8, {11, E, 3});   // class 1 on layer 0 beats class 0 on layer 2
    SetCell(*m, 6, 8, {E, E, E});    // no tile: the parallax
    SetCell(*m, 4, 4, {1, E, E});
    m->MapEventList = {Event(1, 5, 6, 10, Sheet(0)), Event(2, 3, 6, 10, Sheet(0)), Event(3, 4, 4, 10, Sheet(9))};
    ASSERT_TRUE(mgr.LoadScene(m, std::make_shared<ArchiveModel>(), nullptr));
    LookAt(5, -5, 4);
    Render("world_zoom4");

    EXPECT_EQ(At(3.5f, -2.5f), Hex(TileColor(9)));
    EXPECT_EQ(At(4.5f, -2.5f), Hex(TileColor(2)));
    EXPECT_EQ(At(6.5f, -3.5f), Hex(TileColor(1)));
    EXPECT_EQ(At(5.6f, -6.5f), Hex(TileColor(10)));   // body under the class-1 tile of its row
    EXPECT_EQ(At(5.6f, -5.6f), Hex(FrameColor(0)));   // head over the class-1 tile above
    EXPECT_EQ(At(3.6f, -5.6f), Hex(TileColor(20)));   // class 2 covers the head
    EXPECT_EQ(At(3.6f, -6.2f), Hex(FrameColor(0)));   // its body shows
    EXPECT_EQ(At(4.5f, -8.5f), Hex(TileColor(11)));
    EXPECT_EQ(At(6.5f, -8.5f), Hex(kParallax));
    // Cutout: the transparent quarter of the frame shows the floor, the rest the frame.
    EXPECT_EQ(At(4.05f, -4.2f), Hex(TileColor(1)));
    EXPECT_EQ(At(4.6f, -4.2f), Hex(FrameColor(9)));

    // Outside the map: the clear colour.
    LookAt(1, -1, 4);
    Render("world_corner");
    EXPECT_EQ(At(-0.5f, -2.5f), "000000");
    EXPECT_EQ(At(0.5f, 0.5f), "000000");
    EXPECT_EQ(At(0.5f, -0.5f), Hex(TileColor(1)));
}

TEST_F(WorldFrames, WalkingShowsTheRowOfTheFacingAndStandingItsDefaultFrame) {
    auto m = Map(10, 10, 1);
    EventPageModel walker = Sheet(6);  // facing left, default frame 2
    walker.MoveSpeed = 0;              // one tile a second: two walk frames a second
    walker.MoveType = 3;
    walker.MoveRout.moveList.insert(walker.MoveRout.moveList.begin(), MakeCommand<MoveItemModel>(1));
    m->MapEventList = {Event(1, 6, 5, 10, walker)};
    ASSERT_TRUE(mgr.LoadScene(m, std::make_shared<ArchiveModel>(), nullptr));
    auto* a = mgr.actors[0].get();
    LookAt(5, -5, 4);
    std::vector<std::string> seen;
    for (int i = 0; i < 32; ++i) {
        Render("walk_" + std::to_string(i));
        const eng::Vec3 p = a->position();
        seen.push_back(At(p.x + 0.2f, p.y + 0.3f));
    }
    std::vector<std::string> row;
    for (int f = 4; f < 8; ++f) row.push_back(Hex(FrameColor(f)));
    for (const auto& s : seen) EXPECT_NE(std::find(row.begin(), row.end(), s), row.end()) << s;
    // Two walk frames a second: frame 0 of the row, then frame 1 half a step later.
    EXPECT_EQ(seen.front(), Hex(FrameColor(4)));
    EXPECT_EQ(seen[20], Hex(FrameColor(5)));
    EXPECT_EQ(a->state, 0);
    Render("walk_done");
    const eng::Vec3 p = a->position();
    EXPECT_EQ(At(p.x + 0.2f, p.y + 0.3f), Hex(FrameColor(6)));
}

TEST_F(WorldFrames, TopLayerActorsStayInFrontOfNearTiles) {
    auto m = Map(10, 96, 1);
    SetCell(*m, 2, 90, {1, E, 20});  // class 2 in row 90: nearer than the top depth
    SetCell(*m, 4, 90, {1, E, 20});
    m->MapEventList = {Event(1, 2, 90, 10, Sheet(0, 1)), Event(2, 4, 90, 10, Sheet(0, 0))};
    ASSERT_TRUE(mgr.LoadScene(m, std::make_shared<ArchiveModel>(), nullptr));
    LookAt(3, -89, 4);
    Render("top_layer");
    EXPECT_EQ(At(2.6f, -90.5f), Hex(FrameColor(0)));
    EXPECT_EQ(At(4.6f, -90.5f), Hex(TileColor(20)));
}

TEST_F(WorldFrames, NoSeamsAtZoomFourteen) {
    auto m = Map(64, 64, 9);
    ASSERT_TRUE(mgr.LoadScene(m, std::make_shared<ArchiveModel>(), nullptr));
    // Across the chunk borders at x = 32 and y = -32, between tile borders.
    LookAt(32.3f, -31.6f, 14);
    Render("seams_zoom14");
    const std::string want = Hex(TileColor(9));
    int wrong = 0;
    for (int y = 0; y < 1280; y += 3)
        for (int x = 0; x < 720; ++x)
            if (Hex(frame_.GetPixel(x, y)) != want) ++wrong;
    EXPECT_EQ(wrong, 0);
}

}  // namespace
