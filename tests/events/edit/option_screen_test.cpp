// The choice screen: six rows with the stored choices, fillers for empty rows
// before a filled one, and no result when every row is empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/commands/command_data_server.h"
#include "events/edit/OptionUIController.h"
#include "events/picker/EventOpUIController.h"
#include "support/commands_builder.h"
#include "text_command_fixture.h"
#include "ui/list.h"
#include "ui/text.h"
#include "ui/textinput.h"
#include "ui_bindings/editor/UI_OptionItem.h"
#include "ui_bindings/editor/UI_OptionPanel.h"

namespace {

using O = OptionUIController;
using Strings = std::vector<std::string>;

OptionModel Options(Strings list) {
    OptionModel m;
    m.optionlist = std::move(list);
    return m;
}

class OptionScreen : public edittest::EditScreenTest {
public:
    // Needs `screen` to hold an open choice screen. The result is null when the list gives no row
    // of this type, so the first test asserts it before reading.
    EventEditor::UI_OptionItem* Row(int i) {
        auto* v = dynamic_cast<O*>(screen.get())->view();
        return dynamic_cast<EventEditor::UI_OptionItem*>(v->m_optionList->GetRowAt(i));
    }
    // Writes all the rows, not just those given: a row past the end of `rows` is set to empty, so
    // stored choices never linger and `Type({})` blanks the whole screen.
    void Type(const Strings& rows) {
        for (int i = 0; i < O::kRows; ++i)
            Row(i)->m_content->SetText(i < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(i)] : "");
    }
};

TEST_F(OptionScreen, SixRowsShowTheStoredChoices) {
    auto* s = Open<O>(Options({"是", "否"}));
    EXPECT_EQ(s->title(), O::kTitle);
    for (int i = 0; i < O::kRows; ++i) {
        ASSERT_NE(Row(i), nullptr) << i;
        EXPECT_EQ(Row(i)->m_title->text(), "选项" + std::to_string(i));
        EXPECT_EQ(Row(i)->m_content->text(), i == 0 ? "是" : i == 1 ? "否" : "") << i;
    }
    Confirm(s);
    // The four empty rows after the last choice are not stored.
    EXPECT_EQ(Only<OptionModel>().optionlist, (Strings{"是", "否"}));
}

TEST_F(OptionScreen, RowsAreStoredWithFillersUpToTheLastFilledOne) {
    struct Case {
        Strings typed;
        Strings stored;
    };
    // Only gaps before the last filled row get "...": with "a", "", "c" the last filled row is 2,
    // so row 1 becomes a filler and rows 3 to 5 are dropped. Text in row 5 alone gives five
    // fillers.
    const Case cases[] = {
        {{"a", "", "c"}, {"a", "...", "c"}},
        {{"a", "b"}, {"a", "b"}},
        {{"", "", "", "", "", "f"}, {"...", "...", "...", "...", "...", "f"}},
        {{"一", "二", "三"}, {"一", "二", "三"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.size());
        answers.clear();
        // Starts from a stored choice that no case expects back, so a leftover would show in the
        // result.
        auto* s = Open<O>(Options({"旧"}));
        Type(c.typed);
        Confirm(s);
        EXPECT_FALSE(Open());
        EXPECT_EQ(Only<OptionModel>().optionlist, c.stored);
    }
}

TEST_F(OptionScreen, SixEmptyRowsCloseWithoutAResult) {
    auto* s = Open<O>(Options({"留下", "这些"}));
    Type({});
    Confirm(s);
    EXPECT_FALSE(Open());
    EXPECT_TRUE(Answered<OptionModel>().empty());
}

TEST_F(OptionScreen, SixRowsAreDrawnWithTheirTitlesAndFields) {
    using namespace edittest;
    Open<O>(Options({"是", "否"}));
    Step(2);
    eng::Image img = Frame();
    Dump("cmd_text_option");
    for (int i = 0; i < O::kRows; ++i) {
        // Rows are 88 pixels apart from 114, so row 2 starts at 290; y + 44 is a row's middle.
        int y = 114 + 88 * i;
        SCOPED_TRACE(i);
        EXPECT_TRUE(Near(img.GetPixel(10, y + 44), kWhite));
        EXPECT_GT(Inked(img, 24, y + 20, 130, y + 68, kWhite), 100);  // 选项i
        EXPECT_TRUE(Near(img.GetPixel(137, y + 44), kBorder, 30));      // the field's frame
    }
    // Row 0 holds dark text, row 2 only its grey prompt.
    constexpr Rgb kText{0x1F, 0x23, 0x28};
    // Inked counts the pixels that differ from the given colour, so taking it from the 50 by 50
    // area's 2500 leaves those in the text colour. The 2500 must change with the rectangle.
    auto dark = [&](int y) { return 2500 - Inked(img, 150, y + 20, 200, y + 70, kText); };
    EXPECT_GT(dark(114), 30);
    EXPECT_EQ(dark(114 + 2 * 88), 0);
    // Something other than white is drawn here though no pixel has the text colour: the prompt.
    EXPECT_GT(Inked(img, 150, 114 + 2 * 88 + 20, 250, 114 + 2 * 88 + 70, kWhite), 30);
    EXPECT_GT(Inked(img, 24, 658, 696, 698, kPage), 100);               // the help line
}

// Through the picker's result callback, on a list holding a two-way choice
// that is being edited: six empty rows leave the list as it was, three
// filled rows give three branches.
TEST_F(OptionScreen, AnEditedChoiceKeepsItsBranchesUnlessRowsAreFilled) {
    struct Case {
        const char* what;
        Strings typed;
        const char* after;
    };
    // Each choice owns one "E0 A1" pair, so a third choice adds a third pair before "J0 A0".
    const Case cases[] = {
        {"all rows emptied", {}, "O0 E0 A1 E0 A1 J0 A0"},
        {"a third choice", {"是", "否", "再想想"}, "O0 E0 A1 E0 A1 E0 A1 J0 A0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto list = qtest::SharedCommands("O0 E0 A1 E0 A1 J0 A0");
        auto& head = static_cast<OptionModel&>(*(*list)[0]);
        head.optionlist = {"是", "否"};
        auto& server = DataManager::Inst().Init<CommandDataServer>(
            CommandDataServer::Info(list, CommandDataServer::EventType::Local));
        // The callback is handed only the answer, so the list and the place being edited must be
        // registered before confirming.
        server.OperateItem(0, 0, true, -1);
        // Built by hand because the answer must go to the picker's callback; the screen gets a
        // copy, so typing cannot alter the list's own record.
        auto* s = BaseController::CreateK<O>(EditRecord::Answer(edittest::Copy(head)), &EventOpUIController::ResultCallback);
        // Row and Type reach the rows through `screen`, so it must be set here.
        screen = eng::Handle<BaseController>(s);
        State1_0::StateManager::Instance()->Push(s);
        Step(8);
        Type(c.typed);
        Confirm(s);
        EXPECT_EQ(qtest::Shape(*list), c.after);
        // Fetched again from the list, since confirming may replace the record `head` refers to.
        const auto& now = static_cast<OptionModel&>(*(*list)[0]);
        EXPECT_EQ(now.optionlist, c.typed.empty() ? (Strings{"是", "否"}) : c.typed);
    }
}

}  // namespace
