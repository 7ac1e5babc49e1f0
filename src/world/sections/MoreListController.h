#pragma once
// The section switcher of the database screens: the list in the top bar
// (UI_MoreBar::m_moreList) holds the ten section titles with the screen's own
// section selected; picking another section replaces the current screen by
// that section's screen. The screens are opened by their registered names.
//
// The switcher only reads the list; the screen that owns it keeps it (a
// member), and its handlers are dropped when it dies.
#include <array>
#include <string>

#include "ui/events.h"
#include "ui/object.h"

namespace ui {
class List;
}

class MoreListController {
public:
    // The sections, by their position in the list.
    enum class More {
        system = 0,
        role = 1,
        career = 2,
        enemy = 3,
        tileset = 4,
        good = 5,
        weapon = 6,
        armor = 7,
        comevent = 8,
        animation = 9,
    };
    static constexpr int kCount = 10;
    static constexpr std::array<const char*, kCount> titlestring = {
        "系统", "角色", "职业", "敌人", "图块", "物品", "武器", "防具", "公共事件", "动画",
    };
    // Registered screen type names, in the same order.
    static constexpr std::array<const char*, kCount> types = {
        "SystemUIController", "RoleUIController",    "CareerUIController", "EnemyUIController",
        "TilesetUIController", "GoodsUIController",  "WeaponUIController", "ArmorUIController",
        "ComEventUIController", "AniUIController",
    };

    // Fills `list` (may be null: then the switcher only names the section)
    // and selects `tag`, the screen's own section.
    MoreListController(ui::List* list, int tag);
    MoreListController(ui::List* list, More tag) : MoreListController(list, static_cast<int>(tag)) {}
    MoreListController(const MoreListController&) = delete;
    MoreListController& operator=(const MoreListController&) = delete;

    // The own section's title; the screen shows it as its title.
    std::string ToString() const;

    // What a tap on the row at `position` does: nothing for the own section
    // or a position outside the list, else the current screen is replaced by
    // the section's screen (deferred to the stack's next update).
    void ClickSection(int position) const;

    // The row renderer: the section title of the row's position.
    static void RenderRow(int index, ui::Object* row);

    int mindex = 0;
    ui::Handle<ui::List> mlist;

private:
    void OnClickItem(ui::EventContext& e);
    ui::Lifetime life_;
};
