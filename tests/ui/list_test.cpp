#include <gtest/gtest.h>

#include <map>
#include <set>

#include "kinds_test.h"

namespace {

using uitest::KindsTest;

class CountedRow : public ui::Component {
public:
    static inline int made = 0;
    CountedRow() { ++made; }
};

class ListTest : public KindsTest {
public:
    void SetUp() override {
        KindsTest::SetUp();
        CountedRow::made = 0;
        ui::ObjectFactory::Register<CountedRow>(Url("Row"));
        screen_ = Show("Screen");
        ASSERT_NE(screen_, nullptr);
        list_ = screen_->GetChild<ui::List>("list");
        ASSERT_NE(list_, nullptr);
        list_->itemRenderer = [this](int i, ui::Object* row) {
            ++renders_[i];
            if (auto* c = dynamic_cast<ui::Component*>(row))
                if (auto* t = c->GetChild("title")) t->SetText(std::to_string(i));
        };
    }
    std::set<int> DrawnIndices() const {
        std::set<int> out;
        for (auto& [i, r] : list_->DrawnRows()) out.insert(i);
        return out;
    }
    static std::string Title(ui::Object* row) {
        auto* c = dynamic_cast<ui::Component*>(row);
        return c && c->GetChild("title") ? c->GetChild("title")->text() : "?";
    }
    static std::set<int> Range(int a, int b) {
        std::set<int> s;
        for (int i = a; i <= b; ++i) s.insert(i);
        return s;
    }

    ui::Component* screen_ = nullptr;
    ui::List* list_ = nullptr;
    std::map<int, int> renders_;
};

TEST_F(ListTest, VirtualListMakesOnlyTheVisibleRows) {
    ASSERT_TRUE(list_->isVirtual());
    list_->SetNumItems(1000);
    // 400 high, rows of 40: ten rows.
    EXPECT_EQ(list_->numChildren(), 10);
    EXPECT_EQ(DrawnIndices(), Range(0, 9));
    EXPECT_EQ(renders_.size(), 10u);
    for (auto& [i, n] : renders_) EXPECT_EQ(n, 1) << "row " << i;
    EXPECT_EQ(list_->scrollPane()->contentHeight(), 40000);
    EXPECT_EQ(list_->scrollPane()->viewHeight(), 400);
    EXPECT_EQ(list_->scrollPane()->maxY(), 39600);
    // Every row is an instance of the class registered for the row item.
    for (auto& [i, r] : list_->DrawnRows()) EXPECT_NE(dynamic_cast<CountedRow*>(r), nullptr);

    // The same count renders every visible row again.
    renders_.clear();
    list_->SetNumItems(1000);
    EXPECT_EQ(renders_.size(), 10u);
    for (auto& [i, n] : renders_) EXPECT_EQ(n, 1) << "row " << i;
    EXPECT_EQ(list_->numChildren(), 10);
}

TEST_F(ListTest, ScrollingRendersTheRowsThatComeIn) {
    list_->SetNumItems(1000);
    int* scrolls = Count(list_, ui::Ev::Scroll);
    renders_.clear();
    list_->scrollPane()->SetPosY(4000);
    EXPECT_EQ(*scrolls, 1);
    EXPECT_EQ(DrawnIndices(), Range(100, 109));
    EXPECT_EQ(renders_.size(), 10u);
    EXPECT_EQ(Title(list_->GetRowAt(100)), "100");
    EXPECT_EQ(list_->GetRowAt(100)->y(), 0);
    EXPECT_EQ(list_->GetRowAt(109)->y(), 360);
    EXPECT_EQ(list_->GetRowAt(0), nullptr);

    // Half a row further: one more row shows, the others stay as rendered.
    renders_.clear();
    list_->scrollPane()->SetPosY(4020);
    EXPECT_EQ(DrawnIndices(), Range(100, 110));
    EXPECT_EQ(renders_.size(), 1u);
    EXPECT_EQ(renders_.count(110), 1u);
    EXPECT_EQ(list_->GetRowAt(100)->y(), -20);

    // Offsets stay inside the content.
    list_->scrollPane()->SetPosY(1e9f);
    EXPECT_EQ(list_->scrollPane()->posY(), 39600);
    EXPECT_EQ(DrawnIndices(), Range(990, 999));
    EXPECT_EQ(Title(list_->GetRowAt(999)), "999");

    // Scrolling through the whole list reuses rows from the pool.
    for (float y = 0; y <= 39600; y += 200) list_->scrollPane()->SetPosY(y);
    EXPECT_LE(CountedRow::made, 25);

    // A shorter list pulls the offset back and drops the rows past the end.
    list_->SetNumItems(15);
    EXPECT_EQ(list_->scrollPane()->posY(), 200);
    EXPECT_EQ(DrawnIndices(), Range(5, 14));
}

TEST_F(ListTest, DraggingScrollsAndSwallowsTheTap) {
    list_->SetNumItems(1000);
    int* clicks = Count(list_, ui::Ev::ClickItem);
    int* ends = Count(list_, ui::Ev::ScrollEnd);
    eng::InputInjector::TouchDown(0, 360, 400);
    Step();
    eng::InputInjector::TouchMove(0, 360, 300);
    Step();
    EXPECT_EQ(list_->scrollPane()->posY(), 100);
    EXPECT_TRUE(list_->scrollPane()->isDragged());
    eng::InputInjector::TouchMove(0, 360, 100);
    Step();
    eng::InputInjector::TouchUp(0, 360, 100);
    Step();
    EXPECT_EQ(list_->scrollPane()->posY(), 300);
    EXPECT_EQ(DrawnIndices(), Range(7, 17));
    EXPECT_EQ(*clicks, 0);
    EXPECT_EQ(*ends, 1);
    // Dragging down at the top stays at the top.
    list_->scrollPane()->SetPosY(0);
    eng::InputInjector::TouchDown(0, 360, 200);
    Step();
    eng::InputInjector::TouchMove(0, 360, 450);
    Step();
    eng::InputInjector::TouchUp(0, 360, 450);
    Step();
    EXPECT_EQ(list_->scrollPane()->posY(), 0);
}

TEST_F(ListTest, SelectionAndClickItem) {
    list_->SetNumItems(1000);
    ui::Object* clicked = nullptr;
    list_->AddListener(ui::Ev::ClickItem, [&](ui::EventContext& e) {
        const auto* row = e.DataAs<ui::Object*>();
        clicked = row ? *row : nullptr;
    });
    Tap(50, 100 + 3 * 40 + 20);
    ASSERT_NE(clicked, nullptr);
    EXPECT_EQ(list_->RowIndexOf(clicked), 3);
    EXPECT_EQ(Title(clicked), "3");
    EXPECT_EQ(list_->selectedIndex(), 3);

    // Selecting with scrolling into view.
    list_->AddSelection(500, true);
    EXPECT_EQ(list_->selectedIndex(), 500);
    EXPECT_EQ(list_->selection(), std::vector<int>{500});
    EXPECT_EQ(list_->scrollPane()->posY(), 500 * 40 + 40 - 400);
    ASSERT_NE(list_->GetRowAt(500), nullptr);
    EXPECT_EQ(list_->GetRowAt(500)->y(), 360);
    // Already in view: no scroll.
    list_->AddSelection(495, true);
    EXPECT_EQ(list_->scrollPane()->posY(), 500 * 40 + 40 - 400);
    // Above the view: its top goes to the top.
    list_->AddSelection(20, true);
    EXPECT_EQ(list_->scrollPane()->posY(), 800);

    // A tap after scrolling names the row under the finger.
    clicked = nullptr;
    // Beside the row's own children: the row's rectangle still counts.
    Tap(200, 100 + 40 * 2 + 5);
    ASSERT_NE(clicked, nullptr);
    EXPECT_EQ(list_->RowIndexOf(clicked), 22);
    EXPECT_EQ(list_->ChildIndexToItemIndex(list_->ItemIndexToChildIndex(22)), 22);
    // Content coordinates of the finger.
    eng::Vec2 c = list_->GlobalToContent({200, 100 + 40 * 2 + 5});
    EXPECT_EQ(static_cast<int>(c.y / 40), 22);

    list_->SetSelectedIndex(-1);
    EXPECT_EQ(list_->selectedIndex(), -1);
    list_->SetNumItems(10);
    list_->SetSelectedIndex(9);
    list_->SetNumItems(5);
    EXPECT_EQ(list_->selectedIndex(), -1);
}

TEST_F(ListTest, StaticTitledRowsFromTheDesign) {
    auto* menu = screen_->GetChild<ui::List>("menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->isVirtual());
    ASSERT_EQ(menu->numItems(), 3);
    std::string tapped;
    menu->AddListener(ui::Ev::ClickItem, [&](ui::EventContext& e) { tapped = (*e.DataAs<ui::Object*>())->text(); });
    Tap(100, 600 + 30 + 15);
    EXPECT_EQ(tapped, "编辑");
    EXPECT_EQ(menu->GetChildAt(2)->text(), "复制");
    EXPECT_EQ(menu->GetChildAt(2)->y(), 60);
}

TEST_F(ListTest, RowLayoutAndRecycledRows) {
    auto* tabs = screen_->GetChild<ui::List>("tabs");
    ASSERT_NE(tabs, nullptr);
    std::vector<int> rendered;
    tabs->itemRenderer = [&](int i, ui::Object*) { rendered.push_back(i); };
    tabs->SetNumItems(4);
    EXPECT_EQ(tabs->numChildren(), 4);
    EXPECT_EQ(tabs->GetChildAt(1)->x(), 110);
    EXPECT_EQ(tabs->GetChildAt(3)->x(), 330);
    EXPECT_EQ(tabs->scrollPane()->contentWidth(), 430);
    EXPECT_FALSE(tabs->scrollPane()->vertical);
    tabs->ScrollToView(3);
    EXPECT_EQ(tabs->scrollPane()->posX(), 180);
    EXPECT_EQ(tabs->GetChildAt(3)->x(), 150);

    ui::Object* second = tabs->GetChildAt(1);
    int made = CountedRow::made;
    tabs->SetNumItems(1);
    tabs->SetNumItems(3);
    // Rows came back from the pool instead of being built again.
    EXPECT_EQ(CountedRow::made, made);
    EXPECT_FALSE(second->disposed());
    EXPECT_EQ(rendered, (std::vector<int>{0, 1, 2, 3, 0, 0, 1, 2}));
}

// A desktop user scrolls a list with the wheel: one row a step, towards the
// start for a turn away from the user, kept within the content.
TEST_F(ListTest, TheWheelOverAListScrollsItByRows) {
    list_->SetNumItems(1000);
    int* scrolls = Count(list_, ui::Ev::Scroll);
    int* atScreen = Count(screen_, ui::Ev::MouseWheel);
    int* atStage = Count(&ui::Stage::Get(), ui::Ev::MouseWheel);
    struct Turn {
        float steps;
        float posY;  // after the turn
        bool passedOn;  // the screen under the list saw the turn
    };
    const Turn turns[] = {
        {-3, 120, false},   // three rows of 40 down
        {1, 80, false},     // one back up
        {2, 0, false},      // clamped at the top
        {1, 0, true},       // nothing left to scroll: the turn goes on to the screen
        {-2000, 39600, false},  // clamped at the end
        {-1, 39600, true},
    };
    int screenSeen = 0, scrolled = 0;
    for (const auto& t : turns) {
        SCOPED_TRACE(testing::Message() << "steps " << t.steps);
        float before = list_->scrollPane()->posY();
        eng::InputInjector::Wheel(360, 300, t.steps);
        Step();
        EXPECT_FLOAT_EQ(list_->scrollPane()->posY(), t.posY);
        if (t.passedOn) ++screenSeen;
        if (t.posY != before) ++scrolled;
        EXPECT_EQ(*atScreen, screenSeen);
        EXPECT_EQ(*scrolls, scrolled);
    }
    EXPECT_EQ(*atStage, 6);  // the stage hears every turn
    EXPECT_EQ(DrawnIndices(), Range(990, 999));

    // A turn beside the list leaves it alone.
    eng::InputInjector::Wheel(360, 50, 5);
    Step();
    EXPECT_FLOAT_EQ(list_->scrollPane()->posY(), 39600);
    // So does a turn while a finger drags the content.
    eng::InputInjector::TouchDown(0, 360, 300);
    Step();
    eng::InputInjector::TouchMove(0, 360, 350);
    Step();
    ASSERT_TRUE(list_->scrollPane()->isDragged());
    float dragged = list_->scrollPane()->posY();
    eng::InputInjector::Wheel(360, 300, -1);
    Step();
    EXPECT_FLOAT_EQ(list_->scrollPane()->posY(), dragged);
    eng::InputInjector::TouchUp(0, 360, 350);
    Step();
}

TEST_F(ListTest, TheWheelScrollsARowListSidewaysByARowAndItsGap) {
    auto* tabs = screen_->GetChild<ui::List>("tabs");
    ASSERT_NE(tabs, nullptr);
    tabs->SetNumItems(4);  // 430 wide in a view of 250
    eng::InputInjector::Wheel(50, 830, -1);
    Step();
    EXPECT_FLOAT_EQ(tabs->scrollPane()->posX(), 110);
    eng::InputInjector::Wheel(50, 830, -1);
    Step();
    EXPECT_FLOAT_EQ(tabs->scrollPane()->posX(), 180);
    EXPECT_FLOAT_EQ(tabs->scrollPane()->posY(), 0);
    // A list that is not scrolled by hand is not scrolled by the wheel either.
    tabs->scrollPane()->touchEffect = false;
    eng::InputInjector::Wheel(50, 830, 1);
    Step();
    EXPECT_FLOAT_EQ(tabs->scrollPane()->posX(), 180);
}

}  // namespace
