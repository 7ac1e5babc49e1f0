#pragma once
// The game's first screen, until its own screens exist: the title screen
// shows its designed view and does nothing else yet. Start-up makes it by
// name; the editor's home screen is the project list (projects/screens).
#include "shell/states/UState.h"
#include "ui/component.h"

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
// Registers the first screens of both modes under their names for start-up.
void RegisterFirstScreens();
}  // namespace app
