// The more-command screen: each of the six kinds comes back as stored, the
// defaults of a new command, the variable buttons and their refusals, and the
// interrupt that never asks for a variable the user cannot see.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/edit/SleepUIController.h"
#include "events/screens/EventEditorUIController.h"
#include "text_command_fixture.h"
#include "ui/controller.h"
#include "ui_bindings/editor/UI_Component3.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_PointDrop.h"
#include "ui_bindings/editor/UI_SleepPanel.h"
#include "ui_bindings/editor/UI_SliderInput.h"
#include "ui_bindings/editor/UI_TextSwitch.h"
#include "ui_bindings/editor/UI_textBGLBtn.h"
#include "world/payloads/NamePickInfo.h"

namespace {

using S = SleepUIController;
using Parm = std::vector<int>;

MoreModel More(Parm p) {
    MoreModel m;
    m.parm = std::move(p);
    return m;
}

class SleepScreen : public edittest::EditScreenTest {
public:
    void SetUp() override {
        EditScreenTest::SetUp();
        CommonEvModel c1, c2;
        c1.id = 10000;
        c1.name = "开场";
        c2.id = 10001;
        c2.name = "结局";
        *SingleData::comeves = {c1, c2};
        AnimationModel a1, a2;
        a1.id = 0;
        a1.name = "火焰";
        a2.id = 1;
        a2.name = "冰冻";
        *SingleData::animations = {a1, a2};
        edittest::RegisterStandIn("ValueUIController");
    }
    S* Sc() { return dynamic_cast<S*>(screen.get()); }
    EventEditor::UI_SleepPanel* V() { return Sc()->view(); }
    Parm Confirmed(const MoreModel& m) {
        answers.clear();
        Confirm(Open<S>(m));
        return Only<MoreModel>().parm;
    }
};

TEST_F(SleepScreen, EveryKindComesBackAsStored) {
    const Parm cases[] = {
        {0, 45, 0},       // wait 45 frames
        {0, 9999, 0},     // the longest wait
        {1, 10001, 0},    // the second common event
        {1, 10077, 0},    // a removed common event keeps its id
        {2, 1, 1},        // the door shows the second animation
        {2, -1, 0},       // this event
        {2, 55, 9},       // removed event and animation keep their ids
        {3, 1, 0},        // interrupt
        {3, 7, 1},        // interrupt with a subject group in its record
        {4, 1, 0},        // number input into variable 1
        {5, 240, 0},      // subject: event 240
        {5, 0, 1},        // subject: from variable 0
        {5, 3, 2},        // subject: back to the running event
    };
    for (const Parm& p : cases) {
        SCOPED_TRACE(::testing::PrintToString(p));
        EXPECT_EQ(Confirmed(More(p)), p);
        EXPECT_FALSE(Open());
    }
}

TEST_F(SleepScreen, ANewCommandWaitsOneFrame) {
    auto* s = OpenWith<S>(EditRecord::Answer(std::make_shared<MoreModel>()));
    EXPECT_EQ(s->title(), S::kTitle);
    EXPECT_EQ(V()->m_c1->selectedIndex(), S::kWait);
    EXPECT_EQ(V()->m_sleepTimeInput->value, 1.f);
    Confirm(s);
    EXPECT_EQ(Only<MoreModel>().parm, (Parm{0, 1, 0}));
}

TEST_F(SleepScreen, TheTabsChooseTheKindAndItsWidgetsAreRead) {
    auto* s = OpenWith<S>(EditRecord::Answer(std::make_shared<MoreModel>()));
    TapOn(V()->m_n14);  // 动画
    EXPECT_EQ(V()->m_c1->selectedIndex(), S::kAnimation);
    ASSERT_EQ(V()->m_eventdrop->items().size(), 3u);  // this event, hero, Door
    V()->m_eventdrop->ChooseByUser(2);
    V()->m_anidrop->ChooseByUser(1);
    Confirm(s);
    EXPECT_EQ(Only<MoreModel>().parm, (Parm{2, 1, 1}));

    answers.clear();
    s = OpenWith<S>(EditRecord::Answer(std::make_shared<MoreModel>()));
    TapOn(V()->m_n23);  // 更换主体
    EXPECT_EQ(V()->m_c1->selectedIndex(), S::kSubject);
    V()->m_dele->m_valueInput->SetValue(20000);  // clamped to the largest id
    Confirm(s);
    EXPECT_EQ(Only<MoreModel>().parm, (Parm{5, 10000, 0}));
}

TEST_F(SleepScreen, VariableButtonsHoldTheNameListsAnswer) {
    auto* s = Open<S>(More({4, 0, 0}));
    EventEditor::UI_textBGLBtn* b = V()->m_valueBtn;
    EXPECT_EQ(b->title(), "金币数");
    TapOn(b);
    auto* picker = edittest::OpenStandIn();
    ASSERT_NE(picker, nullptr);
    const auto* ask = std::any_cast<NamePickInfo>(&picker->request);
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->kind, NamePickInfo::kVariables);
    EXPECT_EQ(ask->index, 0);
    picker->Give(std::any(1));
    Step(4);
    EXPECT_EQ(EventEditorUIController::HeldIndex(b), 1);
    EXPECT_EQ(b->title(), "步数");
    Confirm(s);
    EXPECT_EQ(Only<MoreModel>().parm, (Parm{4, 1, 0}));
}

TEST_F(SleepScreen, AMissingVariableIsRefusedExceptForTheInterrupt) {
    struct Case {
        const char* what;
        Parm stored;
        EventEditor::UI_TextSwitch* EventEditor::UI_SleepPanel::*tab;  // a tab tapped after opening
        bool refused;
    };
    const Case cases[] = {
        {"a new number input", {0, 1, 0}, &EventEditor::UI_SleepPanel::m_n19, true},
        {"number input naming no variable", {4, 9, 0}, nullptr, true},  // only two variables exist
        {"subject from no variable", {5, 9, 1}, nullptr, true},
        {"interrupt with its hidden group on the variable page", {3, 9, 1}, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answers.clear();
        toasts.reset();  // the old capture goes first: it unhooks the toasts
        toasts = std::make_unique<qtest::ToastCapture>();
        auto* s = Open<S>(More(c.stored));
        if (c.tab) TapOn(V()->*c.tab);
        Confirm(s);
        EXPECT_EQ(toasts->Shown(S::kNoVariable), c.refused);
        EXPECT_EQ(Open(), c.refused);
        if (c.refused) {
            EXPECT_TRUE(Answered<MoreModel>().empty());
            Back(s);
        } else {
            EXPECT_EQ(Only<MoreModel>().parm, c.stored);
        }
    }
}

TEST_F(SleepScreen, EachKindIsDrawnWithItsTabAndWidgets) {
    using namespace edittest;
    struct Case {
        const char* name;
        Parm parm;
        int tabX, tabY;               // the middle of the chosen tab
        int x0, y0, x1, y1;           // where its first widget shows ink
    };
    const Case cases[] = {
        {"cmd_text_sleep_wait", {0, 30, 0}, 104, 150, 100, 370, 250, 410},
        {"cmd_text_sleep_common", {1, 10001, 0}, 360, 150, 30, 370, 280, 410},
        {"cmd_text_sleep_animation", {2, 1, 0}, 616, 150, 30, 506, 280, 546},
        {"cmd_text_sleep_input", {4, 1, 0}, 360, 238, 30, 370, 400, 410},
        {"cmd_text_sleep_subject", {5, 1, 1}, 616, 238, 30, 458, 400, 498},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        Open<S>(More(c.parm));
        Step(2);
        eng::Image img = Frame();
        Dump(c.name);
        EXPECT_TRUE(Near(img.GetPixel(c.tabX - 70, c.tabY), kPressed, 16));
        EXPECT_GT(Inked(img, 24, 306, 696, 346, kPage), 80);  // the kind's caption
        EXPECT_GT(Inked(img, c.x0, c.y0, c.x1, c.y1, kWhite), 60);
        Back(Sc());
    }
}

}  // namespace
