/*
 * Checks playback position, looping, pitch, one-shots and decoding, mostly against a fake backend
 * whose clock the tests move by hand, so times can be compared exactly. The fixture installs the
 * fake before it creates the audio source, and each playback test then gives the source a clip,
 * starts it, advances the clock and reads the state back. The last test switches to the real mixer
 * and has to wait on actual time instead.
 */
#include <gtest/gtest.h>
#include <SDL2/SDL.h>

#include <chrono>
#include <thread>

#include "engine/audio.h"
#include "support/harness.h"
#include "support/wav.h"

namespace {

class AudioEngine : public qtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        fake = eng::Audio::UseFake();
        // With this off, only Advance moves the clock; the frame-following test turns it back on.
        fake->followFrames = false;
        node = eng::Node::Create("src");
        src = node->AddComponent<eng::AudioSource>();
    }
    eng::FakeAudioBackend* fake = nullptr;
    eng::Node* node = nullptr;
    eng::AudioSource* src = nullptr;
};

TEST_F(AudioEngine, PositionFollowsVirtualTime) {
    src->clip = eng::AudioClip::CreateSilent("a", 2.0);
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    fake->Advance(0.5);
    EXPECT_DOUBLE_EQ(src->time(), 0.5);
    // 0.5 + 1.6 = 2.1 s overshoots the 2 s clip, so the position is clamped to the length.
    fake->Advance(1.6);  // past the end
    EXPECT_FALSE(src->isPlaying());
    EXPECT_DOUBLE_EQ(src->time(), 2.0);  // a finished clip stays at its end
    src->Play();
    EXPECT_DOUBLE_EQ(src->time(), 0.0);
}

TEST_F(AudioEngine, LoopWrapsAround) {
    src->clip = eng::AudioClip::CreateSilent("a", 1.0);
    src->loop = true;
    src->Play();
    // 2.25 s through a 1 s clip is two full wraps plus 0.25.
    fake->Advance(2.25);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0.25, 1e-9);
}

TEST_F(AudioEngine, PitchZeroHoldsThePlaceAndStopRestarts) {
    src->clip = eng::AudioClip::CreateSilent("a", 5.0);
    src->Play();
    fake->Advance(1.0);
    src->SetPitch(0);
    fake->Advance(3.0);
    EXPECT_DOUBLE_EQ(src->time(), 1.0);
    EXPECT_TRUE(src->isPlaying());  // held, not stopped
    src->SetPitch(1);
    fake->Advance(0.5);
    EXPECT_DOUBLE_EQ(src->time(), 1.5);
    // Unlike pitch zero, which held the place at 1.0, stopping rewinds to the start.
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_DOUBLE_EQ(src->time(), 0.0);
    src->Play();
    fake->Advance(0.25);
    EXPECT_DOUBLE_EQ(src->time(), 0.25);
}

TEST_F(AudioEngine, OneShotsOverlap) {
    auto click = eng::AudioClip::CreateSilent("click", 0.3);
    src->PlayOneShot(click);
    fake->Advance(0.1);
    src->PlayOneShot(click);
    EXPECT_EQ(fake->activeVoices(), 2u);
    // At 0.35 s the first click is past its 0.3 s length, while the second has played 0.25 s.
    fake->Advance(0.25);  // the first has ended, the second has not
    EXPECT_EQ(fake->activeVoices(), 1u);
    node->Destroy();  // a destroyed source silences what it started
    EXPECT_EQ(fake->activeVoices(), 0u);
}

TEST_F(AudioEngine, FakeTimeFollowsFramesByDefault) {
    fake->followFrames = true;
    src->clip = eng::AudioClip::CreateSilent("a", 10.0);
    src->Play();
    Step(4, 0.25f);
    EXPECT_DOUBLE_EQ(src->time(), 1.0);
}

TEST_F(AudioEngine, DecodesWavAndRefusesGarbage) {
    auto c = eng::AudioClip::Decode(qtest::MakeWav(0.5), "tone");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->name(), "tone");
    EXPECT_NEAR(c->length(), 0.5, 0.01);
    EXPECT_FALSE(eng::AudioClip::Decode("not audio at all", "x"));
    EXPECT_FALSE(eng::AudioClip::Decode("", "x"));
}

// The real mixer on the dummy audio driver: the device runs in real time.
TEST_F(AudioEngine, MixerSmoke) {
    ASSERT_TRUE(eng::Audio::UseMixer()) << SDL_GetError();
    auto clip = eng::AudioClip::Decode(qtest::MakeWav(3.0), "tone");
    ASSERT_TRUE(clip);
    src->clip = clip;
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    double before = src->time();
    // The device advances on its own thread, so this polls for up to 40 x 25 ms, one second, and
    // leaves as soon as the position moves.
    for (int i = 0; i < 40 && src->time() <= before; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    EXPECT_GT(src->time(), before);
    src->SetPitch(0);
    // Gives the pitch change time to take effect before the held position is sampled.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    double held = src->time();
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    EXPECT_DOUBLE_EQ(src->time(), held);
    src->SetPitch(1);
    src->PlayOneShot(clip);
    EXPECT_GE(eng::Audio::backend()->activeVoices(), 2u);
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
    // Zero voices shows that Stop ends the one-shot too, not just the main clip.
    EXPECT_EQ(eng::Audio::backend()->activeVoices(), 0u);
}

}  // namespace
