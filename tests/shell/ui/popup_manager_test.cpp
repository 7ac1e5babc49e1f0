/*
 * Follows toasts and floating texts frame by frame: where they appear, how they make room for each
 * other, when they start to leave and when they are disposed. Times are counted in steps of 1/32
 * s, so 8 steps are 0.25 s. Disposal is seen through handles that turn false, so a raw pointer
 * taken from one must not be used after its toast is gone.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>

#include "engine/log.h"
#include "shell/ui/PopupManager.h"
#include "shell/ui/UIRoot.h"
#include "shell/support/shell_test.h"
#include "support/ui_capture.h"

namespace {

class ToastTest : public shelltest::ShellTest {
public:
    void SetUp() override {
        ShellTest::SetUp();
        toasts = std::make_unique<qtest::ToastCapture>(400, 80);
    }
    void TearDown() override {
        toasts.reset();
        ShellTest::TearDown();
    }
    // The toast's data holds a bool that turns true once its departure has begun; any_cast throws
    // if something else is stored there.
    static bool LeavingFlag(ui::Object* t) { return std::any_cast<bool>(t->data()); }
    std::unique_ptr<qtest::ToastCapture> toasts;
    const float H = 1280;
};

TEST_F(ToastTest, ToastsWithoutOverlayStackUpwardsAndEachLeavesAfterTwoSeconds) {
    PopupManager::ShowMessage("a", false);
    Step(8);  // 0.25 s
    PopupManager::ShowMessage("b", false);
    Step(8);
    PopupManager::ShowMessage("c", false);
    // The entries are indexed below, so a wrong count has to stop the test here.
    ASSERT_EQ(toasts->made.size(), 3u);
    EXPECT_EQ(toasts->texts(), (std::vector<std::string>{"a", "b", "c"}));
    ui::Object *a = toasts->made[0].get(), *b = toasts->made[1].get(), *c = toasts->made[2].get();
    // The newest toast sits at 1280 * 0.81 = 1036.8 and pushes the older ones up by 80 each: b to
    // 956.8, a to 876.8.
    EXPECT_FLOAT_EQ(c->y(), H * 0.81f);
    EXPECT_FLOAT_EQ(b->y(), c->y() - 80);
    EXPECT_FLOAT_EQ(a->y(), c->y() - 160);
    EXPECT_FLOAT_EQ(c->x(), 360);
    EXPECT_TRUE(c->pivotAsAnchor());
    EXPECT_FALSE(c->touchable());
    EXPECT_EQ(c->parent(), Framework2017::UIRoot::Instance()->PopupRoot());
    EXPECT_FALSE(LeavingFlag(a));

    // 2 s after it appeared the first one leaves; the others are still shown.
    Step(64 - 16 + 1);
    EXPECT_FALSE(toasts->made[0]);  // already above the end line: gone at once
    EXPECT_FALSE(LeavingFlag(b));
    Step(8);
    // b appeared at step 8 and is due at 72; this is step 73.
    EXPECT_TRUE(LeavingFlag(b));
    EXPECT_FALSE(LeavingFlag(c));
    Step(8);
    EXPECT_TRUE(LeavingFlag(c));
    // c travels 115.2 px at 200 px/s: 0.576 s; the next toast drops the gone ones.
    Step(20);
    EXPECT_FALSE(toasts->made[1]);
    EXPECT_FALSE(toasts->made[2]);
    PopupManager::ShowMessage("d", true);
    EXPECT_EQ(PopupManager::Inst()->popupList.size(), 1u);
}

// Here the older toasts are not moved up to make room; they begin to leave as soon as the overlay
// toast appears.
TEST_F(ToastTest, OverlaySendsTheOlderToastsAwayAtOnce) {
    PopupManager::ShowMessage("a", false);
    PopupManager::ShowMessage("b", false);
    PopupManager::ShowMessage("c", true);
    ui::Object *a = toasts->made[0].get(), *b = toasts->made[1].get(), *c = toasts->made[2].get();
    EXPECT_TRUE(LeavingFlag(a));
    EXPECT_TRUE(LeavingFlag(b));
    EXPECT_FALSE(LeavingFlag(c));
    EXPECT_FLOAT_EQ(c->y(), H * 0.81f);
    float by = b->y();
    Step(4);
    EXPECT_LT(b->y(), by);
    EXPECT_LT(b->alpha(), 1.f);
    // b started at 81 %: it reaches 72 % in 0.576 s and is disposed.
    Step(16);
    EXPECT_FALSE(toasts->made[1]);
    ASSERT_TRUE(toasts->made[2]);
    EXPECT_FLOAT_EQ(toasts->made[2]->alpha(), 1.f);

    // Its 2-second timer does not restart the departure of a leaving toast.
    ui::Object* cc = toasts->made[2].get();
    PopupManager::Inst()->DestroyDialog(cc);
    // Taken between the two calls: y must still fall below it after one step, so the second call
    // did not hold up the movement.
    float y1 = cc->y();
    PopupManager::Inst()->DestroyDialog(cc);
    Step(1);
    EXPECT_LT(cc->y(), y1);
}

TEST_F(ToastTest, WithoutAFactoryNothingIsShownAndTheErrorIsLogged) {
    eng::LogCapture cap;
    PopupManager::SetCompoment(nullptr);
    PopupManager::ShowMessage("x", true);
    EXPECT_TRUE(cap.Contains("没有设置弹窗显示"));
    EXPECT_EQ(Framework2017::UIRoot::Instance()->PopupRoot()->numChildren(), 0);

    // A factory that exists but returns null is a separate error with its own message, and it must
    // not leave an entry in the list.
    PopupManager::SetCompoment([](const std::string&) -> ui::Object* { return nullptr; });
    PopupManager::ShowMessage("x", true);
    EXPECT_TRUE(cap.Contains("设置弹窗显示错误"));
    EXPECT_TRUE(PopupManager::Inst()->popupList.empty());
    EXPECT_EQ(PopupManager::Inst()->node()->name(), "UIManager");
}

TEST_F(ToastTest, FloatingTextsEndWhereTheyShouldAndAreGoneAfterASecond) {
    // The flag picks the direction: true falls from 450 to the given 500 in red, false rises from
    // the given 400 to 350 in green. Handles are used because the texts dispose of themselves.
    ui::Handle<ui::Object> down(PopupManager::Inst()->BounceMessage("-12", {300, 500, 7}, true));
    ui::Handle<ui::Object> up(PopupManager::Inst()->BounceMessage("+3", {100, 400, 0}, false));
    EXPECT_FLOAT_EQ(down->y(), 450);
    EXPECT_FLOAT_EQ(up->y(), 400);
    auto* dt = dynamic_cast<ui::TextField*>(down.get());
    ASSERT_NE(dt, nullptr);
    EXPECT_TRUE(dt->format().bold);
    EXPECT_EQ(dt->format().size, 25);
    EXPECT_EQ(dt->format().color.R8(), 255);
    EXPECT_EQ(dynamic_cast<ui::TextField*>(up.get())->format().color.G8(), 255);
    Step(17);  // past 0.5 s: the moves are done, the fades just started
    EXPECT_FLOAT_EQ(down->y(), 500);
    EXPECT_FLOAT_EQ(up->y(), 350);
    EXPECT_FLOAT_EQ(down->x(), 300);
    EXPECT_LE(down->alpha(), 1.f);
    // 17 + 16 = 33 steps, just over 1 s.
    Step(16);  // 1 s and a frame
    EXPECT_FALSE(down);
    EXPECT_FALSE(up);
}

}  // namespace
