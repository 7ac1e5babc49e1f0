/*
 * Prepares a game run and shows its title menu. OnInit saves the camera colour and the editor's
 * button sound, turns the screen if needed, and loads the game package before it builds the panel
 * from it. A button click goes through ClickItem to OnClickCaption, which pushes the run or save
 * screen or calls Quit. OnDispose undoes the camera colour, the screen turn, the package and the
 * clips, while Quit puts the editor's button sound back.
 */
#include "runtime/screens/GameTittleUICtrl.h"

#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/servers/system_servers.h"
#include "data/store/single_data.h"
#include "engine/camera.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "runtime/screens/GameInputUICtrl.h"
#include "runtime/screens/GameRunInfo.h"
#include "shell/media/DownloadManager.h"
#include "shell/media/MusicManager.h"
#include "shell/media/PoolHandler.h"
#include "shell/ui/Cameras.h"
#include "shell/ui/PopupManager.h"
#include "shell/ui/UIRoot.h"
#include "ui/button.h"
#include "ui/list.h"
#include "ui/loader.h"
#include "ui/package.h"
#include "ui/stage.h"
#include "ui_bindings/game/RunUIBinder.h"
#include "ui_bindings/game/RunUIConfig.h"
#include "ui_bindings/game/UI_LaunchPanel.h"
#include "ui_bindings/game/UI_TittlePanel.h"

using Framework2017::UIRoot;

namespace {

// The editor's button sound, put back when a test play ends.
std::function<void()>& EditorButtonSound() {
    static std::function<void()> sound;
    return sound;
}

// A position past the end yields a shared empty string, which the callers read as no file; being
// static, it keeps the returned reference valid. Entry 1 is the title picture, 3 the music and 5
// to 7 the sounds.
const std::string& FileAt(const SystemModel& s, size_t i) {
    static const std::string none;
    return i < s.aiList.size() ? s.aiList[i] : none;
}

void Play(const GameTittleUICtrl::Clip& clip) {
    if (clip) MusicManager::Inst()->PlayBtnClip(clip);
}

}  // namespace

void GameTittleUICtrl::PlayConfirm() { Play(ConfirmClip); }
void GameTittleUICtrl::PlayCancel() { Play(CancelClip); }
void GameTittleUICtrl::PlayCursor() { Play(CursorClip); }

void GameTittleUICtrl::Quit() {
    if (!Config::isDebug) {
        eng::Log::Info("the game quits");
        eng::Engine::Get().RequestQuit();
        return;
    }
    Config::isDebug = false;
    if (EditorButtonSound()) ui::Config::buttonSound = EditorButtonSound();
    if (State1_0::StateManager* m = statemanager()) {
        if (!m->NavTo("MapEditorUIController")) eng::Log::Error("test play: no map editor to return to");
    }
}

RunUI::UI_LaunchPanel* GameTittleUICtrl::splash() const {
    return dynamic_cast<RunUI::UI_LaunchPanel*>(splash_.get());
}

void GameTittleUICtrl::OnInit() {
    // The set-up below must run once per screen: a second pass would read the black it has already
    // set into bg, and the colour to restore would be lost.
    if (initialised_) {
        GameBaseUICtrl::OnInit();
        return;
    }
    initialised_ = true;
    const SystemModel& sys = *SingleData::system;
    // Entry 4 of menuSwitch asks for portrait; a list of four or fewer entries counts as
    // landscape.
    Config::isLand = !(sys.menuSwitch.size() > 4 && sys.menuSwitch[4]);

    if (eng::Camera* cam = Cameras::main()) {
        bg = cam->backgroundColor;
        cam->backgroundColor = eng::Color{0, 0, 0, 1};
    }
    if (Config::isLand && !UIRoot::IsLandscape()) {
        // The letterbox offset is worked out for the portrait design when the
        // layers are first made; make them now, so that the turn swaps that
        // offset instead of the layers measuring the turned screen later.
        UIRoot::Instance()->RootView();
        UIRoot::TurnScreen(true);
        // The result of the turn is read back, not assumed, so that OnDispose turns the screen
        // back only if it really turned here.
        landscape_ = UIRoot::IsLandscape();
    }

    // The project's skin takes the place of the package's atlas.
    ui::Packages::ResourceLoader loader = [](const std::string& name) -> std::shared_ptr<eng::Texture> {
        if (name != "UI/RunUI@atlas0") return nullptr;
        std::optional<std::string> bytes = DataManager::ReadAllBytes(Config::SkinPath());
        std::shared_ptr<eng::Texture> tex;
        if (bytes && !bytes->empty()) tex = eng::Texture::Decode(*bytes, "Skin");
        if (!tex) {
            eng::Log::Error("no skin at " + Config::SkinPath());
            ui::Timers::Get().CallLater(kSkinToastDelay, [] { PopupManager::ShowMessage(kNoSkin); });
        }
        return tex;
    };
    // A package already loaded under this name is removed first, so that the Add below goes
    // through the skin loader.
    if (ui::Packages::Get(RunUI::RunUIConfig::PACKAGE_NAME)) ui::Packages::Remove(RunUI::RunUIConfig::PACKAGE_NAME);
    ui::Packages::Add("UI/RunUI", loader);
    RunUI::RunUIBinder::BindAll();

    // The game's buttons sound through the screens themselves.
    EditorButtonSound() = ui::Config::buttonSound;

    if (!Config::isDebug) ShowSplash();

    view = RunUI::UI_TittlePanel::CreateInstance();
    if (!view) eng::Log::Error("the title panel cannot be built");
    mview = view;
    uiType = UIType::Normal;
    GameBaseUICtrl::OnInit();
    if (view && view->m_btns) view->m_btns->AddListener(ui::Ev::ClickItem, this, &GameTittleUICtrl::ClickItem);

    // FileAt reads systemdata for the title picture and the sounds, so it is filled before both.
    // Without a server the SingleData record is copied.
    if (auto* server = DataManager::Inst().Find<SystemDataServer>()) systemdata = server->Data();
    else systemdata = sys;

    if (view && view->m_image) {
        const std::string& title = FileAt(systemdata, 1);
        if (!title.empty()) view->m_image->SetURL("file:///" + Config::TitleLibFolder() + title);
    }
    LoadSounds();
}

void GameTittleUICtrl::LoadSounds() {
    // The slots follow the list order: i = 0 reads entry 5 into ConfirmClip, 1 reads entry 6 into
    // CancelClip, 2 reads entry 7 into CursorClip. An empty name leaves its slot as it is.
    Clip* slots[3] = {&ConfirmClip, &CancelClip, &CursorClip};
    for (size_t i = 0; i < 3; ++i) {
        const std::string& name = FileAt(systemdata, 5 + i);
        if (name.empty()) continue;
        Clip* slot = slots[i];
        std::string url = Config::GetRightPath(name, Config::AudioEffLibFolder());
        DownloadManager::LoadFile(
            url,
            [slot, name](eng::WebRequest& r) {
                if (!r.error().empty()) return;
                if (auto clip = r.audioClip(name)) *slot = clip;
            },
            [] {}, nullptr, false);
    }
}

void GameTittleUICtrl::ShowSplash() {
    std::shared_ptr<eng::Texture> tex = ImagePool::Inst().GetTexture(Config::SplashPath());
    if (!tex) return;
    RunUI::UI_LaunchPanel* panel = RunUI::UI_LaunchPanel::CreateInstance();
    if (!panel) return;
    if (panel->m_image) panel->m_image->SetTexture(tex);
    UIRoot::Instance()->PopupRoot()->AddChild(panel);
    panel->SetXY(UIRoot::lefttop.x, UIRoot::lefttop.y);
    splash_ = panel;
    // The timer and the tween hold a handle instead of the raw pointer, because OnDispose may
    // dispose the panel before they run; get() then gives null.
    ui::Handle<ui::Component> h(panel);
    ui::Timers::Get().CallLater(kSplashStand, [h] {
        ui::Component* p = h.get();
        if (!p) return;
        auto& tw = ui::TweenManager::Get();
        // Both fades end together: the picture takes 1.8 s from now, the panel waits 1 s and then
        // takes 0.8 s. With the 1 s stand before them, the splash is gone about 2.8 s after it
        // appeared.
        tw.ToAlpha(p, 0, kSplashPanelFade)->SetDelay(kSplashPanelDelay).SetEase(ui::Ease::Linear);
        auto* image = static_cast<RunUI::UI_LaunchPanel*>(p)->m_image;
        // Without a picture the panel itself is faded, so that the completion callback still runs
        // and disposes it.
        ui::Object* fading = image ? static_cast<ui::Object*>(image) : p;
        tw.ToAlpha(fading, 0, kSplashPictureFade)->SetEase(ui::Ease::Linear).OnComplete([h] {
            if (ui::Component* gone = h.get()) gone->Dispose();
        });
    });
}

void GameTittleUICtrl::OnEnter() {
    GameBaseUICtrl::OnEnter();
    const std::string& music = FileAt(systemdata, 3);
    if (!music.empty()) AudioExtend::PlayBGEx(MusicManager::Inst(), music);
    GameInputUICtrl::Inst()->SetVisible(false);
}

void GameTittleUICtrl::OnExit() {
    GameBaseUICtrl::OnExit();
    AudioExtend::StopBgmEx(MusicManager::Inst());
    if (GameInputUICtrl::HasInst()) GameInputUICtrl::Inst()->SetVisible(true);
}

void GameTittleUICtrl::ClickItem(ui::EventContext& e) {
    ui::Object* row = nullptr;
    if (auto* const* o = e.DataAs<ui::Object*>()) row = *o;
    auto* b = dynamic_cast<ui::Button*>(row);
    if (!b) return;
    PlayConfirm();
    OnClickCaption(b->title());
}

void GameTittleUICtrl::OnClickCaption(const std::string& caption) {
    // Captions are compared exactly, so the panel's button titles have to equal the three
    // constants; another title does nothing here.
    if (caption == kStart) {
        GameBaseUICtrl::PushScreen("GameRunUICtrl", std::any(GameRunInfo{}));
    } else if (caption == kLoad) {
        GameBaseUICtrl::PushScreen("GameSaveUICtrl", std::any(std::string("读档")));
    } else if (caption == kQuit) {
        Quit();
    }
}

void GameTittleUICtrl::OnDispose() {
    if (eng::Camera* cam = Cameras::main()) cam->backgroundColor = bg;
    if (landscape_) {
        UIRoot::TurnScreen(false);
        landscape_ = false;
    }
    // The splash hangs under the popup root, not under this screen, so it needs its own disposal
    // when the run ends while it stands.
    if (ui::Component* s = splash_.get()) s->Dispose();
    GameBaseUICtrl::OnDispose();
    view = nullptr;
    GameInputUICtrl::Dispose();
    // The package goes after the base class has disposed, since the title panel was created from
    // it.
    ui::Packages::Remove(RunUI::RunUIConfig::PACKAGE_NAME);
    AudioExtend::StopAllEx(MusicManager::Inst());
    ConfirmClip.reset();
    CancelClip.reset();
    CursorClip.reset();
}
