/*
 * Edits one level curve at a time on a private copy, with touches, the two sliders and the
 * fast-set factors all working on careerdata. The page controller decides which curve is current:
 * a tab click goes through it to PageChange, and ChangeView then points the drawing and the
 * sliders at the new curve. CurvePoint turns a touch into a level and a value for the sliders
 * before DrawData gets the same point. OnInit has to build the widgets and drawdata before OnEnter
 * loads the copy into them.
 */
#include "database_editor/careers/AttrPopUIController.h"

#include <algorithm>

#include "data/config.h"
#include "database_editor/careers/DrawData.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "shell/ui/FieldRead.h"
#include "ui/button.h"
#include "ui/controller.h"
#include "ui/graph.h"
#include "ui/list.h"
#include "ui_bindings/editor/UI_AbilityPopup.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_OrangeTextBtn.h"
#include "ui_bindings/editor/UI_SliderInput.h"

// Defined here because the header only forward-declares DrawData, and destroying the unique_ptr
// needs the complete type.
AttrPopUIController::AttrPopUIController() = default;
AttrPopUIController::~AttrPopUIController() = default;

void AttrPopUIController::OnInit() {
    uiType = UIType::Pop;
    if (!view) {
        view = EventEditor::UI_AbilityPopup::CreateInstance();
        mview = view;
    }
    BaseController::OnInit();
    if (!view) {
        eng::Log::Error("the curve pop-up cannot be built");
        return;
    }
    if (ui::Graph* img = view->m_img) {
        drawdata = std::make_unique<DrawData>(static_cast<int>(img->width()), static_cast<int>(img->height()));
        // A stored value of 0 would be a dead attribute: touches store at least 1.
        drawdata->minValue = 1;
        img->SetTexture(drawdata->texture());
    }
    if (ui::Button* t = view->m_touch) {
        // Touches are measured in m_touch, but CurvePoint divides them by the size of m_img, so
        // the two must cover the same area for a touch to land under the finger.
        t->AddListener(ui::Ev::TouchBegin, ui::KeyOf(ui::Owner(this), "down"), [this](ui::EventContext& e) {
            if (view && view->m_touch) OnTouchDown(view->m_touch->GlobalToLocal({e.x, e.y}));
        });
        t->AddListener(ui::Ev::TouchMove, ui::KeyOf(ui::Owner(this), "move"), [this](ui::EventContext& e) {
            if (view && view->m_touch) OnTouch(view->m_touch->GlobalToLocal({e.x, e.y}));
        });
    }
    if (view->m_c1) view->m_c1->AddListener(ui::Ev::Changed, this, &AttrPopUIController::PageChange);
    if (ui::List* tabs = view->m_n1) {
        tabs->AddListener(ui::Ev::ClickItem, ui::KeyOf(ui::Owner(this), "tab"), [this](ui::EventContext&) {
            if (view && view->m_n1 && view->m_c1 && view->m_n1->selectedIndex() >= 0)
                view->m_c1->SetSelectedIndex(view->m_n1->selectedIndex());
        });
    }
    if (view->m_confirmBtn) view->m_confirmBtn->AddListener(ui::Ev::Click, this, &AttrPopUIController::ClickComfirm);
    if (view->m_level) {
        view->m_level->Init(1, kLevels, "#0");
        view->m_level->ValueChange.Add(this, &AttrPopUIController::LevelChange);
    }
    if (view->m_value) {
        // A provisional range; ChangeView replaces the upper limit with that of the page, 9999 for
        // page 0 and 999 for the others.
        view->m_value->Init(1, kOtherMax, "#0");
        view->m_value->ValueChange.Add(this, &AttrPopUIController::ValueChange);
    }
    if (view->m_fast) view->m_fast->AddListener(ui::Ev::Changed, this, &AttrPopUIController::FastSet);
}

void AttrPopUIController::OnEnter() {
    if (auto* info = std::any_cast<Info>(&data)) {
        careerdata = info->data;
        const int select = std::clamp(info->select, 0, static_cast<int>(careerdata.size()) - 1);
        // Set silently so that PageChange does not run as well; the tab and the view are brought
        // in line by the two calls below.
        if (view && view->m_c1) view->m_c1->SetSelectedIndexSilently(select);
        if (view && view->m_n1) view->m_n1->SetSelectedIndex(select);
        ChangeView(select);
    }
    BaseController::OnEnter();
}

int AttrPopUIController::page() const { return view && view->m_c1 ? view->m_c1->selectedIndex() : 0; }

std::vector<int>* AttrPopUIController::Curve() {
    const int p = page();
    return p >= 0 && p < static_cast<int>(careerdata.size()) ? &careerdata[static_cast<size_t>(p)] : nullptr;
}

void AttrPopUIController::ChangeView(int index) {
    if (index < 0 || index >= static_cast<int>(careerdata.size())) return;
    curentMax = index == 0 ? kLifeMax : kOtherMax;
    std::vector<int>& curve = careerdata[static_cast<size_t>(index)];
    // DrawData is given the address of the curve, and DrawBrush later redraws without being handed
    // it again. careerdata must therefore not be resized or replaced without another ChangeView.
    if (drawdata) drawdata->Init(kLevels, curentMax, &curve, Config::attrColor[static_cast<size_t>(index) % Config::attrColor.size()]);
    if (view && view->m_value) view->m_value->SetLimit(1, static_cast<float>(curentMax));
    // The level goes before the value, because ValueChange stores the value at whatever level the
    // slider shows.
    if (view && view->m_level) view->m_level->SetValue(1);
    if (view && view->m_value) view->m_value->SetValue(curve.empty() ? 1.f : static_cast<float>(curve[0]));
}

void AttrPopUIController::PageChange() {
    if (view && view->m_n1) view->m_n1->SetSelectedIndex(page());
    ChangeView(page());
}

// With a 400 x 200 picture, a touch at (100, 50) becomes (0.25, 0.75): level int(24.75) + 1 = 25
// and, with a maximum of 999, value int(749.25) = 749. At the right edge the level would come to
// 100, so it is clamped to 99. Touches outside the picture count as its border.
eng::Vec2 AttrPopUIController::CurvePoint(eng::Vec2 local) {
    const float w = view && view->m_img ? view->m_img->width() : 1;
    const float h = view && view->m_img ? view->m_img->height() : 1;
    const eng::Vec2 p{std::clamp(local.x / w, 0.f, 1.f), std::clamp(1 - local.y / h, 0.f, 1.f)};
    if (view && view->m_level) view->m_level->SetValue(static_cast<float>(std::clamp(static_cast<int>(p.x * kLevels) + 1, 1, kLevels)));
    if (view && view->m_value) view->m_value->SetValue(static_cast<float>(static_cast<int>(p.y * static_cast<float>(curentMax))));
    return p;
}

void AttrPopUIController::OnTouchDown(eng::Vec2 local) {
    const eng::Vec2 p = CurvePoint(local);
    if (drawdata) drawdata->OnMouseDown(p);
}

void AttrPopUIController::OnTouch(eng::Vec2 local) {
    const eng::Vec2 p = CurvePoint(local);
    if (drawdata) drawdata->OnMouseMove(p);
}

void AttrPopUIController::LevelChange() {
    std::vector<int>* curve = Curve();
    if (!curve || !view || !view->m_level || !view->m_value) return;
    const int level = FieldRead::ClampToInt(view->m_level->value, 1, kLevels);
    // Levels count from 1 and entries from 0. A level past the end of a short curve leaves the
    // value slider as it was.
    if (level - 1 < static_cast<int>(curve->size()))
        view->m_value->SetValue(static_cast<float>((*curve)[static_cast<size_t>(level - 1)]));
}

// Writes the value slider into the entry of the level shown, kept within 1 and the page's maximum,
// then redraws the curve from the changed data.
void AttrPopUIController::ValueChange() {
    std::vector<int>* curve = Curve();
    if (!curve || !view || !view->m_level || !view->m_value) return;
    const int level = FieldRead::ClampToInt(view->m_level->value, 1, kLevels);
    if (level - 1 >= static_cast<int>(curve->size())) return;
    (*curve)[static_cast<size_t>(level - 1)] = FieldRead::ClampToInt(view->m_value->value, 1, curentMax);
    if (drawdata) drawdata->DrawBrush();
}

void AttrPopUIController::FastSet() {
    std::vector<int>* curve = Curve();
    if (!curve || !view || !view->m_fast) return;
    const std::optional<int> which = FieldRead::ComboInt(view->m_fast);
    if (!which || *which < 0 || *which >= static_cast<int>(factor.size())) return;
    // Page 0 grows five times as fast. The first factor, 3, gives 15 per level there: 15 at level
    // 1, 30 at level 2 and 1485 at level 99.
    const int f = factor[static_cast<size_t>(*which)] * (page() == 0 ? 5 : 1);
    for (size_t i = 0; i < curve->size(); ++i) (*curve)[i] = f * static_cast<int>(i + 1);
    // The curve changed under the sliders, so the value is read again for the level shown.
    LevelChange();
    if (drawdata) drawdata->DrawBrush();
}

void AttrPopUIController::ClickComfirm() {
    // Replaces the Info the pop-up was opened with by the bare curves, the exact type
    // CareerUIController::OnAttrResult casts to; it ignores any other type.
    data = careerdata;
    UState::RemoveFromParent();
}

void AttrPopUIController::OnDispose() {
    if (drawdata) drawdata->Dispose();
    BaseController::OnDispose();
}
