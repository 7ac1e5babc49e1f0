#include "first_screens.h"

#include "data/config.h"
#include "data/core/data_manager.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "events/picker/CommandPickerScreens.h"
#include "events/screens/EventScreens.h"
#include "map_editor/screens/MapEditorScreens.h"
#include "map_editor/screens/MapListScreens.h"
#include "projects/screens/ProjectScreens.h"
#include "shell/ui/UIRoot.h"
#include "ui/package.h"
#include "ui/stage.h"
#include "ui_bindings/game/RunUIBinder.h"
#include "ui_bindings/game/UI_TittlePanel.h"

void GameTittleUICtrl::OnInit() {
    if (view_) return;
    std::optional<std::string> skin = DataManager::ReadAllBytes(Config::SkinPath());
    ui::Packages::ResourceLoader loader;
    if (skin && !skin->empty()) {
        // The project's skin takes the place of the package's atlas.
        auto tex = eng::Texture::Decode(*skin, "Skin");
        if (tex) loader = [tex](const std::string& name) -> std::shared_ptr<eng::Texture> {
            return name == "UI/RunUI@atlas0" ? tex : nullptr;
        };
    }
    ui::Packages::Add("UI/RunUI", loader);
    RunUI::RunUIBinder::BindAll();
    view_ = RunUI::UI_TittlePanel::CreateInstance();
    if (!view_) eng::Log::Error("the title panel cannot be built");
}

void GameTittleUICtrl::OnEnter() {
    if (ui::Component* v = view_.get()) {
        Framework2017::UIRoot::Instance()->NormalRoot()->AddChild(v);
        v->SetXY(Framework2017::UIRoot::lefttop.x, Framework2017::UIRoot::lefttop.y);
    }
}

void GameTittleUICtrl::OnExit() {
    if (ui::Component* v = view_.get()) v->RemoveFromParent();
}

void GameTittleUICtrl::OnDispose() {
    if (ui::Component* v = view_.get()) v->Dispose();
}

namespace app {
void RegisterFirstScreens() {
    RegisterProjectScreens();
    RegisterMapEditorScreen();
    RegisterMapListScreens();
    RegisterCommandPicker();
    RegisterEventScreens();
    State1_0::UState::RegisterType<GameTittleUICtrl>();
}
}  // namespace app
