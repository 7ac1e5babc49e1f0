/*
 * Steps game components frame by frame on a headless engine and checks the traces they leave:
 * recorded hook calls, messages, audio sources, colours and transforms. Components act when frames
 * are stepped, so the tests create nodes first, then step, then look. The game state and the
 * subscriber list are shared by all BaseState components, while audio runs on a fake backend whose
 * clock the test moves by hand. Frame counts assume 32 frames a second.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "shell/game/BaseState.h"
#include "shell/game/Score.h"
#include "shell/game/SoundManager.h"
#include "support/harness.h"

using namespace TavrinCurrency;

namespace {

// Logs each hook by name in call order, so a test can compare both which hooks ran and their
// sequence. Messages are kept as text, apart from the hook calls.
class Watcher : public BaseState {
public:
    std::vector<std::string> calls;
    std::vector<std::string> messages;
    void ChangeState() override { calls.push_back("change"); }
    void AllState() override { calls.push_back("all"); }
    void RunState() override { calls.push_back("run"); }
    void PauseState() override { calls.push_back("pause"); }
    void StartState() override { calls.push_back("start"); }
    void MyEvent(const MsgModel& m) override { messages.push_back(m.ToString()); }
};

class GameStateTest : public qtest::EngineTest {
public:
    // The base set-up comes first, as the headless view and the fake audio build on it. The 720 x
    // 1280 size also fixes the aspect ratio that the AutoFill numbers rest on.
    void SetUp() override {
        EngineTest::SetUp();
        UseHeadless(720, 1280);
        fake = eng::Audio::UseFake();
    }
    eng::FakeAudioBackend* fake = nullptr;
};

TEST_F(GameStateTest, OneHookPerStateAndAChangeHookWhenItMoves) {
    // The state is static and set before the watcher's first frame, so the watcher still starts
    // from Ready and sees a move.
    BaseState::gameState = GameState::Run;
    auto* w = eng::Node::Create("w")->AddComponent<Watcher>();
    Step(1);  // Ready -> Run seen on the first frame
    // On the frame of a move the change hook takes the place of the state's own hook; "run" or
    // "pause" comes from the next frame on, before "all".
    EXPECT_EQ(w->calls, (std::vector<std::string>{"change", "all"}));
    Step(1);
    w->calls.clear();
    BaseState::gameState = GameState::Pause;
    Step(1);
    EXPECT_EQ(w->calls, (std::vector<std::string>{"change", "all"}));
    Step(2);
    EXPECT_EQ(w->calls, (std::vector<std::string>{"change", "all", "pause", "all", "pause", "all"}));
}

TEST_F(GameStateTest, MessagesReachSubscribersUntilTheyGo) {
    BaseState::SendMsg(MsgModel("nobody"));  // an empty channel
    auto* a = eng::Node::Create("a")->AddComponent<Watcher>();
    auto* bNode = eng::Node::Create("b");
    auto* b = bNode->AddComponent<Watcher>();
    EXPECT_EQ(BaseState::subscriberCount(), 0u);  // subscribed on the first frame
    Step(1);
    EXPECT_EQ(BaseState::subscriberCount(), 2u);
    BaseState::SendMsg(MsgModel("hit", std::string("12"), "dmg"));
    // The colon after Type is a full-width character, so the text must match byte for byte.
    EXPECT_EQ(a->messages, (std::vector<std::string>{"Notification Name: hit Body: 12 Type： dmg"}));
    EXPECT_EQ(b->messages.size(), 1u);
    bNode->Destroy();
    // The count drops at once, with no frame stepped after Destroy.
    EXPECT_EQ(BaseState::subscriberCount(), 1u);
    BaseState::SendMsg(MsgModel(std::any(3)));
    EXPECT_EQ(a->messages.back(), "Notification Name:  Body: 3 Type： null");
    EXPECT_EQ(MsgModel("n").ToString(), "Notification Name: n Body: null Type： null");
}

TEST_F(GameStateTest, LoopingSoundsRestartAndPlayAgainAfterAStop) {
    auto clip = eng::AudioClip::CreateSilent("rain", 2.0);
    // The second entry repeats the name with a null clip; "rain" must still play from the first.
    auto* sm = eng::Node::Create("Sounds")->AddComponent<SoundManager>(
        std::vector<SoundManager::SoundGroup>{{"rain", clip}, {"rain", nullptr}});
    EXPECT_EQ(SoundManager::instance(), sm);
    sm->PlaySoundLoop("rain");
    eng::AudioSource* src = sm->sourceList["rain"].get();
    ASSERT_NE(src, nullptr);
    EXPECT_TRUE(src->loop);
    EXPECT_EQ(src->node()->name(), "rain");
    EXPECT_TRUE(src->isPlaying());
    fake->Advance(0.5);
    EXPECT_GT(src->time(), 0.4);
    // Looping a sound that already plays rewinds the same source, from 0.5 s back to the start,
    // and adds no second one.
    sm->PlaySoundLoop("rain");
    EXPECT_EQ(sm->sourceList["rain"].get(), src);
    EXPECT_LT(src->time(), 0.1);
    sm->StopSound("rain");
    EXPECT_FALSE(src->isPlaying());
    sm->PlaySoundLoop("rain");
    EXPECT_TRUE(src->isPlaying());

    eng::LogCapture cap;
    sm->PlaySound("thunder");
    EXPECT_TRUE(cap.Contains("thunder声音不存在"));
    sm->PlaySound("rain");
    // PlaySound plays on a separate node found by this name, not on the looping source.
    EXPECT_NE(eng::Engine::Get().Find("One shot audio"), nullptr);
}

TEST_F(GameStateTest, ScoreFadesOutInFiftyFramesAndGoesAfterTwoAndAHalfSeconds) {
    auto* n = eng::Node::Create("score");
    auto* r = n->AddComponent<eng::SpriteRenderer>();
    n->AddComponent<Score>(2.f);
    // The handle turns false once the node is gone, so it can be tested after the raw pointers
    // have become invalid.
    eng::Handle<eng::Node> h(n);
    Step(49);
    EXPECT_GT(r->color.a, 0.f);
    Step(1);
    EXPECT_FLOAT_EQ(r->color.a, 0.f);
    // It rises 2 units a second: 50 frames of 1/32 s give 3.125.
    EXPECT_NEAR(n->position.y, 2.f * 50 / 32, 1e-4);
    Step(29);  // 79 frames of 1/32 s: 2.47 s
    EXPECT_TRUE(h);
    // 81 frames are 2.53 s, just past the limit.
    Step(2);
    EXPECT_FALSE(h);
}

TEST_F(GameStateTest, AutoFillCoversTheMainCamerasView) {
    auto* camNode = eng::Node::Create("Main Camera");
    auto* cam = camNode->AddComponent<eng::Camera>();
    cam->isMain = true;
    cam->orthographicSize = 5;
    camNode->position = {3, -2, -10};
    auto* n = eng::Node::Create("bg");
    auto* sr = n->AddComponent<eng::SpriteRenderer>();
    sr->sprite = eng::Sprite::Create(eng::Texture::Create(100, 200), {0, 0, 100, 200}, {0.5f, 0.5f}, 100);
    n->AddComponent<AutoFill>();
    Step(1);
    // The view is 2 x 5 = 10 units high and 5.625 wide; the sprite measures 1 x 2 units at 100
    // pixels a unit, so the scales are 5.625 and 5.
    EXPECT_NEAR(n->scale.x, 10.f * 720 / 1280 / 1.f, 1e-4);
    EXPECT_NEAR(n->scale.y, 10.f / 2.f, 1e-4);
    EXPECT_FLOAT_EQ(n->position.x, 3);
    EXPECT_FLOAT_EQ(n->position.y, -2);
    EXPECT_FLOAT_EQ(n->position.z, 10);
}

}  // namespace
