/*
 * Checks three controls built from their designs: a combo box, a progress bar and a slider. The
 * tests drive them by setters or injected touches and read the state back, with counters from
 * Count telling whether Changed was raised. For the combo box and the slider, setters stay silent
 * and the user's taps and drags raise the event. Steps within a test build on each other, so their
 * order matters.
 */
#include <gtest/gtest.h>

#include "kinds_test.h"

namespace {

using uitest::KindsTest;

struct ComboState {
    int index;
    std::string value, title;
};

// Checks index, value and title together, since one choice has to keep all three in agreement;
// step names the failing case in the output.
void Expect(ui::ComboBox* c, const ComboState& s, const std::string& step) {
    EXPECT_EQ(c->selectedIndex(), s.index) << step;
    EXPECT_EQ(c->value(), s.value) << step;
    EXPECT_EQ(c->title(), s.title) << step;
}

TEST_F(KindsTest, ComboValueAndIndexRulesRaiseNothing) {
    auto* c = Show<ui::ComboBox>("Combo", 100, 100);
    ASSERT_NE(c, nullptr);
    int* changed = Count(c, ui::Ev::Changed);
    Expect(c, {0, "1", "甲"}, "as designed");

    // Each step starts from what the one before left. Index 7 follows index 2, so it proves that a
    // bad index drops the old choice and its value, while the unknown value 99 is kept without an
    // index.
    struct Step {
        const char* what;
        std::function<void()> act;
        ComboState after;
    } steps[] = {
        {"value of the second entry", [&] { c->SetValue("2"); }, {1, "2", "乙"}},
        {"a value among none keeps its text", [&] { c->SetValue("99"); }, {-1, "99", ""}},
        {"index", [&] { c->SetSelectedIndex(2); }, {2, "3", "丙"}},
        {"index out of range", [&] { c->SetSelectedIndex(7); }, {-1, "", ""}},
        {"empty value", [&] { c->SetValue(""); }, {-1, "", ""}},
        {"back to the first", [&] { c->SetValue("1"); }, {0, "1", "甲"}},
    };
    for (auto& s : steps) {
        s.act();
        Expect(c, s.after, s.what);
    }
    EXPECT_EQ(*changed, 0);
}

TEST_F(KindsTest, ComboRefillKeepsAValidChoiceAndAKeptValue) {
    auto* c = Show<ui::ComboBox>("Combo");
    ASSERT_NE(c, nullptr);
    c->SetSelectedIndex(1);
    c->SetItems({"a", "b"});
    EXPECT_EQ(c->selectedIndex(), 1);
    EXPECT_EQ(c->title(), "b");
    c->SetSelectedIndex(1);
    // Index 1 does not exist in a list of one, so the choice falls back to 0; with no entries at
    // all it becomes -1.
    c->SetItems({"only"});
    EXPECT_EQ(c->selectedIndex(), 0);
    c->SetItems({});
    EXPECT_EQ(c->selectedIndex(), -1);
    EXPECT_EQ(c->title(), "");

    // A stored id whose entry is gone survives a refill and names the entry once it is back.
    c->SetItems({"x", "y"});
    c->SetValues({"10", "11"});
    c->SetValue("12");
    c->SetItems({"x", "y", "z"});
    EXPECT_EQ(c->value(), "12");
    EXPECT_EQ(c->selectedIndex(), -1);
    // The third value puts 12 at position 2, so the kept value finds its entry again without being
    // set anew.
    c->SetValues({"10", "11", "12"});
    EXPECT_EQ(c->selectedIndex(), 2);
    EXPECT_EQ(c->title(), "z");
}

TEST_F(KindsTest, ComboChildOverridesTheDesignEntries) {
    auto* s = Show("Screen");
    ASSERT_NE(s, nullptr);
    auto* c = s->GetChild<ui::ComboBox>("combo");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->items(), (std::vector<std::string>{"普通事件", "史莱姆"}));
    c->SetValue("7");
    EXPECT_EQ(c->title(), "史莱姆");
}

TEST_F(KindsTest, ComboChangedOnlyForTheUsersChoice) {
    auto* c = Show<ui::ComboBox>("Combo", 100, 100);
    ASSERT_NE(c, nullptr);
    int* changed = Count(c, ui::Ev::Changed);

    Tap(150, 115);  // opens the dropdown below the box
    ASSERT_TRUE(c->dropdownShown());
    ui::Component* d = c->dropdown();
    EXPECT_EQ(d->y(), 130);
    // Two visible entries of 30 in the list, plus the popup's own margins.
    EXPECT_EQ(c->dropdownList()->height(), 60);
    EXPECT_EQ(d->height(), 80);
    EXPECT_EQ(c->dropdownList()->numItems(), 3);

    // 130 is the popup's top, 10 its upper margin (half of 80 - 60), and 45 the middle of the
    // second entry, which spans 30 to 60.
    Tap(150, 130 + 10 + 45);  // the second entry
    EXPECT_FALSE(c->dropdownShown());
    EXPECT_EQ(*changed, 1);
    EXPECT_EQ(c->value(), "2");
    EXPECT_EQ(c->title(), "乙");

    // The same entry again changes nothing.
    Tap(150, 115);
    ASSERT_TRUE(c->dropdownShown());
    Tap(150, 130 + 10 + 45);
    EXPECT_EQ(*changed, 1);

    // A tap outside closes it without a choice; a tap on the box closes it too.
    Tap(150, 115);
    ASSERT_TRUE(c->dropdownShown());
    Tap(600, 1000);
    EXPECT_FALSE(c->dropdownShown());
    Tap(150, 115);
    ASSERT_TRUE(c->dropdownShown());
    Tap(150, 115);
    EXPECT_FALSE(c->dropdownShown());
    EXPECT_EQ(*changed, 1);
    EXPECT_EQ(c->value(), "2");
}

TEST_F(KindsTest, ProgressBarStretchesItsBar) {
    auto* p = Show<ui::ProgressBar>("Bar");
    ASSERT_NE(p, nullptr);
    ui::Object* bar = p->GetChild("bar");
    EXPECT_EQ(bar->width(), 50);
    struct Case {
        double min, max, value;
        float width;
    } cases[] = {{0, 100, 100, 200}, {0, 100, 150, 200}, {0, 100, -5, 0}, {50, 150, 100, 100}, {10, 10, 10, 0}};
    // The full width is 200, so 100 in 50..150 is halfway and gives 100. Values outside the range
    // are clamped, and the empty range 10..10 gives 0.
    for (auto& c : cases) {
        p->SetMin(c.min);
        p->SetMax(c.max);
        p->SetValue(c.value);
        EXPECT_EQ(bar->width(), c.width) << c.min << ".." << c.max << " at " << c.value;
    }
}

TEST_F(KindsTest, SliderMovesByTapAndGripDrag) {
    auto* s = Show<ui::Slider>("Slide", 0, 200);
    ASSERT_NE(s, nullptr);
    int* changed = Count(s, ui::Ev::Changed);
    s->SetValue(50);
    EXPECT_EQ(*changed, 0);
    EXPECT_EQ(s->bar()->width(), 100);
    EXPECT_EQ(s->grip()->x(), 90);  // its centre on the bar's end

    Tap(150, 210);
    EXPECT_DOUBLE_EQ(s->value(), 75);
    EXPECT_EQ(*changed, 1);

    // Drag the grip (now centred at 150) by 20 pixels: +10.
    eng::InputInjector::TouchDown(0, 152, 210);
    Step();
    eng::InputInjector::TouchMove(0, 172, 210);
    Step();
    // The drag counts from the press: 75 + 20 / 200 * 100 = 85. Taking the finger's own place
    // would give 172 / 200, or 86.
    EXPECT_DOUBLE_EQ(s->value(), 85);
    eng::InputInjector::TouchMove(0, 400, 210);
    Step();
    eng::InputInjector::TouchUp(0, 400, 210);
    Step();
    EXPECT_DOUBLE_EQ(s->value(), 100);
    // One from the tap and one from each of the two moves; pressing and releasing add none.
    EXPECT_EQ(*changed, 3);
}

}  // namespace
