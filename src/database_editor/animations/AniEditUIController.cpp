/*
 * Edits an animation frame by frame: the user picks a frame in the top list, drags cells from the
 * sheet palette onto the stage, and selects, moves or adjusts the sprites placed there. The
 * animation itself lives in the EffectManager behind stage(); this controller turns clicks,
 * touches and field changes into calls on it and reads the result back into the widgets. The panel
 * has a palette page and a properties page that share the up and down buttons, so whichever page
 * is shown must set their visibility again. RefreshViewData is the common way back from model to
 * fields, and it falls back to the palette when no sprite data is available.
 */
#include "database_editor/animations/AniEditUIController.h"

#include <any>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/texture.h"
#include "shell/ui/FieldRead.h"
#include "shell/ui/PopupManager.h"
#include "ui/button.h"
#include "ui/combobox.h"
#include "ui/controller.h"
#include "ui/dragdrop.h"
#include "ui/graph.h"
#include "ui/list.h"
#include "ui/loader.h"
#include "ui/stage.h"
#include "ui/text.h"
#include "ui_bindings/editor/UI_AnimaBar.h"
#include "ui_bindings/editor/UI_BackButton.h"
#include "ui_bindings/editor/UI_Container.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_IconButton.h"
#include "ui_bindings/editor/UI_LoaderCom.h"
#include "ui_bindings/editor/UI_RunButton.h"
#include "ui_bindings/editor/UI_SetButton.h"
#include "ui_bindings/editor/UI_SliderInput.h"
#include "ui_bindings/editor/UI_TrashButton.h"

namespace {

constexpr eng::Color kFrameText{0x1F / 255.f, 0x23 / 255.f, 0x28 / 255.f, 1};
constexpr eng::Color kFrameShown{0xFF / 255.f, 0x8A / 255.f, 0x3D / 255.f, 1};

// Frame k is row k, titled k + 1; the frame being edited is orange and bold.
void RenderFrameRow(const ui::List* list, int index, ui::Object* row) {
    auto* b = dynamic_cast<ui::Button*>(row);
    if (!b) return;
    b->SetTitle(std::to_string(index + 1));
    if (auto* t = b->GetChild<ui::TextField>("title")) {
        // The highlight is derived from the list's selection while a row is drawn, so a changed
        // selection shows only after the rows are rendered again, as ClickListItem does.
        const bool shown = list && list->selectedIndex() == index;
        t->SetColor(shown ? kFrameShown : kFrameText);
        t->SetBold(shown);
    }
}

}  // namespace

void AniEditUIController::OnInit() {
    uiType = UIType::Normal;
    if (!mview) mview = EventEditor::UI_EditAniPanel::CreateInstance();
    BaseController::OnInit();
    EventEditor::UI_EditAniPanel* v = view();
    if (!v) return;
    if (v->m_top) {
        if (v->m_top->m_setbtn) v->m_top->m_setbtn->AddListener(ui::Ev::Click, this, &AniEditUIController::SetClick);
        if (v->m_top->m_prebtn) v->m_top->m_prebtn->AddListener(ui::Ev::Click, this, &AniEditUIController::PlayClick);
        if (ui::List* l = v->m_top->m_list) {
            l->itemRenderer = [l](int index, ui::Object* row) { RenderFrameRow(l, index, row); };
            l->AddListener(ui::Ev::ClickItem, this, &AniEditUIController::ClickListItem);
        }
    }
    if (v->m_img) {
        v->m_img->AddListener(ui::Ev::TouchBegin, this, &AniEditUIController::OnPaletteBegin);
        v->m_img->AddListener(ui::Ev::TouchMove, this, &AniEditUIController::OnPaletteMove);
        v->m_img->AddListener(ui::Ev::TouchEnd, this, &AniEditUIController::OnPaletteEnd);
    }
    if (v->m_upbtn) v->m_upbtn->AddListener(ui::Ev::Click, this, &AniEditUIController::ScrollUpClick);
    if (v->m_downbtn) v->m_downbtn->AddListener(ui::Ev::Click, this, &AniEditUIController::ScrollDownClick);
    if (v->m_contain) {
        v->m_contain->AddListener(ui::Ev::TouchBegin, this, &AniEditUIController::OnTouchBegin);
        v->m_contain->AddListener(ui::Ev::TouchMove, this, &AniEditUIController::OnTouchMove);
        v->m_contain->AddListener(ui::Ev::TouchEnd, this, &AniEditUIController::OnTouchEnd);
        v->m_contain->AddListener(ui::Ev::Drop, this, &AniEditUIController::OnDrop);
        // The coordinate label is shown only while a sprite is being dragged.
        if (v->m_contain->m_text) v->m_contain->m_text->SetVisible(false);
    }
    using Member = void (AniEditUIController::*)();
    const std::pair<EventEditor::UI_SliderInput*, Member> fields[] = {
        {v->m_px, &AniEditUIController::ChangedPx}, {v->m_py, &AniEditUIController::ChangedPy},
        {v->m_sx, &AniEditUIController::ChangedSx}, {v->m_sy, &AniEditUIController::ChangedSy},
        {v->m_rot, &AniEditUIController::ChangedRot}};
    for (const auto& [f, member] : fields) {
        if (!f) continue;
        // Rotation runs from -360 to 360, the position and scale fields from -500 to 500.
        const float lim = f == v->m_rot ? 360.f : 500.f;
        f->Init(-lim, lim, "#0");
        f->AddListener(EventEditor::UI_SliderInput::kValueChange, this, member);
    }
    if (v->m_no) v->m_no->AddListener(ui::Ev::Changed, this, &AniEditUIController::ChangedNo);
    if (v->m_trash) v->m_trash->AddListener(ui::Ev::Click, this, &AniEditUIController::TrachClick);
    if (v->m_return) v->m_return->AddListener(ui::Ev::Click, this, &AniEditUIController::ReturnClick);
    InitDrop();
    // The opening screen passes the stage in as an AniStage; with any other payload stage_ keeps
    // the value it had.
    if (const AniStage* s = std::any_cast<AniStage>(&data)) stage_ = *s;
    EffectManager* em = stage();
    // The listeners are connected by now, and the handlers check for a missing stage themselves,
    // so stopping here leaves a panel that does not respond rather than one that fails.
    if (!em) return;
    if (v->m_contain && v->m_contain->m_gra) v->m_contain->m_gra->SetRenderTexture(em->rt());
    em->SetFrameIndex(0);
    RefreshTexture();
    RefreshFrameList();
    if (v->m_top && v->m_top->m_list) v->m_top->m_list->SetSelectedIndex(0);
    // Called directly to run the same path as a click on the first row, which sets the frame,
    // drops the selection and refreshes the fields.
    ClickListItem();
}

void AniEditUIController::OnEnter() {
    if (EffectManager* em = stage()) {
        em->StartPreview();
        em->SetShowOutline(true);
        em->ShowDummy(true);
    }
    BaseController::OnEnter();
}

// Undoes what OnEnter switched on, so the stage does not keep the preview, outline and dummy once
// the panel is left.
void AniEditUIController::OnExit() {
    if (EffectManager* em = stage()) {
        em->StopPreview();
        em->SetShowOutline(false);
        em->ShowDummy(false);
    }
    BaseController::OnExit();
}

// Without a view or page controller the panel counts as being on the palette page.
int AniEditUIController::page() const {
    EventEditor::UI_EditAniPanel* v = view();
    return v && v->m_c1 ? v->m_c1->selectedIndex() : kPalette;
}

void AniEditUIController::SetPage(int p) {
    if (EventEditor::UI_EditAniPanel* v = view(); v && v->m_c1) v->m_c1->SetSelectedIndex(p);
}

void AniEditUIController::RefreshFrameList() {
    EventEditor::UI_EditAniPanel* v = view();
    if (v && v->m_top && v->m_top->m_list && stage())
        v->m_top->m_list->SetNumItems(static_cast<int>(stage()->model.frames.size()));
}

void AniEditUIController::RefreshTexture() {
    EventEditor::UI_EditAniPanel* v = view();
    EffectManager* em = stage();
    if (!v || !em || !v->m_img || !v->m_img->m_icon) return;
    const auto& tex = em->texture();
    // Returns early for the sheet already shown, which keeps the palette's scroll position when
    // only other settings of the animation changed.
    if (!tex || tex.get() == shownSheet_) return;
    shownSheet_ = tex.get();
    // The palette geometry must be set before the calls below: the shown height, the scroll limits
    // and the cell count are all computed from it.
    palette_.sheetWidth = tex->width();
    palette_.sheetHeight = tex->height();
    palette_.paletteWidth = v->m_img->width();
    ui::Loader* icon = v->m_img->m_icon;
    icon->SetTexture(tex);
    icon->SetSize(palette_.paletteWidth, palette_.shownHeight());
    icon->SetY(0);
    EdgeDetection();
    InitNumberDrop();
}

// Gives item i both the text and the value i, so the chosen value is the cell number itself.
// SetItems has to run before the list is moved into SetValues.
void AniEditUIController::InitNumberDrop() {
    EventEditor::UI_EditAniPanel* v = view();
    if (!v || !v->m_no) return;
    std::vector<std::string> items;
    const int n = palette_.CellCount();
    items.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) items.push_back(std::to_string(i));
    v->m_no->SetItems(items);
    v->m_no->SetValues(std::move(items));
}

// Clamps the sheet's scroll offset and shows only the buttons that can still scroll. The offset is
// 0 at the top and negative further down. With a sheet 900 high in a panel 400 high, an offset of
// -600 gives 900 <= 1000, so it is pulled back to 400 - 900 = -500 and the down button is hidden.
// A sheet that fits the panel stays at 0.
void AniEditUIController::EdgeDetection() {
    EventEditor::UI_EditAniPanel* v = view();
    if (!v || !v->m_img || !v->m_img->m_icon) return;
    ui::Loader* icon = v->m_img->m_icon;
    float y = icon->y();
    if (v->m_upbtn) v->m_upbtn->SetVisible(y < 0);
    if (y >= 0) y = 0;
    const float h = palette_.shownHeight(), ph = v->m_img->height();
    const bool pastEnd = h <= ph - y;
    if (pastEnd) y = h <= ph ? 0 : ph - h;
    if (v->m_downbtn) v->m_downbtn->SetVisible(!pastEnd);
    icon->SetY(y);
}

// The properties page counterpart of EdgeDetection: the same two buttons step through the frame's
// sprites here. With three sprites, index 0 hides the down button and index 2 hides the up button.
void AniEditUIController::DetecionLimit() {
    EventEditor::UI_EditAniPanel* v = view();
    EffectManager* em = stage();
    if (!v || !em) return;
    const int i = em->SelectIndex();
    if (v->m_downbtn) v->m_downbtn->SetVisible(i != 0);
    if (v->m_upbtn) v->m_upbtn->SetVisible(i + 1 != em->Count());
}

void AniEditUIController::ScrollUpClick() {
    EventEditor::UI_EditAniPanel* v = view();
    if (!v) return;
    if (page() == kPalette) {
        // May overshoot the top by part of a step; EdgeDetection pulls the sheet back.
        if (v->m_img && v->m_img->m_icon) v->m_img->m_icon->SetY(v->m_img->m_icon->y() + kScrollStep);
        EdgeDetection();
        return;
    }
    // On the properties page up means the next higher index. It stops at the last sprite and does
    // not wrap round.
    if (EffectManager* em = stage(); em && em->SelectIndex() + 1 < em->Count()) em->SetSelectIndex(em->SelectIndex() + 1);
    RefreshViewData();
    DetecionLimit();
}

void AniEditUIController::ScrollDownClick() {
    EventEditor::UI_EditAniPanel* v = view();
    if (!v) return;
    if (page() == kPalette) {
        if (v->m_img && v->m_img->m_icon) v->m_img->m_icon->SetY(v->m_img->m_icon->y() - kScrollStep);
        EdgeDetection();
        return;
    }
    // Stops at index 0, so stepping down cannot clear the selection.
    if (EffectManager* em = stage(); em && em->SelectIndex() > 0) em->SetSelectIndex(em->SelectIndex() - 1);
    RefreshViewData();
    DetecionLimit();
}

// Makes the list's selected row the edited frame. Code that changes the selection itself calls
// this afterwards, since it also redraws the rows and refreshes the fields.
void AniEditUIController::ClickListItem() {
    EventEditor::UI_EditAniPanel* v = view();
    EffectManager* em = stage();
    if (!v || !em) return;
    const int row = v->m_top && v->m_top->m_list ? v->m_top->m_list->selectedIndex() : 0;
    // With no row selected the stage keeps its current frame.
    if (row >= 0) em->SetFrameIndex(row);
    if (v->m_top && v->m_top->m_list) v->m_top->m_list->RefreshVirtualList();
    // A sprite index belongs to one frame, so it is dropped before the fields are read for the new
    // one.
    em->SetSelectIndex(-1);
    RefreshViewData();
}

void AniEditUIController::PlayClick() {
    if (EffectManager* em = stage()) em->PreviewEffect();
}

void AniEditUIController::SetClick() {
    EffectManager* em = stage();
    if (!em) return;
    SetPage(kPalette);
    // The pop-up's result arrives later, when this panel may be gone; the handle lets the callback
    // detect that instead of using a dangling pointer.
    eng::Handle<AniEditUIController> self(this);
    PushScreen("AniPopUIController", std::any(AniStage{em, true}), [self](const std::any& r) {
        AniEditUIController* s = self.get();
        const AnimationModel* m = std::any_cast<AnimationModel>(&r);
        // A result that holds no AnimationModel leaves the animation as it was.
        if (!s || !m || !s->stage()) return;
        EffectManager* e = s->stage();
        EventEditor::UI_EditAniPanel* v = s->view();
        ui::List* l = v && v->m_top ? v->m_top->m_list : nullptr;
        // Read before the list is refilled, so that the user stays on the same frame where it
        // still exists.
        const int was = l ? l->selectedIndex() : 0;
        // Must come first: the sheet and the frame count refreshed below are read from the stage.
        e->SetDate(*m);
        s->RefreshTexture();
        s->RefreshFrameList();
        const int frames = static_cast<int>(e->model.frames.size());
        // Falls back to the last frame when the old one was cut off or none was selected: row 7 of
        // an animation now 5 frames long becomes row 4.
        if (l) l->SetSelectedIndex(was >= frames || was < 0 ? frames - 1 : was);
        s->ClickListItem();
    });
}

void AniEditUIController::ReturnClick() {
    SetPage(kPalette);
    // The properties page may have changed the shared buttons, so they are set again from the
    // palette's scroll position.
    EdgeDetection();
}

// Removes the selected sprite and selects the one an index below it. Removing index 2 selects
// index 1; removing index 0 leaves nothing selected and goes back to the palette.
void AniEditUIController::TrachClick() {
    EffectManager* em = stage();
    if (!em) return;
    // Kept from before the removal, so the new selection does not depend on what RemoveSprite does
    // to the current one.
    const int was = em->SelectIndex();
    em->RemoveSprite();
    em->SetSelectIndex(was - 1);
    if (was - 1 < 0) {
        ReturnClick();
        return;
    }
    RefreshViewData();
    DetecionLimit();
}

// Loads the selected sprite into the fields. Its data holds the cell number at 0 and then x, y,
// the two scales and the rotation at 1 to 5, which is why fewer than six entries count as no
// sprite.
void AniEditUIController::RefreshViewData() {
    EffectManager* em = stage();
    EventEditor::UI_EditAniPanel* v = view();
    const std::vector<int>* e = em ? em->SelectImageData() : nullptr;
    if (!v || !e || e->size() < 6) {
        ReturnClick();
        return;
    }
    // Setting a widget can raise its change event; the flag makes FieldChanged ignore it, so that
    // filling the form does not write back to the sprite.
    filling_ = true;
    if (v->m_no) v->m_no->SetValue(std::to_string((*e)[0]));
    EventEditor::UI_SliderInput* fields[] = {v->m_px, v->m_py, v->m_sx, v->m_sy, v->m_rot};
    for (size_t i = 0; i < 5; ++i)
        if (fields[i]) fields[i]->SetValue(static_cast<float>((*e)[i + 1]));
    filling_ = false;
}

// Writes one edited field to the selected sprite. Values 0 to 4 name the sliders in the order
// RefreshViewData fills them; any other value means the cell number.
void AniEditUIController::FieldChanged(int which) {
    EffectManager* em = stage();
    EventEditor::UI_EditAniPanel* v = view();
    if (filling_ || !em || !v) return;
    // The sprite data is whole numbers, so the slider is rounded to the nearest one: 12.6 becomes
    // 13 and -2.5 becomes -3.
    auto read = [](const EventEditor::UI_SliderInput* f) { return static_cast<int>(std::lround(f->value)); };
    switch (which) {
        case 0: if (v->m_px) em->MoveImageX(read(v->m_px)); break;
        case 1: if (v->m_py) em->MoveImageY(read(v->m_py)); break;
        case 2: if (v->m_sx) em->ScaleImageX(read(v->m_sx)); break;
        case 3: if (v->m_sy) em->ScaleImageY(read(v->m_sy)); break;
        case 4: if (v->m_rot) em->RotateImage(read(v->m_rot)); break;
        default:
            // If no number can be read from the combo box, the sprite keeps its cell.
            if (auto no = FieldRead::ComboInt(v->m_no)) em->ChangeNo(*no);
            break;
    }
}

// These wrappers exist because the listeners are members without arguments; each number must match
// its case in FieldChanged.
void AniEditUIController::ChangedPx() { FieldChanged(0); }
void AniEditUIController::ChangedPy() { FieldChanged(1); }
void AniEditUIController::ChangedSx() { FieldChanged(2); }
void AniEditUIController::ChangedSy() { FieldChanged(3); }
void AniEditUIController::ChangedRot() { FieldChanged(4); }
void AniEditUIController::ChangedNo() { FieldChanged(5); }

std::optional<int> AniEditUIController::PaletteCell(eng::Vec2 stagePoint) const {
    EventEditor::UI_EditAniPanel* v = view();
    if (!v || !v->m_img || !v->m_img->m_icon) return std::nullopt;
    // Taking the point relative to the sheet rather than the panel accounts for the scroll offset.
    const eng::Vec2 p = v->m_img->m_icon->GlobalToLocal(stagePoint);
    // The panel can be taller than the sheet, and a press below the sheet picks nothing.
    if (p.y > palette_.shownHeight()) return std::nullopt;
    return palette_.CellAt(p.x, p.y);
}

// Converts a screen point to a stage position through its fraction of the container: 200 across a
// container 800 wide is 0.25. A container without size yields the middle, 0.5, which also avoids a
// division by zero.
eng::Vec3 AniEditUIController::ConvertWorldPosint(eng::Vec2 stagePoint) const {
    EventEditor::UI_EditAniPanel* v = view();
    EffectManager* em = stage();
    if (!v || !em || !v->m_contain) return EffectManager::CameraOffset;
    const eng::Vec2 p = v->m_contain->GlobalToLocal(stagePoint);
    const float w = v->m_contain->width(), h = v->m_contain->height();
    return em->StagePoint(w > 0 ? p.x / w : 0.5f, h > 0 ? p.y / h : 0.5f);
}

void AniEditUIController::DragEnd(int cell, eng::Vec2 stagePoint) {
    EffectManager* em = stage();
    if (!em) return;
    // Checked before inserting, so a full frame is left unchanged and the user is told why.
    if (em->Count() >= EffectManager::kMaxEntries) {
        PopupManager::ShowMessage(kFull);
        return;
    }
    em->InsertSprite(cell, ConvertWorldPosint(stagePoint));
}

// The drag agent is shared through the manager, so its size and fill are set again before each
// cell drag and not just when the panel opens.
void AniEditUIController::InitDrop() {
    ui::Loader* agent = ui::DragDropManager::Get().dragAgent();
    agent->SetSize(AniPalette::kAgentSize, AniPalette::kAgentSize);
    agent->SetFill(ui::LoaderFill::Scale);
}

// Returns the cell only for a drag that is under way, started from this panel's palette and
// carries a cell number; other drags give no value.
std::optional<int> AniEditUIController::draggedCell() const {
    ui::DragDropManager& dd = ui::DragDropManager::Get();
    EventEditor::UI_EditAniPanel* v = view();
    if (!dd.dragging() || !v || dd.source() != v->m_img) return std::nullopt;
    const int* cell = std::any_cast<int>(&dd.data());
    return cell ? std::optional<int>(*cell) : std::nullopt;
}

void AniEditUIController::OnPaletteBegin(ui::EventContext& e) {
    // A press only notes the cell. On the properties page the note is cleared, so no drag can
    // start from there.
    dragCell_ = page() == kPalette ? PaletteCell({e.x, e.y}) : std::nullopt;
    dragFrom_ = {e.x, e.y};
}

void AniEditUIController::OnPaletteMove(ui::EventContext& e) {
    if (!dragCell_) return;
    const float thr = static_cast<float>(ui::Config::DragThreshold());
    // Travel is measured from the press point, and passing the threshold on one axis is enough. A
    // plain press never becomes a drag.
    if (std::fabs(e.x - dragFrom_.x) <= thr && std::fabs(e.y - dragFrom_.y) <= thr) return;
    StartCellDrag(e.touchId);
}

void AniEditUIController::OnPaletteEnd(ui::EventContext&) { dragCell_.reset(); }

void AniEditUIController::StartCellDrag(int touchId) {
    // Copied and cleared first, so later moves of the same touch cannot start a second drag.
    const std::optional<int> cell = dragCell_;
    dragCell_.reset();
    EventEditor::UI_EditAniPanel* v = view();
    EffectManager* em = stage();
    if (!cell || !v || !em || !em->texture()) return;
    // The picked cell follows the finger at the palette's size of a
    // standard cell; the palette itself stays where it is.
    InitDrop();
    ui::DragDropManager& dd = ui::DragDropManager::Get();
    // The payload is a plain int, the type that OnDrop and draggedCell cast back to.
    dd.StartDrag(v->m_img, "", std::any(*cell), touchId);
    // The drag may not have started; the shared agent is then left without the sheet.
    if (!dd.dragging()) return;
    ui::Loader* agent = dd.dragAgent();
    agent->SetTexture(em->texture(), palette_.CellRect(*cell));
    agent->AddListener(ui::Ev::DragEnd, this, &AniEditUIController::OnAgentEnd);
}

void AniEditUIController::OnAgentEnd() {
    // The shared agent lets go of the sheet once the drop is over.
    ui::DragDropManager::Get().dragAgent()->SetTexture(nullptr);
}

void AniEditUIController::OnDrop(ui::EventContext& e) {
    EventEditor::UI_EditAniPanel* v = view();
    const int* cell = std::any_cast<int>(&e.data);
    // Accepts only cells dragged from this panel's own palette.
    if (!v || !cell || e.initiator != v->m_img) return;
    DragEnd(*cell, {e.x, e.y});
}

void AniEditUIController::OnTouchBegin(ui::EventContext& e) {
    EffectManager* em = stage();
    if (!em) return;
    startdrag_ = false;
    // Moves and releases are ignored unless the touch began on the stage, for instance when a
    // palette drag ends over it.
    touching_ = true;
    lastpos_ = {e.x, e.y};
    // The selection changes on the press, so that a drag moves the sprite under the finger;
    // OnTouchEnd later compares it with lastselect() to tell a new sprite from a repeated tap.
    em->SelectImage(ConvertWorldPosint({e.x, e.y}));
}

void AniEditUIController::OnTouchMove(ui::EventContext& e) {
    EffectManager* em = stage();
    EventEditor::UI_EditAniPanel* v = view();
    if (!em || !v || !touching_) return;
    if (startdrag_) {
        const eng::Vec3 w = ConvertWorldPosint({e.x, e.y});
        if (v->m_contain && v->m_contain->m_text) {
            v->m_contain->m_text->SetVisible(true);
            // The label shows the distance from the camera offset times 100, cut to whole numbers:
            // 1.25 to the right reads 125.
            v->m_contain->m_text->SetText(std::to_string(static_cast<int>((w.x - EffectManager::CameraOffset.x) * 100)) + "," +
                                          std::to_string(static_cast<int>((w.y - EffectManager::CameraOffset.y) * 100)));
        }
        em->MoveImage(w);
        return;
    }
    const eng::Vec2 d{e.x - lastpos_.x, e.y - lastpos_.y};
    // The step is measured between two successive moves, not from the press. The move that reaches
    // the sensitivity only sets startdrag_; the sprite follows from the next move on.
    lastpos_ = {e.x, e.y};
    if (std::fabs(d.x) >= kDragSensitivity || std::fabs(d.y) >= kDragSensitivity) startdrag_ = true;
}

void AniEditUIController::OnTouchEnd(ui::EventContext&) {
    EffectManager* em = stage();
    EventEditor::UI_EditAniPanel* v = view();
    if (!em || !v || !touching_) return;
    touching_ = false;
    if (v->m_contain && v->m_contain->m_text) v->m_contain->m_text->SetVisible(false);
    // No drag started, so this was a tap. On empty space it returns to the palette, on a newly
    // selected sprite it opens the properties, and on the sprite selected before it switches
    // between the two pages.
    if (!startdrag_) {
        if (em->SelectIndex() < 0) {
            ReturnClick();
        } else if (em->SelectIndex() != em->lastselect()) {
            if (page() == kPalette) {
                SetPage(kProperties);
                DetecionLimit();
            }
            RefreshViewData();
        } else if (page() == kProperties) {
            ReturnClick();
        } else {
            SetPage(kProperties);
            RefreshViewData();
            DetecionLimit();
        }
        startdrag_ = true;
        return;
    }
    // The drag changed the sprite directly on the stage, so the position fields are read back from
    // it here.
    if (page() == kProperties) RefreshViewData();
}
