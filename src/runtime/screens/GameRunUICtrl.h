#pragma once
// The map screen of a running game and its heads-up display. It owns the
// hero actor and the interpreter, runs one interpreter step a frame while no
// pane is open, shows text windows, bubbles, choices and number input one at
// a time from a queue, and answers the touch controls.
//
// The statics are what actors, command handlers and the other game screens
// reach: the hero, the interpreter of the running map, the panel that holds
// enemy HP bars, and whether the game runs this frame.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "runtime/hud/PaneQueue.h"
#include "runtime/hud/PictureEffects.h"
#include "runtime/interpreter/GameHud.h"
#include "runtime/screens/GameBaseUICtrl.h"
#include "runtime/screens/GameRunInfo.h"
#include "runtime/screens/IDeviceInput.h"
#include "ui/object.h"

class CameraBehaviour;
class EventManager;
class PlayerController;
struct ShopModel;

namespace RunUI {
class UI_RunPanel;
}
namespace eng {
class Texture;
}
namespace ui {
class Component;
class Loader;
}  // namespace ui

class GameRunUICtrl : public GameBaseUICtrl, public IGameHud {
public:
    // The screen's argument: the saved game to load, "" for a new game.
    using Info = GameRunInfo;
    using DialogCallBack = PaneRequest;

    // The hero actor (lives with the screen).
    static inline eng::Handle<PlayerController> player;
    // The interpreter of the running map; nullptr while no map screen lives.
    static inline EventManager* eventmanager = nullptr;
    // The panel in which enemy HP bars and floating numbers are placed.
    static inline ui::Handle<ui::Component> hppanel;
    // True from the first frame without a pane; actors move only while set.
    static inline bool isRun = false;

    // Window heights (top, middle, bottom) in portrait and in landscape.
    static const eng::Vec2 POSITION[3];
    static const eng::Vec2 PosL[3];

    GameRunUICtrl();
    ~GameRunUICtrl() override;

    RunUI::UI_RunPanel* view() const;

    // ---- pane requests (the command handlers call these)
    // Window text at position 0 top, 1 middle, 2 bottom.
    void ShowDialog(int pos, bool showBg, const std::string& text, std::function<void(int)> callback = {}) override;
    // A bubble pointing at a world point.
    void ShowMini(eng::Vec3 worldPos, const std::string& text, std::function<void(int)> callback = {}) override;
    // Choices; the callback gets the picked index.
    void ShowOption(const std::vector<std::string>& options, std::function<void(int)> callback = {}) override;
    // Number input; the callback gets the number.
    void ShowInputText(std::function<void(int)> callback = {}) override;
    // Answers the front pane (tap on a choice, the action button).
    void ClickDialog();
    const PaneQueue& panes() const { return panes_; }
    // The first main thread waits: the hero, the action key and the menu are locked.
    bool isAnimation() const;
    // The game camera on the main camera (added by the first map screen).
    CameraBehaviour* camera() const override;

    // ---- hero info, timer, touch controls
    void SetInfo(int level, const std::string& name, float hp);
    void SetHp(float hp) override;
    void SetLevel(int level) override;
    void SetName(const std::string& name);
    void SetHideInfo() override;
    void SetShowInfo() override;
    void ShowTimer(const std::string& text) override;
    void HideTimer() override;
    void ShowInput() override;
    void HideInput() override;
    bool showinput = true;

    // ---- pictures by number
    void ShowImage(int id, const std::shared_ptr<eng::Texture>& texture, float x, float y, float sx, float sy,
                   eng::Vec2 pivot, float rotation);
    // A picture of the project's picture folder (a missing file shows nothing).
    void ShowImage(int id, const std::string& path, float x, float y, float sx, float sy, eng::Vec2 pivot,
                   float rotation) override;
    void AniImage(int id, float x, float y, float sx, float sy, float seconds, eng::Vec2 pivot,
                  float rotation) override;
    void HideImage(int id) override;
    void SetColor(float r, float g, float b, float gray, int frames) override;
    void SetFlash(float r, float g, float b, float power, int frames) override;
    void PlayAnimation(int animationId, eng::Vec3 worldPos, int dir) override;

    // ---- messages and audio
    void Toast(const std::string& text) override;
    void FloatText(eng::Vec3 worldPos, const std::string& text, bool loss) override;
    void PlayBgm(const std::string& path) override;
    void StopBgm() override;
    void PlayEnv(const std::string& path) override;
    void StopEnv() override;
    void PlayEffect(const std::string& path) override;

    // ---- other game screens
    void OpenMenu() override;
    void OpenSeve() override;
    void OpenShop(const ShopModel& shop) override;
    void OpenTitle() override;
    void OpenFinsh() override;

    // The point of the view under a world point.
    eng::Vec2 GetScreenPos(float x, float y) const override;

    // ---- touch controls (through the game screen base)
    void MenuClick() override;
    void FireClick() override;
    void TriaClick() override;
    void QuadClick() override;
    void MoveInput(InputType dir) override;

protected:
    void OnInit() override;
    void OnEnter() override;
    void OnExit() override;
    void OnDispose() override;

private:
    static void SetRun(bool run);
    void OnUpdate();
    void ClosePane();
    void SwitchDialog();
    void ShortcutClick(int index);
    void StartPlay(const Info& info);
    // The saved tone, audio, display flags and countdown of a started play.
    void LoadSystemSaveData();

    PaneQueue panes_;
    std::unique_ptr<EventManager> manager_;
    PictureEffects effects_;  // pictures, screen tone and flash, effect animations
    double timer = 0;  // toolkit time before which the next choice move is ignored
    bool finishing_ = false;
    bool leaving_ = false;  // nothing to play: the screen goes next frame
};

// Lets the editor's opening by name (BaseController::PushScreen) open game
// screens too: the map editor's run button opens the title that way.
void AllowGameScreensByName();
// Registers the map screen under "GameRunUICtrl", and allows the above.
void RegisterGameRunScreen();
