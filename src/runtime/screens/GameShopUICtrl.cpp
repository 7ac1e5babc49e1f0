/*
 * Runs a shop with two lists, the wares and the player's bag, and a pop-up that asks for the
 * quantity. Dragging a row onto the other list starts a deal: a ware dropped on the bag buys, a
 * bag item dropped on the wares sells. The drop handler opens the deal only to learn whether it is
 * possible, closes it and passes its values to the pop-up, which opens its own deal on entering
 * and closes it on leaving. Rows carry a tag that taps and drags read back to find their item.
 */
#include "runtime/screens/GameShopUICtrl.h"

#include <string>

#include "data/store/single_data.h"
#include "runtime/screens/GameTittleUICtrl.h"
#include "shell/textures/TextureLoader.h"
#include "ui/dragdrop.h"
#include "ui/list.h"
#include "ui/loader.h"
#include "ui/text.h"
#include "ui_bindings/game/UI_CountPop.h"
#include "ui_bindings/game/UI_InputText.h"
#include "ui_bindings/game/UI_ShopItem.h"
#include "ui_bindings/game/UI_ShopPanel.h"
#include "ui_bindings/game/UI_StuffItem.h"
#include "ui_bindings/game/UI_TextCBtn.h"

namespace {

constexpr float kGreyAlpha = 0.45f;

// What a row carries: its list and index, and whether it may be dragged.
struct RowTag {
    // True for a row of the wares, whose index goes to the rules; false for a bag row, whose index
    // counts within the selected tab.
    bool ware = false;
    int index = 0;
    // False for greyed rows. Only dragging is blocked; a tap still shows the description.
    bool draggable = true;
};

void SetText(ui::TextField* t, const std::string& s) {
    if (t) t->SetText(s);
}

int IconOf(int kind, int id) {
    // An item that is not found gives -1 in place of an icon number.
    const ItemModel* item = SingleData::GetItemInfo(kind, id);
    return item ? item->icon : -1;
}

}  // namespace

// ---- quantity pop-up -----------------------------------------------------------------

void GameBPopUICtrl::OnInit() {
    if (!view) {
        view = RunUI::UI_CountPop::CreateInstance();
        mview = view;
        uiType = UIType::Pop;
        // Connected only when the view is created, so a repeated OnInit does not add a second
        // listener.
        if (view && view->m_confirm) view->m_confirm->AddListener(ui::Ev::Click, this, &GameBPopUICtrl::ClickCofirm);
    }
    GameBaseUICtrl::OnInit();
}

void GameBPopUICtrl::OnEnter() {
    const Info* info = std::any_cast<Info>(&data);
    // A buy value of 1 opens a purchase, any other number a sale; OpenDeal sends 2 for a sale.
    if (info) deal = items::ShopRules::Open(info->type, info->id, info->buy == 1, info->prince);
    GameBaseUICtrl::OnEnter();
    if (!view || !deal) return;
    IconSelect::SetIcon(view->m_icon, IconOf(deal->kind, deal->id));
    SetText(view->m_title, deal->buy ? "购买" : "出售");
    SetText(view->m_count, "持有: " + std::to_string(deal->held));
    SetText(view->m_prince, "单价: " + std::to_string(deal->price) + "G");
    // Keeps the upper bound from falling below the lower one: with min 1 and max 0 the input gets
    // the range 1 to 1.
    if (view->m_input) view->m_input->Init(deal->min, std::max(deal->min, deal->max));
}

void GameBPopUICtrl::ClickCofirm() {
    // Confirm has to come before BackClick, because OnExit closes and clears the deal that it
    // needs.
    if (deal && view && view->m_input) items::ShopRules::Confirm(*deal, view->m_input->value);
    BackClick();
}

void GameBPopUICtrl::BackClick() { RemoveFromParent(false); }

void GameBPopUICtrl::OnExit() {
    // Closes the deal opened in OnEnter, whether or not it was confirmed. The reset keeps a later
    // exit without a new deal from closing it a second time.
    if (deal) items::ShopRules::Close(*deal);
    deal.reset();
    GameBaseUICtrl::OnExit();
}

// ---- shop ----------------------------------------------------------------------------

GameShopUICtrl::GameShopUICtrl()
    : drag_(items::kShopSideways, [this](ui::Object* row, int touchId) { StartDrag(row, touchId); }) {}

void GameShopUICtrl::OnInit() {
    if (!view) {
        view = RunUI::UI_ShopPanel::CreateInstance();
        mview = view;
        uiType = UIType::Normal;
        if (view) {
            if (ui::List* l = view->m_buylist) {
                l->SetVirtual();
                l->itemRenderer = [this](int i, ui::Object* row) { RenderWare(i, row); };
                l->AddListener(ui::Ev::Drop, this, &GameShopUICtrl::DropOnWares);
                l->AddListener(ui::Ev::ClickItem, this, &GameShopUICtrl::ClickRow);
            }
            if (ui::List* l = view->m_selllist) {
                l->SetVirtual();
                l->itemRenderer = [this](int i, ui::Object* row) { RenderStuff(i, row); };
                l->AddListener(ui::Ev::Drop, this, &GameShopUICtrl::DropOnBag);
                l->AddListener(ui::Ev::ClickItem, this, &GameShopUICtrl::ClickRow);
            }
            if (view->m_c1) view->m_c1->AddListener(ui::Ev::Changed, this, &GameShopUICtrl::TabChange);
        }
        // One pop-up is made along with the view and reused for later deals. Its callback redraws
        // both lists and the gold.
        countpop = CreateK<GameBPopUICtrl>({}, [this](const std::any&) { Refresh(); });
    }
    GameBaseUICtrl::OnInit();
}

void GameShopUICtrl::OnEnter() {
    if (const ShopModel* m = std::any_cast<ShopModel>(&data)) {
        model = *m;
        // The rules must exist before the rows are drawn, since both renderers return early
        // without them. Data that is not a ShopModel leaves the former rules in place.
        rules_.emplace(model);
        if (view && view->m_buylist) view->m_buylist->SetNumItems(rules_->WareCount());
        Refresh();
    }
    GameBaseUICtrl::OnEnter();
}

void GameShopUICtrl::OnDispose() {
    // The drag callback uses this screen and its rows, so dragging ends before anything is
    // released.
    drag_.Stop();
    // Between deals the pop-up is parked under the navigator's backup root
    // (or was never shown), so it is nobody's child and no parent releases
    // it: the shop that made it does. Shown as the shop's child it was
    // disposed with the shop's children already and dies with its node.
    if (GameBPopUICtrl* pop = countpop.get()) {
        const bool child = pop->GetParent() == this;
        if (!child) {
            pop->Dispose();
            if (pop->node()) pop->node()->Destroy();
        }
    }
    countpop.reset();
    GameBaseUICtrl::OnDispose();
}

void GameShopUICtrl::MenuClick() {
    GameTittleUICtrl::PlayCancel();
    UState::RemoveFromParent();
}

int GameShopUICtrl::tab() const { return view && view->m_c1 ? view->m_c1->selectedIndex() : 0; }

void GameShopUICtrl::Refresh() {
    if (!view) return;
    if (view->m_buylist) view->m_buylist->RefreshVirtualList();
    TabChange();
    // Shows 0G while no save data is loaded.
    SetText(view->m_count, std::to_string(SingleData::archve ? SingleData::archve->gold : 0) + "G");
}

// Serves both the tab control and Refresh. Selection and description are cleared because the same
// row number may stand for another item after a change of tab or a deal.
void GameShopUICtrl::TabChange() {
    if (!view) return;
    SetText(view->m_descript, "");
    if (ui::List* l = view->m_selllist) {
        l->SetSelectedIndex(-1);
        l->SetNumItems(items::BagSize(tab()));
        l->RefreshVirtualList();
    }
}

void GameShopUICtrl::RenderWare(int index, ui::Object* row) {
    auto* r = dynamic_cast<RunUI::UI_ShopItem*>(row);
    if (!r || !rules_) return;
    const auto w = rules_->WareRow(index);
    if (!w) return;
    IconSelect::SetIcon(r->m_icon, w->icon);
    SetText(r->m_title, w->name);
    // The count of a ware row is shown as its price, whereas RenderStuff shows the count of a bag
    // row as a quantity.
    SetText(r->m_prince, std::to_string(w->count) + "G");
    // Alpha is set in both cases because a virtual list reuses its rows: one that was greyed may
    // next show a ware at full strength.
    r->SetAlpha(w->greyed ? kGreyAlpha : 1.0f);
    r->SetData(RowTag{true, index, !w->greyed});
    r->AddListener(ui::Ev::TouchBegin, this, &GameShopUICtrl::RowTouchBegin);
}

void GameShopUICtrl::RenderStuff(int index, ui::Object* row) {
    auto* r = dynamic_cast<RunUI::UI_StuffItem*>(row);
    if (!r || !rules_) return;
    const auto e = items::BagRow(tab(), index);
    if (!e) return;
    IconSelect::SetIcon(r->m_icon, e->icon);
    SetText(r->m_title, e->name);
    SetText(r->m_count, std::to_string(e->count));
    const bool greyed = rules_->BagRowsGreyed();
    r->SetAlpha(greyed ? kGreyAlpha : 1.0f);
    r->SetData(RowTag{false, index, !greyed});
    r->AddListener(ui::Ev::TouchBegin, this, &GameShopUICtrl::RowTouchBegin);
}

void GameShopUICtrl::ClickRow(ui::EventContext& e) {
    ui::Object* row = nullptr;
    if (auto* const* o = e.DataAs<ui::Object*>()) row = *o;
    const RowTag* tag = row ? std::any_cast<RowTag>(&row->data()) : nullptr;
    if (!tag || !rules_ || !view) return;
    // The tag holds only an index, so the item is looked up again at the time of the tap; if there
    // is none, the description is emptied.
    const auto item = tag->ware ? rules_->WareRow(tag->index) : items::BagRow(tab(), tag->index);
    SetText(view->m_descript, item ? item->describe : std::string());
}

void GameShopUICtrl::RowTouchBegin(ui::EventContext& e) {
    const RowTag* tag = e.sender ? std::any_cast<RowTag>(&e.sender->data()) : nullptr;
    if (tag && tag->draggable) drag_.Begin(e.sender, e);
}

void GameShopUICtrl::StartDrag(ui::Object* row, int touchId) {
    const RowTag* tag = row ? std::any_cast<RowTag>(&row->data()) : nullptr;
    if (!tag || !rules_) return;
    const auto item = tag->ware ? rules_->WareRow(tag->index) : items::BagRow(tab(), tag->index);
    StartItemDrag(row, DragItem{tag->ware, tag->index}, item ? item->icon : -1, touchId);
}

void GameShopUICtrl::DropOnWares(ui::EventContext& e) {
    const DragItem* d = e.DataAs<DragItem>();
    // A ware dropped back on its own list is ignored; only bag items can be sold here.
    if (!d || d->ware || !rules_) return;
    if (auto deal = rules_->OpenSell(tab(), d->index)) {
        // Ends the trial deal before the pop-up opens its own, so that the two do not overlap.
        // OpenDeal afterwards reads only the kind, id, direction and price from it.
        items::ShopRules::Close(*deal);
        OpenDeal(*deal);
    }
}

void GameShopUICtrl::DropOnBag(ui::EventContext& e) {
    const DragItem* d = e.DataAs<DragItem>();
    if (!d || !d->ware || !rules_) return;
    if (auto deal = rules_->OpenBuy(d->index)) {
        // Same order as in DropOnWares: the trial deal is closed before the pop-up opens another.
        items::ShopRules::Close(*deal);
        OpenDeal(*deal);
    }
}

void GameShopUICtrl::OpenDeal(const items::ShopRules::Deal& d) {
    GameBPopUICtrl* pop = countpop.get();
    if (!pop) return;
    // Filled before AddChild, because the pop-up reads its data on entering. A purchase carries
    // the ware's price and a sale -1: buying at 50 ends in 1, 50 and selling in 2, -1.
    pop->data = GameBPopUICtrl::Info{d.kind, d.id, d.buy ? 1 : 2, d.buy ? d.price : -1};
    AddChild(pop);
}

void RegisterGameShopScreens() {
    State1_0::UState::RegisterType<GameShopUICtrl>();
    State1_0::UState::RegisterType<GameBPopUICtrl>();
}
