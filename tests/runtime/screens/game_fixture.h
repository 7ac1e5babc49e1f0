#pragma once
// The game screens' tests: a headless 720x1280 screen with the game package
// and its components, a project in a temporary folder, the main camera, and
// a plain game screen that records the controls it hears.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "data/config.h"
#include "data/store/single_data.h"
#include "engine/camera.h"
#include "engine/files.h"
#include "engine/input.h"
#include "runtime/screens/GameBaseUICtrl.h"
#include "runtime/screens/GameInputUICtrl.h"
#include "shell/states/StateManager.h"
#include "shell/support/shell_test.h"
#include "shell/textures/TextureLoader.h"
#include "shell/ui/UIRoot.h"
#include "support/input_helpers.h"
#include "support/ui_capture.h"
#include "ui/factory.h"
#include "ui/graph.h"
#include "ui/package.h"
#include "ui/stage.h"
#include "ui_bindings/game/RunUIBinder.h"

namespace gametest {

// A game screen with a plain view of the design's size that logs every hook.
class LogScreen : public GameBaseUICtrl {
public:
    std::string tag = "s";
    std::vector<std::string>* log = nullptr;
    int inits = 0, enters = 0, backs = 0;
    UIType kind = UIType::Normal;
    // The view's size; 0 for the design's (720x1280, or 1280x720 turned).
    float w = 0, h = 0;
    std::any resultOnExit;
    bool setResult = false;

    void OnInit() override {
        ++inits;
        if (!mview) {
            if (w <= 0 || h <= 0) {
                bool turned = ui::Root::Get()->designWidth() > ui::Root::Get()->designHeight();
                w = turned ? 1280.f : 720.f;
                h = turned ? 720.f : 1280.f;
            }
            auto* v = ui::New<ui::Component>();
            v->SetSize(w, h);
            // Opaque to touches, as a designed panel's background is.
            auto* fill = ui::New<ui::Graph>();
            fill->DrawRect(w, h, 0, eng::Color{0, 0, 0, 1}, eng::Color{0.3f, 0.3f, 0.3f, 1});
            v->AddChild(fill);
            mview = v;
            uiType = kind;
        }
        GameBaseUICtrl::OnInit();
    }
    void OnEnter() override {
        ++enters;
        GameBaseUICtrl::OnEnter();
    }
    void OnExit() override {
        if (setResult) data = resultOnExit;
        GameBaseUICtrl::OnExit();
    }
    void Say(const std::string& what) {
        if (log) log->push_back(tag + ":" + what);
    }
    void BackClick() override {
        ++backs;
        Say("back");
    }
    void MenuClick() override { Say("menu"); }
    void FireClick() override { Say("fire"); }
    void TriaClick() override { Say("tri"); }
    void QuadClick() override { Say("quad"); }
    void MoveInput(InputType d) override { Say("dir" + std::to_string(static_cast<int>(d))); }
};

class GameTest : public shelltest::ShellTest {
public:
    void SetUp() override {
        ShellTest::SetUp();
        Framework2017::UIRoot::lefttop = {};
        eng::Node* cam = eng::Node::Create("Main Camera");
        camera = cam->AddComponent<eng::Camera>();
        camera->isMain = true;
        camera->backgroundColor = eng::Color{0.2f, 0.3f, 0.4f, 1};
        ui::ObjectFactory::SetLoaderClass<TextureLoader>();
        toasts = std::make_unique<qtest::ToastCapture>();
        Config::isDebug = false;
        Config::isLand = false;
        Config::isGame = false;
        Config::ProjectPath = tmp_ / "project";
        system = std::make_shared<SystemModel>();
        system->CheckData();
        SingleData::system = system;
    }
    void TearDown() override {
        GameInputUICtrl::Dispose();
        ui::ObjectFactory::ClearRegistrations();
        toasts.reset();
        Config::isDebug = false;
        Config::isLand = false;
        Config::isGame = true;
        Config::ProjectPath.clear();
        SingleData::system = std::make_shared<SystemModel>();
        Framework2017::UIRoot::lefttop = {};
        ShellTest::TearDown();
    }
    // The game package as the title adds it, for tests that need no title.
    void AddPackage() {
        ASSERT_NE(ui::Packages::Add("UI/RunUI"), nullptr);
        RunUI::RunUIBinder::BindAll();
    }
    bool WriteProjectFile(const std::string& rel, const std::string& bytes) {
        return static_cast<bool>(eng::files::WriteFileAtomic(Config::ProjectPath + "/" + rel, bytes));
    }
    using ShellTest::Tap;
    void Tap(eng::Vec2 p, int id = 0) { qtest::Tap(p, id); }
    static State1_0::StateManager* Nav() { return State1_0::StateManager::Instance(); }
    // The centre of an object in stage pixels, where a finger aims.
    static eng::Vec2 Centre(const ui::Object* o) { return o->LocalToGlobal({o->width() / 2, o->height() / 2}); }
    static std::string TopName() {
        auto* s = Nav()->CurState();
        return s ? s->name() : std::string("<none>");
    }

    eng::Camera* camera = nullptr;
    std::shared_ptr<SystemModel> system;
    std::unique_ptr<qtest::ToastCapture> toasts;
};

}  // namespace gametest
