/*
 * Edits three experience parameters and shows their effect on every level at once. OnEnter takes
 * the parameters from data into expdata; a slider change updates one entry and runs RefreshView,
 * which recomputes expviewdata, redraws the bars and refills the level list. Confirming puts
 * expdata back into data. OnInit has to run first, because it sizes expviewdata and makes the
 * canvas.
 */
#include "database_editor/careers/ExpPopUIController.h"

#include <string>

#include "data/records/database.h"
#include "database_editor/careers/DrawData.h"
#include "engine/log.h"
#include "shell/ui/FieldRead.h"
#include "ui/graph.h"
#include "ui/list.h"
#include "ui/text.h"
#include "ui_bindings/editor/UI_ExpItem.h"
#include "ui_bindings/editor/UI_ExpPopup.h"
#include "ui_bindings/editor/UI_OrangeTextBtn.h"
#include "ui_bindings/editor/UI_SliderInput.h"

// Defined here, where DrawData is a complete type; the header only declares it, and the unique_ptr
// needs the full type to delete it.
ExpPopUIController::ExpPopUIController() = default;
ExpPopUIController::~ExpPopUIController() = default;

void ExpPopUIController::OnInit() {
    uiType = UIType::Pop;
    if (!view) {
        view = EventEditor::UI_ExpPopup::CreateInstance();
        mview = view;
    }
    BaseController::OnInit();
    // Sized before the view test, since RefreshView writes all 99 entries even when there is no
    // view.
    expviewdata.assign(kLevels, 0);
    if (!view) {
        eng::Log::Error("the experience pop-up cannot be built");
        return;
    }
    if (ui::Graph* img = view->m_img) {
        drawdata = std::make_unique<DrawData>(static_cast<int>(img->width()), static_cast<int>(img->height()));
        img->SetTexture(drawdata->texture());
    }
    if (ui::List* l = view->m_levellist) {
        l->itemRenderer = [this](int i, ui::Object* row) { RenderLevel(i, row); };
        l->SetVirtual();
        l->selectionMode = ui::ListSelection::None;
    }
    if (view->m_confirmBtn) view->m_confirmBtn->AddListener(ui::Ev::Click, this, &ExpPopUIController::ClickComfirm);
    // The order base, adda, addb is the order of the entries in expdata; OnEnter and SliderChange
    // build the same array and must agree with it.
    EventEditor::UI_SliderInput* sliders[] = {view->m_base, view->m_adda, view->m_addb};
    for (int k = 0; k < 3; ++k) {
        EventEditor::UI_SliderInput* s = sliders[k];
        if (!s) continue;
        s->Init(kMin, kMax, "#0");
        s->ValueChange.Add(ui::KeyOf(ui::Owner(this), k == 0 ? "base" : k == 1 ? "adda" : "addb"),
                           [this, k](ui::EventContext&) { SliderChange(k); });
    }
}

void ExpPopUIController::OnEnter() {
    if (auto* e = std::any_cast<std::vector<int>>(&data)) expdata = *e;
    // A missing or short argument becomes the lowest curve, so the three indexed reads below stay
    // within the vector.
    if (expdata.size() < 3) expdata = {10, 10, 10};
    if (view) {
        EventEditor::UI_SliderInput* sliders[] = {view->m_base, view->m_adda, view->m_addb};
        for (int k = 0; k < 3; ++k)
            if (sliders[k]) sliders[k]->SetValue(static_cast<float>(expdata[static_cast<size_t>(k)]));
    }
    // Called directly, so that the list and bars are filled even if setting the sliders reports no
    // change.
    RefreshView();
    BaseController::OnEnter();
}

void ExpPopUIController::SliderChange(int k) {
    if (!view || k < 0 || k >= 3 || expdata.size() < 3) return;
    EventEditor::UI_SliderInput* sliders[] = {view->m_base, view->m_adda, view->m_addb};
    if (!sliders[k]) return;
    const int v = FieldRead::ClampToInt(sliders[k]->value, kMin, kMax);
    // The slider may report a move that leaves the whole number as it was; stopping here saves
    // recomputing 99 levels and redrawing.
    if (v == expdata[static_cast<size_t>(k)]) return;
    expdata[static_cast<size_t>(k)] = v;
    RefreshView();
}

void ExpPopUIController::RefreshView() {
    // Level L is stored at index L - 1, so level 99 lands at index 98. The canvas keeps a pointer
    // to expviewdata, and a value above kCurveTop is drawn at full height.
    for (int L = 1; L <= kLevels; ++L) expviewdata[static_cast<size_t>(L - 1)] = CareerModel::ExpForLevel(expdata, L);
    if (drawdata) drawdata->Init(kLevels, kCurveTop, &expviewdata, eng::Color{0.55f, 0.58f, 0.63f, 1});
    if (view && view->m_levellist) view->m_levellist->SetNumItems(kLevels);
}

void ExpPopUIController::RenderLevel(int index, ui::Object* row) {
    auto* item = dynamic_cast<EventEditor::UI_ExpItem*>(row);
    if (!item) return;
    if (item->m_level) item->m_level->SetText("Lv" + std::to_string(index + 1));
    if (item->m_value) item->m_value->SetText(std::to_string(CareerModel::ExpForLevel(expdata, index + 1)));
}

void ExpPopUIController::ClickComfirm() {
    // Set before the screen is removed, so that the edited parameters are already in data when it
    // closes.
    data = expdata;
    UState::RemoveFromParent();
}

void ExpPopUIController::OnDispose() {
    if (drawdata) drawdata->Dispose();
    BaseController::OnDispose();
}
