/*
 * Drives MusicManager and its helpers on a fake audio backend, where clips advance with the
 * stepped frame time and each started sound is listed in played. One-shot clips are tracked by
 * name, and a poll in each frame removes the finished ones and runs their end actions. Background
 * and environment sounds have their own sources, which can pause and resume. The click helpers
 * share one static timer that limits how often a click counts. The last fixture adds a project
 * folder, so that tracks and effects can be played by file name.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "data/config.h"
#include "device/MediaPlayer.h"
#include "engine/audio.h"
#include "engine/paths.h"
#include "engine/files.h"
#include "engine/time.h"
#include "shell/media/MusicManager.h"
#include "ui/events.h"
#include "support/harness.h"
#include "support/wav.h"

namespace {

class Music : public qtest::EngineTest {
protected:
    // The fake backend is put in place before the manager is asked for, so its sources play on it.
    // The click timer is static; setting it to 0 lets the first click of each test through.
    void SetUp() override {
        EngineTest::SetUp();
        fake = eng::Audio::UseFake();
        FButtonExtend::timer = 0;
        mm = MusicManager::Inst();
    }
    eng::FakeAudioBackend* fake = nullptr;
    MusicManager* mm = nullptr;
};

// Clips are matched by name, not by object: the second "hit" is a new clip but takes over the
// source and replaces the end action. It restarts at 0.5 s, and twelve steps of 0.1 s then carry
// it past its 1.0 s length, so only the second action runs, and only once.
TEST_F(Music, SameNameOneShotsShareASourceAndOnlyTheLatestEndActionRuns) {
    int first = 0, second = 0;
    mm->PlayAudioClip(eng::AudioClip::CreateSilent("hit", 1.0), [&] { ++first; });
    Step(5, 0.1f);
    eng::AudioSource* src = mm->GetAudioSource("hit");
    ASSERT_TRUE(src);
    mm->PlayAudioClip(eng::AudioClip::CreateSilent("hit", 1.0), [&] { ++second; });
    EXPECT_EQ(mm->GetAudioSource("hit"), src);  // the same source, restarted
    EXPECT_DOUBLE_EQ(src->time(), 0.0);
    EXPECT_EQ(mm->oneShotSourceCount(), 1u);
    Step(12, 0.1f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(mm->oneShotSourceCount(), 0u);  // removed by the poll
    EXPECT_TRUE(mm->GetAudioClip("hit"));     // the clip stays listed
    Step(3, 0.1f);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(mm->pendingRemovals(), 0u);
}

TEST_F(Music, AClipShorterThanTheMarginEndsAtTheFirstPoll) {
    int ended = 0;
    mm->PlayAudioClip(eng::AudioClip::CreateSilent("blip", 0.05), [&] { ++ended; });
    EXPECT_EQ(ended, 0);
    Step(1, 0.01f);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(mm->GetAudioSource("blip"), nullptr);
    // A longer clip is not finished early.
    mm->PlayAudioClip(eng::AudioClip::CreateSilent("long", 0.5), [&] { ++ended; });
    Step(3, 0.1f);  // 0.2 s heard at the third poll
    EXPECT_EQ(ended, 1);
    // By the same count the sixth poll has heard 0.5 s, the full length, so the clip ends here.
    Step(3, 0.1f);
    EXPECT_EQ(ended, 2);
}

TEST_F(Music, AFailingEndActionRunsOnceAndThePollGoesOnNextFrame) {
    eng::LogCapture log;
    int calls = 0, other = 0;
    mm->PlayAudioClip(eng::AudioClip::CreateSilent("a", 0.05), [&] {
        ++calls;
        throw std::runtime_error("end action bug");
    });
    mm->PlayAudioClip(eng::AudioClip::CreateSilent("b", 0.05), [&] { ++other; });
    Step(1, 0.01f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(other, 0);  // stopped that frame's poll
    EXPECT_TRUE(log.Contains("end action bug"));
    Step(3, 0.01f);
    // Clip "a" is no longer listed after its action threw, so the action is not tried again, while
    // "b" gets its turn in the next frame.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(other, 1);
}

TEST_F(Music, EndActionsMayPlayMoreClips) {
    int chained = 0;
    auto second = eng::AudioClip::CreateSilent("second", 0.05);
    // The end action starts a clip while the poll is handling finished ones, so the poll must cope
    // with its lists changing under it. The second clip is captured by reference and is declared
    // outside so that it is still alive then.
    mm->PlayAudioClip(eng::AudioClip::CreateSilent("first", 0.05), [&] { mm->PlayAudioClip(second, [&] { ++chained; }); });
    Step(4, 0.05f);
    EXPECT_EQ(chained, 1);
}

// The clip has the same name as an existing node. Two frames are enough for it to end and be
// removed, which would destroy the node if the one-shot had used it.
TEST_F(Music, OneShotsNeverTakeOverOtherSceneObjects) {
    eng::Node* ui = eng::Node::Create("UIRoot");
    mm->PlayAudioClip(eng::AudioClip::CreateSilent("UIRoot", 0.05));
    Step(2, 0.05f);
    EXPECT_TRUE(ui->IsAlive());
    EXPECT_EQ(ui->GetComponent<eng::AudioSource>(), nullptr);
}

TEST_F(Music, PauseAndResumeKeepThePlaceAndStopRestarts) {
    auto song = eng::AudioClip::CreateSilent("song", 60);
    mm->PlayBackGround(song);
    auto* bg = mm->BackGroundAudioSource();
    EXPECT_TRUE(bg->loop);
    Step(10, 0.1f);
    double at = bg->time();
    // Ten steps of 0.1f do not add up to exactly 1.0, hence the tolerance. The paused position
    // below is compared exactly because nothing may move it.
    EXPECT_NEAR(at, 1.0, 1e-4);
    mm->PauseBackGround();
    Step(10, 0.1f);
    EXPECT_DOUBLE_EQ(bg->time(), at);
    // Without a clip this resumes the paused song from where it was. After StopBackGround, passing
    // the song again starts it from 0.
    mm->PlayBackGround();
    Step(5, 0.1f);
    EXPECT_NEAR(bg->time(), at + 0.5, 1e-4);
    EXPECT_TRUE(mm->IsPlayingBackGround());
    mm->StopBackGround();
    EXPECT_FALSE(mm->IsPlayingBackGround());
    mm->PlayBackGround(song);
    EXPECT_DOUBLE_EQ(bg->time(), 0.0);
    // Background music leaves nothing in the removal lists after a poll.
    Step(1);
    EXPECT_EQ(mm->pendingRemovals(), 0u);
    EXPECT_EQ(mm->oneShotSourceCount(), 0u);

    mm->PauseEnvironment();  // no clip yet: only logged
    EXPECT_FALSE(mm->IsPauseEnvironment());
    mm->PlayEnvironment(eng::AudioClip::CreateSilent("rain", 30));
    mm->PauseAll();
    EXPECT_TRUE(mm->IsPauseEnvironment());
    mm->ContinuePlay();
    EXPECT_FALSE(mm->IsPauseEnvironment());
    mm->StopAll();
    EXPECT_FALSE(mm->EnvironmentAudioSource()->isPlaying());
}

TEST_F(Music, MissingClipsAreLoggedAndPlayNothing) {
    eng::LogCapture log;
    mm->PlayBackGround(nullptr);
    mm->PlayEnvironment(nullptr);
    mm->PlayAudioClip(nullptr);
    EXPECT_TRUE(log.Contains("Clip == null"));
    EXPECT_TRUE(log.Contains("环境音为空"));
    EXPECT_TRUE(log.Contains("声音片段为空"));
    EXPECT_TRUE(fake->played.empty());
}

// Stopping is not finishing: the source and the end action are both dropped, and the action never
// runs. The ten seconds stepped at the end are twice the clips' length, so a forgotten action
// would have shown up.
TEST_F(Music, StopAudioClipAndStopAll) {
    auto a = eng::AudioClip::CreateSilent("a", 5), b = eng::AudioClip::CreateSilent("b", 5);
    int ended = 0;
    mm->PlayAudioClip(a, [&] { ++ended; });
    mm->PlayAudioClip(b, [&] { ++ended; });
    mm->StopAudioClip(a);
    EXPECT_EQ(mm->GetAudioSource("a"), nullptr);
    EXPECT_FALSE(mm->GetCallBack("a"));
    EXPECT_TRUE(mm->GetCallBack("b"));
    mm->StopAllAudioClip();
    EXPECT_EQ(mm->oneShotSourceCount(), 0u);
    Step(100, 0.1f);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(fake->activeVoices(), 0u);
}

TEST_F(Music, ClipsLoadFromTheCacheTheResourcesOrADownload) {
    eng::LogCapture log;
    std::string wav = tmp_ / "se.wav";
    ASSERT_TRUE(eng::files::WriteFileAtomic(wav, qtest::MakeWav(0.3)));
    std::string url = "file://" + wav;
    mm->LoadPlayClip(url);
    EXPECT_TRUE(fake->played.empty());  // the first time: when the load finishes
    Step(3);
    ASSERT_EQ(fake->played.size(), 1u);
    // The clip is named after the file without its folder and extension.
    EXPECT_EQ(fake->played[0], "se");
    EXPECT_TRUE(log.Contains("load audio by www"));
    EXPECT_TRUE(mm->HasCachedClip(url));
    mm->LoadPlayClip(url);
    EXPECT_EQ(fake->played.size(), 2u);  // cached: during the call

    mm->LoadPlayClip(FButtonExtend::kClick0);  // built in
    EXPECT_EQ(fake->played.size(), 3u);
    EXPECT_EQ(fake->played.back(), "click0");
    EXPECT_TRUE(log.Contains("load audio by resources"));

    mm->LoadPlayClip("file://" + tmp_ / "none.wav");  // fails silently
    Step(3);
    EXPECT_EQ(fake->played.size(), 3u);
    mm->ClearCache();
    EXPECT_FALSE(mm->HasCachedClip(url));

    // The cache was just cleared, so this has to load the file again and needs the frames that
    // follow before the music plays.
    mm->LoadPlayBg(url);
    Step(3);
    EXPECT_TRUE(mm->IsPlayingBackGround());
}

TEST_F(Music, ClickThrottle) {
    int clicks = 0;
    auto handler = FButtonExtend::Wrap([&] { ++clicks; });
    handler();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(fake->played.size(), 1u);
    Step(1, 0.1f);
    handler();  // 0.1 s later: ignored entirely
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(fake->played.size(), 1u);
    FButtonExtend::timer = eng::Time::time();  // exactly at the timer: accepted
    handler();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(fake->played.size(), 2u);
    // The step 0.03125 is a power of two, so seven of them add up to exactly 0.21875 s. A click is
    // accepted again by then, whereas 0.1 s was too soon.
    Step(7, 0.03125f);  // 0.21875 s
    auto other = FButtonExtend::WrapWithContext<int>([&](int v) { clicks += v; }, FButtonExtend::kClick1);
    other(10);
    // The context value 10 is added to the 2 clicks counted so far.
    EXPECT_EQ(clicks, 12);
    EXPECT_EQ(fake->played.back(), "click1");

    // On the toolkit's click handlers.
    ui::EventDispatcher button;
    int a = 0, b = 0, c = 0;
    ui::Lifetime life;
    // The timer is reset before each simulated click, so any throttling seen below comes from
    // handlers of the same dispatch.
    auto click = [&] {
        FButtonExtend::timer = 0;
        ui::EventContext ctx;
        button.DispatchEvent(ui::Ev::Click, ctx);
    };
    FButtonExtend::AddClip(button, ui::KeyOf(life, "a"), [&] { ++a; });
    FButtonExtend::AddClip(button, ui::KeyOf(life, "a"), [&] { ++a; });  // the same key: one registration
    FButtonExtend::AddClip2(button, ui::KeyOf(life, "b"), [&](ui::EventContext& e) { b += e.sender == nullptr; });
    click();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);  // a click runs one handler only: the others see the throttle
    // Two listeners remain from three AddClip calls, because key "a" was used twice.
    EXPECT_EQ(button.ListenerCount(ui::Ev::Click), 2u);
    // SetClip replaces all the listeners added before, leaving its own as the only one.
    FButtonExtend::SetClip(button, [&] { ++c; });
    EXPECT_EQ(button.ListenerCount(ui::Ev::Click), 1u);
    click();
    EXPECT_EQ(c, 1);
}

TEST_F(Music, TheManagerIsOneAndSurvives) {
    EXPECT_EQ(MusicManager::Inst(), mm);
    EXPECT_TRUE(mm->node()->survivesSceneLoads());
    EXPECT_EQ(mm->node()->name(), "__MusicManager");
    EXPECT_TRUE(eng::Engine::Get().FindComponent<eng::AudioListener>());
    EXPECT_EQ(mm->BackGroundAudioSource()->node()->name(), "musicBackGround");
    EXPECT_EQ(mm->BackGroundAudioSource()->node()->parent(), mm->node());
    // A destroyed manager must not be handed out again; the next Inst() makes a living one.
    mm->node()->Destroy();
    MusicManager* again = MusicManager::Inst();
    EXPECT_NE(again, nullptr);
    EXPECT_TRUE(again->IsAlive());
}

TEST_F(Music, ButtonSoundHookPlaysTheFirstClick) {
    MusicManager::PlayButtonSound();
    ASSERT_EQ(fake->played.size(), 1u);
    EXPECT_EQ(fake->played[0], "click0");
}

}  // namespace

namespace {

// Turns game mode off so that audio is looked up under ProjectPath, and writes one short file into
// each of the BGM, ENV and SE folders there. Both settings are global and are put back in
// TearDown.
class AudioExtendTest : public Music {
protected:
    void SetUp() override {
        Music::SetUp();
        Config::isGame = false;
        Config::ProjectPath = tmp_ / "proj";
        for (const char* rel : {"audio/BGM/song.wav", "audio/ENV/rain.wav", "audio/SE/hit.wav"})
            ASSERT_TRUE(eng::files::WriteFileAtomic(Config::ProjectPath + "/" + rel, qtest::MakeWav(0.4)));
    }
    void TearDown() override {
        Config::isGame = true;
        Config::ProjectPath.clear();
        Music::TearDown();
    }
};

TEST_F(AudioExtendTest, TracksGoToTheMediaPlayerAndEffectsToTheEffectChannel) {
    // Outside game mode the folder and name are simply joined; in game mode the assets root is put
    // in front.
    EXPECT_EQ(AudioExtend::GetRightPath("a.ogg", "/r/"), "/r/a.ogg");
    Config::isGame = true;
    EXPECT_EQ(AudioExtend::GetRightPath("a.ogg", "/r/"), eng::Paths::AssetsRoot() + "/r/a.ogg");
    Config::isGame = false;

    AudioExtend::PlayBGEx(mm, "song.wav");
    AudioExtend::PlayEnvEx(mm, "rain.wav");
    EXPECT_EQ(MediaPlayer::Inst()->mediaPlayerList.size(), 2u);
    EXPECT_EQ(fake->activeVoices(), 2u);
    AudioExtend::PlayEffEx(mm, "hit.wav");
    // The effect is loaded from its file first and so starts some frames later, while the two
    // tracks above are already playing when their calls return.
    Step(3);
    EXPECT_EQ(fake->played.back(), "hit");
    AudioExtend::StopBgmEx(mm);
    // The media player lists tracks by key, "bgm" for the music and "evn" for the environment
    // sound, so stopping one must leave the other listed.
    EXPECT_EQ(MediaPlayer::Inst()->mediaPlayerList.count("bgm"), 0u);
    EXPECT_EQ(MediaPlayer::Inst()->mediaPlayerList.count("evn"), 1u);
    AudioExtend::StopAllEx(mm);
    EXPECT_TRUE(MediaPlayer::Inst()->mediaPlayerList.empty());
}

}  // namespace
