// The title, the quit menu and the game-over picture driven as a player
// drives them (taps on their buttons, the keyboard's stick and fire), over
// stand-ins for the screens they open, on a project in a temporary folder.
#include <SDL2/SDL_keycode.h>

#include "device/MediaPlayAudio.h"
#include "engine/audio.h"
#include "engine/image.h"
#include "engine/log.h"
#include "game_fixture.h"
#include "runtime/screens/GameFinshUICtrl.h"
#include "runtime/screens/GameOverUICtrl.h"
#include "runtime/screens/GameRunInfo.h"
#include "runtime/screens/GameTittleUICtrl.h"
#include "support/wav.h"
#include "ui/list.h"
#include "ui/loader.h"
#include "ui_bindings/game/UI_FinshPanel.h"
#include "ui_bindings/game/UI_FireButton.h"
#include "ui_bindings/game/UI_LaunchPanel.h"
#include "ui_bindings/game/UI_MainPanel.h"
#include "ui_bindings/game/UI_OverPanel.h"
#include "ui_bindings/game/UI_TittlePanel.h"

using gametest::GameTest;
using gametest::LogScreen;
using Framework2017::UIRoot;

namespace {

// Stand-ins for the screens the title and the menus open by name.
// The editor's screen is not a game screen: it neither shows the controls
// nor hears them.
class MapEditorUIController : public State1_0::UState {};
class GameRunUICtrl : public LogScreen {
public:
    static inline std::vector<std::string> opened;
    void OnInit() override {
        if (auto* info = std::any_cast<GameRunInfo>(&data)) opened.push_back("save:" + info->savapath);
        LogScreen::OnInit();
    }
};
class GameSaveUICtrl : public LogScreen {
public:
    static inline std::vector<std::string> opened;
    void OnInit() override {
        if (auto* mode = std::any_cast<std::string>(&data)) opened.push_back(*mode);
        LogScreen::OnInit();
    }
};

// The background tracks as the media player is asked for them.
class RecordingMedia : public device::MediaPlayAudio {
public:
    explicit RecordingMedia(std::vector<std::string>* log) : log_(log) {}
    std::shared_ptr<device::MediaTrack> playAudio(const std::string& path, bool) override {
        log_->push_back("play " + path.substr(path.rfind('/') + 1));
        return std::make_shared<device::MediaTrack>();
    }
    std::shared_ptr<device::MediaTrack> playAsset(const std::string& rel, bool loop) override { return playAudio(rel, loop); }
    void stopMusic(const std::shared_ptr<device::MediaTrack>&) override { log_->push_back("stop"); }
    void pauseMusic(const std::shared_ptr<device::MediaTrack>&) override {}
    void rePlayMusic(const std::shared_ptr<device::MediaTrack>&) override {}

private:
    std::vector<std::string>* log_;
};

class TitleTest : public GameTest {
public:
    void SetUp() override {
        GameTest::SetUp();
        GameRunUICtrl::opened.clear();
        GameSaveUICtrl::opened.clear();
        audio = eng::Audio::UseFake();
        device::MediaPlayAudio::Set(std::make_unique<RecordingMedia>(&music));
    }
    void TearDown() override {
        device::MediaPlayAudio::Set(nullptr);
        GameTest::TearDown();
    }
    // The project's title and game-over music and the three interface
    // sounds; with `files` false the names are set but the files are missing.
    void Sounds(bool files) {
        const char* names[] = {"Title.wav", "GameOver.wav", "Confirm.wav", "Cancel.wav", "Cursor.wav"};
        size_t at[] = {3, 4, 5, 6, 7};
        for (size_t i = 0; i < 5; ++i) {
            system->aiList[at[i]] = names[i];
            std::string folder = i < 2 ? Config::AudioBGMLibFolder() : Config::AudioEffLibFolder();
            if (files) {
                ASSERT_TRUE(eng::files::MakeDirs(folder));
                ASSERT_TRUE(eng::files::WriteFileAtomic(folder + names[i], qtest::MakeWav(0.1)));
            }
        }
    }
    // The interface sounds started since the last call.
    std::vector<std::string> Heard() {
        std::vector<std::string> out;
        for (const std::string& n : audio->played) out.push_back(n.substr(n.rfind('/') + 1));
        audio->played.clear();
        return out;
    }
    eng::FakeAudioBackend* audio = nullptr;
    std::vector<std::string> music;
    void Register() {
        State1_0::UState::RegisterType<GameRunUICtrl>();
        State1_0::UState::RegisterType<GameSaveUICtrl>();
        State1_0::UState::RegisterType<MapEditorUIController>();
    }
    void Skin() {
        eng::Image img(512, 512, eng::Color{0.1f, 0.2f, 0.5f, 1});
        ASSERT_TRUE(eng::files::MakeDirs(Config::ProjectPath + "/image/system"));
        ASSERT_TRUE(img.SavePNG(Config::SkinPath()));
    }
    // The template project's skin, the package's own atlas.
    void TemplateSkin() {
        auto bytes = eng::files::ReadFile(std::string(QUILLORA_TEST_FIXTURES) +
                                          "/../../assets/NewProject/image/system/Skin.png");
        ASSERT_TRUE(bytes);
        ASSERT_TRUE(eng::files::MakeDirs(Config::ProjectPath + "/image/system"));
        ASSERT_TRUE(eng::files::WriteFileAtomic(Config::SkinPath(), *bytes));
    }
    void Splash() {
        eng::Image img(36, 64, eng::Color{1, 0, 0, 1});
        ASSERT_TRUE(eng::files::MakeDirs(Config::ProjectPath + "/splash"));
        ASSERT_TRUE(img.SavePNG(Config::SplashPath()));
    }
    // A test play: the map editor, the title on it.
    MapEditorUIController* Editor() {
        Config::isDebug = true;
        auto* e = State1_0::UState::Create<MapEditorUIController>(std::string());
        Nav()->Push(e);
        Step();
        return e;
    }
    GameTittleUICtrl* Title() {
        auto* t = GameBaseUICtrl::CreateK<GameTittleUICtrl>();
        Nav()->Push(t);
        Step();
        return t;
    }
    void TapCaption(ui::List* list, const std::string& caption) {
        for (int i = 0; i < list->numItems(); ++i)
            if (auto* b = dynamic_cast<ui::Button*>(list->GetRowAt(i)); b && b->title() == caption) {
                Tap(Centre(b));
                return;
            }
        ADD_FAILURE() << "no entry " << caption;
    }
};

TEST_F(TitleTest, StartPushesTheMapScreenForANewGameAndLoadOpensTheSaveScreen) {
    Skin();
    GameTittleUICtrl* t = Title();
    ASSERT_NE(t->view, nullptr);
    ASSERT_EQ(t->view->m_btns->numItems(), 3);
    // While the map screen is not registered: its name is logged, and the title stays.
    eng::LogCapture log;
    TapCaption(t->view->m_btns, "开始");
    Step();
    EXPECT_TRUE(log.Contains("GameRunUICtrl"));
    EXPECT_EQ(TopName(), "GameTittleUICtrl");

    Register();
    TapCaption(t->view->m_btns, "开始");
    Step();
    EXPECT_EQ(TopName(), "GameRunUICtrl");
    EXPECT_EQ(GameRunUICtrl::opened, std::vector<std::string>{"save:"});
    // Covered, the title shows the controls again.
    EXPECT_TRUE(GameInputUICtrl::Inst()->view->visible());

    Nav()->Pop();
    Step();
    EXPECT_EQ(TopName(), "GameTittleUICtrl");
    EXPECT_FALSE(GameInputUICtrl::Inst()->view->visible());
    TapCaption(t->view->m_btns, "读取");
    Step();
    EXPECT_EQ(TopName(), "GameSaveUICtrl");
    EXPECT_EQ(GameSaveUICtrl::opened, std::vector<std::string>{"读档"});
}

TEST_F(TitleTest, QuitEndsAPublishedGameAndATestPlayGoesBackToTheMapEditor) {
    Skin();
    GameTittleUICtrl* t = Title();
    TapCaption(t->view->m_btns, "退出");
    EXPECT_TRUE(eng::Engine::Get().quitRequested());
}

TEST_F(TitleTest, QuittingATestPlayFromTheMapScreenReturnsToTheEditorAndUndoesTheRun) {
    Skin();
    Register();
    int editorSounds = 0;
    ui::Config::buttonSound = [&] { ++editorSounds; };
    MapEditorUIController* editor = Editor();
    GameTittleUICtrl* t = Title();
    ui::Handle<GameTittleUICtrl> title(t);
    TapCaption(t->view->m_btns, "开始");
    Step();
    ASSERT_EQ(TopName(), "GameRunUICtrl");
    ASSERT_NE(ui::Packages::Get("RunUI"), nullptr);
    // Something in the game took the toolkit's button sound.
    ui::Config::buttonSound = nullptr;

    RunUI::UI_MainPanel* panel = GameInputUICtrl::Inst()->view;
    ASSERT_TRUE(panel->m_closeBtn->visible());
    Tap(Centre(panel->m_closeBtn));
    Step();
    EXPECT_EQ(Nav()->CurState(), editor);
    EXPECT_FALSE(Config::isDebug);
    EXPECT_FALSE(title);  // released with the run
    EXPECT_EQ(ui::Packages::Get("RunUI"), nullptr);
    EXPECT_FALSE(GameInputUICtrl::HasInst());
    ASSERT_TRUE(ui::Config::buttonSound);
    ui::Config::buttonSound();
    EXPECT_EQ(editorSounds, 1);
    EXPECT_FALSE(eng::Engine::Get().quitRequested());
}

TEST_F(TitleTest, ALandscapeProjectTurnsTheScreenAndTheEndOfTheRunTurnsItBack) {
    Skin();
    Register();
    UseHeadless(720, 1400);  // the design sits 60 pixels down in portrait
    Step();
    UIRoot::Instance()->RootView();
    ASSERT_FLOAT_EQ(UIRoot::lefttop.y, 60);
    system->menuSwitch[4] = false;
    Editor();
    GameTittleUICtrl* t = Title();
    EXPECT_TRUE(Config::isLand);
    EXPECT_TRUE(UIRoot::IsLandscape());
    EXPECT_EQ(ui::Root::Get()->designWidth(), 1280);
    EXPECT_EQ(ui::Root::Get()->designHeight(), 720);
    EXPECT_FLOAT_EQ(UIRoot::lefttop.x, 60);
    EXPECT_FLOAT_EQ(UIRoot::lefttop.y, 0);
    ASSERT_NE(t->view, nullptr);
    EXPECT_FLOAT_EQ(t->view->width(), 1280);  // the landscape design
    EXPECT_FLOAT_EQ(t->view->x(), 60);
    EXPECT_FLOAT_EQ(camera->backgroundColor.r, 0);
    // Every screen after it is laid out in landscape too.
    TapCaption(t->view->m_btns, "开始");
    Step();
    EXPECT_FLOAT_EQ(GameInputUICtrl::Inst()->view->width(), 1280);

    GameTittleUICtrl::Quit();
    Step();
    EXPECT_FALSE(UIRoot::IsLandscape());
    EXPECT_EQ(ui::Root::Get()->designWidth(), 720);
    EXPECT_EQ(ui::Root::Get()->designHeight(), 1280);
    EXPECT_FLOAT_EQ(UIRoot::lefttop.x, 0);
    EXPECT_FLOAT_EQ(UIRoot::lefttop.y, 60);
    EXPECT_NEAR(camera->backgroundColor.r, 0.2f, 1e-6);
    EXPECT_NEAR(camera->backgroundColor.b, 0.4f, 1e-6);
}

TEST_F(TitleTest, ALandscapeGamesFirstScreenFillsTheTurnedScreen) {
    // A published game: the title is the first thing on the screen, so no
    // letterbox offset was worked out before the turn.
    Skin();
    ASSERT_TRUE(eng::files::MakeDirs(Config::ProjectPath + "/image/title"));
    ASSERT_TRUE(eng::Image(64, 36, eng::Color{0, 1, 0, 1}).SavePNG(Config::ProjectPath + "/image/title/T.png"));
    system->aiList[1] = "T.png";
    system->menuSwitch[4] = false;
    GameTittleUICtrl* t = Title();
    Step();
    ASSERT_TRUE(UIRoot::IsLandscape());
    EXPECT_FLOAT_EQ(UIRoot::lefttop.x, 0);
    EXPECT_FLOAT_EQ(UIRoot::lefttop.y, 0);
    EXPECT_FLOAT_EQ(t->view->x(), 0);
    eng::Image frame = Frame();
    ASSERT_EQ(frame.width, 1280);
    ASSERT_EQ(frame.height, 720);
    // The picture from edge to edge, the buttons over it in the middle.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{4, 4}, {640, 200}, {1275, 715}}) {
        eng::Color c = frame.GetPixel(x, y);
        EXPECT_LT(c.R8(), 40) << x << "," << y;
        EXPECT_GT(c.G8(), 215) << x << "," << y;
    }
    eng::Color button = frame.GetPixel(560, 436);
    EXPECT_LT(button.G8(), 120);
    GameTittleUICtrl::Quit();
}

TEST_F(TitleTest, ThePortraitProjectKeepsThePortraitDesign) {
    Skin();
    GameTittleUICtrl* t = Title();
    EXPECT_FALSE(Config::isLand);
    EXPECT_FALSE(UIRoot::IsLandscape());
    EXPECT_FLOAT_EQ(t->view->width(), 720);
    EXPECT_FLOAT_EQ(t->view->height(), 1280);
}

TEST_F(TitleTest, TheSplashStandsOneSecondThenItsPictureAndItsPanelFadeOut) {
    Skin();
    Splash();
    GameTittleUICtrl* t = Title();
    RunUI::UI_LaunchPanel* splash = t->splash();
    ASSERT_NE(splash, nullptr);
    ui::Handle<ui::Component> h(splash);
    EXPECT_EQ(splash->parent(), UIRoot::Instance()->PopupRoot());
    ui::Object* picture = splash->m_image;
    // Seconds after the title appeared, and the alphas then.
    struct Probe {
        float at;
        float panelLo, panelHi, pictureLo, pictureHi;
    } probes[] = {
        {0.5f, 1, 1, 1, 1},          // standing
        {1.5f, 1, 1, 0.55f, 0.85f},  // the picture fades from 1 s over 1.8 s
        {2.4f, 0.35f, 0.65f, 0.1f, 0.4f},
    };
    float t0 = static_cast<float>(eng::Engine::Get().time());
    for (const Probe& p : probes) {
        while (eng::Engine::Get().time() - t0 < p.at) Step();
        ASSERT_TRUE(h) << p.at;
        EXPECT_GE(splash->alpha(), p.panelLo - 0.06f) << p.at;
        EXPECT_LE(splash->alpha(), p.panelHi + 1e-6f) << p.at;
        EXPECT_GE(picture->alpha(), p.pictureLo) << p.at;
        EXPECT_LE(picture->alpha(), p.pictureHi + 1e-6f) << p.at;
    }
    while (eng::Engine::Get().time() - t0 < 3.0f) Step();
    EXPECT_FALSE(h);  // removed once the picture's fade completed
}

TEST_F(TitleTest, ATestPlayHasNoSplashAndAMissingSkinIsToldHalfASecondLater) {
    Splash();
    Editor();
    GameTittleUICtrl* t = Title();
    EXPECT_EQ(t->splash(), nullptr);
    EXPECT_FALSE(toasts->Shown("缺少皮肤文件"));
    Step(12);  // 0.375 s
    EXPECT_FALSE(toasts->Shown("缺少皮肤文件"));
    Step(6);  // 0.56 s
    EXPECT_TRUE(toasts->Shown("缺少皮肤文件"));
    // The package loaded all the same.
    EXPECT_NE(t->view, nullptr);
}

TEST_F(TitleTest, TheTitlePictureComesFromTheProject) {
    Skin();
    ASSERT_TRUE(eng::files::MakeDirs(Config::ProjectPath + "/image/title"));
    ASSERT_TRUE(eng::Image(36, 64, eng::Color{0, 1, 0, 1}).SavePNG(Config::ProjectPath + "/image/title/T.png"));
    system->aiList[1] = "T.png";
    GameTittleUICtrl* t = Title();
    EXPECT_EQ(t->view->m_image->url(), "file:///" + Config::TitleLibFolder() + "T.png");
    Step();
    eng::Image frame = Frame();
    eng::Color c = frame.GetPixel(360, 300);
    EXPECT_LT(c.R8(), 40);
    EXPECT_GT(c.G8(), 215);
}

TEST_F(TitleTest, TheTitlePlaysItsMusicAndItsSoundsOnlyWhenTheirFilesAreThere) {
    // Missing first: the files written for the second round stay.
    for (bool files : {false, true}) {
        SCOPED_TRACE(files ? "with the files" : "without the files");
        Skin();
        Register();
        Sounds(files);
        music.clear();
        GameTittleUICtrl* t = Title();
        Step(10);  // the sounds load from their files
        EXPECT_EQ(static_cast<bool>(GameTittleUICtrl::ConfirmClip), files);
        EXPECT_EQ(static_cast<bool>(GameTittleUICtrl::CancelClip), files);
        EXPECT_EQ(static_cast<bool>(GameTittleUICtrl::CursorClip), files);
        // The music is the media player's to find.
        EXPECT_EQ(music, std::vector<std::string>{"play Title.wav"});
        Heard();
        TapCaption(t->view->m_btns, "开始");
        Step();
        ASSERT_EQ(TopName(), "GameRunUICtrl");
        EXPECT_EQ(Heard(), files ? std::vector<std::string>{"Confirm.wav"} : std::vector<std::string>{});
        // Covered, the title stops its music; uncovered, plays it again.
        EXPECT_EQ(music, (std::vector<std::string>{"play Title.wav", "stop"}));
        Nav()->Pop();
        Step();
        EXPECT_EQ(music.back(), "play Title.wav");
        // A missing file is not worth a message.
        EXPECT_TRUE(toasts->texts().empty());
        // The end of the run (the title released) stops everything and
        // forgets the sounds.
        Nav()->PopTo(-1);
        Step();
        EXPECT_FALSE(GameTittleUICtrl::ConfirmClip);
        EXPECT_FALSE(GameTittleUICtrl::CancelClip);
        EXPECT_FALSE(GameTittleUICtrl::CursorClip);
        EXPECT_EQ(ui::Packages::Get("RunUI"), nullptr);
    }
}

TEST_F(TitleTest, TheControlsShowOverTheMapScreenInEitherOrientation) {
    // Centres in the frame: the stick, fire, and in test play the quit button.
    struct Case {
        bool portrait;
        int w, h;
        int stickX, stickY, fireX, fireY, quitX, quitY;
    } cases[] = {
        {true, 720, 1280, 150, 1120, 620, 1130, 356, 84},
        {false, 1280, 720, 170, 560, 1170, 590, 916, 84},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.portrait ? "portrait" : "landscape");
        TemplateSkin();
        Register();
        system->menuSwitch[4] = c.portrait;
        Editor();
        GameTittleUICtrl* t = Title();
        TapCaption(t->view->m_btns, "开始");
        Step(2);
        ASSERT_EQ(TopName(), "GameRunUICtrl");
        eng::Image frame = Frame();
        ASSERT_EQ(frame.width, c.w);
        ASSERT_EQ(frame.height, c.h);
        // The stand-in map screen is a flat grey; the controls lighten it.
        int grey = frame.GetPixel(c.w / 2, c.h / 2).R8();
        auto lift = [&](int x, int y) { return frame.GetPixel(x, y).R8() - grey; };
        EXPECT_GT(lift(c.stickX - 100, c.stickY), 20);             // the ring
        EXPECT_GT(lift(c.stickX, c.stickY), lift(c.stickX - 70, c.stickY) + 20);  // the thumb over it
        EXPECT_EQ(lift(c.stickX - 116, c.stickY), 0);
        EXPECT_GT(lift(c.fireX - 50, c.fireY), 20);  // the fire button
        EXPECT_EQ(lift(c.fireX - 64, c.fireY), 0);
        EXPECT_GT(lift(c.quitX - 50, c.quitY), 20);  // shown in test play
        GameTittleUICtrl::Quit();
        Step();
        ASSERT_EQ(TopName(), "MapEditorUIController");
        Nav()->PopTo(-1);
        Step();
    }
}

// ---------------------------------------------------------------- quit menu

class OverTest : public TitleTest {
public:
    GameOverUICtrl* Over() {
        auto* o = GameBaseUICtrl::CreateK<GameOverUICtrl>();
        Nav()->Push(o);
        Step();
        return o;
    }
};

TEST_F(OverTest, HoldingTheStickStepsTheSelectionEveryThirdOfASecondAndStopsAtTheEnds) {
    Skin();
    Register();
    Sounds(true);
    Title();
    Step(10);
    GameOverUICtrl* o = Over();
    Heard();
    ui::List* list = o->view->m_n16;
    ASSERT_EQ(list->numItems(), 2);
    ASSERT_EQ(list->selectedIndex(), 0);
    double t0 = eng::Engine::Get().time();
    eng::InputInjector::KeyDown(SDLK_DOWN);
    Step();
    // Frame by frame: nothing moves before 0.3 s after the touch, then one step.
    while (eng::Engine::Get().time() - t0 < 0.28) {
        EXPECT_EQ(list->selectedIndex(), 0) << eng::Engine::Get().time() - t0;
        Step();
    }
    while (eng::Engine::Get().time() - t0 < 0.34) Step();
    EXPECT_EQ(list->selectedIndex(), 1);
    while (eng::Engine::Get().time() - t0 < 1.0) Step();
    EXPECT_EQ(list->selectedIndex(), 1);  // the end: it stays, silent
    EXPECT_EQ(Heard(), std::vector<std::string>{"Cursor.wav"});
    eng::InputInjector::KeyUp(SDLK_DOWN);
    Step();
    eng::InputInjector::KeyDown(SDLK_UP);
    Step(12);
    EXPECT_EQ(list->selectedIndex(), 0);
    EXPECT_EQ(Heard(), std::vector<std::string>{"Cursor.wav"});
    eng::InputInjector::KeyUp(SDLK_UP);
    Step();
}

TEST_F(OverTest, TheSelectedEntryIsDrawnPressedAndTheLookFollowsTheSelection) {
    TemplateSkin();
    Register();
    Title();
    GameOverUICtrl* o = Over();
    ui::List* list = o->view->m_n16;
    // The fill of each entry, left of its caption.
    auto fills = [&] {
        eng::Image frame = Frame();
        std::vector<uint32_t> out;
        for (int i = 0; i < list->numItems(); ++i) {
            eng::Vec2 p = list->GetRowAt(i)->LocalToGlobal({12, 36});
            eng::Color c = frame.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
            out.push_back(static_cast<uint32_t>(c.R8() << 16 | c.G8() << 8 | c.B8()));
        }
        return out;
    };
    std::vector<uint32_t> first = fills();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_NE(first[0], first[1]);
    eng::InputInjector::KeyDown(SDLK_DOWN);
    Step(12);
    eng::InputInjector::KeyUp(SDLK_DOWN);
    Step();
    ASSERT_EQ(list->selectedIndex(), 1);
    std::vector<uint32_t> second = fills();
    EXPECT_EQ(second[0], first[1]);
    EXPECT_EQ(second[1], first[0]);
}

TEST_F(OverTest, FireActsOnTheSelectedEntryAndTheMenuButtonCloses) {
    Skin();
    Register();
    Sounds(true);
    Title();
    Step(10);
    GameBaseUICtrl::PushScreen("GameRunUICtrl", std::any(GameRunInfo{}));
    Step();
    Over();
    Heard();
    qtest::PressKey(SDLK_ESCAPE);  // the menu button: back to the map screen
    EXPECT_EQ(TopName(), "GameRunUICtrl");
    EXPECT_EQ(Heard(), std::vector<std::string>{"Cancel.wav"});

    Over();
    qtest::PressKey(SDLK_RETURN);  // "返回标题" is selected first
    Step();
    EXPECT_EQ(TopName(), "GameTittleUICtrl");
    EXPECT_EQ(Nav()->stack()->count(), 1);
    EXPECT_EQ(Heard(), std::vector<std::string>{"Confirm.wav"});

    GameOverUICtrl* o = Over();
    TapCaption(o->view->m_n16, "退出应用");
    EXPECT_TRUE(eng::Engine::Get().quitRequested());
}

TEST_F(OverTest, QuittingATestPlayFromTheQuitMenuReleasesEveryGameScreenAndItsViews) {
    Skin();
    Register();
    MapEditorUIController* editor = Editor();
    ui::Handle<GameTittleUICtrl> title(Title());
    GameBaseUICtrl::PushScreen("GameRunUICtrl", std::any(GameRunInfo{}));
    Step();
    GameOverUICtrl* o = Over();
    ui::Handle<GameOverUICtrl> over(o);
    ui::Handle<ui::Component> overView(o->mview.get());
    ui::Handle<ui::Object> controls(GameInputUICtrl::Inst()->view);
    TapCaption(o->view->m_n16, "退出应用");  // in test play: back to the editor
    Step(2);
    EXPECT_EQ(Nav()->CurState(), editor);
    EXPECT_FALSE(eng::Engine::Get().quitRequested());
    EXPECT_FALSE(title);
    EXPECT_FALSE(over);
    EXPECT_FALSE(overView);
    EXPECT_FALSE(controls);
    EXPECT_EQ(ui::Packages::Get("RunUI"), nullptr);
    EXPECT_EQ(UIRoot::Instance()->NormalRoot()->numChildren(), 0);
    EXPECT_EQ(UIRoot::Instance()->PopupRoot()->numChildren(), 0);
}

// ---------------------------------------------------------------- game over

TEST_F(OverTest, TheGameOverPictureIgnoresFireForAMomentAndATapClosesItAtOnce) {
    Skin();
    Register();
    ASSERT_TRUE(eng::files::MakeDirs(Config::ProjectPath + "/image/over"));
    ASSERT_TRUE(eng::Image(36, 64, eng::Color{1, 1, 0, 1}).SavePNG(Config::ProjectPath + "/image/over/Over.png"));
    system->aiList[2] = "Over.png";
    Sounds(true);
    Title();
    for (bool byTap : {false, true}) {
        GameBaseUICtrl::PushScreen("GameRunUICtrl", std::any(GameRunInfo{}));
        Step();
        // The map screen replaces itself with the picture.
        auto* f = GameBaseUICtrl::CreateK<GameFinshUICtrl>();
        Nav()->Replace(f);
        Step();
        ASSERT_EQ(TopName(), "GameFinshUICtrl");
        EXPECT_EQ(f->view->m_image->url(), "file:///" + Config::OverLibFolder() + "Over.png");
        EXPECT_EQ(music.back(), "play GameOver.wav");
        if (byTap) {
            Tap(360, 640);
        } else {
            qtest::PressKey(SDLK_RETURN);  // within 0.2 s: nothing
            EXPECT_EQ(TopName(), "GameFinshUICtrl");
            Step(4);
            qtest::PressKey(SDLK_RETURN);
        }
        Step();
        EXPECT_EQ(TopName(), "GameTittleUICtrl") << byTap;
        // Its music stopped, the title's plays again.
        ASSERT_GE(music.size(), 2u);
        EXPECT_EQ(music[music.size() - 2], "stop");
        EXPECT_EQ(music.back(), "play Title.wav");
    }
}

}  // namespace
