/*
 * Shows the icon sheet at one and a half times the root's width and turns a tap into an icon
 * number. OnInit takes the number from `data`, loads the sheet and sizes the box to one cell; from
 * then on the box's size is the grid unit for both taps and placement. Taps change `index` and
 * drags only move the picture, but both end in PlaceBox, because the box is positioned separately
 * from the picture. ClickComfirm writes `index` back into `data`.
 */
#include "database_editor/pickers/SelectIconUIController.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "data/config.h"
#include "engine/log.h"
#include "shell/media/PoolHandler.h"
#include "shell/ui/UIRoot.h"
#include "ui/graph.h"
#include "ui/loader.h"
#include "ui_bindings/editor/UI_SelectChar.h"
#include "ui_bindings/editor/UI_SelectIconPanel.h"
#include "ui_bindings/editor/UI_TopBar.h"

namespace fs = std::filesystem;

namespace {

// Maps a coordinate to a cell and clamps it to the grid, so a point on or past an edge still gives
// a valid cell. With cells of 100 and 16 columns, 250 gives 2, -5 gives 0 and 1600 gives 15. A
// zero cell size returns 0 instead of dividing.
int CellOf(float v, float cell, int cells) {
    if (cell <= 0 || cells <= 0) return 0;
    return std::clamp(static_cast<int>(std::floor(v / cell)), 0, cells - 1);
}

}  // namespace

EventEditor::UI_SelectIconPanel* SelectIconUIController::view() const {
    return dynamic_cast<EventEditor::UI_SelectIconPanel*>(mview.get());
}

void SelectIconUIController::OnInit() {
    uiType = UIType::Normal;
    if (!mview) mview = EventEditor::UI_SelectIconPanel::CreateInstance();
    BaseController::OnInit();
    SetTitle(kTitle);
    // The pointer form of any_cast yields null on a mismatch instead of throwing, and it matches
    // int exactly: a long or an empty request also falls back to icon 0.
    if (const int* i = std::any_cast<int>(&data)) {
        index = *i;
    } else {
        eng::Log::Error("icon picker: the request is not an icon number");
        index = 0;
    }
    EventEditor::UI_SelectIconPanel* v = view();
    if (!v || !v->m_selectcom) return;
    ui::Loader* pic = v->m_selectcom->m_loader;
    ui::Graph* box = v->m_selectcom->m_box;
    if (!pic || !box) return;
    // The box lies over the chosen icon; untouchable, it lets taps and drags there reach the
    // picture.
    box->SetTouchable(false);
    std::error_code ec;
    std::string path = Config::ItemIconPath();
    if (fs::is_regular_file(path, ec)) sheet_ = ImagePool::Inst().GetTexture(path);
    if (!sheet_ || !sheet_->valid() || sheet_->width() <= 0) {
        // Dropping an unusable texture makes hasSheet() false and ChooseIcon a no-op, and
        // returning here leaves the listeners unattached, so `index` keeps the requested number.
        sheet_.reset();
        pic->SetTexture(nullptr);
        pic->SetVisible(false);
        box->SetVisible(false);
        return;
    }
    float w = kWidthOfRoot * static_cast<float>(Framework2017::UIRoot::width);
    pic->SetTexture(sheet_);
    pic->SetXY(0, 0);
    pic->SetSize(w, w * static_cast<float>(sheet_->height()) / static_cast<float>(sheet_->width()));
    // Icons are square, so the width alone sets both sides. A root width of 1000 gives a sheet
    // 1500 wide and a box of 93.75.
    box->SetSize(w / kColumns, w / kColumns);
    pic->AddListener(ui::Ev::Click, this, &SelectIconUIController::ClickPicture);
    // Wider than the screen: dragging moves the sheet to reach every icon.
    pic->AddListener(ui::Ev::TouchBegin, this, &SelectIconUIController::PictureTouchBegin);
    pic->AddListener(ui::Ev::TouchMove, this, &SelectIconUIController::PictureTouchMove);
    PlaceBox(index);
}

int SelectIconUIController::Rows() const {
    EventEditor::UI_SelectIconPanel* v = view();
    if (!v || !v->m_selectcom || !v->m_selectcom->m_loader || !v->m_selectcom->m_box) return 1;
    float b = v->m_selectcom->m_box->height();
    // The small addition absorbs rounding: a quotient of 7.9999 that stands for 8 rows would
    // otherwise floor to 7 and make the last row unreachable.
    return b > 0 ? std::max(1, static_cast<int>(std::floor(v->m_selectcom->m_loader->height() / b + 1e-3f))) : 1;
}

void SelectIconUIController::PlaceBox(int p) {
    EventEditor::UI_SelectIconPanel* v = view();
    if (!v || !v->m_selectcom || !v->m_selectcom->m_loader || !v->m_selectcom->m_box) return;
    ui::Loader* pic = v->m_selectcom->m_loader;
    ui::Graph* box = v->m_selectcom->m_box;
    // A negative number is drawn on icon 0, but `index` itself is not changed. Icon 18 lands in
    // column 2, row 1.
    int q = std::max(p, 0);
    box->SetXY(pic->x() + box->width() * static_cast<float>(q % kColumns),
               pic->y() + box->height() * static_cast<float>(q / kColumns));
}

void SelectIconUIController::ChooseIcon(float x, float y) {
    EventEditor::UI_SelectIconPanel* v = view();
    if (!sheet_ || !v || !v->m_selectcom || !v->m_selectcom->m_box) return;
    float a = v->m_selectcom->m_box->width(), b = v->m_selectcom->m_box->height();
    // With a box of 100, a tap at (250, 130) gives column 2 and row 1, so 2 + 1 * 16 = 18.
    index = CellOf(x, a, kColumns) + CellOf(y, b, Rows()) * kColumns;
    PlaceBox(index);
}

void SelectIconUIController::ClickPicture(ui::EventContext& e) {
    EventEditor::UI_SelectIconPanel* v = view();
    if (!v || !v->m_selectcom || !v->m_selectcom->m_loader) return;
    eng::Vec2 p = v->m_selectcom->m_loader->GlobalToLocal({e.x, e.y});
    ChooseIcon(p.x, p.y);
}

void SelectIconUIController::PictureTouchBegin(ui::EventContext& e) {
    EventEditor::UI_SelectIconPanel* v = view();
    if (!v || !v->m_selectcom || !v->m_selectcom->m_loader) return;
    // Both start points stay fixed during a drag, so each move is computed from the total distance
    // and clamping leaves no accumulated error.
    dragFrom_ = {e.x, e.y};
    pictureFrom_ = {v->m_selectcom->m_loader->x(), v->m_selectcom->m_loader->y()};
}

void SelectIconUIController::PictureTouchMove(ui::EventContext& e) {
    EventEditor::UI_SelectIconPanel* v = view();
    if (!v || !v->m_selectcom || !v->m_selectcom->m_loader) return;
    ui::Loader* pic = v->m_selectcom->m_loader;
    // The lowest allowed position puts the sheet's far edge on the container's edge: 1000 wide
    // with a sheet of 1500 allows -500 to 0. A sheet smaller than the container gives 0, which
    // pins it on that axis.
    float minX = std::min(0.f, v->m_selectcom->width() - pic->width());
    float minY = std::min(0.f, v->m_selectcom->height() - pic->height());
    float x = std::clamp(pictureFrom_.x + e.x - dragFrom_.x, minX, 0.f);
    float y = std::clamp(pictureFrom_.y + e.y - dragFrom_.y, minY, 0.f);
    pic->SetXY(x, y);
    PlaceBox(index);
}

void SelectIconUIController::ClickComfirm() {
    // `data` held the request until now; it must hold the result before the base handler runs.
    data = index;
    BaseController::ClickComfirm();
}
