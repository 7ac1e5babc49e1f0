/*
 * Checks how a controller's current page drives the objects around it, and how buttons drive the
 * controller in turn. Most tests work on one panel built from the fixture package: they change the
 * page by code or by tap, then compare the rules' results on the children with the number of
 * Changed events. Silent and notifying changes must have the same visible effect and differ only
 * in the event. Two tests load small packages of their own from JSON text to check rules at
 * construction and overrides on an instance.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui_test.h"

namespace {

using uitest::UiTest;

// Puts the panel on the root so that injected taps reach its children, and counts the Changed
// events of c1 from then on. Tests compare against that running total, so each silent step shows
// as an unchanged number.
class Controllers : public UiTest {
public:
    ui::Component* view = nullptr;
    ui::Controller* c1 = nullptr;
    int changes = 0;
    // The base set-up has to run first, as the package and the root are used right after it. A
    // failed ASSERT here keeps the test body from running with null pointers.
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(AddFixture());
        view = dynamic_cast<ui::Component*>(ui::Packages::CreateObject("Fixture", "Panel"));
        ASSERT_NE(view, nullptr);
        root()->AddChild(view);
        c1 = view->GetController("c1");
        ASSERT_NE(c1, nullptr);
        c1->AddListener(ui::Ev::Changed, [this](ui::EventContext&) { ++changes; });
    }
    ui::Button* Btn(const char* name) { return view->GetChild<ui::Button>(name); }
};

TEST_F(Controllers, NotifyingAndSilentSelection) {
    EXPECT_EQ(c1->selectedIndex(), 0);
    ui::Object* sender = nullptr;
    int page = -1;
    // Runs beside the fixture's counting listener. The event's sender is the component that owns
    // the controller, and its data is the new page index as an int.
    c1->AddListener(ui::Ev::Changed, [&](ui::EventContext& e) {
        sender = e.sender;
        page = *e.DataAs<int>();
    });
    c1->SetSelectedIndex(1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(sender, view);
    EXPECT_EQ(page, 1);
    EXPECT_EQ(c1->previousIndex(), 0);
    c1->SetSelectedIndexSilently(2);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(c1->selectedIndex(), 2);
    c1->SetSelectedIndex(2);  // already there
    EXPECT_EQ(changes, 1);
    // A page out of range is ignored: the index stays at 2 and no event is raised, which the total
    // of 2 at the end confirms (page 1, then page "a").
    c1->SetSelectedIndex(7);  // no such page
    EXPECT_EQ(c1->selectedIndex(), 2);
    c1->SetSelectedPage("a");
    EXPECT_EQ(c1->selectedIndex(), 0);
    EXPECT_EQ(c1->selectedPage(), "a");
    EXPECT_EQ(changes, 2);
}

TEST_F(Controllers, PageRulesFollowEveryChange) {
    auto* pic = view->GetChild("pic");
    auto* label = view->GetChild<ui::TextField>("label");
    // Each row starts from the page the row before left. Page 1 hides pic and moves label from 10
    // to 60, page 2 changes the text, and the last row returns to page 1 silently to show that the
    // rules do not depend on the event.
    struct Row {
        int page;
        bool notify;
        bool picVisible;
        float labelY;
        const char* text;
    } rows[] = {{1, true, false, 60, "你好"}, {2, false, true, 10, "第三页"}, {0, false, true, 10, "你好"},
                {1, false, false, 60, "你好"}};
    for (auto& r : rows) {
        SCOPED_TRACE(r.page);
        c1->Select(r.page, r.notify);
        EXPECT_EQ(pic->internalVisible(), r.picVisible);
        EXPECT_TRUE(pic->visible());  // the object's own flag is untouched
        EXPECT_FLOAT_EQ(label->y(), r.labelY);
        EXPECT_FLOAT_EQ(label->x(), 40);
        EXPECT_EQ(label->text(), r.text);
    }
}

TEST_F(Controllers, RulesAreAppliedAfterConstruction) {
    const char* text = R"({"name":"Rules","id":"rules001","items":[
      {"id":"aaaaa","name":"P","kind":"component","size":[100,100],
       "controllers":[{"name":"c1","pages":3,"selected":1}],
       "children":[
         {"type":"graph","name":"a","size":[10,10],"rules":{"display":{"controller":"c1","pages":[0]}}},
         {"type":"graph","name":"b","size":[10,10],"xy":[5,5],
          "rules":{"xy":{"controller":"c1","values":{"1":[50,60]}},
                   "look":{"controller":"c1","values":{"1":{"alpha":0.5,"touchable":false}}}}}]}]})";
    ASSERT_TRUE(ui::Packages::AddFromText(text, "UI/Rules"));
    // Records what the children look like when OnConstruct runs. The starting values are the
    // opposite of the expected ones, so the test also fails if the hook is not called.
    struct Seen : ui::Component {
        bool aVisible = true;
        float bx = 0;
        void OnConstruct() override {
            aVisible = GetChildAt(0)->internalVisible();
            bx = GetChildAt(1)->x();
        }
    };
    // The class has to be registered before the object is created, or the cast to Seen below gives
    // null.
    ui::ObjectFactory::Register<Seen>(ui::Packages::GetItemURL("Rules", "P"));
    auto* p = dynamic_cast<Seen*>(ui::Packages::CreateObject("Rules", "P"));
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->aVisible);
    EXPECT_FLOAT_EQ(p->bx, 50);
    EXPECT_FLOAT_EQ(p->GetChild("b")->alpha(), 0.5f);
    EXPECT_FALSE(p->GetChild("b")->touchable());
    // Page 2 has no entry in either rule of b, so place, alpha and touch all fall back to the
    // design: (5,5), 1 and true.
    p->GetController("c1")->SetSelectedIndexSilently(2);
    EXPECT_EQ(p->GetChild("b")->xy(), (eng::Vec2{5, 5}));  // back to the design value
    EXPECT_FLOAT_EQ(p->GetChild("b")->alpha(), 1);
    EXPECT_TRUE(p->GetChild("b")->touchable());
    ui::ObjectFactory::ClearRegistrations();
}

TEST_F(Controllers, RadioGroupAndItsControllerStayInStepBothWays) {
    auto* r0 = Btn("r0");
    auto* r1 = Btn("r1");
    auto* r2 = Btn("r2");
    ASSERT_TRUE(r0 && r1 && r2);
    EXPECT_EQ(r0->mode(), ui::Button::Mode::Radio);
    EXPECT_TRUE(r0->selected());
    EXPECT_FALSE(r1->selected());
    // Tapping a radio moves the controller, with notification.
    Tap(240, 20);
    EXPECT_EQ(c1->selectedIndex(), 1);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(r1->selected());
    EXPECT_FALSE(r0->selected());
    EXPECT_EQ(r1->stateController()->selectedIndex(), 1);  // shown down while selected
    EXPECT_EQ(r0->stateController()->selectedIndex(), 0);
    // Tapping the selected radio again changes nothing.
    Tap(240, 20);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(r1->selected());
    // Code moves the controller: the radios follow.
    c1->SetSelectedIndexSilently(2);
    EXPECT_TRUE(r2->selected());
    EXPECT_FALSE(r1->selected());
    // Code selects a radio: the controller follows (silently).
    r0->SetSelected(true);
    // The total of 1 below still stands for the single tap, so neither the silent move to page 2
    // nor selecting r0 from code raised Changed.
    EXPECT_EQ(c1->selectedIndex(), 0);
    EXPECT_FALSE(r2->selected());
    EXPECT_EQ(changes, 1);
}

TEST_F(Controllers, ASetPageButtonNotifies) {
    int clicks = 0;
    Btn("tab")->AddListener(ui::Ev::Click, [&](ui::EventContext&) { ++clicks; });
    Tap(230, 165);
    EXPECT_EQ(clicks, 1);
    // The tap takes c1 from page 0 to 2 with one event, and radio r2 follows although it was not
    // touched itself.
    EXPECT_EQ(c1->selectedIndex(), 2);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(Btn("r2")->selected());
}

TEST_F(Controllers, AGroupHidesItsMembersOnly) {
    auto* grp = view->GetChild("grp");
    auto* member = view->GetChild("member");
    auto* other = view->GetChild("bg");
    EXPECT_EQ(member->group(), grp);
    // The group's flag reaches a member through internalVisible and leaves the member's own
    // visible flag alone, so showing the group again restores it. Hit testing follows the combined
    // result and finds bg underneath.
    grp->SetVisible(false);
    EXPECT_FALSE(member->internalVisible());
    EXPECT_TRUE(member->visible());
    EXPECT_TRUE(other->internalVisible());
    EXPECT_EQ(ui::Stage::Get().HitTest({110, 160}), view->GetChild("bg"));  // the member is not hit
    grp->SetVisible(true);
    EXPECT_TRUE(member->internalVisible());
    EXPECT_EQ(ui::Stage::Get().HitTest({110, 160}), member);
}

TEST_F(Controllers, ButtonStatesCheckModeFireClickAndSound) {
    auto* ok = Btn("ok");
    ASSERT_NE(ok, nullptr);
    auto* state = ok->stateController();
    ASSERT_NE(state, nullptr);
    int sounds = 0;
    ui::Config::buttonSound = [&] { ++sounds; };
    eng::InputInjector::TouchDown(0, 20, 160);
    Step(1);
    EXPECT_EQ(state->selectedPage(), "down");
    eng::InputInjector::TouchUp(0, 20, 160);
    Step(1);
    EXPECT_EQ(state->selectedPage(), "up");
    EXPECT_EQ(sounds, 1);

    // FireClick: handlers run now; the pressed look lasts a moment.
    int clicks = 0;
    ok->AddListener(ui::Ev::Click, [&](ui::EventContext& e) {
        ++clicks;
        EXPECT_EQ(e.sender, ok);
    });
    ok->FireClick(true);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(sounds, 2);
    EXPECT_EQ(state->selectedPage(), "down");
    // Enough frames for the pressed look to end by itself; without them the state would still read
    // "down".
    Step(4);
    EXPECT_EQ(state->selectedPage(), "up");
    ok->FireClick(false);
    EXPECT_EQ(state->selectedPage(), "up");
    EXPECT_EQ(clicks, 2);

    // A button without the sound flag is silent.
    ok->sound = false;
    Tap(20, 160);
    // Still 3: one from the first tap and one from each FireClick, with or without the pressed
    // look. The tap just made adds a click but no sound.
    EXPECT_EQ(sounds, 3);
    EXPECT_EQ(clicks, 3);

    // Check mode: the state flips before the handler sees the click.
    ok->SetMode(ui::Button::Mode::Check);
    std::vector<bool> seen;
    ok->SetListener(ui::Ev::Click, [&](ui::EventContext&) { seen.push_back(ok->selected()); });
    Tap(20, 160);
    EXPECT_TRUE(ok->selected());
    EXPECT_EQ(state->selectedPage(), "down");
    Tap(20, 160);
    EXPECT_FALSE(ok->selected());
    // The handler saw true on the first tap and false on the second, so it can read selected() as
    // the new state.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    ok->SetSelected(true);  // from code: no click, no sound
    EXPECT_EQ(state->selectedPage(), "down");
    EXPECT_EQ(seen.size(), 2u);
    // The code can drive the state controller itself.
    state->SetSelectedIndex(1);
    EXPECT_EQ(state->selectedIndex(), 1);
}

TEST_F(Controllers, ButtonTitleAndIcon) {
    auto* ok = Btn("ok");
    ok->SetTitle("确定");
    EXPECT_EQ(ok->title(), "确定");
    EXPECT_EQ(ok->GetChild("title")->text(), "确定");
    EXPECT_EQ(ok->text(), "确定");
    // A button without an icon child keeps the URL it was given.
    ok->SetIcon("ui://fx0test1icn01");
    EXPECT_EQ(ok->icon(), "ui://fx0test1icn01");
    auto* img = ui::New<ui::Image>();
    img->SetName("icon");
    ok->AddChild(img);
    // Set again now that a child named "icon" exists: the URL is resolved to a sprite and shown
    // there, not merely remembered.
    ok->SetIcon("ui://fx0test1icn01");
    ASSERT_TRUE(img->sprite());
    EXPECT_EQ(img->sprite()->name, "cyan");
}

}  // namespace

TEST_F(Controllers, AnInstanceMayReplaceItsItemsBackgroundAndTitleColour) {
    const char* text = R"({"name":"Skin","id":"skin0001","items":[
      {"id":"aaaaa","name":"Btn","kind":"button","size":[100,40],
       "background":{"color":"#FF8A3D"},
       "controllers":[{"name":"button","pages":["up","down","over","selectedOver"]}],
       "children":[{"type":"text","name":"title","size":[100,40],"color":"#FFFFFF"}]},
      {"id":"aaaab","name":"Dlg","kind":"component","size":[300,100],
       "children":[
         {"type":"item","name":"ok","ref":"Btn","xy":[0,0]},
         {"type":"item","name":"cancel","ref":"Btn","xy":[150,0],"titleColor":"#1F2328",
          "background":{"color":"#FFFFFF"}}]}]})";
    ASSERT_TRUE(ui::Packages::AddFromText(text, "UI/Skin"));
    auto* d = dynamic_cast<ui::Component*>(ui::Packages::CreateObject("Skin", "Dlg"));
    ASSERT_NE(d, nullptr);
    auto* ok = dynamic_cast<ui::Button*>(d->GetChild("ok"));
    auto* cancel = dynamic_cast<ui::Button*>(d->GetChild("cancel"));
    ASSERT_TRUE(ok && cancel);
    // Both colours are checked before they are dereferenced below.
    ASSERT_TRUE(ok->background().color && cancel->background().color);
    EXPECT_EQ(ok->background().color->G8(), 0x8A);
    EXPECT_EQ(cancel->background().color->G8(), 0xFF);
    EXPECT_EQ(cancel->GetChild("title")->color().R8(), 0x1F);
    // The item itself must keep its white title: ok comes from the same Btn item as cancel, so an
    // override written into the shared design would show up here as 0x1F.
    EXPECT_EQ(ok->GetChild("title")->color().R8(), 0xFF);
}
