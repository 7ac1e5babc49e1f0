/*
 * Works out what the bag, equipment and shop screens show, and carries out the player's actions on
 * the running save reached through SingleData. Small lookups turn a bad index or an absent save
 * into null, nullopt or -1, so callers test one value before going on. Bag, equipment and shop
 * code here all change counts through AddToBag, which keeps the cap and the removal at zero in one
 * place. A shop deal has a fixed order: OpenBuy or OpenSell sets price and limits, Confirm moves
 * gold and items, Close clears an entry left at zero.
 */
#include "runtime/items/ItemRules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "data/event_const.h"
#include "data/store/single_data.h"

namespace items {

namespace {

bool HasBag(int kind) { return SingleData::archve && kind >= 0 && kind <= 2; }

// The position of the current hero's career in the career list (the key of
// the career's equipment rules), -1 without one.
int CareerPos() {
    const CareerModel* c = SingleData::career();
    if (!c || SingleData::careers->empty()) return -1;
    const CareerModel* first = SingleData::careers->data();
    // The position comes from pointer distance, which means something only for a record inside the
    // careers array; a record held elsewhere gives -1.
    if (c < first || c >= first + SingleData::careers->size()) return -1;
    return static_cast<int>(c - first);
}

// Gives a pointer into the save's own button list, so writing through it changes the save. Null
// without a save or for a button beyond the list.
ButtonBind* Binding(int button) {
    ArchiveModel* a = SingleData::archve.get();
    if (!a || button < 0 || static_cast<size_t>(button) >= a->btnsc.size()) return nullptr;
    return &a->btnsc[static_cast<size_t>(button)];
}

int Gold() { return SingleData::archve ? SingleData::archve->gold : 0; }

}  // namespace

// Vertical movement is tested first, so a move past both limits starts the drag: dx 150, dy 31
// gives Start. Exactly 30 is not enough, so dx 101, dy 30 with a sideways limit of 100 gives
// GiveUp.
DragStep DragDecision(float dx, float dy, float sideways) {
    if (std::fabs(dy) > kDragVertical) return DragStep::Start;
    if (std::fabs(dx) > sideways) return DragStep::GiveUp;
    return DragStep::Wait;
}

ItemRow DescribeItem(int kind, int id, int count) {
    ItemRow r;
    r.kind = kind;
    r.id = id;
    r.count = count;
    if (const ItemModel* item = SingleData::GetItemInfo(kind, id)) {
        r.name = item->name;
        r.describe = item->describe;
        r.icon = item->icon;
    } else {
        r.name = kMissingName;
        // A flag of its own lets WareRow grey such a ware without comparing names.
        r.missing = true;
    }
    return r;
}

int BagSize(int kind) {
    // Probes upwards until an index has no entry, so each index below the result has a row.
    int n = 0;
    while (SingleData::GetSaveItemAt(kind, n)) ++n;
    return n;
}

std::optional<ItemRow> BagRow(int kind, int index) {
    const GoodsSaveInfo* e = SingleData::GetSaveItemAt(kind, index);
    if (!e) return std::nullopt;
    return DescribeItem(kind, e->id, e->count);
}

void AddToBag(int kind, int id, int n) {
    if (!HasBag(kind)) return;
    GoodsSaveInfo* e = SingleData::GetSaveItem(kind, id);
    if (!e) {
        // Taking from an item the bag does not hold changes nothing; only a positive n makes an
        // entry.
        if (n <= 0) return;
        e = SingleData::AddSaveItem(kind, id);
    }
    // The sum is made in 64 bits so it cannot overflow before the clamp. 998 + 5 is stored as 999
    // and the surplus is dropped; 2 - 5 is stored as 0.
    const int64_t v = std::clamp<int64_t>(static_cast<int64_t>(e->count) + n, 0, kBagCap);
    e->count = static_cast<int>(v);
    // The entry pointer must not be used after this, and callers holding one from before the call
    // must look it up again.
    if (e->count <= 0) SingleData::RemoveSaveItem(kind, id);
}

// ---- bag ---------------------------------------------------------------------------

bool BagRules::TabsShown() {
    const auto& s = SingleData::system->menuSwitch;
    // A switch list too short to hold entry 2 counts as switched off.
    return s.size() > 2 && s[2];
}

// Bind and Unbind ask this too, so a hidden button cannot be changed. A true answer also proves
// that Binding returns an entry.
bool BagRules::ShortcutShown(int tab, int button) {
    if (tab != 0) return false;
    const ButtonBind* b = Binding(button);
    return b && b->type == 2 && b->freeze <= 0;
}

void BagRules::SetTab(int tab) {
    // The tab number is used directly as the item kind, hence the range 0 to 2. With the tabs off,
    // each request lands on goods.
    tab_ = TabsShown() ? std::clamp(tab, 0, 2) : 0;
    selected_.reset();
    description_.clear();
}

std::optional<ItemRow> BagRules::Row(int index) const {
    auto r = BagRow(tab_, index);
    if (r) r->greyed = false;
    return r;
}

BagRules::Tap BagRules::TapRow(int index) {
    const GoodsSaveInfo* e = SingleData::GetSaveItemAt(tab_, index);
    // A tap beyond the list leaves the selection and description as they were.
    if (!e) return Tap::Selected;
    const int id = e->id;
    if (!IsSelected(tab_, id)) {
        // The selection is the item's kind and id, not its row index, so it stays with the item
        // when rows move.
        selected_ = std::make_pair(tab_, id);
        const ItemModel* item = SingleData::GetItemInfo(tab_, id);
        description_ = item ? item->describe : std::string();
        return Tap::Selected;
    }
    if (tab_ != 0) return Tap::CannotUse;
    const GoodsModel* g = SingleData::GetGood(id);
    // Goods whose record is gone cannot be used.
    if (!g || !use_) return Tap::NotEnough;
    const GoodsModel copy = *g;
    // The held count is neither checked nor lowered here. Both are up to the callback, and its
    // false becomes NotEnough.
    return use_(copy) ? Tap::Used : Tap::NotEnough;
}

bool BagRules::Bind(int button, int goodsId) {
    if (!ShortcutShown(tab_, button)) return false;
    Binding(button)->id = goodsId;
    return true;
}

bool BagRules::Unbind(int button) {
    if (!ShortcutShown(tab_, button)) return false;
    // An id of -1 stands for no goods; type and freeze are untouched, so the button stays shown
    // and can be bound again.
    Binding(button)->id = -1;
    return true;
}

// ---- equipment ---------------------------------------------------------------------------

int EquipRules::SlotOf(int kind, int id) {
    if (kind == 1) return 0;
    if (kind == 2) {
        const ArmorModel* a = SingleData::GetArmor(id);
        // Part 0 is refused, so an armor can never take the weapon slot.
        if (a && a->part >= 1 && a->part < static_cast<int>(EventConst::equiname.size())) return a->part;
    }
    return -1;
}

bool EquipRules::Frozen(int slot) {
    const RoleModel* role = SingleData::role();
    // Answering true for an unknown role or slot makes Equip refuse before it changes anything.
    if (!role || slot < 0 || static_cast<size_t>(slot) >= role->equips.size()) return true;
    return role->equips[static_cast<size_t>(slot)].freeze == 1;
}

SlotRow EquipRules::Slot(int slot) {
    SlotRow r;
    r.slot = slot;
    if (slot >= 0 && static_cast<size_t>(slot) < EventConst::equiname.size())
        r.part = std::string(EventConst::equiname[static_cast<size_t>(slot)]);
    r.item.kind = slot == 0 ? 1 : 2;
    r.item.name = "无";
    const ActorModel* a = SingleData::actor();
    // No hero, a slot out of range and a negative id all return the row as prepared above, marked
    // empty and not draggable.
    if (!a || slot < 0 || static_cast<size_t>(slot) >= a->equis.size() || a->equis[static_cast<size_t>(slot)] < 0)
        return r;
    r.item = DescribeItem(slot == 0 ? 1 : 2, a->equis[static_cast<size_t>(slot)], 1);
    r.empty = false;
    r.greyed = Frozen(slot);
    r.item.greyed = r.greyed;
    r.draggable = !r.greyed;
    return r;
}

std::optional<ItemRow> EquipRules::StuffRow(int tab, int index) {
    // Tab 0 becomes kind 1 (weapons) and tab 1 becomes kind 2 (armors).
    const int kind = tab + 1;
    auto r = BagRow(kind, index);
    if (!r) return r;
    const int career = CareerPos();
    // Without a career there is no rule to apply, and the row stays ungreyed.
    if (SingleData::career()) {
        const int slot = SlotOf(kind, r->id);
        r->greyed = slot < 0 || !SingleData::IsCanEqui(career, r->id, slot);
    }
    return r;
}

Preview EquipRules::PreviewOf(int kind, int id) {
    Preview p;
    const auto now = SingleData::property();
    // Entry 0 of the property array is skipped, so p.now[0] holds property entry 1.
    std::copy(now.begin() + 1, now.end(), p.now.begin());
    // Starting from the current values makes an item with no slot or no record preview as no
    // change, with each shade Equal.
    p.after = p.now;
    const int slot = SlotOf(kind, id);
    if (slot >= 0 && SingleData::GetItemInfo(kind, id)) {
        const auto after = SingleData::ChangeEqui(slot, id);
        std::copy(after.begin() + 1, after.end(), p.after.begin());
    }
    for (size_t i = 0; i < 4; ++i)
        p.shade[i] = p.after[i] > p.now[i] ? Shade::Higher : p.after[i] < p.now[i] ? Shade::Lower : Shade::Equal;
    return p;
}

EquipRules::Result EquipRules::Equip(int kind, int id) {
    const int slot = SlotOf(kind, id);
    if (slot < 0) return Result::Nothing;
    ActorModel* a = SingleData::actor();
    if (!SingleData::role() || !a || Frozen(slot)) return Result::CannotEquip;
    const GoodsSaveInfo* e = SingleData::GetSaveItem(kind, id);
    if (!e || e->count <= 0) return Result::Nothing;
    // New places are filled with -1, which reads as an empty slot, and the list is long enough
    // before a reference into it is taken.
    if (a->equis.size() < EventConst::equiname.size()) a->equis.resize(EventConst::equiname.size(), -1);
    // The new item leaves the bag before the worn one returns. Re-equipping the worn item at 999
    // goes to 998 and back to 999; the other order would clamp at 999 and end at 998.
    AddToBag(kind, id, -1);
    int& worn = a->equis[static_cast<size_t>(slot)];
    if (worn >= 0) AddToBag(kind, worn, 1);
    worn = id;
    return Result::Done;
}

EquipRules::Result EquipRules::Unequip(int slot) {
    ActorModel* a = SingleData::actor();
    if (!a || slot < 0 || static_cast<size_t>(slot) >= a->equis.size()) return Result::Nothing;
    int& worn = a->equis[static_cast<size_t>(slot)];
    if (worn < 0) return Result::Nothing;
    if (Frozen(slot)) return Result::CannotEquip;
    // worn refers to the slot itself, so its id has to reach the bag before the next line
    // overwrites it.
    AddToBag(slot == 0 ? 1 : 2, worn, 1);
    worn = -1;
    return Result::Done;
}

// ---- shop ----------------------------------------------------------------------------

namespace {

// Callers read para[0] to para[2] as kind, id and price with no test of their own, so an entry of
// another type or with fewer than three values gives null.
const ShopItemModel* Ware(const ShopModel& shop, int index) {
    if (index < 0 || static_cast<size_t>(index) >= shop.stuffs.size()) return nullptr;
    const auto* w = dynamic_cast<const ShopItemModel*>(shop.stuffs[static_cast<size_t>(index)].get());
    return w && w->para.size() >= 3 ? w : nullptr;
}

}  // namespace

int ShopRules::WarePrice(int index) const {
    const ShopItemModel* w = Ware(shop_, index);
    return w ? SingleData::GetPrince(w->para[0], w->para[1], w->para[2]) : 0;
}

std::optional<ItemRow> ShopRules::WareRow(int index) const {
    const ShopItemModel* w = Ware(shop_, index);
    if (!w) return std::nullopt;
    ItemRow r = DescribeItem(w->para[0], w->para[1], 0);
    // Gold equal to the price is enough: at a price of 120 the row greys with 119 gold but not
    // with 120.
    r.count = WarePrice(index);
    // A ware naming a deleted item cannot be bought.
    r.greyed = r.missing || Gold() < r.count || shop_.sele == 2;
    return r;
}

std::optional<ShopRules::Deal> ShopRules::OpenBuy(int index) const {
    const ShopItemModel* w = Ware(shop_, index);
    if (!w || shop_.sele == 2 || !SingleData::archve) return std::nullopt;
    return Open(w->para[0], w->para[1], true, w->para[2]);
}

std::optional<ShopRules::Deal> ShopRules::OpenSell(int kind, int index) const {
    const GoodsSaveInfo* e = SingleData::GetSaveItemAt(kind, index);
    if (!e || shop_.sele == 1) return std::nullopt;
    // A bag entry has no ware price to hand over, so -1 is passed in its place.
    return Open(kind, e->id, false, -1);
}

ShopRules::Deal ShopRules::Open(int kind, int id, bool buy, int price) {
    Deal d;
    d.kind = kind;
    d.id = id;
    d.buy = buy;
    GoodsSaveInfo* e = SingleData::GetSaveItem(kind, id);
    // This entry is why an opened deal needs Close, even when the player cancels.
    if (!e) e = SingleData::AddSaveItem(kind, id);
    d.held = e ? e->count : 0;
    d.price = SingleData::GetPrince(kind, id, price);
    if (buy) {
        // Division rounds down: 1000 gold at 300 each allows 3. The bag's room then limits it, so
        // with 998 held the maximum is 1, and with 999 held it is 0 and Confirm refuses.
        d.max = d.price <= 0 ? 99 : Gold() / d.price;
        // The bag holds at most 999 of an item.
        d.max = std::min(d.max, kBagCap - d.held);
    } else {
        // Halving drops the fraction: 25 sells for 12, and 1 sells for 0.
        d.price /= 2;
        d.max = d.held;
    }
    return d;
}

bool ShopRules::Confirm(const Deal& d, int n) {
    // Must come before the clamp, since std::clamp is undefined when the lower bound exceeds the
    // upper.
    if (d.max < d.min || !SingleData::archve) return false;
    n = std::clamp(n, d.min, d.max);
    const int64_t total = static_cast<int64_t>(d.price) * n;
    // The sum that changes hands is capped: 99 units at 30000 make 2970000, and 999999 is paid.
    const int amount = static_cast<int>(std::min<int64_t>(total, 999999));
    if (d.buy) {
        // Gold, like the held count when selling, is read afresh because the deal's limits date
        // from Open. Each check precedes both changes, so a refusal moves nothing.
        if (Gold() < amount) return false;
        SingleData::archve->AddGold(-amount);
        AddToBag(d.kind, d.id, n);
    } else {
        const GoodsSaveInfo* e = SingleData::GetSaveItem(d.kind, d.id);
        if (!e || e->count < n) return false;
        SingleData::archve->AddGold(amount);
        AddToBag(d.kind, d.id, -n);
    }
    return true;
}

void ShopRules::Close(const Deal& d) {
    const GoodsSaveInfo* e = SingleData::GetSaveItem(d.kind, d.id);
    // After the last unit is sold AddToBag has already removed the entry, and the lookup finds
    // nothing.
    if (e && e->count <= 0) SingleData::RemoveSaveItem(d.kind, d.id);
}

}  // namespace items
