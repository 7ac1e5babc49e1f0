/*
 * Plays animations from the "Kinds" package in fixed time steps and checks their values at known
 * moments. A test creates an object, puts it under the root, advances time with Step and reads the
 * animated properties. Step(8) covers 0.25 s, so one step is 1/32 s, and the other step counts
 * turn into time the same way. Autoplay and frame stepping wait until the object is on stage, so
 * AddChild has to come before the steps that count.
 */
#include <gtest/gtest.h>

#include "kinds_test.h"

namespace {

using uitest::KindsTest;

TEST_F(KindsTest, TransitionReachesItsEndValuesAndCompletes) {
    auto* a = ui::Packages::CreateObject("Kinds", "Anim");
    // A cast of null gives null, so the check below covers both a failed creation and an object of
    // another type.
    auto* anim = dynamic_cast<ui::Component*>(a);
    ASSERT_NE(anim, nullptr);
    ui::Transition* t0 = anim->GetTransition("t0");
    ASSERT_NE(t0, nullptr);
    EXPECT_EQ(t0->items().size(), 3u);
    EXPECT_FLOAT_EQ(t0->totalDuration(), 0.5f);
    root()->AddChild(anim);
    ui::Object* box = anim->GetChild("box");
    int done = 0;
    t0->Play([&] { ++done; });
    EXPECT_TRUE(t0->playing());

    Step(8);  // 0.25 s
    EXPECT_FLOAT_EQ(box->x(), 50);
    EXPECT_FLOAT_EQ(box->y(), 25);
    EXPECT_FLOAT_EQ(box->alpha(), 1);
    Step(4);
    EXPECT_FLOAT_EQ(box->x(), 75);
    // Alpha was still 1 at 0.25 s and ends at 0.5 after 0.5 s, so at 0.375 s, halfway between, it
    // is 0.75.
    EXPECT_FLOAT_EQ(box->alpha(), 0.75f);
    EXPECT_TRUE(box->visible());
    EXPECT_EQ(done, 0);
    Step(4);
    EXPECT_EQ(box->xy(), (eng::Vec2{100, 50}));
    EXPECT_FLOAT_EQ(box->alpha(), 0.5f);
    EXPECT_FALSE(box->visible());
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(t0->playing());
    Step(4);
    EXPECT_EQ(done, 1);

    // Twice after a delay: the completion comes once, at the very end.
    box->SetVisible(true);
    t0->Play(2, 0.25f, [&] { ++done; });
    Step(7);
    EXPECT_EQ(box->xy(), (eng::Vec2{100, 50}));  // still waiting
    Step(1);
    EXPECT_EQ(box->xy(), (eng::Vec2{0, 0}));
    Step(31);
    EXPECT_EQ(done, 1);
    // Eight steps of delay and two rounds of 16 make 40 steps; 7 + 1 + 31 stops at 39, and this
    // one completes the play.
    Step(1);
    EXPECT_EQ(done, 2);

    // Stopped: the end values with or without the completion.
    box->SetXY(0, 0);
    t0->Play([&] { ++done; });
    Step(2);
    t0->Stop(true, false);
    EXPECT_EQ(box->xy(), (eng::Vec2{100, 50}));
    EXPECT_EQ(done, 2);
    t0->Play([&] { ++done; });
    Step(2);
    t0->Stop(false, true);
    // Two of 16 steps have run, so x stays at 2/16 of 100.
    EXPECT_FLOAT_EQ(box->x(), 12.5f);
    EXPECT_EQ(done, 3);
    Step(20);
    EXPECT_FLOAT_EQ(box->x(), 12.5f);
}

TEST_F(KindsTest, AutoPlayRepeatsWhileOnStage) {
    auto* anim = dynamic_cast<ui::Component*>(ui::Packages::CreateObject("Kinds", "Anim"));
    ASSERT_NE(anim, nullptr);
    ui::Transition* spin = anim->GetTransition("spin");
    ASSERT_NE(spin, nullptr);
    EXPECT_TRUE(spin->autoPlay());
    EXPECT_EQ(spin->autoPlayTimes(), 2);
    EXPECT_FALSE(spin->playing());  // not on stage yet
    ui::Object* box = anim->GetChild("box");

    root()->AddChild(anim);
    EXPECT_TRUE(spin->playing());
    Step(4);
    EXPECT_FLOAT_EQ(box->rotation(), 45);
    // A round turns the box by 90 degrees in 8 steps; 4 + 8 = 12 steps is four into the second
    // round, hence 45 again.
    Step(8);  // into the second round
    EXPECT_FLOAT_EQ(box->rotation(), 45);
    EXPECT_TRUE(spin->playing());
    Step(4);
    EXPECT_FLOAT_EQ(box->rotation(), 90);
    EXPECT_FALSE(spin->playing());

    // Leaving the stage stops it; coming back starts it again.
    anim->RemoveFromParent();
    root()->AddChild(anim);
    Step(2);
    EXPECT_TRUE(spin->playing());
    anim->RemoveFromParent();
    EXPECT_FALSE(spin->playing());
    Step(4);
    EXPECT_FLOAT_EQ(box->rotation(), 22.5f);

    // Disposed while playing: the timer goes, nothing runs on the dead component.
    root()->AddChild(anim);
    anim->Dispose();
    Step(10);
}

TEST_F(KindsTest, MovieClipStepsItsFrames) {
    auto* clip = dynamic_cast<ui::MovieClip*>(ui::Packages::CreateObject("Kinds", "Clip"));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->frameCount(), 3);
    EXPECT_FLOAT_EQ(clip->interval(), 0.125f);
    Step(4);
    EXPECT_EQ(clip->frame(), 0);  // off stage it waits
    clip->SetXY(10, 10);
    root()->AddChild(clip);
    Step(4);
    EXPECT_EQ(clip->frame(), 1);
    Step(1);
    EXPECT_TRUE(uitest::Near(Frame().GetPixel(15, 15), 0, 255, 0));
    // The step before the pixel check and these three make up the four steps of one 0.125 s
    // interval.
    Step(3);
    EXPECT_EQ(clip->frame(), 2);
    Step(4);
    EXPECT_EQ(clip->frame(), 0);  // looped
    clip->SetLoop(false);
    Step(20);
    EXPECT_EQ(clip->frame(), 2);
    clip->ClearFrames();
    EXPECT_EQ(clip->frameCount(), 0);
    Step(2);
}

}  // namespace
