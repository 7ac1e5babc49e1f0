#pragma once
// The route editor of the move command: which event moves, whether the
// route repeats and whether the event's thread waits for it, and the route's
// steps, inserted from a palette before the selected row.
//
// Opened by the command picker and the list's "编辑" with
// std::any(shared_ptr<CommandItemModel>) holding a MoveModel, and by the page
// editor for a page's custom route the same way. Confirm answers with that
// record; back answers nothing. A route whose list lacks its closing add row
// gets one on opening. While a map event's page is edited (the registered
// command list is Local) the open map is saved and shown on the mini camera
// with the route drawn over it; a tap on the map moves the route's start.
#include <memory>
#include <vector>

#include "data/commands/command_data_server.h"
#include "data/commands/commands.h"
#include "events/edit/MoveRoutePreview.h"
#include "shell/ui/BaseController.h"
#include "world/tiles/MapPreview.h"

namespace EventEditor {
class UI_MovePanel;
}
namespace ui {
class Object;
}

class MoveUIController : public BaseController {
public:
    static constexpr const char* kTitle = "移动";
    static constexpr const char* kNoSteps = "没有移动操作";
    static constexpr const char* kNothingToDelete = "请选择可删除项";
    static constexpr const char* kSaveFailed = "保存失败";

    // The palette: 22 buttons by position. A button inserts one code, or
    // opens the speed list (first code 19), the frequency list (24) or the
    // jump pop-up.
    static constexpr int kPaletteSize = 22;
    static constexpr int kSpeedButton = 4;
    static constexpr int kFrequencyButton = 9;
    static constexpr int kJumpButton = 19;
    static constexpr int kSpeedStart = 19;
    static constexpr int kFrequencyStart = 24;
    static constexpr int kDropRows = 5;
    static constexpr int kJumpLimit = 9;
    // The code a palette position inserts, -1 for the three pop-up buttons
    // and positions past the palette.
    static int PaletteCode(int position);
    // The code whose icon a palette position shows (the pop-up buttons show
    // the middle speed, the middle frequency and the jump).
    static int PaletteIcon(int position);
    // The package URL of a code's icon (29: the jump).
    static std::string IconURL(int code);

    EventEditor::UI_MovePanel* view() const;
    MoveModel* model() const { return model_.get(); }
    CommandDataServer::EventType currentEventType = CommandDataServer::EventType::Global;
    int startindex = kSpeedStart;
    // The map preview; only while a map event's page is edited.
    MapPreview* preview() const { return tilemapmanager.get(); }
    // The cell the drawn route starts from, -1 when unknown.
    int routeStart() const { return routeStart_; }
    const MoveRoutePreview& route() const { return route_; }

    void InitComboBox();
    void RenderEventItem(int index, ui::Object* row);
    void RenderButtonItem(int index, ui::Object* row);
    void ClickCommand(int position);
    void ClickDrop(int row);
    void Sumbit();
    void HideList();
    void HidePop();
    void DeleteClick();
    void OperateMap();
    void CancelOperateMap();
    // A tap on a preview cell: the route is drawn from there.
    void ClickCell(int clicktype, int index);
    void ClickComfirm() override;

protected:
    void OnInit() override;
    void OnEnter() override;
    void OnExit() override;
    void OnDispose() override;

private:
    void Wire();
    void Insert(CommandPtr step);
    void RefreshRows(int select);
    void RefreshRoute();
    void OnTargetChanged();
    int KnownStart() const;
    void TogglePopupAbove(ui::Object* popup, ui::Object* target, void (MoveUIController::*hide)());
    void ReturnPopups();
    void OnPaletteTap(ui::EventContext& e);
    void OnDropTap(ui::EventContext& e);

    std::shared_ptr<MoveModel> model_;
    std::unique_ptr<MapPreview> tilemapmanager;
    MoveRoutePreview route_;
    int routeStart_ = -1;
    bool listening_ = false;
};
