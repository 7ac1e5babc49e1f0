/*
 * Edits a ShopModel: its goods in stuffs and its mode in sele. OnEnter takes the record and
 * Refresh redraws the list from it; a tapped row is remembered in lastselect while page 1 of m_c2
 * shows the row menu. The edit entry and the add button lead to OpenPop, whose callback stores the
 * pop-up's answer in stuffs and refreshes. ClickComfirm writes the mode and puts the record in
 * data.
 */
#include "events/edit/ShopUIController.h"

#include <string>

#include "data/store/single_data.h"
#include "engine/log.h"
#include "events/edit/EditRecord.h"
#include "events/edit/PictureCommandScreens.h"
#include "events/edit/ShopPopUIController.h"
#include "shell/ui/DialogManager.h"
#include "ui/button.h"
#include "ui/controller.h"
#include "ui/list.h"
#include "ui/text.h"
#include "ui_bindings/editor/UI_MaskBtn.h"
#include "ui_bindings/editor/UI_OrangeBtn.h"
#include "ui_bindings/editor/UI_ShopItem.h"
#include "ui_bindings/editor/UI_ShopPanel.h"

namespace {

// GetDropName and GetPrince index slots 0 to 2 unchecked, so another model type or a shorter row
// gives null here; they then return an empty name and 0.
const std::vector<int>* Para(const CommandItemModel& row) {
    auto* s = dynamic_cast<const ShopItemModel*>(&row);
    return s && s->para.size() >= 3 ? &s->para : nullptr;
}

}  // namespace

EventEditor::UI_ShopPanel* ShopUIController::view() const {
    return dynamic_cast<EventEditor::UI_ShopPanel*>(mview.get());
}

std::string ShopUIController::GetDropName(const CommandItemModel& row) {
    const std::vector<int>* p = Para(row);
    if (!p) return "";
    switch ((*p)[0]) {
        case 0: return SingleData::GetGoodName((*p)[1]);
        case 1: return SingleData::GetWeaponName((*p)[1]);
        case 2: return SingleData::GetArmorName((*p)[1]);
        default: return "";
    }
}

int ShopUIController::GetPrince(const CommandItemModel& row) {
    const std::vector<int>* p = Para(row);
    return p ? SingleData::GetPrince((*p)[0], (*p)[1], (*p)[2]) : 0;
}

void ShopUIController::OnInit() {
    uiType = UIType::Normal;
    if (!mview) mview = EventEditor::UI_ShopPanel::CreateInstance();
    BaseController::OnInit();
    SetTitle(kTitle);
    EventEditor::UI_ShopPanel* v = view();
    if (!v) {
        eng::Log::Error("the shop screen's panel cannot be built");
        return;
    }
    if (ui::List* l = v->m_goodList) {
        l->itemRenderer = [this](int index, ui::Object* row) { RenderStuff(index, row); };
        // A virtual list reuses its rows for other goods as it scrolls, so RenderStuff has to set
        // both texts every time, with empty ones for a null entry.
        l->SetVirtual();
        l->AddListener(ui::Ev::ClickItem, this, &ShopUIController::OnStuffTap);
    }
    if (v->m_add) {
        v->m_add->SetTitle("添加商品");
        v->m_add->AddListener(ui::Ev::Click, this, &ShopUIController::AddClick);
    }
    if (v->m_optionpop) v->m_optionpop->AddListener(ui::Ev::ClickItem, this, &ShopUIController::OnMenuTap);
    if (v->m_mask) v->m_mask->AddListener(ui::Ev::Click, this, &ShopUIController::CloseMenu);
    PictureTabs::Bind(v->m_n17, v->m_c1);
}

void ShopUIController::OnEnter() {
    // Only a shop record replaces the one being edited: the entry after a
    // covering screen has no data, and a screen given none edits a new shop.
    if (auto rec = EditRecord::Take<ShopModel>(data)) {
        shopdata_ = rec;
        EventEditor::UI_ShopPanel* v = view();
        // The stored mode is applied only to a shop with goods and only if such a page exists;
        // otherwise the page stays as it is.
        if (v && v->m_c1 && !shopdata_->stuffs.empty() && shopdata_->sele >= 0 &&
            shopdata_->sele < v->m_c1->pageCount()) {
            v->m_c1->SetSelectedIndexSilently(shopdata_->sele);
            PictureTabs::Sync(v->m_n17, v->m_c1);
        }
    }
    if (!shopdata_) shopdata_ = std::make_shared<ShopModel>();
    CloseMenu();
    Refresh();
    BaseController::OnEnter();
}

void ShopUIController::Refresh() {
    EventEditor::UI_ShopPanel* v = view();
    if (!v || !shopdata_) return;
    const int n = static_cast<int>(shopdata_->stuffs.size());
    if (v->m_goodList) v->m_goodList->SetNumItems(n);
    // The hint under "添加商品" while the shop sells nothing.
    if (v->m_n16) v->m_n16->SetVisible(n == 0);
}

void ShopUIController::RenderStuff(int index, ui::Object* row) {
    auto* r = dynamic_cast<EventEditor::UI_ShopItem*>(row);
    if (!r || !shopdata_ || index < 0 || index >= static_cast<int>(shopdata_->stuffs.size())) return;
    const CommandItemModel* goods = shopdata_->stuffs[static_cast<size_t>(index)].get();
    if (r->m_title) r->m_title->SetText(goods ? GetDropName(*goods) : "");
    if (r->m_value) r->m_value->SetText(goods ? std::to_string(GetPrince(*goods)) : "");
    r->SetData(index);
}

void ShopUIController::OnStuffTap(ui::EventContext& e) {
    EventEditor::UI_ShopPanel* v = view();
    if (!v || !v->m_goodList) return;
    StuffClick(v->m_goodList->RowIndexOf(e.initiator));
}

void ShopUIController::StuffClick(int index) {
    if (!shopdata_ || index < 0 || index >= static_cast<int>(shopdata_->stuffs.size())) return;
    // Set before the menu opens, because ClickEdit acts on lastselect and is told only the entry's
    // text.
    lastselect = index;
    if (EventEditor::UI_ShopPanel* v = view(); v && v->m_c2) v->m_c2->SetSelectedIndex(1);
}

void ShopUIController::OnMenuTap(ui::EventContext& e) {
    // Menu entries are told apart by their text, so the panel's labels must equal kEdit and
    // kDelete; other text only closes the menu.
    if (e.initiator) ClickEdit(e.initiator->text());
}

void ShopUIController::CloseMenu() {
    if (EventEditor::UI_ShopPanel* v = view(); v && v->m_c2) v->m_c2->SetSelectedIndex(0);
}

void ShopUIController::ClickEdit(const std::string& entry) {
    const bool valid = shopdata_ && lastselect >= 0 && lastselect < static_cast<int>(shopdata_->stuffs.size());
    if (valid && entry == kEdit) {
        const CommandItemModel* goods = shopdata_->stuffs[static_cast<size_t>(lastselect)].get();
        if (auto* s = dynamic_cast<const ShopItemModel*>(goods))
            OpenPop(std::make_shared<ShopItemModel>(*s), lastselect);
    } else if (valid && entry == kDelete) {
        shopdata_->stuffs.erase(shopdata_->stuffs.begin() + lastselect);
        // After row 1 of three is deleted, the old row 2 becomes row 1; clearing the choice keeps
        // a repeated delete from removing it as well.
        lastselect = -1;
        Refresh();
    }
    CloseMenu();
}

void ShopUIController::AddClick() { OpenPop(std::make_shared<ShopItemModel>(0, 0, -1), -1); }

void ShopUIController::OpenPop(std::shared_ptr<ShopItemModel> row, int replace) {
    // One pop-up at a time: a second request is ignored while the first is open.
    if (openPop()) return;
    eng::Handle<ShopUIController> self(this);
    auto* p = CreateK<ShopPopUIController>(EditRecord::Answer(std::move(row)), [self, replace](const std::any& r) {
        ShopUIController* s = self.get();
        auto goods = EditRecord::Take<ShopItemModel>(r);
        // No goods means the pop-up closed without an answer, and the list stays as it was. The
        // handle covers this screen being gone by then.
        if (!s || !goods || !s->shopdata_) return;
        CommandVec& stuffs = s->shopdata_->stuffs;
        // The index is checked against the list as it is when the answer comes; -1, or an index
        // past the end, appends. With three goods, 1 replaces the second and -1 adds a fourth.
        if (replace >= 0 && replace < static_cast<int>(stuffs.size()))
            stuffs[static_cast<size_t>(replace)] = CommandPtr(goods->Clone());
        else
            stuffs.push_back(CommandPtr(goods->Clone()));
        s->Refresh();
    });
    pop_ = eng::Handle<ShopPopUIController>(p);
    AddChild(p);
}

ShopPopUIController* ShopUIController::openPop() const {
    ShopPopUIController* p = pop_.get();
    // A pop-up that was closed may still exist, so being a child of this screen is what counts as
    // open.
    return p && p->GetParent() == this ? p : nullptr;
}

void ShopUIController::ClickComfirm() {
    // A shop without goods cannot be confirmed: the dialog shows and the screen stays.
    if (!shopdata_ || shopdata_->stuffs.empty()) {
        DialogManager::ShowNormal(kNoGoods);
        return;
    }
    if (EventEditor::UI_ShopPanel* v = view(); v && v->m_c1) shopdata_->sele = v->m_c1->selectedIndex();
    data = EditRecord::Answer(shopdata_);
    RemoveFromParent();
}
