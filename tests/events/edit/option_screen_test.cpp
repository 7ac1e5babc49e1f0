// The choice screen: six rows with the stored choices, fillers for empty rows
// before a filled one, and no result when every row is empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/edit/OptionUIController.h"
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
    EventEditor::UI_OptionItem* Row(int i) {
        auto* v = dynamic_cast<O*>(screen.get())->view();
        return dynamic_cast<EventEditor::UI_OptionItem*>(v->m_optionList->GetRowAt(i));
    }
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
    EXPECT_EQ(Only<OptionModel>().optionlist, (Strings{"是", "否"}));
}

TEST_F(OptionScreen, RowsAreStoredWithFillersUpToTheLastFilledOne) {
    struct Case {
        Strings typed;
        Strings stored;
    };
    const Case cases[] = {
        {{"a", "", "c"}, {"a", "...", "c"}},
        {{"a", "b"}, {"a", "b"}},
        {{"", "", "", "", "", "f"}, {"...", "...", "...", "...", "...", "f"}},
        {{"一", "二", "三"}, {"一", "二", "三"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.size());
        answers.clear();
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

}  // namespace
