#pragma once
// The first screen of every game run, of a published game and of a test
// play alike. Its initialisation prepares the whole game presentation: the
// orientation (landscape unless the project says portrait), the game
// package with the project's skin as its atlas, the game components, the
// splash (not in test play), the title picture and music and the three
// interface sounds every game screen plays. It offers start, load and quit;
// its disposal, the end of the run, puts every one of those changes back.
#include <memory>
#include <string>

#include "data/records/system_records.h"
#include "engine/audio.h"
#include "engine/math.h"
#include "runtime/screens/GameBaseUICtrl.h"
#include "ui/tweens.h"

namespace RunUI {
class UI_TittlePanel;
class UI_LaunchPanel;
}  // namespace RunUI

class GameTittleUICtrl : public GameBaseUICtrl {
public:
    using Clip = std::shared_ptr<eng::AudioClip>;

    SystemModel systemdata;
    RunUI::UI_TittlePanel* view = nullptr;
    static inline Clip ConfirmClip, CancelClip, CursorClip;
    // The main camera's clear colour before the run.
    eng::Color bg{0, 0, 0, 1};

    // The interface sounds; nothing while a clip is not loaded.
    static void PlayConfirm();
    static void PlayCancel();
    static void PlayCursor();
    // Ends the run: the application quits, or a test play goes back to the
    // map editor (on the next frame, popping every game screen).
    static void Quit();

    // Seconds the splash stands, its picture's fade and its background's
    // fade after a delay; the skin toast's delay.
    static constexpr float kSplashStand = 1.f;
    static constexpr float kSplashPictureFade = 1.8f;
    static constexpr float kSplashPanelDelay = 1.f;
    static constexpr float kSplashPanelFade = 0.8f;
    static constexpr float kSkinToastDelay = 0.5f;
    static constexpr const char* kNoSkin = "缺少皮肤文件";

    // The splash panel while it stands (tests).
    RunUI::UI_LaunchPanel* splash() const;

    // The three captions the buttons act on.
    static constexpr const char* kStart = "开始";
    static constexpr const char* kLoad = "读取";
    static constexpr const char* kQuit = "退出";
    void OnClickCaption(const std::string& caption);

protected:
    void OnInit() override;
    void OnEnter() override;
    void OnExit() override;
    void OnDispose() override;

private:
    void ShowSplash();
    void LoadSounds();
    void ClickItem(ui::EventContext& e);

    bool landscape_ = false;  // this run turned the screen
    bool initialised_ = false;
    ui::Handle<ui::Component> splash_;
};
