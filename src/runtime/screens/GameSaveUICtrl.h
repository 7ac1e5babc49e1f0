#pragma once
// The six save slots, for saving ("存档") and for loading ("读档"). The slots
// and their captions ("save.json") live in the private save folder shared by
// every project and test play. Saving writes the slot file first, then the
// caption; a failed write shows "存档失败" and keeps the old slot and
// captions. Loading checks the slot against the open project first and
// shows "读档失败" (staying on this screen) when it cannot be played.
#include <string>
#include <vector>

#include "runtime/screens/GameBaseUICtrl.h"

namespace RunUI {
class UI_SavePanel;
}

class GameSaveUICtrl : public GameBaseUICtrl {
public:
    static constexpr const char* kSaveMode = "存档";
    static constexpr const char* kLoadMode = "读档";
    static constexpr const char* kSaved = "已存档";
    static constexpr const char* kSaveFailed = "存档失败";
    static constexpr const char* kLoadFailed = "读档失败";
    static constexpr int kSlots = 6;
    static constexpr float kStepSeconds = 0.3f;

    // Saves the running game into slot i (0..5); false when nothing was
    // saved (no running game, or a write failed), the slot and the captions
    // then being as they were.
    static bool SaveSlot(int slot);
    // Why slot i cannot be loaded into the open project, "" when it can.
    // A slot without a file gives "empty".
    static std::string CheckSlot(int slot);
    // The heading text of slot i: "存档" and i + 1.
    static std::string SlotTitle(int slot);

    RunUI::UI_SavePanel* view = nullptr;
    std::vector<std::string> model;
    std::string title;
    double timer = 0;

    void MoveInput(InputType dir) override;
    void FireClick() override;
    void MenuClick() override;
    // Saves into or loads the slot by the mode.
    void Act(int slot);

protected:
    void OnInit() override;

private:
    void ClickItem(ui::EventContext& e);
    void Render();
};
