#pragma once
// The database section of the effect animations, written to
// "animations.json": the list with add, remove and rename, the preview stage
// of the record shown with its play button, and the edit button that opens
// the settings (a record of fewer than two frames) or the frame editor. The
// stage's record, which the settings and frame screens edit, goes back into
// the list when another row is chosen and before every save.
#include <memory>
#include <vector>

#include "data/records/database.h"
#include "data/servers/database_servers.h"
#include "data/store/single_data.h"
#include "database_editor/animations/EffectManager.h"
#include "ui_bindings/editor/UI_AnimaPanel.h"
#include "world/sections/ListSectionScreen.h"

// What the settings and frame screens are opened with.
struct AniStage {
    EffectManager* em = nullptr;
    // Opened from the frame editor (the settings then answer with the record).
    bool fromEditor = false;
};

class AniUIController : public ListSectionScreen<AnimationModel, AnimaDataServer, EventEditor::UI_AnimaPanel,
                                                 MoreListController::More::animation> {
public:
    EffectManager* effectmag() const { return effectmag_.get(); }
    void PreviewClick();
    void EditClick();

protected:
    std::shared_ptr<std::vector<AnimationModel>> StoreList() const override { return SingleData::animations; }
    void BindFields(EventEditor::UI_AnimaPanel& v) override;
    void ShowRecord(EventEditor::UI_AnimaPanel& v, AnimationModel& m) override;
    void StoreRecord(EventEditor::UI_AnimaPanel& v, AnimationModel& m) override;
    void OnEnter() override;
    void OnExit() override;
    void OnDispose() override;

private:
    std::unique_ptr<EffectManager> effectmag_;
};
