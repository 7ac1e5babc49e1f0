/*
 * Fills the transfer editor's widgets from the record's parm, keeps one map preview in step with
 * the chosen target, mode and map, and writes parm back on confirm. OnInit takes the record, lets
 * RefreshView show it, and only then attaches the change handlers and calls EventTargetChange for
 * the first preview. Changes of target or mode and taps on the map list go through
 * EventTargetChange or ClickItem to RefreshMapByID, which swaps previews and keeps lastid and
 * lastpos. Taps on a preview reach ClickEvent, which sets lastpos. ClickComfirm reads those two
 * fields in direct mode, or the indices held in the buttons' data in variable mode.
 */
#include "events/edit/JumpUIController.h"

#include <algorithm>

#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/event_const.h"
#include "data/servers/event_data_server.h"
#include "data/servers/map_info_data_server.h"
#include "data/store/single_data.h"
#include "engine/log.h"
#include "events/edit/EditRecord.h"
#include "events/edit/MovePreviewCamera.h"
#include "shell/ui/Cameras.h"
#include "shell/ui/FieldRead.h"
#include "shell/ui/PopupManager.h"
#include "ui/combobox.h"
#include "ui/controller.h"
#include "ui/list.h"
#include "ui/text.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_JumpPanel.h"
#include "ui_bindings/editor/UI_OrangeTitleItem.h"
#include "ui_bindings/editor/UI_textBGLBtn.h"
#include "world/camera/CameraController.h"
#include "world/payloads/NamePickInfo.h"
#include "world/tiles/MapPreview.h"

namespace {

constexpr int kHero = 0;


int Page(const ui::Controller* c) { return c ? c->selectedIndex() : 0; }

}  // namespace

EventEditor::UI_JumpPanel* JumpUIController::view() const {
    return dynamic_cast<EventEditor::UI_JumpPanel*>(mview.get());
}

std::optional<int> JumpUIController::HeldIndex(const ui::Object* button) {
    if (!button) return std::nullopt;
    if (const int* i = std::any_cast<int>(&button->data())) return *i;
    return std::nullopt;
}

MapPreview* JumpUIController::PreviewOf(int mapid) const {
    auto it = maptable.find(mapid);
    return it == maptable.end() ? nullptr : it->second.get();
}

// ---- opening

void JumpUIController::OnInit() {
    maptable.clear();
    uiType = UIType::Normal;
    if (!mview) mview = EventEditor::UI_JumpPanel::CreateInstance();
    BaseController::OnInit();
    SetTitle(kTitle);
    EventEditor::UI_JumpPanel* v = view();
    if (!v) {
        eng::Log::Error("the transfer editor's panel cannot be built");
        return;
    }
    if (ui::List* l = v->m_list) {
        l->itemRenderer = [this](int i, ui::Object* row) { RenderItem(i, row); };
        l->SetVirtual();
        l->AddListener(ui::Ev::ClickItem, this, &JumpUIController::ClickItem);
    }
    for (EventEditor::UI_textBGLBtn* b : {v->m_mapIDBtn, v->m_XBtn, v->m_YBtn}) {
        if (!b) continue;
        ui::Handle<EventEditor::UI_textBGLBtn> target(b);
        b->AddListener(ui::Ev::Click, [this, target](ui::EventContext&) { ChooseVariable(target.get()); });
    }
    if (v->m_eventdrop) {
        ComboFill fill = SingleData::InitEventDropBox(true);
        v->m_eventdrop->SetItems(fill.texts);
        v->m_eventdrop->SetValues(fill.values);
    }
    // Looked up, never made: a server made here would be an empty map.
    if (auto* events = DataManager::Inst().Find<EventDataServer>()) {
        if (!events->SaveData()) PopupManager::ShowMessage(kSaveFailed);
        curMapid = events->Data().MapID;
    } else {
        curMapid = -1;
    }
    mapinfo = DataManager::Inst().Find<MapInfoDataServer>();

    model_ = EditRecord::Take<JumpModel>(data);
    if (!model_) model_ = std::make_shared<JumpModel>();
    // The code below indexes five slots without checking. They are the mode, the target, the cell
    // or X variable, the map id or map variable, and the Y variable, where a negative value means
    // a single variable gives the cell. Missing slots become 0, so an empty parm opens in direct
    // mode.
    if (model_->parm.size() < 5) model_->parm.resize(5, 0);
    lastid = -1;
    RefreshView();
    // Attached only after RefreshView, so the selections it sets cannot run these handlers while
    // the panel is half filled. The direct call at the end makes the first pass with the widgets
    // in place.
    if (v->m_eventdrop) v->m_eventdrop->AddListener(ui::Ev::Changed, this, &JumpUIController::EventTargetChange);
    if (v->m_c1) v->m_c1->AddListener(ui::Ev::Changed, this, &JumpUIController::EventTargetChange);
    if (v->m_c3)
        v->m_c3->AddListener(ui::Ev::Changed, [this](ui::EventContext&) {
            if (EventEditor::UI_JumpPanel* p = view()) ShowVariable(p->m_XBtn, HeldIndex(p->m_XBtn));
        });
    EventTargetChange();
}

void JumpUIController::RefreshView() {
    EventEditor::UI_JumpPanel* v = view();
    if (!v || !model_) return;
    const std::vector<int>& p = model_->parm;
    const bool byVariables = p[0] == 1;
    if (v->m_c3) v->m_c3->SetSelectedIndex(p[4] < 0 ? 1 : 0);
    // Only a variable command's numbers are variable indices: a direct
    // transfer's cell and map id must never become a chosen variable.
    auto held = [&](int i) -> std::optional<int> {
        if (!byVariables || !FieldRead::NameAt(*SingleData::variables, i)) return std::nullopt;
        return i;
    };
    ShowVariable(v->m_mapIDBtn, held(p[3]));
    ShowVariable(v->m_XBtn, held(p[2]));
    ShowVariable(v->m_YBtn, p[4] >= 0 ? held(p[4]) : std::nullopt);
    if (v->m_eventdrop) v->m_eventdrop->SetValue(std::to_string(p[1]));
    if (v->m_c1) v->m_c1->SetSelectedIndex(byVariables ? 1 : 0);
    if (ui::List* l = v->m_list) {
        const int n = mapinfo ? static_cast<int>(mapinfo->maplist().MapList.size()) : 0;
        l->SetNumItems(n);
        // The first row is the fallback when no map has the stored id; among equal ids the last
        // match wins.
        int row = 0;
        for (int i = 0; i < n; ++i)
            if (mapinfo->maplist().MapList[static_cast<size_t>(i)].MapID == p[3]) row = i;
        if (n > 0) {
            l->SetSelectedIndex(row);
            l->ScrollToView(row);
        }
    }
}

std::string JumpUIController::LabelOf(const EventEditor::UI_textBGLBtn* button) const {
    EventEditor::UI_JumpPanel* v = view();
    if (!v) return "";
    if (button == v->m_mapIDBtn) return kMapLabel;
    if (button == v->m_YBtn) return kYLabel;
    return Page(v->m_c3) == 1 ? kCellLabel : kXLabel;
}

// Data and title are set together, so the name shown matches the index ClickComfirm later reads.
// An absent index, or one without a name, empties the data and shows kNone after the label.
void JumpUIController::ShowVariable(EventEditor::UI_textBGLBtn* button, std::optional<int> index) {
    if (!button) return;
    const std::string* name = index ? FieldRead::NameAt(*SingleData::variables, *index) : nullptr;
    if (name)
        button->SetData(*index);
    else
        button->SetData(std::any{});
    button->SetTitle(LabelOf(button) + (name ? *name : std::string(kNone)));
}

void JumpUIController::ChooseVariable(EventEditor::UI_textBGLBtn* button) {
    if (!button) return;
    NamePickInfo info;
    info.title = std::string(EventConst::selectVarate);
    info.kind = NamePickInfo::kVariables;
    info.index = HeldIndex(button).value_or(-1);
    // The callback holds handles and checks that the screen and the button still exist when the
    // answer comes. An answer that is not an int is dropped, and the earlier choice stays.
    ui::Handle<EventEditor::UI_textBGLBtn> target(button);
    eng::Handle<JumpUIController> self(this);
    AddChildScreen("ValueUIController", std::any(info), [self, target](const std::any& r) {
        const int* chosen = std::any_cast<int>(&r);
        JumpUIController* s = self.get();
        if (!chosen || !s || !target.get()) return;
        s->ShowVariable(target.get(), *chosen);
    });
}

// ---- the target and the previews

bool JumpUIController::HeroTarget() const {
    EventEditor::UI_JumpPanel* v = view();
    // Combo values are text, so the hero is recognised by the value "0"; anything else, a missing
    // combo included, counts as an event.
    return v && v->m_eventdrop && v->m_eventdrop->value() == std::to_string(kHero);
}

void JumpUIController::EventTargetChange() {
    EventEditor::UI_JumpPanel* v = view();
    if (!v) return;
    const bool direct = Page(v->m_c1) == 0;
    if (HeroTarget()) {
        if (v->m_c2) v->m_c2->SetSelectedIndex(0);
        if (direct) ClickItem();
    } else {
        if (v->m_c2) v->m_c2->SetSelectedIndex(1);
        // An event moves within its own map.
        if (direct) RefreshMapByID(curMapid);
    }
    // Asking for -1 hides the shown preview. As long as no map is listed under that id, lastid and
    // lastpos survive, so going back to direct mode on the same map keeps the tapped cell.
    if (!direct) RefreshMapByID(-1);
}

// The old preview is switched off first, even when the same map is asked for again; it is then
// switched back on below. An id with neither a preview nor a list entry ends the call there, with
// lastid unchanged.
void JumpUIController::RefreshMapByID(int mapid) {
    if (MapPreview* old = PreviewOf(lastid)) {
        if (eng::Node* n = old->node()) n->SetActive(false);
        old->SetOperate(false);
    }
    MapPreview* m = PreviewOf(mapid);
    if (!m) {
        MapListItemModel* entry = mapinfo ? mapinfo->GetMapByID(mapid) : nullptr;
        if (!entry) return;
        // A preview is opened once per map and then owned by maptable; m stays valid after the
        // move because only the unique_ptr changes hands. A failed open is not stored, so choosing
        // that map again makes a new attempt.
        auto made = MapPreview::Open(Config::DataLibFolder() + entry->SafeFileName(), MovePreviewCamera::Hooks());
        m = made.get();
        if (made) maptable[mapid] = std::move(made);
    }
    // A cell tapped on another map means nothing on this one.
    const bool shownChanged = mapid != lastid;
    if (shownChanged) lastpos = 0;
    lastid = mapid;
    if (!m) return;  // the map file cannot be shown; the choice of map stands
    if (eng::Node* n = m->node()) n->SetActive(true);
    m->SetOperate(true);
    eng::Handle<JumpUIController> self(this);
    m->SetEventClick([self](int type, int index) {
        if (JumpUIController* s = self.get()) s->ClickEvent(type, index);
    });
    // Map y runs downward from 0 to minus the height. A map 20 wide and 15 high gives limits from
    // (0, -15) to (20, 0), and CenterOn puts the camera at (10, -7.5).
    if (CameraController* c = CameraController::Inst())
        c->SetPosLimit({0, static_cast<float>(-m->Height()), 0}, {static_cast<float>(m->Width()), 0, 0});
    // Choosing the shown map again does not recentre, so the camera stays where the user left it.
    if (shownChanged) CenterOn(m);
}

void JumpUIController::CenterOn(const MapPreview* m) {
    // A newly shown map is seen from its middle.
    eng::Camera* mini = Cameras::mini();
    if (!mini || !m) return;
    mini->node()->position.x = m->Width() * 0.5f;
    mini->node()->position.y = -m->Height() * 0.5f;
}

void JumpUIController::ClickItem() {
    EventEditor::UI_JumpPanel* v = view();
    if (!v || !v->m_list || !mapinfo) return;
    const int row = v->m_list->selectedIndex();
    const auto& maps = mapinfo->maplist().MapList;
    if (row < 0 || static_cast<size_t>(row) >= maps.size()) return;
    RefreshMapByID(maps[static_cast<size_t>(row)].MapID);
}

void JumpUIController::ClickEvent(int /*clicktype*/, int index) {
    eng::Log::Info("transfer cell " + std::to_string(index));
    lastpos = index;
}

void JumpUIController::RenderItem(int index, ui::Object* row) {
    if (!mapinfo || index < 0 || static_cast<size_t>(index) >= mapinfo->maplist().MapList.size()) return;
    const std::string& name = mapinfo->maplist().MapList[static_cast<size_t>(index)].MapName;
    if (auto* r = dynamic_cast<EventEditor::UI_OrangeTitleItem*>(row); r && r->m_title) r->m_title->SetText(name);
    else if (auto* b = dynamic_cast<ui::Button*>(row)) b->SetTitle(name);
}

void JumpUIController::DestoryMaps() {
    for (auto& [id, m] : maptable)
        if (m) m->Dispose();
    maptable.clear();
}

// ---- entering and leaving

void JumpUIController::OnEnter() {
    MovePreviewCamera::Show();
    if (MapPreview* m = PreviewOf(lastid)) {
        m->SetOperate(true);
        CenterOn(m);
    }
    BaseController::OnEnter();
}

void JumpUIController::OnExit() {
    // The previews stay in maptable for the next OnEnter; OnDispose releases them.
    if (MapPreview* m = PreviewOf(lastid)) m->SetOperate(false);
    MovePreviewCamera::Hide();
    BaseController::OnExit();
}

void JumpUIController::OnDispose() {
    DestoryMaps();
    BaseController::OnDispose();
}

void JumpUIController::ClickComfirm() {
    EventEditor::UI_JumpPanel* v = view();
    if (!v || !model_) return;
    std::vector<int>& p = model_->parm;
    const int mode = Page(v->m_c1);
    if (mode == 1) {
        const bool oneCell = Page(v->m_c3) == 1;
        const std::optional<int> x = HeldIndex(v->m_XBtn), map = HeldIndex(v->m_mapIDBtn), y = HeldIndex(v->m_YBtn);
        // The map variable is asked for only where it shows: for the hero.
        if (!x || (HeroTarget() && !map) || (!oneCell && !y)) {
            PopupManager::ShowMessage(kChooseVariable);
            return;
        }
        // Nothing is written until the checks above have passed, so a refused confirm leaves parm
        // alone. With X holding 4, the map button 7 and the one-cell page shown, the slots become
        // 1, the target, 4, 7 and -1. A map button that holds nothing writes 0.
        p[0] = 1;
        if (std::optional<int> t = FieldRead::ComboInt(v->m_eventdrop)) p[1] = *t;
        p[2] = *x;
        p[3] = map.value_or(0);
        p[4] = oneCell ? -1 : *y;
    } else {
        // Slot 4 keeps its stored value in this mode, and so does slot 1 if the combo gives no
        // number.
        p[0] = 0;
        if (std::optional<int> t = FieldRead::ComboInt(v->m_eventdrop)) p[1] = *t;
        p[2] = lastpos;
        // No preview was ever shown (no map listed, or its entry is gone):
        // the map being edited.
        p[3] = lastid >= 0 ? lastid : curMapid;
    }
    data = EditRecord::Answer(model_);
    RemoveFromParent();
}
