/*
 * Edits a picture command: its operation, number, file, position, scale, rotation, anchor and
 * time, with a live preview in m_loader. Position, scale and rotation each have a page controller
 * that chooses between plain numbers and variables, and the same parm slots hold either one.
 * OnInit wires the controls first and then shows the record. Picks and typed values stay in the
 * widgets, with variable indices in the buttons' data, until ClickComfirm collects them into the
 * record and answers.
 */
#include "events/edit/ImageUIController.h"

#include <string>

#include "data/config.h"
#include "data/event_const.h"
#include "data/store/single_data.h"
#include "device/SelectFile.h"
#include "engine/files.h"
#include "engine/log.h"
#include "events/edit/EditRecord.h"
#include "events/edit/PictureCommandScreens.h"
#include "shell/media/PoolHandler.h"
#include "shell/ui/FieldRead.h"
#include "shell/ui/PopupManager.h"
#include "ui/combobox.h"
#include "ui/controller.h"
#include "ui/list.h"
#include "ui/loader.h"
#include "ui/text.h"
#include "ui_bindings/editor/UI_AddSubInput.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_ImagePanel.h"
#include "ui_bindings/editor/UI_SliderInput.h"
#include "ui_bindings/editor/UI_TextCheckBtn.h"
#include "ui_bindings/editor/UI_selectBtn.h"
#include "ui_bindings/editor/UI_textBGLBtn.h"
#include "world/payloads/NamePickInfo.h"

namespace {

// Limits of the number fields.
constexpr int kPosX = 720, kPosY = 1280, kScaleMax = 1000, kTimerMin = 1, kTimerMax = 999, kRotMax = 359;
// Bounds both the field in WireControls and the value stored by ClickComfirm.
constexpr int kNumberMax = 100;

// Keeps a typed value within the same limits the slider was given; a missing slider reads as lo.
int Read(const EventEditor::UI_SliderInput* s, int lo, int hi) {
    return s ? FieldRead::ClampToInt(s->value, lo, hi) : lo;
}
void Show(EventEditor::UI_SliderInput* s, int v) {
    if (s) s->SetValue(static_cast<float>(v));
}
// Page 0 is the number mode and page 1 the variable mode.
void Page(ui::Controller* c, bool on) {
    if (c) c->SetSelectedIndexSilently(on ? 1 : 0);
}
bool OnPage1(const ui::Controller* c) { return c && c->selectedIndex() == 1; }
// An event without a float payload counts as 0.
float FloatOf(const ui::EventContext& e) {
    if (const float* f = e.DataAs<float>()) return *f;
    return 0;
}

}  // namespace

EventEditor::UI_ImagePanel* ImageUIController::view() const {
    return dynamic_cast<EventEditor::UI_ImagePanel*>(mview.get());
}

// The index lives in the button's data and the title is only its name; a button that holds no int
// has no variable chosen.
std::optional<int> ImageUIController::HeldVariable(const EventEditor::UI_textBGLBtn* button) {
    if (!button) return std::nullopt;
    if (const int* i = std::any_cast<int>(&button->data())) return *i;
    return std::nullopt;
}

// Data and title change together, so a button never shows one variable while holding another. An
// index for which no name is found clears both, and ClickComfirm then treats the button as having
// no variable.
void ImageUIController::HoldVariable(EventEditor::UI_textBGLBtn* button, std::optional<int> index) {
    if (!button) return;
    const std::string* name = index ? FieldRead::NameAt(*SingleData::variables, *index) : nullptr;
    if (!name) {
        button->SetData(std::any{});
        button->SetTitle("");
        return;
    }
    button->SetData(*index);
    button->SetTitle(*name);
}

void ImageUIController::OnInit() {
    uiType = UIType::Normal;
    if (!mview) mview = EventEditor::UI_ImagePanel::CreateInstance();
    BaseController::OnInit();
    SetTitle(kTitle);
    if (auto rec = EditRecord::Take<PhotoModel>(data)) model_ = rec;
    // A screen given no picture record edits a new one.
    if (!model_) model_ = std::make_shared<PhotoModel>();
    // Wiring comes first so that the sliders have their ranges before ShowRecord sets values.
    WireControls();
    ShowRecord();
}

void ImageUIController::WireControls() {
    EventEditor::UI_ImagePanel* v = view();
    if (!v) {
        eng::Log::Error("the picture screen's panel cannot be built");
        return;
    }
    if (v->m_selectBtn) v->m_selectBtn->AddListener(ui::Ev::Click, this, &ImageUIController::ClickSelect);
    auto init = [](EventEditor::UI_SliderInput* s, int lo, int hi) {
        if (s) s->Init(static_cast<float>(lo), static_cast<float>(hi), "#0");
    };
    init(v->m_posx, -kPosX, kPosX);
    init(v->m_posy, -kPosY, kPosY);
    init(v->m_scalex, 0, kScaleMax);
    init(v->m_scaley, 0, kScaleMax);
    init(v->m_timer, kTimerMin, kTimerMax);
    init(v->m_rot, 0, kRotMax);
    if (v->m_No) v->m_No->Init(0, kNumberMax);
    // The preview follows the typed or dragged values.
    if (v->m_rot) v->m_rot->ValueChange.Add(this, &ImageUIController::OnRotChange);
    if (v->m_scalex) v->m_scalex->ValueChange.Add(this, &ImageUIController::OnScaleXChange);
    if (v->m_scaley) v->m_scaley->ValueChange.Add(this, &ImageUIController::OnScaleYChange);
    // The pivot is the centre, so the preview turns and scales around its middle instead of a
    // corner.
    if (ui::Loader* l = v->m_loader) l->SetPivot(0.5f, 0.5f);
    for (EventEditor::UI_textBGLBtn* b : {v->m_rBtn, v->m_pxBtn, v->m_pyBtn, v->m_sxBtn, v->m_syBtn}) {
        if (!b) continue;
        // Both the button and the screen are held by handle: if either is gone when the click
        // runs, nothing is opened.
        ui::Handle<EventEditor::UI_textBGLBtn> h(b);
        eng::Handle<ImageUIController> self(this);
        b->AddListener(ui::Ev::Click, [self, h](ui::EventContext&) {
            if (ImageUIController* s = self.get()) s->ChooseVariable(h.get());
        });
    }
    // Each "变量" switch turns its group between numbers and variables.
    auto mode = [](EventEditor::UI_TextCheckBtn* b, ui::Controller* c) {
        if (!b || !c) return;
        // The page follows the button's state, and ClickComfirm later reads the page, not the
        // button.
        b->AddListener(ui::Ev::Click, [b, c](ui::EventContext&) { c->SetSelectedIndex(b->selected() ? 1 : 0); });
    };
    mode(v->m_ps, v->m_pc);
    mode(v->m_ss, v->m_sc);
    mode(v->m_rs, v->m_rc);
    PictureTabs::Bind(v->m_n36, v->m_c1);
}

void ImageUIController::ShowRecord() {
    EventEditor::UI_ImagePanel* v = view();
    if (!v || !model_) return;
    PhotoModel& m = *model_;
    // Runs before the slots are indexed, here up to parm[11].
    m.check();
    const std::vector<int>& p = m.parm;
    if (v->m_c1) {
        v->m_c1->SetSelectedIndexSilently(p[0]);
        PictureTabs::Sync(v->m_n36, v->m_c1);
    }
    if (v->m_No) v->m_No->SetValue(p[1]);
    Show(v->m_posx, p[2]);
    Show(v->m_posy, p[3]);
    Show(v->m_scalex, p[4]);
    Show(v->m_scaley, p[5]);
    Show(v->m_rot, p[8]);
    // Flags 9, 10 and 11 tell how the value slots are read. With p[9] = 1 and p[2] = 7 the x
    // position comes from variable 7, so the button gets that variable's name; with p[9] = 0 the 7
    // is the position itself. Slot 10 does the same for the scale in 4 and 5, slot 11 for the
    // rotation in 8.
    Page(v->m_pc, p[9] != 0);
    if (p[9] != 0) {
        HoldVariable(v->m_pxBtn, p[2]);
        HoldVariable(v->m_pyBtn, p[3]);
    }
    Page(v->m_sc, p[10] != 0);
    if (p[10] != 0) {
        HoldVariable(v->m_sxBtn, p[4]);
        HoldVariable(v->m_syBtn, p[5]);
    }
    Page(v->m_rc, p[11] != 0);
    if (p[11] != 0) HoldVariable(v->m_rBtn, p[8]);
    // The switches copy their state from the three pages, so the pages have to be set first.
    SyncModes();
    if (v->m_anc) v->m_anc->SetValue(std::to_string(p[6]));
    Show(v->m_timer, p[7]);
    if (v->m_selectBtn) v->m_selectBtn->SetText(m.path);
    // Values set here raise no change: the preview starts upright at its size.
    if (ui::Loader* l = v->m_loader) {
        l->SetRotation(0);
        l->SetScale(1, 1);
    }
    if (!m.path.empty()) ShowPicture(m.path);
}

void ImageUIController::SyncModes() {
    EventEditor::UI_ImagePanel* v = view();
    if (!v) return;
    if (v->m_ps) v->m_ps->SetSelected(OnPage1(v->m_pc));
    if (v->m_ss) v->m_ss->SetSelected(OnPage1(v->m_sc));
    if (v->m_rs) v->m_rs->SetSelected(OnPage1(v->m_rc));
}

void ImageUIController::ShowPicture(const std::string& file) {
    EventEditor::UI_ImagePanel* v = view();
    if (!v || !v->m_loader) return;
    // A missing or unsafe file shows an empty loader; the name is kept.
    std::shared_ptr<eng::Texture> tex;
    // The name is joined to the folder path, so one that IsSafeName refuses is not looked up. The
    // texture then stays null, which also removes the picture shown before.
    if (eng::files::IsSafeName(file)) tex = ImagePool::Inst().GetTexture(Config::PictureLibFolder() + file);
    v->m_loader->SetTexture(tex);
}

void ImageUIController::OnRotChange(ui::EventContext& e) {
    if (EventEditor::UI_ImagePanel* v = view(); v && v->m_loader) v->m_loader->SetRotation(FloatOf(e));
}

void ImageUIController::OnScaleXChange(ui::EventContext& e) {
    EventEditor::UI_ImagePanel* v = view();
    // The field is in percent: 150 gives a factor of 1.5. The other axis keeps its present scale.
    if (v && v->m_loader) v->m_loader->SetScale(FloatOf(e) / 100.f, v->m_loader->scaleY());
}

void ImageUIController::OnScaleYChange(ui::EventContext& e) {
    EventEditor::UI_ImagePanel* v = view();
    if (v && v->m_loader) v->m_loader->SetScale(v->m_loader->scaleX(), FloatOf(e) / 100.f);
}

void ImageUIController::ChooseVariable(EventEditor::UI_textBGLBtn* button) {
    if (!button) return;
    NamePickInfo info;
    info.title = std::string(EventConst::selectVarate);
    info.kind = NamePickInfo::kVariables;
    // The picker is told the variable now held, or -1 when there is none.
    info.index = HeldVariable(button).value_or(-1);
    ui::Handle<EventEditor::UI_textBGLBtn> target(button);
    AddChildScreen(kNamePicker, std::any(info), [target](const std::any& r) {
        const int* chosen = std::any_cast<int>(&r);
        // A negative or missing choice keeps the earlier variable. HoldVariable is static and
        // accepts null, so a handle to the button is enough here.
        if (chosen && *chosen >= 0) HoldVariable(target.get(), *chosen);
    });
}

void ImageUIController::ClickSelect() {
    EventEditor::UI_ImagePanel* v = view();
    SelectFile::Info info{Config::PictureLibFolder(), v && v->m_selectBtn ? v->m_selectBtn->text() : ""};
    // The picker can outlast this screen; its answer is then ignored.
    eng::Handle<ImageUIController> self(this);
    PushScreen(kImagePicker, std::any(info), [self](const std::any& r) {
        if (ImageUIController* s = self.get()) s->Callback(r);
    });
}

// Changes only the shown name and the preview; the record takes the file on confirm. An empty
// answer keeps the current picture.
void ImageUIController::Callback(const std::any& result) {
    const std::string* file = std::any_cast<std::string>(&result);
    if (!file || file->empty()) return;
    EventEditor::UI_ImagePanel* v = view();
    if (v && v->m_selectBtn) v->m_selectBtn->SetText(*file);
    ShowPicture(*file);
}

void ImageUIController::ClickComfirm() {
    EventEditor::UI_ImagePanel* v = view();
    if (!v || !model_) return;
    PhotoModel& m = *model_;
    m.check();
    std::vector<int>& p = m.parm;
    if (v->m_c1) p[0] = v->m_c1->selectedIndex();
    if (v->m_No) p[1] = v->m_No->value < 0 ? 0 : (v->m_No->value > kNumberMax ? kNumberMax : v->m_No->value);
    // If the list yields no number, the stored anchor stays.
    if (auto a = FieldRead::ComboInt(v->m_anc)) p[6] = *a;
    p[7] = Read(v->m_timer, kTimerMin, kTimerMax);
    if (v->m_selectBtn) m.path = v->m_selectBtn->text();
    // The three flags are set before the value slots because the branches below use them to choose
    // between variable and number.
    p[9] = OnPage1(v->m_pc) ? 1 : 0;
    p[10] = OnPage1(v->m_sc) ? 1 : 0;
    p[11] = OnPage1(v->m_rc) ? 1 : 0;
    // Every slot is written whatever the operation; a variable mode without
    // its variable is refused.
    auto held = [&](EventEditor::UI_textBGLBtn* b, int& slot) {
        std::optional<int> i = HeldVariable(b);
        if (i) slot = *i;
        return i.has_value();
    };
    bool ok = true;
    if (p[9]) {
        // held stands before ok so that it runs even after a failure. With no variable on m_pxBtn
        // but variable 4 on m_pyBtn, ok becomes false and p[3] still receives 4; the other order
        // would skip the second button.
        ok = held(v->m_pxBtn, p[2]) && ok;
        ok = held(v->m_pyBtn, p[3]) && ok;
    } else {
        // In number mode the fields are clamped again on reading, so x stays within -720 to 720
        // and y within -1280 to 1280.
        p[2] = Read(v->m_posx, -kPosX, kPosX);
        p[3] = Read(v->m_posy, -kPosY, kPosY);
    }
    if (p[10]) {
        ok = held(v->m_sxBtn, p[4]) && ok;
        ok = held(v->m_syBtn, p[5]) && ok;
    } else {
        p[4] = Read(v->m_scalex, 0, kScaleMax);
        p[5] = Read(v->m_scaley, 0, kScaleMax);
    }
    if (p[11])
        ok = held(v->m_rBtn, p[8]) && ok;
    else
        p[8] = Read(v->m_rot, 0, kRotMax);
    // One message covers all the missing variables; the screen stays open and data is not set, so
    // nothing is answered until a later confirm succeeds.
    if (!ok) {
        PopupManager::ShowMessage(kNoVariable);
        return;
    }
    data = EditRecord::Answer(model_);
    RemoveFromParent();
}
