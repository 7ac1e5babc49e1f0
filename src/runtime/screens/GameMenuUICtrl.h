#pragma once
// The game menu, opened by the map screen's menu button: the bag, the
// equipment, saving, loading and the quit menu, as far as the project's menu
// switches allow. The stick steps the selection at most once per 0.3 s, fire
// or a tap opens the entry's screen, the menu button closes the menu.
#include <string>
#include <vector>

#include "runtime/screens/GameBaseUICtrl.h"

struct SystemModel;
namespace RunUI {
class UI_MenuPanel;
}

class GameMenuUICtrl : public GameBaseUICtrl {
public:
    static constexpr const char* kItems = "物品";
    static constexpr const char* kEquip = "装备";
    static constexpr const char* kSave = "存档";
    static constexpr const char* kLoad = "读档";
    static constexpr const char* kQuit = "退出";
    static constexpr float kStepSeconds = 0.3f;
    static constexpr float kRowHeight = 70.f;

    // The entries the switches give, in menu order (switch 0 items, 2
    // equipment, 1 saving and loading; the quit entry always).
    static std::vector<std::string> Entries(const SystemModel& system);

    RunUI::UI_MenuPanel* view = nullptr;
    std::vector<std::string> btnsstring;
    double timer = 0;

    void MoveInput(InputType dir) override;
    void FireClick() override;
    void MenuClick() override;
    // Opens the screen of an entry; other captions open nothing.
    void OnClickCaption(const std::string& caption);

protected:
    void OnInit() override;
    void OnEnter() override;

private:
    void ClickItem(ui::EventContext& e);
};

// Registers the menu, the save slots and the value inspector by class name.
void RegisterGameMenuScreens();
