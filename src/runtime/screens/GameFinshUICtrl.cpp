/*
 * Shows a picture and plays a track, both named by entries of the system data's list, until a
 * touch on the picture or a late enough fire press takes the screen off its parent.
 */
#include "runtime/screens/GameFinshUICtrl.h"

#include "data/config.h"
#include "data/store/single_data.h"
#include "engine/engine.h"
#include "shell/media/MusicManager.h"
#include "ui/loader.h"
#include "ui_bindings/game/UI_FinshPanel.h"

void GameFinshUICtrl::OnInit() {
    if (!view) {
        view = RunUI::UI_FinshPanel::CreateInstance();
        mview = view;
        uiType = UIType::Normal;
        const SystemModel& sys = *SingleData::system;
        if (view && view->m_image) {
            view->m_image->AddListener(ui::Ev::TouchEnd, this, &GameFinshUICtrl::Close);
            // The picture is entry 2, so the list needs at least three entries; a missing or empty
            // one leaves the loader without a URL.
            if (sys.aiList.size() > 2 && !sys.aiList[2].empty())
                view->m_image->SetURL("file:///" + Config::OverLibFolder() + sys.aiList[2]);
        }
    }
    GameBaseUICtrl::OnInit();
    // Initialised at 12.0 s, the screen ignores fire until 12.2 s.
    timer = eng::Engine::Get().time() + kFireGuard;
    const SystemModel& sys = *SingleData::system;
    if (sys.aiList.size() > 4 && !sys.aiList[4].empty()) AudioExtend::PlayBGEx(MusicManager::Inst(), sys.aiList[4]);
}

void GameFinshUICtrl::FireClick() {
    if (eng::Engine::Get().time() < timer) return;
    Close();
}

void GameFinshUICtrl::Close() { UState::RemoveFromParent(); }

void GameFinshUICtrl::OnExit() {
    // Stopped before the base exit, which runs the callback.
    AudioExtend::StopBgmEx(MusicManager::Inst());
    GameBaseUICtrl::OnExit();
}
