// The shop command's screen and its goods pop-up, driven through their
// handlers: what they show for a stored shop, the records they answer, the
// refusals, and the record kept across entries.
#include <gtest/gtest.h>

#include "events/edit/ShopPopUIController.h"
#include "events/edit/ShopUIController.h"
#include "picture_screens_fixture.h"
#include "support/ui_capture.h"
#include "ui/combobox.h"
#include "ui/controller.h"
#include "ui/list.h"
#include "ui/text.h"
#include "ui_bindings/editor/UI_CanEquiIten.h"
#include "ui_bindings/editor/UI_CheckBtn.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_ShopItem.h"
#include "ui_bindings/editor/UI_ShopPanel.h"
#include "ui_bindings/editor/UI_ShopPop.h"
#include "ui_bindings/editor/UI_SliderInput.h"

namespace {

// Each row is kind, id, price. Kinds 0, 1 and 2 are items, weapons and armors, and a price of -1
// means the record's own: {1, 3, 50} is weapon 3 sold at 50.
std::shared_ptr<ShopModel> Shop(int sele, std::vector<std::array<int, 3>> rows) {
    auto s = std::make_shared<ShopModel>();
    s->sele = sele;
    for (auto& r : rows) s->stuffs.push_back(MakeCommand<ShopItemModel>(r[0], r[1], r[2]));
    return s;
}

// The row must hold a ShopItemModel, as the cast's result is used unchecked.
std::vector<int> Para(const CommandPtr& row) { return row.As<ShopItemModel>()->para; }

class ShopScreen : public pictest::CommandScreenTest {
public:
    // Remembers the screen in shop, which Row, Pop and Fill read, so it has to run before them.
    ShopUIController* OpenShop(std::shared_ptr<ShopModel> s) { return shop = Open<ShopUIController>(std::move(s)); }
    // The row texts of the goods list.
    std::pair<std::string, std::string> Row(int i) {
        // A missing row, or one of another type, gives a marker text, so the comparison fails
        // readably instead of crashing.
        auto* r = dynamic_cast<EventEditor::UI_ShopItem*>(shop->view()->m_goodList->GetRowAt(i));
        if (!r) return {"<none>", ""};
        return {r->m_title->text(), r->m_value->text()};
    }
    // The expectation records a failure but does not stop the test, so null can still come back to
    // the caller.
    ShopPopUIController* Pop() {
        ShopPopUIController* p = shop->openPop();
        EXPECT_NE(p, nullptr);
        return p;
    }
    // Chooses kind, record and price in the open pop-up as a person does.
    void Fill(int kind, int id, int price) {
        // The assertion leaves only Fill; the calling test goes on.
        ShopPopUIController* p = Pop();
        ASSERT_NE(p, nullptr);
        p->view()->m_list->SetSelectedIndex(kind);
        // Each kind has its own drop-down, set by record id and not by position in the list.
        p->kindRow(kind)->m_weapondrop->SetValue(std::to_string(id));
        // A negative price unticks the box and leaves the price slider as it was.
        p->view()->m_princecheck->SetSelected(price >= 0);
        if (price >= 0) p->view()->m_prince->SetValue(static_cast<float>(price));
    }
    qtest::DialogCapture dialogs;
    ShopUIController* shop = nullptr;
};

TEST_F(ShopScreen, AStoredShopShowsItsModeAndRowsAndConfirmsUnchanged) {
    auto stored = Shop(1, {{0, 2, -1}, {1, 3, 50}, {2, 2, 0}});
    // Copied before opening, because the screen is handed the same shared record and could change
    // it in place; comparing with stored would then prove nothing.
    const ShopModel before = *stored;
    OpenShop(stored);
    EXPECT_EQ(shop->title(), "商店");
    EXPECT_EQ(shop->view()->m_c1->selectedIndex(), 1);
    EXPECT_EQ(shop->view()->m_n17->selectedIndex(), 1) << "the mode tab follows the page";
    ASSERT_EQ(shop->view()->m_goodList->numItems(), 3);
    // Item 2 is stored with -1, so the row shows the 35 that the fixture gives that item.
    EXPECT_EQ(Row(0), (std::pair<std::string, std::string>{"解毒草", "35"})) << "own price";
    EXPECT_EQ(Row(1), (std::pair<std::string, std::string>{"铁剑", "50"}));
    EXPECT_EQ(Row(2), (std::pair<std::string, std::string>{"皮甲", "0"})) << "a price of 0 is a price";
    EXPECT_FALSE(shop->view()->m_n16->visible()) << "no empty hint";
    shop->ClickComfirm();
    Step(4);
    auto got = Answers<ShopModel>();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(*got[0] == before);
}

TEST_F(ShopScreen, ANewShopIsRefusedUntilItHasGoodsAndKeepsItsModeTab) {
    OpenShop(std::make_shared<ShopModel>());
    EXPECT_TRUE(shop->view()->m_n16->visible()) << "the empty hint";
    shop->ClickComfirm();
    Step(2);
    EXPECT_EQ(dialogs.OpenMessage(), "请添加商品");
    // The message has to be closed before the screen can be looked at again; the refusal leaves
    // the shop open.
    EXPECT_TRUE(qtest::DialogCapture::Confirm());
    Step(2);
    EXPECT_TRUE(Running(shop));
    EXPECT_TRUE(Answers<ShopModel>().empty());

    // A shop without goods does not take its page from the stored mode.
    auto stored = Shop(2, {});
    // The refused shop is still on top, so it goes before the second one is opened.
    shop->RemoveFromParent();
    Step(4);
    OpenShop(stored);
    // Mode 2 was stored, yet with no rows the screen starts on page 0.
    EXPECT_EQ(shop->view()->m_c1->selectedIndex(), 0);
}

TEST_F(ShopScreen, AddEditAndDeleteGoThroughThePopUpAndTheRowMenu) {
    OpenShop(Shop(0, {{0, 1, -1}}));
    // Add: the pop-up opens on item 0 with the item's own price.
    shop->AddClick();
    Step(4);
    ShopPopUIController* p = Pop();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->view()->m_list->selectedIndex(), 0);
    EXPECT_FALSE(p->view()->m_princecheck->selected());
    EXPECT_EQ(p->kindRow(1)->m_title->text(), "武器");
    // Names are listed without ids. The weapons' ids are 1 and 3, so position and id differ, and
    // the id 3 filled in next is the second entry.
    EXPECT_EQ(p->kindRow(1)->m_weapondrop->items(), (std::vector<std::string>{"木剑", "铁剑"}));
    Fill(1, 3, 50);
    p->ClickComfirm();
    Step(2);
    EXPECT_EQ(shop->openPop(), nullptr);
    ASSERT_EQ(shop->shopdata()->stuffs.size(), 2u);
    EXPECT_EQ(Para(shop->shopdata()->stuffs[1]), (std::vector<int>{1, 3, 50}));
    EXPECT_EQ(Row(1), (std::pair<std::string, std::string>{"铁剑", "50"}));

    // Edit: a copy is edited; the row changes only when the pop-up answers.
    shop->StuffClick(1);
    EXPECT_EQ(shop->view()->m_c2->selectedIndex(), 1) << "the row menu";
    // The menu command is chosen by its caption and acts on the row last clicked, so StuffClick
    // has to come first.
    shop->ClickEdit("编辑");
    Step(4);
    EXPECT_EQ(shop->view()->m_c2->selectedIndex(), 0);
    p = Pop();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->view()->m_list->selectedIndex(), 1) << "the weapon row";
    EXPECT_EQ(p->kindRow(1)->m_weapondrop->value(), "3");
    EXPECT_TRUE(p->view()->m_princecheck->selected());
    EXPECT_EQ(p->view()->m_prince->value, 50);
    // Changes all three values in the pop-up, so any write that reached the row early would show.
    Fill(2, 2, -1);
    EXPECT_EQ(Para(shop->shopdata()->stuffs[1]), (std::vector<int>{1, 3, 50})) << "not yet";
    p->ClickFixBG();  // the backdrop: no answer
    Step(2);
    EXPECT_EQ(Para(shop->shopdata()->stuffs[1]), (std::vector<int>{1, 3, 50}));
    shop->StuffClick(1);
    shop->ClickEdit("编辑");
    Step(4);
    Fill(2, 2, -1);
    // Fetched anew: p still points to the pop-up that the backdrop closed.
    Pop()->ClickComfirm();
    Step(2);
    // The unticked box writes -1 even though the slider was loaded with 50, and the row falls back
    // to armor 2's own 80.
    EXPECT_EQ(Para(shop->shopdata()->stuffs[1]), (std::vector<int>{2, 2, -1}));
    EXPECT_EQ(Row(1), (std::pair<std::string, std::string>{"皮甲", "80"}));

    // Delete both; the empty shop is refused again.
    shop->StuffClick(0);
    shop->ClickEdit("删除");
    ASSERT_EQ(shop->shopdata()->stuffs.size(), 1u);
    EXPECT_EQ(Para(shop->shopdata()->stuffs[0]), (std::vector<int>{2, 2, -1}));
    // Index 0 again: the first deletion moved the armor row up.
    shop->StuffClick(0);
    shop->ClickEdit("删除");
    EXPECT_EQ(shop->view()->m_goodList->numItems(), 0);
    shop->ClickComfirm();
    Step(2);
    EXPECT_EQ(dialogs.OpenMessage(), "请添加商品");
    qtest::DialogCapture::Confirm();
    Step(2);
    EXPECT_TRUE(Answers<ShopModel>().empty());
}

TEST_F(ShopScreen, AKindWithoutRecordsSaysSoAndAddsNothing) {
    // Emptied before the shop opens, so the armor kind has nothing to offer.
    SingleData::armors->clear();
    OpenShop(Shop(0, {{0, 1, -1}}));
    shop->AddClick();
    Step(4);
    ShopPopUIController* p = Pop();
    ASSERT_NE(p, nullptr);
    p->view()->m_list->SetSelectedIndex(2);
    p->ClickComfirm();
    Step(2);
    EXPECT_EQ(shop->openPop(), nullptr) << "the pop-up closes";
    EXPECT_EQ(dialogs.OpenMessage(), "选择不能为空，请先添加相应装备");
    qtest::DialogCapture::Confirm();
    Step(2);
    // The refused choice must not leave a half-filled row behind; only the original item remains.
    EXPECT_EQ(shop->shopdata()->stuffs.size(), 1u);
}

TEST_F(ShopScreen, ARowNamingARemovedRecordKeepsItsIdThroughThePopUp) {
    // No weapon has id 99, so the row's name falls back to the placeholder while its price of 10
    // stays.
    OpenShop(Shop(0, {{1, 99, 10}}));
    EXPECT_EQ(Row(0).first, "无");
    shop->StuffClick(0);
    shop->ClickEdit("编辑");
    Step(4);
    Pop()->ClickComfirm();
    Step(2);
    // Confirming untouched must not replace 99 with a listed weapon such as id 1.
    EXPECT_EQ(Para(shop->shopdata()->stuffs[0]), (std::vector<int>{1, 99, 10}));
}

TEST_F(ShopScreen, AnEntryWithoutDataKeepsTheShopBeingEdited) {
    OpenShop(Shop(0, {{0, 1, -1}}));
    // Kept as a bare address, to tell the same record from an equal copy later.
    const ShopModel* edited = shop->shopdata().get();
    shop->AddClick();
    Step(4);
    // Adds a second row, item 2 at 5, which would be lost if re-entering loaded the shop afresh.
    Fill(0, 2, 5);
    Pop()->ClickComfirm();
    Step(2);
    // Another screen covers the shop and leaves: the shop enters again with
    // no data.
    auto* cover = BaseController::CreateK<evtest::HomeScreen>({}, nullptr, "Cover");
    State1_0::StateManager::Instance()->Push(cover);
    Step(8);
    cover->RemoveFromParent();
    Step(8);
    ASSERT_TRUE(Running(shop));
    // Same address, so entering without data neither replaced nor copied the record under edit.
    EXPECT_EQ(shop->shopdata().get(), edited);
    EXPECT_EQ(shop->view()->m_goodList->numItems(), 2);
    shop->ClickComfirm();
    Step(4);
    ASSERT_EQ(Answers<ShopModel>().size(), 1u);
    EXPECT_EQ(Answers<ShopModel>()[0]->stuffs.size(), 2u);
}

TEST_F(ShopScreen, AScreenGivenNoShopEditsANewOne) {
    // A null record is passed on as an empty payload, the same as entering without data, but here
    // there is no earlier shop to keep.
    Open<ShopUIController>(nullptr);
    // Taken from the top of the state stack, which also checks that the shop is the running
    // screen.
    shop = dynamic_cast<ShopUIController*>(State1_0::StateManager::Instance()->CurState());
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(shop->shopdata(), nullptr);
    shop->AddClick();
    Step(4);
    // Confirmed with nothing chosen, so the row holds the pop-up's defaults.
    Pop()->ClickComfirm();
    Step(2);
    shop->ClickComfirm();
    Step(4);
    ASSERT_EQ(Answers<ShopModel>().size(), 1u);
    EXPECT_EQ(Para(Answers<ShopModel>()[0]->stuffs[0]), (std::vector<int>{0, 0, -1}))
        << "item 0 (none in this project) at its own price, as added";
}

}  // namespace
