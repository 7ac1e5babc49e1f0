#pragma once
// The rules of the game's bag, equipment and shop screens, without any view:
// what each row shows and whether it is greyed, when a drag starts, what a
// tap, a drop or a deal does to the running saved game (SingleData::archve)
// and the current hero. The screens render these answers and show the
// toasts they name.
//
// Item kinds: 0 goods, 1 weapons, 2 armors. Equipment slots: 0 weapon,
// 1 head, 2 body, 3 feet, 4 accessory; an armor's part is its slot.
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "data/commands/commands.h"
#include "data/records/archive.h"
#include "data/records/database.h"
#include "data/records/system_records.h"

namespace items {

inline constexpr int kBagCap = 999;
inline constexpr const char* kMissingName = "未知物品";

// ---- drag gesture -------------------------------------------------------------

enum class DragStep { Wait, Start, GiveUp };
// The bag and equipment screens give up on 100 sideways, the shop on 30.
inline constexpr float kDragVertical = 30.0f;
inline constexpr float kBagSideways = 100.0f;
inline constexpr float kShopSideways = 30.0f;
// A touch moved by (dx, dy) since it began: more than 30 up or down starts
// the drag; otherwise more than `sideways` to either side gives it up.
DragStep DragDecision(float dx, float dy, float sideways);

// ---- rows -----------------------------------------------------------------------

// What a row shows. An entry whose record no longer exists shows the
// placeholder name with no icon and no description.
struct ItemRow {
    int kind = 0;
    int id = -1;
    int count = 0;
    std::string name;
    std::string describe;
    int icon = -1;
    bool missing = false;
    bool greyed = false;
};
// The row of item (kind, id) with count.
ItemRow DescribeItem(int kind, int id, int count);
// The row of entry `index` of the saved game's list of `kind`; nullopt
// beyond the list or without a saved game.
std::optional<ItemRow> BagRow(int kind, int index);
int BagSize(int kind);

// Adds n (may be negative) to the bag entry of (kind, id), made when
// missing; the count stays within 0 and 999; the entry is removed at 0.
void AddToBag(int kind, int id, int n);

// ---- bag screen -------------------------------------------------------------------

class BagRules {
public:
    enum class Tap { Selected, Used, NotEnough, CannotUse };
    using UseGoods = std::function<bool(const GoodsModel&)>;

    explicit BagRules(UseGoods use) : use_(std::move(use)) {}

    // The tab buttons exist only with the equipment switch on.
    static bool TabsShown();
    // Shortcut button b (0 tri, 1 quad) is shown on the goods tab when its
    // binding is a goods binding the player may change.
    static bool ShortcutShown(int tab, int button);
    // A row drags while either shortcut button is shown.
    static bool RowsDrag(int tab) { return ShortcutShown(tab, 0) || ShortcutShown(tab, 1); }

    // A tab change clears the selection.
    void SetTab(int tab);
    int tab() const { return tab_; }
    // Row `index` of the current tab, in its use state when it is the
    // selected item.
    std::optional<ItemRow> Row(int index) const;
    bool IsSelected(int kind, int id) const { return selected_ && selected_->first == kind && selected_->second == id; }
    const std::string& description() const { return description_; }

    // A tap on row `index`: the first tap selects and describes; a second
    // tap on goods uses them (Used, or NotEnough: "没有足够物品"), on a
    // weapon or armor answers CannotUse ("不能使用").
    Tap TapRow(int index);

    // A bag row of the goods tab dropped on shortcut button b binds it.
    bool Bind(int button, int goodsId);
    // A click on a shown shortcut button clears its id (the type stays).
    bool Unbind(int button);

private:
    UseGoods use_;
    int tab_ = 0;
    std::optional<std::pair<int, int>> selected_;
    std::string description_;
};

// ---- equipment screen ---------------------------------------------------------------

enum class Shade { Equal, Higher, Lower };

struct SlotRow {
    int slot = 0;
    std::string part;  // the slot's name
    ItemRow item;      // id -1 and name "无" when the slot is empty
    bool empty = true;
    bool greyed = false;  // frozen by the role
    bool draggable = false;
};

struct Preview {
    std::array<int, 4> now{};    // attack, defence, agility, luck
    std::array<int, 4> after{};
    std::array<Shade, 4> shade{};
};

class EquipRules {
public:
    enum class Result { Done, Nothing, CannotEquip };

    // The slot of an item of kind 1 (weapon: 0) or 2 (armor: its part);
    // -1 for anything else or a missing armor.
    static int SlotOf(int kind, int id);
    // Whether the hero's role locks the slot; a slot outside the role's
    // rules counts as locked, and so does every slot without a role.
    static bool Frozen(int slot);

    static SlotRow Slot(int slot);
    // Row `index` of the weapons (tab 0) or armors (tab 1) in the bag;
    // greyed (and not draggable) when the hero's career may not wear it.
    static std::optional<ItemRow> StuffRow(int tab, int index);

    // The four current attributes and those with (kind, id) worn.
    static Preview PreviewOf(int kind, int id);

    // A bag row dropped on the slot list: into the item's own slot.
    static Result Equip(int kind, int id);
    // A slot row dropped on the bag list.
    static Result Unequip(int slot);
};

// ---- shop ----------------------------------------------------------------------------

class ShopRules {
public:
    explicit ShopRules(const ShopModel& shop) : shop_(shop) {}

    int WareCount() const { return static_cast<int>(shop_.stuffs.size()); }
    // Ware `index`: its item, the price in effect in `count`'s place, greyed
    // when the gold is below the price or the shop only buys from the hero.
    std::optional<ItemRow> WareRow(int index) const;
    int WarePrice(int index) const;
    // Bag rows are greyed in a shop that only sells.
    bool BagRowsGreyed() const { return shop_.sele == 1; }

    // A deal in the quantity pop-up. Opening makes an empty bag entry when
    // there is none; closing removes an entry left at 0.
    struct Deal {
        int kind = 0;
        int id = 0;
        bool buy = true;
        int price = 0;  // per unit, halved for selling
        int held = 0;   // the bag count when the deal opened
        int min = 1;
        int max = 0;    // below min: nothing can be dealt
    };
    // Ware `index` dropped on the bag list.
    std::optional<Deal> OpenBuy(int index) const;
    // Bag entry `index` of kind dropped on the wares list.
    std::optional<Deal> OpenSell(int kind, int index) const;
    static Deal Open(int kind, int id, bool buy, int price);
    // Confirms n (clamped to the stepper's range); false when nothing moved.
    static bool Confirm(const Deal& d, int n);
    static void Close(const Deal& d);

private:
    const ShopModel& shop_;
};

}  // namespace items
