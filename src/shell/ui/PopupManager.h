#pragma once
// Toasts (a short message near the bottom of the screen that stays 2 seconds,
// then rises and fades away) and floating texts (numbers that bounce or rise
// over the game map), on the popup layer. The toast component comes from a
// factory that start-up sets for the mode. A component on "UIManager".
//
// Each toast's user-data slot is its leaving flag: false while shown, true
// once it started leaving, empty after disposal.
#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/node.h"
#include "ui/object.h"

class PopupManager : public eng::Component {
public:
    using Factory = std::function<ui::Object*(const std::string&)>;

    static PopupManager* Inst();
    static void ShowMessage(const std::string& str, bool overlay = true);
    static void SetCompoment(Factory factory);
    static void BouMessage(const std::string& str, eng::Vec3 pos, bool down);

    void PopupMessage(const std::string& content, bool overlay);
    void SetShowToast(Factory factory) { ShowPop = std::move(factory); }
    // Starts a toast's departure: up to 72 % of the root height at 200
    // logical pixels a second while fading out, then disposal.
    void DestroyDialog(ui::Object* toast);
    // Moves a shown toast up by its own height and the gap between toasts.
    void UpDialog(ui::Object* toast);
    // A floating text at pos of the popup layer (z unused).
    ui::Object* BounceMessage(const std::string& content, eng::Vec3 pos, bool down);

    // Shown toasts not yet found disposed, oldest first.
    std::vector<ui::Handle<ui::Object>> popupList;
    std::vector<ui::Handle<ui::Object>> msgList;
    Factory ShowPop;

    static constexpr float kShowSeconds = 2.f;
    static constexpr float kStartLine = 0.81f;
    static constexpr float kEndLine = 0.72f;
    static constexpr float kRiseSpeed = 200.f;
    static constexpr float kGap = 8.f;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static bool Leaving(ui::Object* toast);
    static eng::Handle<PopupManager> inst;
};
