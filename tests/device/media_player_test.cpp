/*
 * Checks which calls the static player functions make on the installed device plug-in, and in what
 * order. A fixture installs a recording plug-in before each test, so most checks compare plain
 * strings from its call list. Application pause and resume are driven through the engine and must
 * reach the plug-in by the same route. The last test takes the recorder away and runs the same
 * functions on the engine's fake audio, counting active voices while frames are stepped by hand.
 */
#include <gtest/gtest.h>

#include "device/MediaPlayer.h"
#include "engine/audio.h"
#include "engine/files.h"
#include "support/harness.h"
#include "support/wav.h"

namespace {

// Records what the bridge asks of the plug-in.
class RecordingPlugin : public device::MediaPlayAudio {
public:
    struct Track : device::MediaTrack {
        std::string what;
    };
    std::shared_ptr<device::MediaTrack> playAudio(const std::string& path, bool loop) override {
        calls.push_back("playAudio " + path + (loop ? " loop" : ""));
        // A path with "missing" in it stands for a track that cannot start: the call is still
        // recorded, but null comes back.
        if (path.find("missing") != std::string::npos) return nullptr;
        auto t = std::make_shared<Track>();
        t->what = path;
        return t;
    }
    std::shared_ptr<device::MediaTrack> playAsset(const std::string& rel, bool loop) override {
        calls.push_back("playAsset " + rel + (loop ? " loop" : ""));
        auto t = std::make_shared<Track>();
        t->what = rel;
        return t;
    }
    void stopMusic(const std::shared_ptr<device::MediaTrack>& p) override { calls.push_back("stop " + Name(p)); }
    void pauseMusic(const std::shared_ptr<device::MediaTrack>& p) override { calls.push_back("pause " + Name(p)); }
    void rePlayMusic(const std::shared_ptr<device::MediaTrack>& p) override { calls.push_back("replay " + Name(p)); }
    // The cast yields null for a null handle or a foreign track type, so a "?" in the list means
    // the bridge handed back something this plug-in did not make.
    static std::string Name(const std::shared_ptr<device::MediaTrack>& p) {
        auto* t = dynamic_cast<Track*>(p.get());
        return t ? t->what : "?";
    }
    std::vector<std::string> calls;
};

class MediaPlayerTest : public qtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto p = std::make_unique<RecordingPlugin>();
        // The raw pointer has to be taken before the move, which leaves p empty.
        plugin = p.get();
        device::MediaPlayAudio::Set(std::move(p));
    }
    void TearDown() override {
        EngineTest::TearDown();
        device::MediaPlayAudio::Set(nullptr);
    }
    RecordingPlugin* plugin = nullptr;
};

TEST_F(MediaPlayerTest, OnePlayerPerTagStoppedBeforeTheNextStarts) {
    MediaPlayer::PlayBGM("/p/audio/BGM/a.ogg");
    MediaPlayer::PlayEnv("/p/audio/ENV/rain.ogg");
    MediaPlayer::PlayBGM("/p/audio/BGM/b.ogg");
    // The second BGM stops only a.ogg; the ENV track has its own tag and plays on.
    std::vector<std::string> want = {"playAudio /p/audio/BGM/a.ogg loop", "playAudio /p/audio/ENV/rain.ogg loop",
                                     "stop /p/audio/BGM/a.ogg", "playAudio /p/audio/BGM/b.ogg loop"};
    EXPECT_EQ(plugin->calls, want);
    EXPECT_EQ(MediaPlayer::Inst()->mediaPlayerList.size(), 2u);
    MediaPlayer::StopEnv();
    MediaPlayer::StopEnv();  // nothing left to stop
    EXPECT_EQ(plugin->calls.back(), "stop /p/audio/ENV/rain.ogg");
    // Four calls up to the second BGM plus one stop make five, so the repeated StopEnv added none.
    EXPECT_EQ(plugin->calls.size(), 5u);
    EXPECT_TRUE(MediaPlayer::Inst()->node()->survivesSceneLoads());
}

TEST_F(MediaPlayerTest, PackagePathsPlayFromTheAssets) {
    MediaPlayer::PlayBGM("jar:file:///data/app/game.apk!/assets/Project/audio/BGM/t.mp3");
    // Only what follows "!/assets/" is passed on, and to playAsset instead of playAudio.
    EXPECT_EQ(plugin->calls.back(), "playAsset Project/audio/BGM/t.mp3 loop");
    MediaPlayer::PlayEnv("/sdcard/Quillora/x/audio/ENV/w.wav");
    EXPECT_EQ(plugin->calls.back(), "playAudio /sdcard/Quillora/x/audio/ENV/w.wav loop");
}

TEST_F(MediaPlayerTest, NoPlayerStoresNothingAndPauseFollowsTheApplication) {
    MediaPlayer::Inst();
    eng::Engine::Get().SetPaused(true);  // no players: nothing to do
    eng::Engine::Get().SetPaused(false);
    EXPECT_TRUE(plugin->calls.empty());
    MediaPlayer::PlayBGM("/missing.ogg");
    EXPECT_TRUE(MediaPlayer::Inst()->mediaPlayerList.empty());
    MediaPlayer::StopBgm();
    EXPECT_EQ(plugin->calls.size(), 1u);  // no stop for a player that never came
    MediaPlayer::PlayBGM("/a.ogg");
    MediaPlayer::PlayEnv("/b.ogg");
    // Drops the two start calls, so the comparison below sees only what pausing and resuming
    // cause.
    plugin->calls.clear();
    eng::Engine::Get().SetPaused(true);
    eng::Engine::Get().SetPaused(false);
    std::vector<std::string> want = {"pause /a.ogg", "pause /b.ogg", "replay /a.ogg", "replay /b.ogg"};
    EXPECT_EQ(plugin->calls, want);
    EXPECT_EQ(MediaPlayer::Inst()->mediaPlayerList.size(), 2u);  // pausing keeps them listed
}

// The desktop plug-in on the engine's audio, with virtual time.
TEST_F(MediaPlayerTest, DesktopPlayerLoopsTracksOnTheEngine) {
    device::MediaPlayAudio::Set(nullptr);
    auto* fake = eng::Audio::UseFake();
    std::string a = tmp_ / "a.wav", b = tmp_ / "b.wav";
    ASSERT_TRUE(eng::files::WriteFileAtomic(a, qtest::MakeWav(0.5)));
    ASSERT_TRUE(eng::files::WriteFileAtomic(b, qtest::MakeWav(0.5)));
    MediaPlayer::PlayBGM(a);
    MediaPlayer::PlayEnv("file://" + b);
    EXPECT_EQ(fake->activeVoices(), 2u);  // both at once
    Step(40, 0.05f);                      // 2 s: looping, still there
    EXPECT_EQ(fake->activeVoices(), 2u);
    // The ENV voice already plays b, so the same file now sounds twice under two tags; a BGM left
    // running would make three voices.
    MediaPlayer::PlayBGM(b);
    EXPECT_EQ(fake->activeVoices(), 2u);  // the first track stopped before the second
    MediaPlayer::StopBgm();
    MediaPlayer::StopEnv();
    EXPECT_EQ(fake->activeVoices(), 0u);
    MediaPlayer::PlayBGM(tmp_ / "none.wav");
    EXPECT_TRUE(MediaPlayer::Inst()->mediaPlayerList.empty());
    // Application pause holds the tracks.
    MediaPlayer::PlayBGM(a);
    // Fake time now moves by hand, which lets 0.2 pass between pause and resume without stepping a
    // frame.
    fake->followFrames = false;
    eng::Engine::Get().SetPaused(true);
    fake->Advance(0.2);
    eng::Engine::Get().SetPaused(false);
    EXPECT_EQ(fake->activeVoices(), 1u);
}

}  // namespace
