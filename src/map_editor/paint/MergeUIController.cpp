/*
 * Gathers up to sixteen pictures and writes them as one PNG sheet. A tap stores its slot in select
 * and opens the device gallery; the answer reaches OnPicked, which loads one file or, for slot 0,
 * possibly a family of sibling files. Loads finish later through SetSlot, which keeps the texture
 * in TexList and redraws the row. Confirming reads both sides, composes the held textures on a
 * temporary canvas and saves it under mergeName, which is set at opening and replaced when a file
 * is picked for slot 0.
 */
#include "map_editor/paint/MergeUIController.h"

#include <filesystem>
#include <system_error>

#include "data/config.h"
#include "device/GetGallery.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "engine/web.h"
#include "map_editor/paint/ClipTransform.h"
#include "map_editor/paint/DrawManager.h"
#include "map_editor/paint/PaintSave.h"
#include "shell/media/DownloadManager.h"
#include "shell/ui/PopupManager.h"
#include "ui/controller.h"
#include "ui/list.h"
#include "ui/loader.h"
#include "ui/text.h"
#include "ui/textinput.h"
#include "ui_bindings/editor/UI_ImgItem.h"
#include "ui_bindings/editor/UI_MergePanel.h"
#include "ui_bindings/editor/UI_textBtn.h"

namespace {
// The slot grid: four frames a row, one row per facing.
constexpr float kSlotGap = 16;
// Indexed by k / 4, so the order must match the rows of merge::kExtList: D, L, R, U.
constexpr const char* kFacing[4] = {"向下", "向左", "向右", "向上"};
}  // namespace

// Null when mview is empty or holds another type, so callers test the result before use.
EventEditor::UI_MergePanel* MergeUIController::view() const {
    return dynamic_cast<EventEditor::UI_MergePanel*>(mview.get());
}

void MergeUIController::OnInit() {
    uiType = UIType::Normal;
    if (!mview) mview = EventEditor::UI_MergePanel::CreateInstance();
    BaseController::OnInit();
    SetTitle(kTitle);
    // A merge without a pick into slot 0 still needs a file name; this stamp serves.
    mergeName = clip::LocalStamp();
    EventEditor::UI_MergePanel* v = view();
    if (!v) return;
    if (ui::List* l = v->m_actionList) {
        l->selectionMode = ui::ListSelection::None;
        l->SetNumItems(merge::kSlots);
        for (int k = 0; k < merge::kSlots; ++k) {
            ui::Object* row = l->GetRowAt(k);
            if (!row) continue;
            // k is captured by value and is part of the key, so the rows' listeners stay apart.
            row->AddListener(ui::Ev::Click, ui::KeyOf(ui::Owner(this), "slot" + std::to_string(k)),
                             [this, k](ui::EventContext&) { PickSlot(k); });
            RenderSlot(k);
        }
        // The slots stand as the sheet's cells; whatever moves the list's
        // rows puts them back.
        l->AddListener(ui::Ev::Scroll, ui::KeyOf(ui::Owner(this), "grid"), [this](ui::EventContext&) { PlaceSlots(); });
        PlaceSlots();
    }
    if (v->m_width) v->m_width->SetText(std::to_string(kDefaultWidth));
    if (v->m_heigh) v->m_heigh->SetText(std::to_string(kDefaultHeight));
    if (v->m_confirmBtn)
        v->m_confirmBtn->AddListener(ui::Ev::Click, ui::KeyOf(ui::Owner(this), "merge"),
                                     [this](ui::EventContext&) { ClickComfirm(); });
}

void MergeUIController::OnDispose() {
    for (auto& t : TexList) t.reset();
    BaseController::OnDispose();
}

void MergeUIController::PlaceSlots() {
    EventEditor::UI_MergePanel* v = view();
    if (!v || !v->m_actionList) return;
    for (int k = 0; k < merge::kSlots; ++k) {
        ui::Object* row = v->m_actionList->GetRowAt(k);
        if (!row) continue;
        // Slot 6 lands in column 6 % 4 = 2 of row 6 / 4 = 1; with rows 100 wide its x is 2 * (100
        // + 16) = 232.
        row->SetXY((row->width() + kSlotGap) * static_cast<float>(k % 4),
                   (row->height() + kSlotGap) * static_cast<float>(k / 4));
    }
}

void MergeUIController::RenderSlot(int k) {
    EventEditor::UI_MergePanel* v = view();
    if (!v || !v->m_actionList) return;
    auto* row = dynamic_cast<EventEditor::UI_ImgItem*>(v->m_actionList->GetRowAt(k));
    if (!row) return;
    // Slot 6 is titled "向左 3": 6 / 4 = 1 picks the facing, 6 % 4 + 1 the frame counted from 1.
    if (row->m_title) row->m_title->SetText(std::string(kFacing[k / 4]) + " " + std::to_string(k % 4 + 1));
    if (row->m_icon) row->m_icon->SetTexture(TexList[static_cast<size_t>(k)]);
}

void MergeUIController::SetSlot(int k, std::shared_ptr<eng::Texture> tex) {
    if (k < 0 || k >= merge::kSlots) return;
    // Stored before RenderSlot runs, because that reads the texture back from TexList.
    TexList[static_cast<size_t>(k)] = std::move(tex);
    RenderSlot(k);
}

void MergeUIController::PickSlot(int i) {
    if (i < 0 || i >= merge::kSlots) return;
    // The gallery's answer carries just a path, so OnPicked learns the slot from here.
    select = i;
    eng::Handle<MergeUIController> self(this);
    // The answer may come after the screen closed: it then goes nowhere.
    GetGallery::SetCall([self](const std::string& path) {
        if (MergeUIController* s = self.get(); s && !s->isDispose()) s->OnPicked(path);
    });
    GetGallery::Gallery();
}

void MergeUIController::OnPicked(const std::string& path) {
    if (path.empty()) return;
    if (select == 0) {
        // For "/a/heroD1.png" the tag is "D1", the name "hero" and the prefix "/a/hero", so slot 4
        // looks for "/a/heroL1.png".
        const merge::SlotZeroPick pick = merge::ReadSlotZero(path, clip::LocalStamp());
        mergeName = pick.mergeName;
        if (pick.tag == merge::kAutoFillTag) {
            PopupManager::ShowMessage(kAutoFilled);
            for (int k = 0; k < merge::kSlots; ++k) {
                const std::string sibling = pick.prefix + merge::kExtList[static_cast<size_t>(k)];
                // With an error code a path that cannot be examined counts as absent instead of
                // throwing. Slots without a sibling keep their picture.
                std::error_code ec;
                if (std::filesystem::is_regular_file(sibling, ec)) LoadInto(k, sibling);
            }
            // A picked "D1.png" file was already loaded by the loop as slot 0's own sibling, so it
            // is not loaded again.
            return;
        }
    }
    LoadInto(select, path);
}

// Loads asynchronously with k bound to the request, so several loads may finish in any order,
// whatever select says by then. A failed load leaves the slot's old picture in place.
void MergeUIController::LoadInto(int k, const std::string& path) {
    eng::Handle<MergeUIController> self(this);
    DownloadManager::LoadFile(
        "file:///" + path,
        [self, k, path](eng::WebRequest& req) {
            MergeUIController* s = self.get();
            if (!s || s->isDispose()) return;
            std::shared_ptr<eng::Texture> tex = req.error().empty() ? req.texture() : nullptr;
            if (!tex || !tex->valid() || tex->width() <= 0 || tex->height() <= 0) {
                eng::Log::Warning("merging tool: not a picture: " + path);
                return;
            }
            s->SetSlot(k, std::move(tex));
        },
        [path] { eng::Log::Warning("merging tool: cannot load " + path); }, nullptr, false);
}

void MergeUIController::ClickReturn() {
    EventEditor::UI_MergePanel* v = view();
    // Back first returns to page 0; from there it leaves the screen.
    if (v && v->m_c1 && v->m_c1->selectedIndex() != 0) {
        v->m_c1->SetSelectedIndex(0);
        return;
    }
    BaseController::ClickReturn();
}

void MergeUIController::ClickComfirm() {
    EventEditor::UI_MergePanel* v = view();
    if (!v) return;
    // Checked before any canvas is made: a side of 0 or a million is no sheet.
    const std::optional<int> W = merge::ReadSide(v->m_width ? v->m_width->text() : std::string());
    const std::optional<int> H = merge::ReadSide(v->m_heigh ? v->m_heigh->text() : std::string());
    // A field missing from the view reads as empty text and is refused like a typed 3 or 2049.
    if (!W || !H) {
        PopupManager::ShowMessage(kBadSize);
        return;
    }
    std::array<const eng::Texture*, merge::kSlots> pics{};
    // The raw pointers borrow from TexList, which outlives the Compose call; an empty slot stays
    // null and marks a missing picture.
    for (int k = 0; k < merge::kSlots; ++k) pics[static_cast<size_t>(k)] = TexList[static_cast<size_t>(k)].get();
    DrawManager canvas;
    merge::Compose(canvas, *W, *H, pics);
    const std::string path = clip::FreePngPath(Config::PaintEventFolder(), mergeName);
    const bool ok = paint::SaveCanvasPNG(canvas, path);
    // Disposed after saving, which reads the canvas texture, and before the failure branch, so
    // both outcomes release it.
    canvas.Dispose();
    if (!ok) {
        eng::Log::Error("merging tool: cannot write " + path);
        PopupManager::ShowMessage(kSaveFailed);
        return;
    }
    lastWritten_ = path;
    PopupManager::ShowMessage(path);
    if (v->m_c1) v->m_c1->SetSelectedIndex(0);
}
