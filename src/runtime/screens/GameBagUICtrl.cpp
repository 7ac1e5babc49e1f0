/*
 * Draws the bag screen and hands taps, tab changes and drops to items::BagRules, which holds the
 * current tab and selection. OnInit builds the view and attaches the listeners; OnEnter then fills
 * it through TabChange. A click on a tab only sets the controller m_c1, whose Changed event leads
 * to TabChange. A touched row passes through drag_ into the toolkit's drag and comes back as a
 * Drop on a shortcut button, carrying the DragItem that RenderRow stored on the row.
 */
#include "runtime/screens/GameBagUICtrl.h"

#include <string>

#include "data/store/single_data.h"
#include "runtime/interpreter/EventManager.h"
#include "runtime/screens/GameEquipUICtrl.h"
#include "runtime/screens/GameRunUICtrl.h"
#include "runtime/screens/GameTittleUICtrl.h"
#include "shell/textures/TextureLoader.h"
#include "shell/ui/PopupManager.h"
#include "ui/button.h"
#include "ui/controller.h"
#include "ui/dragdrop.h"
#include "ui/list.h"
#include "ui/loader.h"
#include "ui/text.h"
#include "ui_bindings/game/UI_GoodsPanel.h"
#include "ui_bindings/game/UI_ShorCutButton.h"
#include "ui_bindings/game/UI_UseItem.h"

namespace {

constexpr const char* kNotEnough = "没有足够物品";
constexpr const char* kCannotUse = "不能使用";
// The hint shown over an empty list.
constexpr const char* kEmptyHint = "n7";
// The window of the shortcut buttons and its help, shown while either
// button is.
constexpr const char* kShortcutParts[] = {"n4", "n5"};

// Without an event manager the answer is false, which TapRow reports as NotEnough.
bool UseThroughEvents(const GoodsModel& g) {
    EventManager* m = GameRunUICtrl::eventmanager;
    return m && m->UseGood(g);
}

void SetText(ui::TextField* t, const std::string& s) {
    if (t) t->SetText(s);
}

}  // namespace

GameGoodsUICtrl::GameGoodsUICtrl()
    : rules_(&UseThroughEvents),
      drag_(items::kBagSideways, [](ui::Object* row, int touch) {
          // Reads the item from the row at the moment the drag starts; a row that was never given
          // a DragItem starts none.
          const auto* d = row ? std::any_cast<DragItem>(&row->data()) : nullptr;
          if (!d) return;
          const ItemModel* item = SingleData::GetItemInfo(d->kind, d->id);
          StartItemDrag(row, *d, item ? item->icon : -1, touch);
      }) {}

void GameGoodsUICtrl::OnInit() {
    // The view is built and its listeners attached only once, however often OnInit runs; the base
    // class call below runs each time.
    if (!view) {
        view = RunUI::UI_GoodsPanel::CreateInstance();
        mview = view;
        uiType = UIType::Normal;
        if (view) {
            if (ui::List* l = view->m_list) {
                // A virtual list reuses its row objects, so RenderRow has to set every changing
                // part of a row, including its listener.
                l->SetVirtual();
                l->itemRenderer = [this](int i, ui::Object* row) { RenderRow(i, row); };
                l->AddListener(ui::Ev::ClickItem, this, &GameGoodsUICtrl::ClickRow);
            }
            if (view->m_tag) {
                // The tab of the shown kind stays pressed.
                for (int i = 0; i < view->m_tag->numItems(); ++i)
                    if (auto* b = dynamic_cast<ui::Button*>(view->m_tag->GetRowAt(i))) b->SetMode(ui::Button::Mode::Radio);
                view->m_tag->AddListener(ui::Ev::ClickItem, this, &GameGoodsUICtrl::ClickTag);
                // Without the equipment switch only goods are shown.
                view->m_tag->SetVisible(items::BagRules::TabsShown());
            }
            if (view->m_c1) view->m_c1->AddListener(ui::Ev::Changed, this, &GameGoodsUICtrl::TabChange);
            if (auto* b = view->m_triBtn) {
                b->AddListener(ui::Ev::Drop, this, &GameGoodsUICtrl::DropOnTri);
                b->AddListener(ui::Ev::Click, this, &GameGoodsUICtrl::ClickTri);
            }
            if (auto* b = view->m_quaBtn) {
                b->AddListener(ui::Ev::Drop, this, &GameGoodsUICtrl::DropOnQua);
                b->AddListener(ui::Ev::Click, this, &GameGoodsUICtrl::ClickQua);
            }
        }
    }
    GameBaseUICtrl::OnInit();
}

void GameGoodsUICtrl::OnEnter() {
    // Set silently so that Changed does not run TabChange as well; the call below does the refresh
    // once.
    if (view && view->m_c1 && !items::BagRules::TabsShown()) view->m_c1->SetSelectedIndexSilently(0);
    // Refills on each entry because the bag may have changed while another screen was up. It also
    // clears the selection.
    TabChange();
    GameBaseUICtrl::OnEnter();
}

void GameGoodsUICtrl::OnDispose() {
    // The gesture listens on the stage rather than on this view, so disposing of the view alone
    // would not end it.
    drag_.Stop();
    GameBaseUICtrl::OnDispose();
}

void GameGoodsUICtrl::MenuClick() {
    GameTittleUICtrl::PlayCancel();
    UState::RemoveFromParent();
}

RunUI::UI_ShorCutButton* GameGoodsUICtrl::Shortcut(int button) const {
    if (!view) return nullptr;
    return button == 0 ? view->m_triBtn : view->m_quaBtn;
}

void GameGoodsUICtrl::ShowShortcuts() {
    if (view)
        for (const char* part : kShortcutParts)
            if (ui::Object* o = view->GetChild(part)) o->SetVisible(items::BagRules::RowsDrag(rules_.tab()));
    for (int b = 0; b < 2; ++b) {
        RunUI::UI_ShorCutButton* btn = Shortcut(b);
        if (!btn) continue;
        const bool shown = items::BagRules::ShortcutShown(rules_.tab(), b);
        btn->SetVisible(shown);
        // A hidden button keeps its old icon, which is set again when the button is next shown.
        if (!shown) continue;
        const ArchiveModel* a = SingleData::archve.get();
        // No save, a short button list and an unbound button all end as -1, which leads to no
        // goods record and the button's own glyph.
        const int id = a && static_cast<size_t>(b) < a->btnsc.size() ? a->btnsc[static_cast<size_t>(b)].id : -1;
        const GoodsModel* g = id >= 0 ? SingleData::GetGood(id) : nullptr;
        IconSelect::SetIcon(btn->m_equi, g ? g->icon : -1);
        // The button's own glyph stands in while nothing is bound.
        if (btn->m_icon) btn->m_icon->SetVisible(!g);
    }
}

void GameGoodsUICtrl::TabChange() {
    if (!view) return;
    rules_.SetTab(view->m_c1 ? view->m_c1->selectedIndex() : 0);
    // The tab row follows rules_.tab() and not the controller, since SetTab may have clamped the
    // index or forced it to goods.
    if (view->m_tag && view->m_tag->selectedIndex() != rules_.tab()) view->m_tag->SetSelectedIndex(rules_.tab());
    ShowShortcuts();
    SetText(view->m_descript, rules_.description());
    const int n = items::BagSize(rules_.tab());
    if (ui::List* l = view->m_list) {
        // The rules have just dropped their selection, so the list drops its own too.
        l->SetSelectedIndex(-1);
        l->SetNumItems(n);
        // Asks for the rows to be drawn again even if the count is unchanged, as when 5 goods give
        // way to 5 weapons.
        l->RefreshVirtualList();
    }
    if (ui::Object* hint = view->GetChild(kEmptyHint)) hint->SetVisible(n == 0);
}

void GameGoodsUICtrl::RenderRow(int index, ui::Object* row) {
    auto* r = dynamic_cast<RunUI::UI_UseItem*>(row);
    if (!r) return;
    const auto e = rules_.Row(index);
    if (!e) return;
    // Compared by item and not by row index, so the mark is right whichever row object is drawing
    // the item.
    const bool selected = rules_.IsSelected(e->kind, e->id);
    if (r->m_use) r->m_use->SetSelectedIndex(selected ? 1 : 0);
    IconSelect::SetIcon(r->m_icon, e->icon);
    SetText(r->m_title, e->name);
    SetText(r->m_count, std::to_string(e->count));
    // Both the drag start and Drop read this, so it must match the item now drawn in the row.
    r->SetData(DragItem{e->kind, e->id});
    // A row drawn earlier on the goods tab may be reused where nothing drags, so the listener has
    // to be taken off as well as added.
    if (items::BagRules::RowsDrag(rules_.tab()))
        r->AddListener(ui::Ev::TouchBegin, this, &GameGoodsUICtrl::RowTouchBegin);
    else
        r->RemoveListener(ui::Ev::TouchBegin, this, &GameGoodsUICtrl::RowTouchBegin);
}

void GameGoodsUICtrl::ClickTag(ui::EventContext& e) {
    ui::Object* row = nullptr;
    // The event carries a pointer to the row object; data of another type leaves row null and the
    // click is ignored.
    if (auto* const* o = e.DataAs<ui::Object*>()) row = *o;
    if (!row || !view || !view->m_tag || !view->m_c1) return;
    const int i = view->m_tag->RowIndexOf(row);
    // Changing the controller triggers TabChange, which does the rest. A click on the current tab
    // is skipped, so it keeps the selection.
    if (i >= 0 && i != view->m_c1->selectedIndex()) view->m_c1->SetSelectedIndex(i);
}

void GameGoodsUICtrl::ClickRow(ui::EventContext& e) {
    ui::Object* row = nullptr;
    if (auto* const* o = e.DataAs<ui::Object*>()) row = *o;
    if (!row || !view || !view->m_list) return;
    // A drag that just ended on the row is no tap.
    if (ui::DragDropManager::Get().dragging()) return;
    const int i = view->m_list->RowIndexOf(row);
    if (i < 0) return;
    switch (rules_.TapRow(i)) {
        case items::BagRules::Tap::Selected:
            SetText(view->m_descript, rules_.description());
            // The whole list is redrawn because the row selected before has to lose its mark too.
            view->m_list->RefreshVirtualList();
            break;
        case items::BagRules::Tap::Used:
            // Goods that were used close the bag in favour of the running map. The rows are not
            // refreshed here; OnEnter does that on the next visit.
            if (State1_0::StateManager* m = statemanager()) m->NavTo("GameRunUICtrl");
            break;
        case items::BagRules::Tap::NotEnough: PopupManager::ShowMessage(kNotEnough); break;
        case items::BagRules::Tap::CannotUse: PopupManager::ShowMessage(kCannotUse); break;
    }
}

void GameGoodsUICtrl::RowTouchBegin(ui::EventContext& e) {
    // Asked again because the bindings may have changed since the row was drawn with its listener.
    if (!items::BagRules::RowsDrag(rules_.tab())) return;
    drag_.Begin(e.sender, e);
}

void GameGoodsUICtrl::DropOnTri(ui::EventContext& e) { Drop(0, e); }
void GameGoodsUICtrl::DropOnQua(ui::EventContext& e) { Drop(1, e); }

void GameGoodsUICtrl::Drop(int button, ui::EventContext& e) {
    const DragItem* d = e.DataAs<DragItem>();
    // Shortcuts take goods only; a weapon, an armor or a payload of another type is ignored.
    if (!d || d->kind != 0) return;
    if (rules_.Bind(button, d->id)) ShowShortcuts();
}

void GameGoodsUICtrl::ClickTri() {
    // The button stays visible after this, since being shown depends on the binding's type and
    // freeze and not on its id; only the icon gives way to the glyph.
    if (rules_.Unbind(0)) ShowShortcuts();
}

void GameGoodsUICtrl::ClickQua() {
    if (rules_.Unbind(1)) ShowShortcuts();
}

// One call registers the equipment screen along with the bag.
void RegisterGameBagScreens() {
    State1_0::UState::RegisterType<GameGoodsUICtrl>();
    State1_0::UState::RegisterType<GameEquiUICtrl>();
}
