/*
 * Wires the painting screen's controls to the canvas and carries pictures from the device onto it.
 * Canvas touches go to touch, and Frame() advances it, places the cursor and uploads what changed.
 * A picture travels from OpenPicker() through OnPicked() to BeginPlacing(), which takes painting
 * touches away; ApplyInsert() stamps it or makes it the reference, and EndPlacing() gives the
 * touches back. request_ ties late answers to the newest request. Stage listeners capture this
 * object, so whatever the handlers attach there must be gone after OnDispose().
 */
#include "map_editor/paint/DrawUIController.h"

#include <cmath>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "data/config.h"
#include "device/GetGallery.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/texture.h"
#include "engine/web.h"
#include "map_editor/paint/PaintLinks.h"
#include "map_editor/paint/PaintSave.h"
#include "shell/media/DownloadManager.h"
#include "shell/ui/DialogManager.h"
#include "shell/ui/PopupManager.h"
#include "ui/button.h"
#include "ui/controller.h"
#include "ui/gestures.h"
#include "ui/graph.h"
#include "ui/image.h"
#include "ui/list.h"
#include "ui/loader.h"
#include "ui/slider.h"
#include "ui/sprite.h"
#include "ui/stage.h"
#include "ui_bindings/editor/UI_ClearnButton.h"
#include "ui_bindings/editor/UI_CloseCButton.h"
#include "ui_bindings/editor/UI_ColorButton.h"
#include "ui_bindings/editor/UI_DrawPanel.h"
#include "ui_bindings/editor/UI_EyeButton.h"
#include "ui_bindings/editor/UI_FullScreenButton.h"
#include "ui_bindings/editor/UI_InsertButton.h"
#include "ui_bindings/editor/UI_InsertImageCom.h"
#include "ui_bindings/editor/UI_PaintBar.h"
#include "ui_bindings/editor/UI_PaintTool.h"
#include "ui_bindings/editor/UI_ScaleButton.h"
#include "ui_bindings/editor/UI_Slider.h"
#include "ui_bindings/editor/UI_Slider_grip.h"
#include "ui_bindings/editor/UI_mContainer.h"

// The swatch list and SelectColor() index the table with values below kColors, so the two sizes
// must agree.
static_assert(DrawUIController::kColors == static_cast<int>(Config::brushColor.size()));

namespace {

constexpr float kCircleSide = 64;  // the built-in brush's side, in pixels
constexpr float kInsertKey = 72;   // the side of the picture's keys

std::shared_ptr<eng::Texture> BrushCircle() {
    if (auto t = eng::Resources::LoadTexture("circle")) return t;
    // A plain disc when the resource is missing, so the tool still paints.
    auto t = eng::Texture::Create(64, 64, "circle");
    eng::Image& img = t->image();
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float dx = x + 0.5f - 32, dy = y + 0.5f - 32;
            // Opaque up to radius 30 and fading out at 31, for a soft rim one pixel wide. The disc
            // is pure white because DrawManager tints it and takes its faster segment route only
            // for white stamps.
            const float a = std::clamp(31.f - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
            uint8_t* p = img.PixelPtr(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(a * 255);
        }
    t->ApplyRect(0, 0, 64, 64);
    return t;
}

std::shared_ptr<const ui::Sprite> WholeSprite(const std::shared_ptr<eng::Texture>& tex) {
    auto sp = std::make_shared<ui::Sprite>();
    sp->name = tex->name();
    sp->texture = tex;
    sp->rect = {0, 0, tex->width(), tex->height()};
    return sp;
}

// Fourteen digits of local time for a four-digit year, so buf has room to spare. Names made within
// one second are equal, and Answer() then asks before overwriting.
std::string TimeName() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d%H%M%S", &tm);
    return buf;
}

// 0 counts as positive, so a finger level with the picture's centre does not flatten it to scale
// 0.
float Sign(float v) { return v < 0 ? -1.f : 1.f; }

}  // namespace

DrawUIController::DrawUIController() = default;
DrawUIController::~DrawUIController() = default;

// Listeners and timers are removed by the same key they were added with, so the strings in the two
// places must match exactly.
ui::ListenerKey DrawUIController::Key(const char* what) const { return ui::KeyOf(ui::Owner(this), what); }

// Pages set here are 0 for painting, 1 while a picture is placed and 2 while a slider grip is
// held.
int DrawUIController::page() const { return view && view->m_c1 ? view->m_c1->selectedIndex() : 0; }

std::string DrawUIController::SavePathFor(const std::string& name) {
    return paint::PaintFilePath(Config::PaintFolder(), name).path;
}

// ---------------------------------------------------------------- lifecycle

void DrawUIController::OnInit() {
    uiType = UIType::Normal;
    if (!view) {
        view = EventEditor::UI_DrawPanel::CreateInstance();
        mview = view;
    }
    BaseController::OnInit();
    if (!view) {
        eng::Log::Error("the painting tool's view cannot be built");
        return;
    }
    // A second run must stop here: Init() would make a new canvas and lose the painting, and the
    // undo history with it.
    if (built_) return;
    built_ = true;
    EventEditor::UI_PaintBar* top = view->m_top;
    EventEditor::UI_PaintTool* tool = view->m_paint;
    EventEditor::UI_mContainer* canvas = view->m_img;
    if (top && top->m_ins_btn)
        top->m_ins_btn->AddListener(ui::Ev::Click, Key("insert"), [this](ui::EventContext&) { ClickInsert(); });
    if (top && top->m_clear_btn)
        top->m_clear_btn->AddListener(ui::Ev::Click, Key("clear"), [this](ui::EventContext&) { ClickClear(); });

    circle_ = BrushCircle();
    // The canvas takes one pixel per unit of its component, and StampPicture() and FullInsert()
    // rely on that when they use view positions as pixels.
    const int w = canvas ? static_cast<int>(canvas->width()) : 720;
    const int h = canvas ? static_cast<int>(canvas->height()) : 1100;
    drawmanager.Init(w, h);
    drawmanager.brushTypeTexture = circle_;
    touch.SetViewHeight(static_cast<float>(drawmanager.height));
    if (canvas && canvas->m_img) canvas->m_img->SetTexture(drawmanager.texture());
    auto disc = WholeSprite(circle_);
    if (canvas && canvas->m_eraser) {
        canvas->m_eraser->SetSprite(disc);
        canvas->m_eraser->SetSize(kCircleSide, kCircleSide);
        // With the pivot as anchor, x and y name the disc's centre, so Frame() can put it straight
        // on the touch point.
        canvas->m_eraser->SetPivot(0.5f, 0.5f, true);
        canvas->m_eraser->SetVisible(false);
    }
    if (canvas && canvas->m_design) canvas->m_design->SetPivot(0.5f, 0.5f, true);
    if (view->m_brush) {
        view->m_brush->SetSprite(disc);
        view->m_brush->SetSize(kCircleSide, kCircleSide);
    }

    if (tool) {
        if (tool->m_colorList) {
            ui::List* list = tool->m_colorList;
            list->itemRenderer = [](int index, ui::Object* row) {
                auto* b = dynamic_cast<EventEditor::UI_ColorButton*>(row);
                if (b && b->m_color && index >= 0 && index < kColors)
                    b->m_color->SetColor(Config::brushColor[static_cast<size_t>(index)]);
            };
            list->SetNumItems(kColors);
            list->AddListener(ui::Ev::ClickItem, Key("colour"), [this](ui::EventContext& e) {
                ui::List* l = view && view->m_paint ? view->m_paint->m_colorList : nullptr;
                ui::Object* const* row = e.DataAs<ui::Object*>();
                if (!l || !row || !*row) return;
                SelectColor(l->ChildIndexToItemIndex(l->GetChildIndex(*row)));
            });
        }
        if (tool->m_c1)
            tool->m_c1->AddListener(ui::Ev::Changed, Key("tool"), [this](ui::EventContext&) {
                drawmanager.eraser = view && view->m_paint && view->m_paint->m_c1->selectedIndex() == 1;
            });
        for (EventEditor::UI_Slider* s : {tool->m_wid_sli, tool->m_tra_sli}) {
            if (!s) continue;
            const bool width = s == tool->m_wid_sli;
            s->AddListener(ui::Ev::Changed, Key(width ? "width" : "alpha"), [this, width](ui::EventContext&) {
                if (width) WidthChanged();
                else AlphaChanged();
            });
            if (s->m_grip)
                s->m_grip->AddListener(ui::Ev::TouchBegin, Key(width ? "width grip" : "alpha grip"),
                                       [this](ui::EventContext&) { GripHeld(true); });
        }
        if (tool->m_eye_btn) {
            tool->m_eye_btn->AddListener(ui::Ev::Click, Key("eye"), [this](ui::EventContext&) { ClickEye(); });
            eyePress_ = std::make_unique<ui::LongPressGesture>(tool->m_eye_btn);
            tool->m_eye_btn->AddListener(ui::Ev::LongPress, Key("eye hold"), [this](ui::EventContext&) {
                // Set before the dialog opens, so that the click which follows the lift is
                // swallowed by ClickEye().
                eyeLongPressed_ = true;
                LongPressEye();
            });
        }
    }

    if (EventEditor::UI_InsertImageCom* ins = view->m_insertImage) {
        ins->SetVisible(false);
        ins->opaque = true;  // the whole picture takes the finger
        ins->AddListener(ui::Ev::TouchBegin, Key("insert down"), [this](ui::EventContext& e) { InsertDown(e); });
        if (ins->m_close_btn)
            ins->m_close_btn->AddListener(ui::Ev::Click, Key("insert close"), [this](ui::EventContext&) {
                if (placing_) EndPlacing();
            });
        if (ins->m_full_btn)
            ins->m_full_btn->AddListener(ui::Ev::Click, Key("insert full"), [this](ui::EventContext&) {
                if (placing_) FullInsert();
            });
    }
    if (canvas) {
        canvas->AddListener(ui::Ev::Click, Key("apply"), [this](ui::EventContext&) {
            // A click on the canvas settles the picture, except while a finger still holds it.
            if (placing_ && !insertHeld_) ApplyInsert();
        });
    }
    BindPaintTouches(true);

    // Red, half the width slider's range as the starting brush, full opacity.
    if (tool && tool->m_wid_sli) tool->m_wid_sli->SetValue(20);
    if (tool && tool->m_tra_sli) tool->m_tra_sli->SetValue(100);
    SelectColor(0);
    WidthChanged();
    AlphaChanged();
    // Changed silently, so no listener runs; the eraser flag that the listener would set is
    // cleared by hand below.
    if (tool && tool->m_c1) tool->m_c1->SetSelectedIndexSilently(0);
    drawmanager.eraser = false;
    if (view->m_c1) view->m_c1->SetSelectedIndexSilently(0);

    eng::Handle<DrawUIController> self(this);
    frame_ = ui::Timers::Get().FrameLoop(
        [self] {
            if (DrawUIController* s = self.get()) s->Frame();
        },
        Key("frame"));
}

void DrawUIController::OnDispose() {
    ++request_;  // a picker answer or a load still under way goes nowhere now
    // The frame callback goes first, since Frame() uses the canvas and the view taken apart below.
    ui::Timers::Get().Remove(Key("frame"));
    BindPaintTouches(false);
    if (ui::Stage::Exists()) {
        // The stage can outlive this screen, and a drag cut short by closing it would leave these
        // callbacks pointing at a dead object.
        ui::Stage::Get().RemoveListener(ui::Ev::TouchMove, Key("insert move"));
        ui::Stage::Get().RemoveListener(ui::Ev::TouchEnd, Key("insert up"));
        ui::Stage::Get().RemoveListener(ui::Ev::TouchEnd, Key("grip up"));
    }
    eyePress_.reset();
    if (view && view->m_img && view->m_img->m_img) view->m_img->m_img->SetTexture(nullptr);
    drawmanager.Dispose();
    if (inserting_) inserting_->Destroy();
    if (reference_) reference_->Destroy();
    inserting_.reset();
    reference_.reset();
    BaseController::OnDispose();
}

void DrawUIController::Frame() {
    // Runs before the upload, so anything it changed on the canvas is sent in the same frame.
    touch.Frame();
    if (view && view->m_img && view->m_img->m_eraser) {
        ui::Image* cur = view->m_img->m_eraser;
        const bool shown = touch.cursorShown();
        cur->SetVisible(shown);
        if (shown) cur->SetXY(touch.cursor().x, touch.cursor().y);
    }
    drawmanager.Upload();
}

// ---------------------------------------------------------------- painting touches

eng::Vec2 DrawUIController::CanvasLocal(float stageX, float stageY) const {
    // The result is in canvas units with y still running down, unlike DrawManager's. Without a
    // canvas the stage point comes back unchanged.
    if (!view || !view->m_img) return {stageX, stageY};
    return view->m_img->GlobalToLocal({stageX, stageY});
}

void DrawUIController::BindPaintTouches(bool on) {
    EventEditor::UI_mContainer* canvas = view ? view->m_img : nullptr;
    if (!canvas) return;
    if (on) {
        canvas->AddListener(ui::Ev::TouchBegin, Key("paint down"), [this](ui::EventContext& e) { CanvasDown(e); });
        return;
    }
    canvas->RemoveListener(ui::Ev::TouchBegin, Key("paint down"));
    if (canvasListening_ && ui::Stage::Exists()) {
        ui::Stage::Get().RemoveListener(ui::Ev::TouchMove, Key("paint move"));
        ui::Stage::Get().RemoveListener(ui::Ev::TouchEnd, Key("paint up"));
    }
    canvasListening_ = false;
    // Ends a gesture cut off in the middle, as no lift will be heard after this. The page Up()
    // returns is dropped; BeginPlacing() sets its own.
    if (touch.down()) touch.Up(page());
}

void DrawUIController::CanvasDown(ui::EventContext& e) {
    const int fingers = eng::Engine::Get().input().touchCount();
    touch.Down(CanvasLocal(e.x, e.y), fingers);
    // A second finger lands here with the stage listeners already on; touch is told of it, but
    // nothing is added twice.
    if (canvasListening_ || !ui::Stage::Exists()) return;
    canvasListening_ = true;
    // Listening on the stage, not the canvas, lets the stroke go on and end when the finger has
    // left the canvas.
    ui::Stage::Get().AddListener(ui::Ev::TouchMove, Key("paint move"), [this](ui::EventContext& m) { CanvasMove(m); });
    ui::Stage::Get().AddListener(ui::Ev::TouchEnd, Key("paint up"), [this](ui::EventContext&) { CanvasUp(); });
}

void DrawUIController::CanvasMove(ui::EventContext& e) {
    touch.Move(CanvasLocal(e.x, e.y), eng::Engine::Get().input().touchCount());
}

void DrawUIController::CanvasUp() {
    // With two fingers down the first lift ends the gesture; the page stays.
    const int next = touch.Up(page());
    if (ui::Stage::Exists()) {
        ui::Stage::Get().RemoveListener(ui::Ev::TouchMove, Key("paint move"));
        ui::Stage::Get().RemoveListener(ui::Ev::TouchEnd, Key("paint up"));
    }
    canvasListening_ = false;
    if (view && view->m_c1 && next != page()) view->m_c1->SetSelectedIndex(next);
    if (view && view->m_img && view->m_img->m_eraser) view->m_img->m_eraser->SetVisible(false);
}

// ---------------------------------------------------------------- tools

void DrawUIController::SelectColor(int index) {
    if (index < 0 || index >= kColors) return;
    const eng::Color c = Config::brushColor[static_cast<size_t>(index)];
    color_ = c;
    // mcolor.a is left alone because it belongs to the opacity slider.
    drawmanager.mcolor.r = c.r, drawmanager.mcolor.g = c.g, drawmanager.mcolor.b = c.b;
    if (view && view->m_brush) view->m_brush->SetColor({c.r, c.g, c.b, 1});
    EventEditor::UI_PaintTool* tool = view ? view->m_paint : nullptr;
    if (!tool) return;
    if (tool->m_col_btn && tool->m_col_btn->m_color) tool->m_col_btn->m_color->SetColor(c);
    if (tool->m_colorList && tool->m_colorList->selectedIndex() != index) tool->m_colorList->SetSelectedIndex(index);
    // A colour is for the pen.
    if (tool->m_c1) tool->m_c1->SetSelectedIndex(0);
    // Set directly as well, since the Changed listener runs only if there is a tool page to
    // change.
    drawmanager.eraser = false;
}

void DrawUIController::WidthChanged() {
    EventEditor::UI_Slider* s = view && view->m_paint ? view->m_paint->m_wid_sli : nullptr;
    if (!s) return;
    const float scale = paint::BrushScaleFor(static_cast<float>(s->value()), static_cast<float>(s->max()));
    drawmanager.brushScale = scale;
    if (view->m_brush) view->m_brush->SetScale(scale, scale);
    if (view->m_img && view->m_img->m_eraser) view->m_img->m_eraser->SetScale(scale, scale);
}

void DrawUIController::AlphaChanged() {
    EventEditor::UI_Slider* s = view && view->m_paint ? view->m_paint->m_tra_sli : nullptr;
    if (!s) return;
    const float a = paint::AlphaFor(static_cast<float>(s->value()), static_cast<float>(s->max()));
    // DrawManager compares this value with the one its tables were made for, so the next stamp
    // rebuilds them.
    drawmanager.mcolor.a = a;
    if (view->m_brush) view->m_brush->SetAlpha(a);
}

void DrawUIController::GripHeld(bool held) {
    if (held == gripHeld_) return;
    gripHeld_ = held;
    if (view && view->m_c1) view->m_c1->SetSelectedIndex(held ? 2 : 0);
    if (!ui::Stage::Exists()) return;
    if (held)
        ui::Stage::Get().AddListener(ui::Ev::TouchEnd, Key("grip up"), [this](ui::EventContext&) {
            if (ui::Stage::Exists()) ui::Stage::Get().RemoveListener(ui::Ev::TouchEnd, Key("grip up"));
            GripHeld(false);
        });
}

void DrawUIController::ClickClear() {
    // Asks nothing first, and Undo() cannot bring the painting back, as the history goes with it.
    drawmanager.ClearCanvas();
}

// ---------------------------------------------------------------- pictures

void DrawUIController::OpenPicker() {
    // Each request takes a new number: if the picker opened as 5 and then again as 6, an answer
    // carrying 5 no longer matches and is dropped.
    const unsigned req = ++request_;
    eng::Handle<DrawUIController> self(this);
    // The answer may come after the screen closed or after a newer request.
    GetGallery::SetCall([self, req](const std::string& path) {
        DrawUIController* s = self.get();
        if (s && !s->isDispose() && s->request_ == req) s->OnPicked(path);
    });
    // Opened after the callback is in place, so that even an immediate answer is received.
    GetGallery::Gallery();
}

void DrawUIController::ClickInsert() {
    if (placing_) return;
    // Read later by ApplyInsert(); a reference request before this one may have left the other
    // value.
    OperateInsert = InsertAction::Stamp;
    OpenPicker();
}

void DrawUIController::OnPicked(const std::string& path) {
    if (path.empty()) return;
    // The first picture lends its name to the save dialog, cat.jpg giving cat, but a name already
    // set is kept.
    if (savepath.empty()) savepath = std::filesystem::path(path).stem().string();
    // The load shares the picker's number and takes no new one, so a later OpenPicker() or
    // OnDispose() cancels both stages.
    const unsigned req = request_;
    eng::Handle<DrawUIController> self(this);
    DownloadManager::LoadFile(
        "file:///" + path,
        [self, req](eng::WebRequest& r) {
            DrawUIController* s = self.get();
            if (!s || s->isDispose() || s->request_ != req) return;  // too late: dropped
            std::shared_ptr<eng::Texture> tex = r.texture();
            // Zero sides are refused here because FullInsert() and StampPicture() divide by the
            // width.
            if (!tex || !tex->valid() || tex->width() <= 0 || tex->height() <= 0) {
                PopupManager::ShowMessage(kLoadFailed);
                return;
            }
            s->BeginPlacing(std::move(tex));
        },
        [self, req] {
            DrawUIController* s = self.get();
            if (s && !s->isDispose() && s->request_ == req) PopupManager::ShowMessage(kLoadFailed);
        },
        nullptr, false);
}

void DrawUIController::LayoutInsert(float w, float h) {
    EventEditor::UI_InsertImageCom* ins = view ? view->m_insertImage : nullptr;
    if (!ins) return;
    // Dragging the scale key onto the centre would give size 0; 1 is the floor.
    w = std::max(1.f, w), h = std::max(1.f, h);
    ins->SetSize(w, h);
    if (ins->m_loader) {
        ins->m_loader->SetXY(0, 0);
        ins->m_loader->SetSize(w, h);
    }
    // At the picture's corners; outside them when the picture is too small
    // for the keys not to overlap.
    const float k = kInsertKey;
    // Two keys need 144 units on each side. A picture of 100 x 300 fails on width, so the keys go
    // to (-72, -72), (100, -72) and (100, 300).
    const bool inside = w >= 2 * k && h >= 2 * k;
    if (ins->m_full_btn) ins->m_full_btn->SetXY(inside ? 0 : -k, inside ? 0 : -k);
    if (ins->m_close_btn) ins->m_close_btn->SetXY(inside ? w - k : w, inside ? 0 : -k);
    if (ins->m_scale_btn) ins->m_scale_btn->SetXY(inside ? w - k : w, inside ? h - k : h);
}

void DrawUIController::BeginPlacing(std::shared_ptr<eng::Texture> tex) {
    EventEditor::UI_InsertImageCom* ins = view ? view->m_insertImage : nullptr;
    if (!ins || !tex) return;
    if (placing_) EndPlacing();
    if (inserting_ && inserting_ != tex && inserting_ != reference_) inserting_->Destroy();
    inserting_ = std::move(tex);
    if (view->m_c1) view->m_c1->SetSelectedIndex(1);
    if (ins->m_loader) {
        ins->m_loader->SetFill(ui::LoaderFill::ScaleFree);
        ins->m_loader->SetTexture(inserting_);
    }
    // x and y are the picture's centre from here on; moving, scaling and stamping all count on it.
    ins->SetPivot(0.5f, 0.5f, true);
    LayoutInsert(static_cast<float>(inserting_->width()), static_cast<float>(inserting_->height()));
    const float cx = view->m_img ? view->m_img->x() + view->m_img->width() / 2 : view->width() / 2;
    const float cy = view->m_img ? view->m_img->y() + view->m_img->height() / 2 : view->height() / 2;
    ins->SetXY(cx, cy);
    ins->SetScale(1, 1);
    ins->SetVisible(true);
    // Without this the finger that moves the picture could paint on the canvas as well.
    BindPaintTouches(false);
    placing_ = true;
}

void DrawUIController::InsertDown(ui::EventContext& e) {
    EventEditor::UI_InsertImageCom* ins = view ? view->m_insertImage : nullptr;
    if (!placing_ || !ins || insertHeld_) return;
    scaling_ = false;
    // The finger may land on a part inside the scale key, so the parents are searched up to the
    // picture itself.
    for (ui::Object* o = e.initiator; o && o != ins; o = o->parent())
        if (o == ins->m_scale_btn) scaling_ = true;
    // Starting a drag from these keys would set insertHeld_ and capture the finger meant as a
    // click.
    if (!scaling_ && ((ins->m_close_btn && e.initiator == ins->m_close_btn) ||
                      (ins->m_full_btn && e.initiator == ins->m_full_btn)))
        return;
    insertHeld_ = true;
    const eng::Vec2 f = ins->parent() ? ins->parent()->GlobalToLocal({e.x, e.y}) : eng::Vec2{e.x, e.y};
    // The distance from finger to centre is kept so the picture does not jump: centre (360, 550)
    // and finger (400, 500) give (-40, 50), and a move to (410, 520) puts the centre at (370,
    // 570).
    movepos = {ins->x() - f.x, ins->y() - f.y};
    if (!ui::Stage::Exists()) return;
    ui::Stage::Get().AddListener(ui::Ev::TouchMove, Key("insert move"), [this](ui::EventContext& m) { InsertMove(m); });
    ui::Stage::Get().AddListener(ui::Ev::TouchEnd, Key("insert up"), [this](ui::EventContext&) { InsertUp(); });
}

void DrawUIController::InsertMove(ui::EventContext& e) {
    EventEditor::UI_InsertImageCom* ins = view ? view->m_insertImage : nullptr;
    if (!placing_ || !ins || !inserting_) return;
    if (!scaling_) {
        const eng::Vec2 f = ins->parent() ? ins->parent()->GlobalToLocal({e.x, e.y}) : eng::Vec2{e.x, e.y};
        ins->SetXY(f.x + movepos.x, f.y + movepos.y);
        return;
    }
    // The finger's offset from the picture's centre, in canvas pixels: at the
    // picture's corner the picture has its pixel size; past the centre it
    // mirrors.
    const eng::Vec2 f = CanvasLocal(e.x, e.y);
    const eng::Vec2 at = view->m_img ? eng::Vec2{ins->x() - view->m_img->x(), ins->y() - view->m_img->y()} : ins->xy();
    const float vx = f.x - at.x, vy = f.y - at.y;
    const float pw = static_cast<float>(inserting_->width()), ph = static_cast<float>(inserting_->height());
    // Half the diagonal is the finger's distance at full size. A 300 x 400 picture has half 250; a
    // finger at (-75, 100) is 125 away, so k is 0.5, the size 150 x 200 and the picture mirrored
    // left to right.
    const float half = std::sqrt(pw * pw + ph * ph) / 2;
    const float k = std::sqrt(vx * vx + vy * vy) / half;
    LayoutInsert(pw * k, ph * k);
    // Mirroring lives in the sign of the scale while the size stays positive; StampPicture()
    // multiplies the two.
    ins->SetScale(Sign(vx), Sign(vy));
}

void DrawUIController::InsertUp() {
    // EndPlacing() calls this too, so it must also work with no drag under way.
    insertHeld_ = false;
    scaling_ = false;
    if (ui::Stage::Exists()) {
        ui::Stage::Get().RemoveListener(ui::Ev::TouchMove, Key("insert move"));
        ui::Stage::Get().RemoveListener(ui::Ev::TouchEnd, Key("insert up"));
    }
}

void DrawUIController::FullInsert() {
    EventEditor::UI_InsertImageCom* ins = view ? view->m_insertImage : nullptr;
    if (!placing_ || !ins || !inserting_) return;
    const float vw = static_cast<float>(drawmanager.width), vh = static_cast<float>(drawmanager.height);
    const float pw = static_cast<float>(inserting_->width()), ph = static_cast<float>(inserting_->height());
    // Fits the width first, then falls back to the height. On a 720 x 1100 canvas a 400 x 1600
    // picture would be 2880 high, so it becomes 275 x 1100.
    float w = vw, h = ph * vw / pw;
    if (h > vh) {
        h = vh;
        w = pw * vh / ph;
    }
    LayoutInsert(w, h);
    const float ox = view->m_img ? view->m_img->x() : 0, oy = view->m_img ? view->m_img->y() : 0;
    ins->SetXY(ox + vw / 2, oy + vh / 2);
    ApplyInsert();
}

void DrawUIController::ApplyInsert() {
    if (!placing_) return;
    if (OperateInsert == InsertAction::Reference) MakeReference();
    else StampPicture();
    // Has to come last, as it hides the picture and clears inserting_, which both branches read.
    EndPlacing();
}

void DrawUIController::EndPlacing() {
    InsertUp();
    placing_ = false;
    if (view && view->m_insertImage) {
        view->m_insertImage->SetVisible(false);
        if (view->m_insertImage->m_loader) view->m_insertImage->m_loader->SetTexture(nullptr);
    }
    // A picture neither stamped nor made the reference is let go.
    if (inserting_ && inserting_ != reference_) inserting_->Destroy();
    inserting_.reset();
    if (view && view->m_c1) view->m_c1->SetSelectedIndex(0);
    BindPaintTouches(true);
}

void DrawUIController::StampPicture() {
    EventEditor::UI_InsertImageCom* ins = view ? view->m_insertImage : nullptr;
    if (!ins || !inserting_) return;
    const float k = ins->width() / static_cast<float>(inserting_->width());
    const float ox = view->m_img ? view->m_img->x() : 0, oy = view->m_img ? view->m_img->y() : 0;
    const float x = ins->x() - ox, y = ins->y() - oy;
    // View rows run down and canvas rows up, so 300 from the top of a canvas 1100 high is 800. A
    // mirrored picture passes a negative scale, such as 0.5 * -1.
    drawmanager.DrawBrush(eng::Vec3{x, static_cast<float>(drawmanager.height) - y, 0}, *inserting_,
                          k * ins->scaleX(), k * ins->scaleY());
}

void DrawUIController::MakeReference() {
    EventEditor::UI_InsertImageCom* ins = view ? view->m_insertImage : nullptr;
    ui::Loader* design = view && view->m_img ? view->m_img->m_design : nullptr;
    if (!ins || !inserting_ || !design) return;
    // The previous reference is let go only now, so backing out of a replacement leaves it on
    // show.
    if (reference_ && reference_ != inserting_) reference_->Destroy();
    // Sharing the pointer is what stops EndPlacing() from destroying the picture. It is shown by
    // the loader alone, and the canvas's pixels stay untouched.
    reference_ = inserting_;
    design->SetFill(ui::LoaderFill::ScaleFree);
    design->SetTexture(reference_);
    design->SetSize(ins->width(), ins->height());
    const float ox = view->m_img->x(), oy = view->m_img->y();
    design->SetXY(ins->x() - ox, ins->y() - oy);
    design->SetScale(ins->scaleX(), ins->scaleY());
    design->SetVisible(true);
}

// ---------------------------------------------------------------- reference picture

void DrawUIController::ClickEye() {
    EventEditor::UI_EyeButton* eye = view && view->m_paint ? view->m_paint->m_eye_btn : nullptr;
    ui::Loader* design = view && view->m_img ? view->m_img->m_design : nullptr;
    if (!eye) return;
    if (eyeLongPressed_) {
        // The lift that ends a long press is no click of its own.
        eyeLongPressed_ = false;
        // The click may have toggled the button off; a long press leaves it on either way.
        eye->SetSelected(true);
        return;
    }
    // By now the button holds its new state. Off hides the reference but keeps it loaded, so
    // switching on again needs no picker.
    if (!eye->selected()) {
        if (design) design->SetVisible(false);
        return;
    }
    if (design) design->SetVisible(static_cast<bool>(reference_));
    if (reference_) return;
    eng::Handle<DrawUIController> self(this);
    DialogManager::ShowNormal(
        kAddReference,
        [self] {
            if (DrawUIController* s = self.get()) {
                s->OperateInsert = InsertAction::Reference;
                s->OpenPicker();
            }
        },
        [self] {
            DrawUIController* s = self.get();
            if (s && s->view && s->view->m_paint && s->view->m_paint->m_eye_btn)
                s->view->m_paint->m_eye_btn->SetSelected(false);
        });
}

void DrawUIController::LongPressEye() {
    eng::Handle<DrawUIController> self(this);
    // Only a yes has a handler; on a no the present reference stays.
    DialogManager::ShowNormal(kChangeReference, [self] {
        DrawUIController* s = self.get();
        if (!s || !s->view) return;
        if (s->view->m_img && s->view->m_img->m_design) s->view->m_img->m_design->SetVisible(true);
        if (s->view->m_paint && s->view->m_paint->m_eye_btn) s->view->m_paint->m_eye_btn->SetSelected(true);
        s->OperateInsert = InsertAction::Reference;
        s->OpenPicker();
    });
}

// ---------------------------------------------------------------- saving and leaving

bool DrawUIController::WriteCanvas(const std::string& path) {
    if (paint::SaveCanvasPNG(drawmanager, path)) return true;
    eng::Log::Error("the painting was not written: " + path);
    PopupManager::ShowMessage(kSaveFailed);
    return false;
}

// The return value tells the name dialog whether to close. The name is stored even when refused,
// so the next attempt starts from it unless it is empty.
bool DrawUIController::Answer(const std::string& name) {
    savepath = name;
    const paint::SaveTarget target = paint::PaintFilePath(Config::PaintFolder(), name);
    if (target.path.empty()) {
        PopupManager::ShowMessage(target.error);
        return false;
    }
    std::error_code ec;
    // With an error code the check does not throw; a failed lookup counts as no file, and the
    // write then reports its own trouble.
    if (std::filesystem::exists(target.path, ec)) {
        eng::Handle<DrawUIController> self(this);
        const std::string path = target.path;
        DialogManager::ShowNormal(kOverwriteQuestion, [self, path] {
            if (DrawUIController* s = self.get()) s->WriteCanvas(path);
        });
        // Closes the name dialog; the file is written only if the question is answered yes.
        return true;
    }
    if (!WriteCanvas(target.path)) return false;  // the dialog stays for another try
    PopupManager::ShowMessage(target.path);
    return true;
}

void DrawUIController::ClickComfirm() {
    if (savepath.empty()) savepath = TimeName();
    eng::Handle<DrawUIController> self(this);
    DialogManager::ShowInput(kNameTitle, savepath, [self](const std::string& text) {
        DrawUIController* s = self.get();
        return s ? s->Answer(text) : true;
    });
}

std::string DrawUIController::ScreenUnderOpener() const {
    State1_0::StateManager* m = statemanager();
    if (!m || !m->stack()) return {};
    const std::vector<State1_0::UState*> screens = m->stack()->children();
    const int n = static_cast<int>(screens.size());
    // Bottom to top the stack holds the wanted screen at i - 2, the opener at i - 1 and this one
    // at i. With four screens and this one on top, i is 3 and the name comes from entry 1; with
    // fewer than two below it is empty.
    for (int i = n - 1; i >= 0; --i)
        if (screens[static_cast<size_t>(i)] == this) return i >= 2 ? screens[static_cast<size_t>(i - 2)]->name() : "";
    // Not on the stack: the topmost entry's place is taken for this screen's own.
    return n >= 3 ? screens[static_cast<size_t>(n - 3)]->name() : "";
}

void DrawUIController::ClickReturn() {
    const std::string under = ScreenUnderOpener();
    // The two screens named here lead on to another tool without the quit question; an empty or
    // different name gets the question.
    if (under == paint::kEventEditorScreen) {
        ReplaceScreen(paint::kMergeScreen);
        return;
    }
    if (under == paint::kTilesetScreen) {
        ReplaceScreen(paint::kClippingScreen, paint::ClippingOpen{true});
        return;
    }
    eng::Handle<DrawUIController> self(this);
    DialogManager::ShowNormal(kQuitQuestion, [self] {
        // Names the base class, because a plain ClickReturn() would come back to this override and
        // ask again.
        if (DrawUIController* s = self.get()) s->BaseController::ClickReturn();
    });
}
