/*
 * Exercises the services around the scene: input, preferences, routines, files, assets, the
 * headless backend, textures and images. Input is injected first and becomes visible only after a
 * Step, so those tests go frame by frame. The storage tests write real files under the fixture's
 * own folders, then reload or reopen the service so that the answer has to come from disk. Failing
 * input is tried beside the good: damaged preferences, blocked writes, paths that climb out of
 * their root and bytes that are no image.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <string>

#include "engine/assets.h"
#include "engine/files.h"
#include "engine/input.h"
#include "engine/paths.h"
#include "engine/prefs.h"
#include "engine/routine.h"
#include "engine/texture.h"
#include "support/harness.h"

namespace {

using Services = qtest::EngineTest;

TEST_F(Services, BackKeyIsDownForOneFrame) {
    auto& in = eng::Engine::Get().input();
    // One call gives a whole press: down in the first frame, released in the second, nothing in
    // the third.
    eng::InputInjector::Key(eng::kBackKey);
    Step(1);
    EXPECT_TRUE(in.BackPressed());
    Step(1);
    EXPECT_FALSE(in.BackPressed());
    EXPECT_TRUE(in.GetKeyUp(eng::kBackKey));
    Step(1);
    EXPECT_FALSE(in.GetKeyUp(eng::kBackKey));
}

TEST_F(Services, TouchPhasesAndCount) {
    auto& in = eng::Engine::Get().input();
    eng::InputInjector::TouchDown(0, 10, 20);
    eng::InputInjector::TouchDown(1, 50, 60);
    Step(1);
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.FindTouch(0)->phase, eng::TouchPhase::Began);
    Step(1);
    EXPECT_EQ(in.FindTouch(0)->phase, eng::TouchPhase::Stationary);
    eng::InputInjector::TouchMove(0, 15, 25);
    Step(1);
    EXPECT_EQ(in.FindTouch(0)->phase, eng::TouchPhase::Moved);
    // From x 10 to x 15 gives dx 5.
    EXPECT_FLOAT_EQ(in.FindTouch(0)->dx, 5);
    eng::InputInjector::TouchUp(0, 15, 25);
    Step(1);
    EXPECT_EQ(in.FindTouch(0)->phase, eng::TouchPhase::Ended);
    // A lifted touch can still be found for one frame as Ended but is no longer counted, so only
    // touch 1 remains in the count.
    EXPECT_EQ(in.touchCount(), 1);
    Step(1);
    EXPECT_EQ(in.FindTouch(0), nullptr);
}

TEST_F(Services, TapWithinOneFrameIsSeenAsPressThenRelease) {
    auto& in = eng::Engine::Get().input();
    eng::InputInjector::TouchDown(0, 1, 1);
    eng::InputInjector::TouchUp(0, 1, 1);
    Step(1);
    ASSERT_NE(in.FindTouch(0), nullptr);
    EXPECT_EQ(in.FindTouch(0)->phase, eng::TouchPhase::Began);
    // The release is held over to the next frame; otherwise code that polls once a frame would
    // miss the tap.
    Step(1);
    EXPECT_EQ(in.FindTouch(0)->phase, eng::TouchPhase::Ended);
}

TEST_F(Services, TextAndCompositionArrive) {
    eng::InputInjector::Composition("zhong", 5);
    eng::InputInjector::Text("中文");
    Step(1);
    // Both kinds share one list in order of arrival, so the composition stands before the text.
    auto& ev = eng::Engine::Get().input().textEvents();
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].kind, eng::TextEvent::Composition);
    EXPECT_EQ(ev[1].text, "中文");
}

TEST_F(Services, PreferencesPersistAcrossReload) {
    EXPECT_FALSE(eng::Prefs::HasKey("IsFlat"));
    EXPECT_EQ(eng::Prefs::GetInt("Backup", 1), 1);
    eng::Prefs::SetInt("IsFlat", 0);
    eng::Prefs::SetString("notice", "1.2.3");
    eng::Prefs::Reload();
    EXPECT_TRUE(eng::Prefs::HasKey("IsFlat"));
    // The default of 5 tells a stored 0 from a missing key.
    EXPECT_EQ(eng::Prefs::GetInt("IsFlat", 5), 0);
    EXPECT_EQ(eng::Prefs::GetString("notice"), "1.2.3");
    // A damaged file gives defaults, not a crash.
    ASSERT_TRUE(eng::files::WriteFileAtomic(eng::Prefs::FilePath(), "{not json"));
    eng::Prefs::Reload();
    // The notice read "1.2.3" before the damage, so getting the default shows that Reload also
    // dropped the old values from memory.
    EXPECT_EQ(eng::Prefs::GetString("notice", "0.0.0"), "0.0.0");
}

TEST_F(Services, RoutineFirstStepInsideStartAndStopsWithOwner) {
    eng::Node* owner = eng::Node::Create("owner");
    int steps = 0;
    // A routine is finished when its step returns true. This one would need 100 steps, so within
    // these few frames only the death of its owner can end it.
    eng::Engine::Get().routines().Start(owner, [&] { return ++steps >= 100; });
    EXPECT_EQ(steps, 1);
    Step(2);
    EXPECT_EQ(steps, 3);
    owner->Destroy();
    Step(2);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(eng::Engine::Get().routines().count(), 0u);
}

TEST_F(Services, RoutineWaitsSeconds) {
    std::optional<eng::WaitSeconds> w;
    bool done = false;
    eng::Engine::Get().routines().Start(nullptr, [&] {
        // The wait is created inside the first step, which Start runs at once, so its time counts
        // from there.
        if (!w) w.emplace(0.25);
        if (!w->Done()) return false;
        done = true;
        return true;
    });
    Step(7);  // 7/32 s < 0.25
    EXPECT_FALSE(done);
    // The eighth frame makes 8/32 = 0.25 s exactly. Both numbers are exact in binary, so reaching
    // the limit counts as done without rounding trouble.
    Step(1);
    EXPECT_TRUE(done);
}

TEST_F(Services, AtomicWriteReportsFailureAndKeepsOldFile) {
    std::string path = private_ + "/a.json";
    ASSERT_TRUE(eng::files::WriteFileAtomic(path, "old"));
    // A folder in the way of the rename: the write fails and the old file stays.
    std::string blocked = private_ + "/dir";
    // Creates a folder inside as well, so the one in the way is not empty.
    eng::files::MakeDirs(blocked + "/x");
    auto r = eng::files::WriteFileAtomic(blocked, "new");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(*eng::files::ReadFile(path), "old");
    // The failed write must also clean up after itself and leave no temporary file behind.
    for (auto& name : eng::files::ListDirectory(private_)) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

TEST(Files, SafeJoin) {
    struct Case {
        const char* rel;
        bool ok;
    } cases[] = {{"a.png", true},    {"sub/a.png", true}, {"../x", false},    {"a/../../x", false},
                 {"/etc/passwd", false}, {"a\\b", false}, {"", false},        {"..", false},
                 {"a..b", true}};
    for (auto& c : cases) EXPECT_EQ(eng::files::SafeJoin("/base", c.rel).has_value(), c.ok) << c.rel;
    EXPECT_FALSE(eng::files::IsSafeName("a/b"));
    EXPECT_TRUE(eng::files::IsSafeName("map1.json"));
}

TEST_F(Services, AssetsFromFolderAndFromPackage) {
    ASSERT_TRUE(eng::files::WriteFileAtomic(assets_ + "/config.txt", "{\"type\":1}"));
    EXPECT_EQ(*eng::Assets::ReadBytes("config.txt"), "{\"type\":1}");
    EXPECT_FALSE(eng::Assets::ReadBytes("../private/prefs.json"));

    std::string pkg = tmp_ / "game.apk";
    int err = 0;
    zip_t* z = zip_open(pkg.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_TRUE(z);
    // Differs from the file in the folder, so the content shows which source answered.
    const std::string body = "{\"type\":2,\"version\":\"1\"}";
    // The last argument 0 leaves the buffer with the caller, and libzip reads it only in
    // zip_close, so body must live until then.
    zip_source_t* s = zip_source_buffer(z, body.data(), body.size(), 0);
    ASSERT_GE(zip_file_add(z, "assets/config.txt", s, ZIP_FL_OVERWRITE), 0);
    zip_source_t* s2 = zip_source_buffer(z, "x", 1, 0);
    ASSERT_GE(zip_file_add(z, "assets/data/system.json", s2, ZIP_FL_OVERWRITE), 0);
    ASSERT_EQ(zip_close(z), 0);

    eng::Paths::SetAssetsRoot("jar:file://" + pkg + "!/assets");
    // Drops whatever the reads from the folder left open, so that the next read starts from the
    // new root.
    eng::Assets::Close();
    EXPECT_EQ(*eng::Assets::ReadBytes("config.txt"), body);
    // The package has no entry for "data" itself; the folder exists only through the file beneath
    // it.
    EXPECT_TRUE(eng::Assets::Exists("data"));
    EXPECT_FALSE(eng::Assets::ReadBytes("missing.txt"));
    EXPECT_EQ(eng::Assets::List("data"), (std::vector<std::string>{"data/system.json"}));
}

TEST_F(Services, HeadlessFrameClearsAndReadsBack) {
    UseHeadless(720, 1280);
    // Three different channel values, so a swapped channel order in the read-back would show.
    eng::Engine::Get().clearColor = eng::Color::FromRGBA8(10, 20, 30);
    Step(1);
    eng::Image f = Frame();
    ASSERT_EQ(f.width, 720);
    ASSERT_EQ(f.height, 1280);
    eng::Color c = f.GetPixel(100, 1000);
    EXPECT_EQ(c.R8(), 10);
    EXPECT_EQ(c.G8(), 20);
    EXPECT_EQ(c.B8(), 30);
}

TEST_F(Services, TextureSurvivesBackendChangeAndDestroyInvalidates) {
    UseHeadless(64, 64);
    auto tex = eng::Texture::Create(4, 4);
    auto* r = eng::Engine::Get().backend()->renderer();
    EXPECT_NE(tex->GetSdlTexture(r), nullptr);
    // From here r must not be used: the renderer is fetched again for each call, and the texture
    // has to make a new copy for it.
    UseHeadless(64, 64);  // the old renderer and its copy are gone
    EXPECT_NE(tex->GetSdlTexture(eng::Engine::Get().backend()->renderer()), nullptr);
    // A second owner keeps the object alive, which shows that Destroy invalidates the texture for
    // everyone who shares it.
    auto holder = tex;
    tex->Destroy();
    EXPECT_FALSE(holder->valid());
    EXPECT_EQ(holder->GetSdlTexture(eng::Engine::Get().backend()->renderer()), nullptr);
}

TEST(Image, PngRoundTrip) {
    eng::Image img(3, 2);
    img.SetPixel(0, 0, eng::Color::FromRGBA8(255, 0, 0));
    // The half-transparent pixel brings alpha into the comparison, and the untouched pixels are
    // compared too.
    img.SetPixel(2, 1, eng::Color::FromRGBA8(0, 0, 255, 128));
    auto png = img.EncodePNG();
    ASSERT_TRUE(png);
    auto back = eng::Image::Decode(*png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->rgba, img.rgba);
    EXPECT_FALSE(eng::Image::Decode("not a png"));
}

}  // namespace
