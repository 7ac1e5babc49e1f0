#pragma once
// The first screen of each mode, until their own screens exist: the
// editor's project list and the game's title screen show their designed
// views and do nothing else yet. Start-up makes them by name.
#include "shell/states/UState.h"
#include "shell/ui/BaseController.h"

namespace ui {
class Component;
}

// The editor's home screen (kind Normal). At its initialisation it makes the
// click sound the toolkit's button sound.
class ProjectListUIController : public BaseController {
public:
    // The home screen has nothing to go back to yet: the key is ignored
    // rather than leaving an empty window.
    void OnBack() override {}

protected:
    void OnInit() override;
};

// The game's title screen: adds the game package with the project's skin as
// its atlas, registers the game components and shows the title panel.
class GameTittleUICtrl : public State1_0::UState {
protected:
    void OnInit() override;
    void OnEnter() override;
    void OnExit() override;
    void OnDispose() override;

private:
    ui::Handle<ui::Component> view_;
};

namespace app {
// Registers the classes above under their names for start-up.
void RegisterFirstScreens();
}  // namespace app
