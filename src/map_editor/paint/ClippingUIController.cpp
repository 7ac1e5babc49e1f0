/*
 * Turns a picked picture into a PNG that is scaled, mirrored, turned and, in tileset mode, re-laid
 * as a tileset. A pick runs from PickPicture through OnPicked to ShowPicture, which stores
 * picture_ and shows a preview. The scale and angle inputs change only the fields, the controls
 * and the preview icon. ClickComfirm works out the result from picture_ afresh, so edits never add
 * up. Until a picture has been loaded, RefreshSize and ClickComfirm do nothing.
 */
#include "map_editor/paint/ClippingUIController.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "data/config.h"
#include "device/GetGallery.h"
#include "engine/image.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "engine/web.h"
#include "map_editor/paint/ClipTransform.h"
#include "map_editor/paint/PaintLinks.h"
#include "shell/media/DownloadManager.h"
#include "shell/media/SaveImage.h"
#include "shell/ui/FieldRead.h"
#include "shell/ui/PopupManager.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/loader.h"
#include "ui/text.h"
#include "ui/textinput.h"
#include "ui_bindings/editor/UI_ChainButton.h"
#include "ui_bindings/editor/UI_CheckBtn.h"
#include "ui_bindings/editor/UI_ClipLoader.h"
#include "ui_bindings/editor/UI_ClippingPanel.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_GreenBtn.h"
#include "ui_bindings/editor/UI_NumInput.h"

namespace {
// The picture is fitted into a square of this fraction of the view's width.
constexpr float kPreviewFraction = 0.9f;

void ShowScale(EventEditor::UI_NumInput* in, int v) {
    if (in && in->m_title) in->m_title->SetText(std::to_string(v));
}
}  // namespace

// Null when there is no view or it is another kind of panel, so callers test the result before
// touching a control.
EventEditor::UI_ClippingPanel* ClippingUIController::view() const {
    return dynamic_cast<EventEditor::UI_ClippingPanel*>(mview.get());
}

// Builds the view unless one is already there, attaches the listeners, and last decides whether
// tileset mode is forced. The time stamp put in mergeName is replaced by the file's own name once
// a picture is shown.
void ClippingUIController::OnInit() {
    uiType = UIType::Normal;
    if (!mview) mview = EventEditor::UI_ClippingPanel::CreateInstance();
    BaseController::OnInit();
    SetTitle(kTitle);
    mergeName = clip::LocalStamp();
    EventEditor::UI_ClippingPanel* v = view();
    if (!v) return;
    const ui::Owner me(this);
    if (v->m_ismap)
        v->m_ismap->AddListener(ui::Ev::Changed, ui::KeyOf(me, "ismap"), [this](ui::EventContext&) { RefreshSize(); });
    if (v->m_clipLoader)
        v->m_clipLoader->AddListener(ui::Ev::Click, ui::KeyOf(me, "pick"), [this](ui::EventContext&) { PickPicture(); });
    // The scales are read when the field loses focus, not per keystroke, so a half-typed "-" is
    // not evaluated while the user is still typing "-50".
    if (v->m_scalex && v->m_scalex->m_title)
        v->m_scalex->m_title->AddListener(ui::Ev::FocusOut, ui::KeyOf(me, "scalex"),
                                          [this](ui::EventContext&) { OnScaleInput(true); });
    if (v->m_scaley && v->m_scaley->m_title)
        v->m_scaley->m_title->AddListener(ui::Ev::FocusOut, ui::KeyOf(me, "scaley"),
                                          [this](ui::EventContext&) { OnScaleInput(false); });
    if (v->m_rotate) {
        std::vector<std::string> texts, values;
        for (int a : clip::kAngles) {
            texts.push_back(std::to_string(a) + "°");
            values.push_back(std::to_string(a));
        }
        v->m_rotate->SetItems(texts);
        // The values are the bare numbers behind the shown texts: "90°" is displayed, but angle()
        // parses "90".
        v->m_rotate->SetValues(values);
        v->m_rotate->SetSelectedIndex(0);
        v->m_rotate->AddListener(ui::Ev::Changed, ui::KeyOf(me, "rotate"), [this](ui::EventContext&) { OnAngleChange(); });
    }
    if (v->m_mergeBtn)
        v->m_mergeBtn->AddListener(ui::Ev::Click, ui::KeyOf(me, "make"), [this](ui::EventContext&) { ClickComfirm(); });
    // The link glyph is drawn for dark bars; on this light page it takes the
    // text colour while unlinked.
    if (v->m_chain_btn && v->m_chain_btn->m_n0) v->m_chain_btn->m_n0->SetColor(eng::Color::FromRGBA8(0x1F, 0x23, 0x28));
    ShowScale(v->m_scalex, scalex);
    ShowScale(v->m_scaley, scaley);
    if (v->m_clipLoader && v->m_clipLoader->m_icon) v->m_clipLoader->m_icon->SetVisible(false);

    // Reached from the tileset editor's image picker (the screen three from
    // the top), or asked for by the painting tool: tileset mode, fixed.
    bool forced = paint::ClippingOpenFrom(data).tilesetMode;
    if (auto* nav = statemanager(); nav && nav->stack()) {
        // The size test comes first because size() - 3 is unsigned and would wrap round with fewer
        // than three screens. With exactly three, index 0 is looked at.
        const std::vector<State1_0::UState*> kids = nav->stack()->children();
        if (kids.size() >= 3 && kids[kids.size() - 3]->name() == paint::kTilesetScreen) forced = true;
    }
    // The toggle itself holds the mode, as tilesetMode() reads it back, so selecting it switches
    // the mode on, and refusing touches keeps the user from leaving it.
    if (forced && v->m_ismap) {
        v->m_ismap->SetSelected(true);
        v->m_ismap->SetTouchable(false);
        v->m_ismap->SetAlpha(0.6f);
    }
}

void ClippingUIController::OnExit() { BaseController::OnExit(); }

void ClippingUIController::OnDispose() {
    picture_.reset();
    BaseController::OnDispose();
}

bool ClippingUIController::tilesetMode() const {
    EventEditor::UI_ClippingPanel* v = view();
    return v && v->m_ismap && v->m_ismap->selected();
}

// Reads the angle from the drop-down each time instead of keeping a copy; a missing control or a
// value that is no whole number counts as 0, no turn.
int ClippingUIController::angle() const {
    EventEditor::UI_ClippingPanel* v = view();
    if (!v || !v->m_rotate) return 0;
    return FieldRead::Whole(v->m_rotate->value()).value_or(0);
}

void ClippingUIController::PickPicture() {
    eng::Handle<ClippingUIController> self(this);
    // The answer may come after the screen closed: it then goes nowhere.
    GetGallery::SetCall([self](const std::string& path) {
        if (ClippingUIController* s = self.get(); s && !s->isDispose()) s->OnPicked(path);
    });
    GetGallery::Gallery();
}

// Loads the picked file asynchronously. An empty path ends here without a message. Both callbacks
// hold a handle, not a bare pointer, and check it again, since the screen may be closed while the
// file loads.
void ClippingUIController::OnPicked(const std::string& path) {
    if (path.empty()) return;
    eng::Handle<ClippingUIController> self(this);
    DownloadManager::LoadFile(
        "file://" + path,
        [self, path](eng::WebRequest& req) {
            ClippingUIController* s = self.get();
            if (!s || s->isDispose()) return;
            // A finished request is not yet a picture: a reported error, a missing or invalid
            // texture and a zero side are all refused, leaving the earlier picture_ in place.
            std::shared_ptr<eng::Texture> tex = req.error().empty() ? req.texture() : nullptr;
            if (!tex || !tex->valid() || tex->width() <= 0 || tex->height() <= 0) {
                eng::Log::Warning("clipping tool: not a picture: " + path);
                PopupManager::ShowMessage(kBadPicture);
                return;
            }
            s->ShowPicture(std::move(tex), path);
        },
        [self, path] {
            ClippingUIController* s = self.get();
            if (!s || s->isDispose()) return;
            eng::Log::Warning("clipping tool: cannot load " + path);
            PopupManager::ShowMessage(kBadPicture);
        },
        nullptr, false);
}

void ClippingUIController::ShowPicture(std::shared_ptr<eng::Texture> tex, const std::string& path) {
    if (!tex || tex->width() <= 0 || tex->height() <= 0) return;
    // FitWithin returns nothing when the picture already fits, and then the loaded texture is
    // kept. One of 8192 x 1000 becomes 4096 x 500, and the output is made from that smaller
    // picture.
    if (auto smaller = clip::FitWithin(*tex, clip::kMaxPictureSide)) {
        eng::Log::Info("clipping tool: " + path + " shrunk to " + std::to_string(smaller->width()) + "x" +
                       std::to_string(smaller->height()));
        PopupManager::ShowMessage(kShrunk);
        tex = std::move(smaller);
    }
    picture_ = tex;
    mergeName = clip::BaseNameOf(path, clip::LocalStamp());
    EventEditor::UI_ClippingPanel* v = view();
    if (v && v->m_clipLoader && v->m_clipLoader->m_icon) {
        ui::Loader* icon = v->m_clipLoader->m_icon;
        const float box = kPreviewFraction * v->width();
        // Fits the width first, then the height if that overflows. With a box of 900, 800 x 400
        // shows as 900 x 450; 400 x 800 would be 1800 high, so it becomes 450 x 900.
        float w = box, h = box * static_cast<float>(tex->height()) / static_cast<float>(tex->width());
        if (h > box) {
            h = box;
            w = box * static_cast<float>(tex->width()) / static_cast<float>(tex->height());
        }
        // The preview needs no more pixels than it shows.
        std::shared_ptr<eng::Texture> shown = tex;
        // Only the preview is reduced; picture_ keeps its full size for the output. At 900 x 450
        // shown, a 4096 x 2048 picture is scaled down, while one of 1800 x 900 is used as it is.
        if (tex->width() > w * 2 || tex->height() > h * 2)
            if (auto small = SaveImage::ScaleTextureTo(*tex, std::max(1, static_cast<int>(w)),
                                                       std::max(1, static_cast<int>(h))))
                shown = small;
        icon->SetFill(ui::LoaderFill::ScaleFree);
        icon->SetTexture(shown);
        icon->SetSize(w, h);
        // The pivot and the position are both at the middle, so the picture stays centred while it
        // is scaled, mirrored or turned.
        icon->SetPivot(0.5f, 0.5f, true);
        icon->SetXY(v->m_clipLoader->width() / 2, v->m_clipLoader->height() / 2);
        icon->SetVisible(true);
        if (v->m_clipLoader->m_n29) v->m_clipLoader->m_n29->SetVisible(false);
    }
    ApplyPreviewTransform();
    RefreshSize();
}

void ClippingUIController::ApplyPreviewTransform() {
    EventEditor::UI_ClippingPanel* v = view();
    if (!v || !v->m_clipLoader || !v->m_clipLoader->m_icon) return;
    // Percent becomes a factor: -50 gives -0.5, half size and mirrored along that axis.
    v->m_clipLoader->m_icon->SetScale(scalex / 100.f, scaley / 100.f);
    v->m_clipLoader->m_icon->SetRotation(static_cast<float>(angle()));
}

// Reads one axis and writes the accepted number back into its field: "250" shows as 100, "0" as 1,
// and text that is no number restores the previous scale.
void ClippingUIController::OnScaleInput(bool xAxis) {
    EventEditor::UI_ClippingPanel* v = view();
    if (!v) return;
    EventEditor::UI_NumInput* in = xAxis ? v->m_scalex : v->m_scaley;
    EventEditor::UI_NumInput* other = xAxis ? v->m_scaley : v->m_scalex;
    int& field = xAxis ? scalex : scaley;
    const std::string text = in && in->m_title ? in->m_title->text() : std::string();
    field = clip::ReadScale(text, field);
    ShowScale(in, field);
    // While the axes are linked, the other one takes the same number, sign included, so typing -50
    // mirrors both.
    if (v->m_chain_btn && v->m_chain_btn->selected()) {
        (xAxis ? scaley : scalex) = field;
        ShowScale(other, field);
    }
    ApplyPreviewTransform();
    RefreshSize();
}

// The displayed size does not depend on the angle, so only the preview is updated.
void ClippingUIController::OnAngleChange() { ApplyPreviewTransform(); }

void ClippingUIController::RefreshSize() {
    EventEditor::UI_ClippingPanel* v = view();
    if (!v || !picture_) return;
    // For 300 x 200 at 50 percent this shows 150 by 100, or in tileset mode 256 by 128: one strip
    // of four 32-pixel rows.
    const clip::ShownSize s = clip::SizeShown(picture_->width(), picture_->height(), scalex, scaley, tilesetMode());
    if (v->m_width) v->m_width->SetText(clip::SizeText(s.width));
    if (v->m_heigh) v->m_heigh->SetText(clip::SizeText(s.height));
}

void ClippingUIController::ClickComfirm() {
    if (!picture_) return;
    const bool tileset = tilesetMode();
    // Checked before the costly transform. At 100 percent, 500 x 1000 needs 2 strips of 32 rows,
    // exactly 2048 high, and passes; 600 x 1000 needs 3 strips, 3072 high, and is refused.
    if (tileset &&
        clip::SizeShown(picture_->width(), picture_->height(), scalex, scaley, true).height > clip::kMaxTilesetHeight) {
        PopupManager::ShowMessage(kTooTall);
        return;
    }
    std::shared_ptr<eng::Texture> out = clip::Transform(*picture_, scalex, scaley, angle());
    if (!out) return;
    if (tileset) {
        // Cutting comes after the transform, so the strips are taken from the picture as already
        // scaled and turned.
        std::shared_ptr<eng::Texture> laid = SaveImage::CutTextureToTileset(*out);
        if (!laid) {
            PopupManager::ShowMessage(kTooTall);
            return;
        }
        out = std::move(laid);
    }
    const std::string folder = tileset ? Config::PaintTilesetFolder() : Config::PaintFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // An existing file is not overwritten: pressing the button again with "tree" writes tree1.png
    // after tree.png.
    const std::string path = clip::FreePngPath(folder, mergeName);
    // If the folder could not be created, ec is set and no write is tried.
    if (ec || !out->image().SavePNG(path)) {
        eng::Log::Error("clipping tool: cannot write " + path);
        PopupManager::ShowMessage(kSaveFailed);
        return;
    }
    // Reached only after a successful write, so a failed attempt leaves the previous path here.
    lastWritten_ = path;
    PopupManager::ShowMessage(path);
}
