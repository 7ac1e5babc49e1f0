// The switch and variable name list: opened for a button, it starts on the
// button's name, answers the chosen row into the button, renames through the
// input dialog and adds names up to one hundred, all in the project's list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/event_const.h"
#include "database_editor/values/ValueUIController.h"
#include "shell/ui/DialogManager.h"
#include "ui/button.h"
#include "ui/list.h"
#include "ui_bindings/editor/UI_GreenBtn.h"
#include "ui_bindings/editor/UI_ValuePanel.h"
#include "ui_bindings/editor/UI_textBGLBtn.h"
#include "values_fixture.h"
#include "world/payloads/NamePickInfo.h"

namespace {

using V = ValueUIController;
using namespace valuestest;

class ValueScreen : public ValuesTest {
public:
    // The base SetUp has to run first, because the button is added to the view of home.
    void SetUp() override {
        ValuesTest::SetUp();
        // A choose button as the editors have them: its text is its title.
        button = EventEditor::UI_textBGLBtn::CreateInstance();
        home->mview->AddChild(button);
    }
    // The name list for the button, as a screen's choose button opens it.
    V* OpenFor(int kind) {
        // The request passes the button and not a parent screen; the answer is later written into
        // that button. The title follows the kind of list.
        list = V::AddUI(button, kind,
                        std::string(kind == NamePickInfo::kSwitches ? EventConst::selectSwitch : EventConst::selectVarate));
        Step(8);
        return list;
    }
    ui::List* Rows() { return list->view()->m_valueList; }
    bool ListOpen() const { return static_cast<bool>(handle()); }
    // A handle can still be asked after the screen is destroyed, which the raw list pointer does
    // not allow.
    eng::Handle<V> handle() const { return eng::Handle<V>(list); }
    ui::Button* button = nullptr;
    V* list = nullptr;
};

TEST_F(ValueScreen, ItOpensOnTheButtonsNameAndAnswersTheChosenRow) {
    V* s = OpenFor(NamePickInfo::kSwitches);
    eng::Handle<V> h(s);
    // A child of the screen that asked, titled for switches.
    EXPECT_EQ(s->GetParent(), home);
    EXPECT_EQ(s->title(), "选择开关");
    ASSERT_EQ(Rows()->numItems(), 4);
    // Labels count from 1 while rows and answers count from 0, so row 3 reads "04:" and is
    // answered as 3.
    EXPECT_EQ(Rows()->GetRowAt(0)->text(), "01:门开了");
    EXPECT_EQ(Rows()->GetRowAt(3)->text(), "04:宝箱");
    EXPECT_EQ(Rows()->selectedIndex(), 0);  // the button holds no index yet
    TapOn(Rows()->GetRowAt(3));
    s->ClickComfirm();
    Step(8);
    EXPECT_FALSE(h);
    ASSERT_NE(std::any_cast<int>(&button->data()), nullptr);
    EXPECT_EQ(std::any_cast<int>(button->data()), 3);
    // The button gets the bare name, without the number shown in the list.
    EXPECT_EQ(button->text(), "宝箱");

    // Opened again: on the held row; back leaves the button as it was.
    s = OpenFor(NamePickInfo::kSwitches);
    EXPECT_EQ(Rows()->selectedIndex(), 3);
    // Another row is selected on purpose, so that going back would show if it answered the
    // selection.
    TapOn(Rows()->GetRowAt(1));
    s->OnBack();
    Step(8);
    EXPECT_EQ(std::any_cast<int>(button->data()), 3);
    EXPECT_EQ(button->text(), "宝箱");
}

TEST_F(ValueScreen, ARequestByNameAnswersTheIndex) {
    NamePickInfo info;
    info.title = std::string(EventConst::selectVarate);
    info.kind = NamePickInfo::kVariables;
    info.index = 7;  // past the list: the first row
    std::vector<std::any> got;
    // Opened by class name with a NamePickInfo, so the chosen index goes to the callback and no
    // button is involved.
    auto* s = home->AddChildScreen("ValueUIController", std::any(info), [&](const std::any& r) { got.push_back(r); });
    ASSERT_NE(s, nullptr);
    Step(8);
    list = dynamic_cast<V*>(s);
    ASSERT_NE(list, nullptr);
    // Index 7 lies beyond the variables, so the selection falls back to row 0 rather than to
    // nothing.
    EXPECT_EQ(Rows()->selectedIndex(), 0);
    TapOn(Rows()->GetRowAt(1));
    s->ClickComfirm();
    Step(8);
    ASSERT_FALSE(got.empty());
    ASSERT_NE(std::any_cast<int>(&got.back()), nullptr);
    EXPECT_EQ(std::any_cast<int>(got.back()), 1);
}

TEST_F(ValueScreen, AddNamesTheNewEntryAndStopsAtOneHundred) {
    struct Case {
        int kind;
        size_t before;
        const char* added;  // nullptr: refused
    };
    // The new name is a letter for the kind and the one-based position padded to three digits: 20
    // entries give "v021", none give "v001". With 99 there is room for "s100"; with 100 the add is
    // refused.
    const Case cases[] = {
        {NamePickInfo::kVariables, 20, "v021"},
        {NamePickInfo::kSwitches, 99, "s100"},
        {NamePickInfo::kSwitches, 100, nullptr},
        {NamePickInfo::kVariables, 0, "v001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        // This is the project's own list, filled before the screen opens. The screen adds to the
        // same one, so names shows the result directly.
        auto names = V::ListOf(c.kind);
        names->assign(c.before, "x");
        // A fresh capture for each case, with the old one destroyed before the new one is made.
        // Otherwise the "full" toast of the third case would still count in the fourth.
        toasts.reset();
        toasts = std::make_unique<qtest::ToastCapture>();
        V* s = OpenFor(c.kind);
        TapOn(s->view()->m_addBtn);
        if (c.added) {
            ASSERT_EQ(names->size(), c.before + 1);
            EXPECT_EQ(names->back(), c.added);
            EXPECT_EQ(Rows()->numItems(), static_cast<int>(c.before + 1));
            // The new entry is selected at once. Its zero-based row equals the old size: 20 names
            // before, row 20 after.
            EXPECT_EQ(Rows()->selectedIndex(), static_cast<int>(c.before));
            EXPECT_FALSE(toasts->Shown(V::kFull));
        } else {
            EXPECT_EQ(names->size(), c.before);
            EXPECT_TRUE(toasts->Shown(V::kFull));
        }
        s->OnBack();
        Step(8);
    }
}

TEST_F(ValueScreen, RenameRefusesAnEmptyNameAndStaysInTheListAfterBack) {
    V* s = OpenFor(NamePickInfo::kSwitches);
    TapOn(Rows()->GetRowAt(2));
    TapOn(s->view()->m_changeBtn);
    Step(4);
    EXPECT_EQ(qtest::DialogCapture::OpenMessage(), V::kRenameTitle);
    ASSERT_TRUE(qtest::DialogCapture::ConfirmInput(""));
    Step(4);
    EXPECT_TRUE(toasts->Shown(V::kEmptyName));
    EXPECT_NE(qtest::DialogCapture::Open(), nullptr);  // still asking
    // The refused dialog is still open and takes the second name without another tap on the rename
    // button.
    ASSERT_TRUE(qtest::DialogCapture::ConfirmInput("机关启动"));
    Step(4);
    EXPECT_EQ(qtest::DialogCapture::Open(), nullptr);
    EXPECT_EQ((*SingleData::switches)[2], "机关启动");
    EXPECT_EQ(Rows()->GetRowAt(2)->text(), "03:机关启动");
    s->OnBack();
    Step(8);
    // A rename goes into the project's list when confirmed, so going back does not undo it. It is
    // no choice either: the button still holds no index.
    EXPECT_EQ((*SingleData::switches)[2], "机关启动");
    EXPECT_FALSE(button->data().has_value());
}

TEST_F(ValueScreen, AnEmptyListShowsItsHintAndAnswersNothing) {
    SingleData::variables->clear();
    V* s = OpenFor(NamePickInfo::kVariables);
    EXPECT_EQ(Rows()->numItems(), 0);
    ASSERT_NE(s->hint(), nullptr);
    EXPECT_TRUE(s->hint()->visible());
    TapOn(s->view()->m_changeBtn);  // nothing to rename
    EXPECT_EQ(qtest::DialogCapture::Open(), nullptr);
    Step(2);
    eng::Image img = Frame();
    Dump("cmd_text_value_empty");
    EXPECT_GT(Inked(img, 24, 122, 696, 210, kPage), 200);  // the hint
    // Confirming with no rows must close without writing an index, or the button would point at an
    // entry that does not exist.
    s->ClickComfirm();
    Step(8);
    EXPECT_FALSE(button->data().has_value());
    EXPECT_EQ(button->text(), "");
    // One added: the hint goes.
    s = OpenFor(NamePickInfo::kVariables);
    TapOn(s->view()->m_addBtn);
    // Checked without a step in between: adding the first name has to hide the hint immediately.
    EXPECT_FALSE(s->hint()->visible());
}

TEST_F(ValueScreen, RowsAreDrawnWithTheChosenOneMarked) {
    // Gives the button index 1 before opening, so the second row is the one that must be drawn as
    // chosen.
    button->SetData(1);
    OpenFor(NamePickInfo::kSwitches);
    Step(2);
    eng::Image img = Frame();
    Dump("cmd_text_value");
    EXPECT_TRUE(Near(img.GetPixel(360, 10), kBar));
    EXPECT_GT(Inked(img, 260, 20, 460, 80, kBar), 100);  // 选择开关
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Rows start at y 98 and are 88 high, so row 3 starts at 98 + 264 = 362. Adding 44 hits
        // the middle, and x 600 lies well to the right of the area searched for text.
        int y = 98 + 88 * i;
        Rgb ground = i == 1 ? kPressed : kWhite;
        EXPECT_TRUE(Near(img.GetPixel(600, y + 44), ground));
        EXPECT_GT(Inked(img, 24, y + 20, 200, y + 68, ground), 100);
    }
    // The four rows end at 98 + 4 * 88 = 450, so y 700 is bare page below them.
    EXPECT_TRUE(Near(img.GetPixel(360, 700), kPage));
    EXPECT_TRUE(Near(img.GetPixel(150, 1200), kGreen));  // 修改
    EXPECT_TRUE(Near(img.GetPixel(400, 1200), kGreen));  // 添加
    EXPECT_GT(Inked(img, 200, 1190, 270, 1250, kGreen), 60);
}

}  // namespace
