// The shortcut pop-up: a stored binding comes back unchanged, each type
// writes its own id, a goods binding without a choice is refused, and the
// backdrop closes it without a result.
#include <gtest/gtest.h>

#include <string>

#include "database_editor/values/ShortCutUIController.h"
#include "ui/list.h"
#include "ui_bindings/editor/UI_CanEquiIten.h"
#include "ui_bindings/editor/UI_CheckBtn.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_OrangeTextBtn.h"
#include "ui_bindings/editor/UI_ShortCutPop.h"
#include "values_fixture.h"

namespace {

using C = ShortCutUIController;
using namespace valuestest;

// Compares the three fields a binding carries, so a lost freeze flag counts as a difference as
// much as a wrong id.
bool Same(const ButtonBind& a, const ButtonBind& b) { return a.type == b.type && a.id == b.id && a.freeze == b.freeze; }

class ShortCutPop : public ValuesTest {
public:
    // Clears the earlier results first, so Answer cannot return a binding from a previous pop-up.
    // The binding goes in as std::any and each result is collected by the callback, then the steps
    // let the pop-up settle before it is tapped.
    C* Open(ButtonBind b) {
        results.clear();
        pop = BaseController::CreateK<C>(std::any(b), [this](const std::any& r) { results.push_back(r); });
        home->AddChild(pop);
        Step(8);
        return pop;
    }
    EventEditor::UI_CanEquiIten* Row(int i) {
        return dynamic_cast<EventEditor::UI_CanEquiIten*>(pop->view()->m_list->GetRowAt(i));
    }
    // The binding answered, if any.
    const ButtonBind* Answer() const {
        // Results that hold something else, such as an empty one, are passed over. Null therefore
        // means that no binding was answered, even if the callback ran.
        for (const auto& r : results)
            if (auto* b = std::any_cast<ButtonBind>(&r)) return b;
        return nullptr;
    }
    // Set by Open and read by Row, so Open has to come first.
    C* pop = nullptr;
    std::vector<std::any> results;
};

TEST_F(ShortCutPop, AStoredBindingComesBackUnchanged) {
    // The type is also the row that must be selected. Goods id -1 means no item chosen, and id 77
    // matches no item; both must survive a plain confirm.
    const ButtonBind cases[] = {{0, -1, 0}, {1, -1, 1}, {2, 1, 0}, {2, -1, 1}, {2, 77, 0}};
    for (const ButtonBind& b : cases) {
        SCOPED_TRACE(std::to_string(b.type) + " " + std::to_string(b.id));
        C* c = Open(b);
        EXPECT_EQ(c->selectedRow(), b.type);
        EXPECT_EQ(c->view()->m_freeze->selected(), b.freeze == 1);
        EXPECT_EQ(Row(0)->m_title->text(), "隐藏");
        EXPECT_EQ(Row(2)->m_title->text(), "物品");
        EXPECT_FALSE(Row(0)->m_weapondrop->visible());
        // The goods combo belongs to row 2 and is shown whichever row is selected.
        ASSERT_TRUE(Row(2)->m_weapondrop->visible());
        TapOn(c->view()->m_confirm);
        Step(4);
        ASSERT_NE(Answer(), nullptr);
        EXPECT_TRUE(Same(*Answer(), b)) << Answer()->type << " " << Answer()->id;
    }
}

TEST_F(ShortCutPop, EachTypeWritesItsOwnId) {
    struct Case {
        const char* what;
        int row;
        int goodsEntry;  // entry of the goods combo chosen before confirming
        bool freeze;
        ButtonBind expected;
    };
    // Goods entry n gives id n - 1, so entry 2 writes 1 and entry 0 writes -1. Weapon and hidden
    // write -1 whatever entry the combo has.
    const Case cases[] = {
        {"weapon, whatever the combo held", 1, 2, false, {1, -1, 0}},
        {"hidden", 0, 1, true, {0, -1, 1}},
        {"goods 解毒草", 2, 2, false, {2, 1, 0}},
        {"goods with 无 chosen", 2, 0, true, {2, -1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        C* p = Open(ButtonBind(2, 0, 0));
        // Chosen before the row is tapped, so the weapon and hidden cases really do have a goods
        // choice to ignore.
        Row(2)->m_weapondrop->ChooseByUser(c.goodsEntry);
        TapOn(Row(c.row)->m_title);
        EXPECT_EQ(p->selectedRow(), c.row);
        p->view()->m_freeze->SetSelected(c.freeze);
        TapOn(p->view()->m_confirm);
        Step(4);
        ASSERT_NE(Answer(), nullptr);
        EXPECT_TRUE(Same(*Answer(), c.expected)) << Answer()->type << " " << Answer()->id << " " << Answer()->freeze;
    }
}

TEST_F(ShortCutPop, NoChosenRowIsRefusedAndTheBackdropAnswersNothing) {
    C* p = Open(ButtonBind(7, 0, 0));  // a type no row stands for
    EXPECT_EQ(p->selectedRow(), -1);
    // The handle lets the test ask about the pop-up after it may be gone. Closed or no longer
    // running both count: the refusal ends the pop-up as well as showing the message.
    eng::Handle<C> h(p);
    TapOn(p->view()->m_confirm);
    Step(4);
    EXPECT_EQ(qtest::DialogCapture::OpenMessage(), C::kNoGoods);
    EXPECT_EQ(Answer(), nullptr);
    EXPECT_FALSE(h && h->isRunning());
    qtest::DialogCapture::Confirm();
    Step(4);

    p = Open(ButtonBind(1, -1, 0));
    p->ClickFixBG();
    Step(8);
    EXPECT_EQ(Answer(), nullptr);
}

TEST_F(ShortCutPop, ThePopUpIsDrawnOverTheBackdrop) {
    Open(ButtonBind(2, 1, 1));
    Step(4);
    eng::Image img = Frame();
    Dump("cmd_text_shortcut");
    // The dimmed screen above the card, the card's title, the rows and the check.
    EXPECT_LT(img.GetPixel(360, 100).R8(), 120);
    int top = -1;
    // Walks down column 700 to the first white pixel, which is the card's top edge. The offsets
    // below are measured from it, so they do not depend on where the card sits on the screen. If
    // none is found, top stays -1 and the assert stops the test.
    for (int y = 0; y < 1280 && top < 0; ++y)
        if (Near(img.GetPixel(700, y), kWhite)) top = y;
    ASSERT_GE(top, 0);
    EXPECT_GT(Inked(img, 200, top + 24, 520, top + 80, kWhite), 150);    // 快捷按钮
    EXPECT_GT(Inked(img, 0, top + 96, 720, top + 360, kWhite), 300);     // the three rows
    EXPECT_TRUE(Near(img.GetPixel(48, top + 420), kOrange, 40));         // 禁止玩家修改, on
    EXPECT_TRUE(Near(img.GetPixel(280, top + 500), kOrange));            // 确定
}

}  // namespace
