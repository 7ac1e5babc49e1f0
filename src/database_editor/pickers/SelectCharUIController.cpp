/*
 * Lets the user pick a picture and one cell of it. ReadRequest builds the list as an empty "none"
 * entry, the sheets of the folder and, on request, the tileset; ShowEntry lays out the chosen
 * picture and PlaceBox puts the frame on cell selectno. Taps go through ClickPicture to
 * ChooseCell, and drags move the picture with the frame. The list's selection has to be set before
 * ShowEntry, because PlaceBox takes the column count from it. Confirm returns name and cell, or
 * deletes the marked files in delete mode.
 */
#include "database_editor/pickers/SelectCharUIController.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "data/core/data_manager.h"
#include "data/servers/event_data_server.h"
#include "data/servers/system_servers.h"
#include "database_editor/pickers/PickerFiles.h"
#include "device/GetGallery.h"
#include "engine/log.h"
#include "shell/media/PoolHandler.h"
#include "shell/ui/DialogManager.h"
#include "shell/ui/PopupManager.h"
#include "ui/button.h"
#include "ui/controller.h"
#include "ui/graph.h"
#include "ui/list.h"
#include "ui/loader.h"
#include "ui_bindings/editor/UI_CharacterPanel.h"
#include "ui_bindings/editor/UI_FileBar.h"
#include "ui_bindings/editor/UI_OrangeBtn.h"
#include "ui_bindings/editor/UI_PaintButton.h"
#include "ui_bindings/editor/UI_SelectChar.h"
#include "ui_bindings/editor/UI_SelectFileItemS.h"
#include "ui_bindings/editor/UI_TrashButton.h"
#include "world/tiles/TilesetMaterial.h"

namespace fs = std::filesystem;

namespace {

void SetUsable(ui::Object* o, bool on) {
    if (!o) return;
    o->SetTouchable(on);
    o->SetAlpha(on ? 1.f : 0.4f);
}

// The cell of a coordinate along one side, kept inside the sheet: a tap on
// the far border would otherwise give the cell beyond it.
int CellOf(float v, float cell, int cells) {
    // Also keeps clamp valid, which needs an upper bound of at least 0.
    if (cell <= 0 || cells <= 0) return 0;
    // With cells 32 wide and 4 in a row, a tap at 128 gives 4, which the clamp brings back to 3.
    int c = static_cast<int>(std::floor(v / cell));
    return std::clamp(c, 0, cells - 1);
}

constexpr const char* kDeleteQuestion = " 个文件将被删除";

}  // namespace

bool SelectCharUIController::HiddenName(const std::string& name) {
    // Brackets are reserved: an entry starting with "[" is treated as the tileset, so a real file
    // with such a name must not get into the list.
    return name.find('[') != std::string::npos || name.find(']') != std::string::npos;
}

std::vector<SelectFile::Delete> SelectCharUIController::ListSheets(const std::string& folder) {
    std::vector<SelectFile::Delete> out;
    for (auto& f : pickers::ListFiles(folder, {".png", ".jpg"}))
        if (!HiddenName(f.file)) out.push_back(f);
    return out;
}

EventEditor::UI_CharacterPanel* SelectCharUIController::view() const {
    return dynamic_cast<EventEditor::UI_CharacterPanel*>(mview.get());
}

int SelectCharUIController::selectedIndex() const {
    EventEditor::UI_CharacterPanel* v = view();
    return v && v->m_valueList ? v->m_valueList->selectedIndex() : -1;
}

bool SelectCharUIController::tilesetSelected() const {
    int i = selectedIndex();
    // Asks the list's current selection, not chosen_, so the answer is right only once the list
    // has been given its new selection.
    return i >= 0 && i < static_cast<int>(FileNameList.size()) && !FileNameList[static_cast<size_t>(i)].file.empty() &&
           FileNameList[static_cast<size_t>(i)].file[0] == '[';
}

bool SelectCharUIController::Fixed(int index) const {
    // An index outside the list counts as fixed, so callers leave it alone.
    if (index < 0 || index >= static_cast<int>(FileNameList.size())) return true;
    const std::string& f = FileNameList[static_cast<size_t>(index)].file;
    // The "none" entry and the tileset have no file in the folder and so cannot be marked or
    // deleted.
    return f.empty() || f[0] == '[';
}

void SelectCharUIController::OnInit() {
    uiType = UIType::Normal;
    if (!mview) mview = EventEditor::UI_CharacterPanel::CreateInstance();
    BaseController::OnInit();
    EventEditor::UI_CharacterPanel* v = view();
    if (!v) return;
    SetTitle(kTitle);
    if (v->m_valueList) {
        v->m_valueList->itemRenderer = [this](int index, ui::Object* row) { RenderItem(index, row); };
        v->m_valueList->SetVirtual();
        v->m_valueList->AddListener(ui::Ev::ClickItem, this, &SelectCharUIController::ClickItem);
    }
    if (v->m_selectcom) {
        // The box lies over the picture; taps go through it to the picture.
        if (v->m_selectcom->m_box) v->m_selectcom->m_box->SetTouchable(false);
        if (ui::Loader* pic = v->m_selectcom->m_loader) {
            pic->AddListener(ui::Ev::Click, this, &SelectCharUIController::ClickPicture);
            // A tileset or a large sheet can be taller or wider than the card:
            // dragging moves the picture to reach every cell.
            pic->AddListener(ui::Ev::TouchBegin, this, &SelectCharUIController::PictureTouchBegin);
            pic->AddListener(ui::Ev::TouchMove, this, &SelectCharUIController::PictureTouchMove);
        }
    }
    if (v->m_importBtn) v->m_importBtn->AddListener(ui::Ev::Click, this, &SelectCharUIController::ClickImport);
    if (v->m_CreateBtn) v->m_CreateBtn->AddListener(ui::Ev::Click, this, &SelectCharUIController::ClickPaint);
    if (v->m_top && v->m_top->m_trash_btn)
        v->m_top->m_trash_btn->AddListener(ui::Ev::Click, this, &SelectCharUIController::ClickTrash);
    // Runs after the list and picture are wired, since it fills the list and shows the first
    // entry.
    ReadRequest();
}

void SelectCharUIController::ReadRequest() {
    if (const auto* info = std::any_cast<SelectCharInfo>(&data)) {
        model = *info;
    } else {
        eng::Log::Error("character picker: the request is not a SelectCharInfo");
        model = SelectCharInfo();
    }
    FileNameList.clear();
    // Entry 0 is "none", so the list is never empty and 0 serves as the fallback selection here
    // and in DeleteMarked.
    FileNameList.emplace_back("");
    std::error_code ec;
    // An empty or missing folder adds no sheets; "none" and a requested tileset are still offered.
    if (!model.rootpath.empty() && fs::is_directory(model.rootpath, ec))
        for (auto& f : ListSheets(model.rootpath)) FileNameList.push_back(f);
    if (model.type == SelectCharInfo::kWithTileset) {
        // The texture comes from the tileset of the current event data. When a server or the
        // material is missing, the empty texture takes its place, so the entry still has a
        // picture.
        ntex.reset();
        auto* events = DataManager::Inst().Find<EventDataServer>();
        auto* tilesets = DataManager::Inst().Find<TilesetDataServer>();
        if (events && tilesets) {
            const TilesetsModel& t = tilesets->GetTile(events->Data().TileID);
            if (auto mat = TilesetMaterial::Get(t)) ntex = mat->mainTexture;
        }
        if (!ntex) ntex = TilesetMaterial::EmptyTexture();
        FileNameList.emplace_back(SelectCharInfo::kTilesetEntry);
    }
    // An empty selectpath matches entry 0, and a name that is not found ends there too. With "",
    // a.png and b.png, a request for b.png gives 2.
    int chosen = 0;
    for (size_t i = 0; i < FileNameList.size(); ++i)
        if (FileNameList[i].file == model.selectpath) {
            chosen = static_cast<int>(i);
            break;
        }
    // Taken over before ShowEntry, which brings an unusable number back to 0.
    selectno = model.index;
    chosen_ = chosen;
    EventEditor::UI_CharacterPanel* v = view();
    if (v && v->m_valueList) {
        v->m_valueList->SetNumItems(static_cast<int>(FileNameList.size()));
        v->m_valueList->SetSelectedIndex(chosen);
        v->m_valueList->ScrollToView(chosen);
    }
    ShowEntry(chosen);
}

void SelectCharUIController::RenderItem(int index, ui::Object* row) {
    auto* item = dynamic_cast<EventEditor::UI_SelectFileItemS*>(row);
    if (!item || index < 0 || index >= static_cast<int>(FileNameList.size())) return;
    const SelectFile::Delete& entry = FileNameList[static_cast<size_t>(index)];
    item->SetTitle(entry.file.empty() ? "无" : entry.file);
    // ClickItem finds the entry by this index, not by the title, which differs from the file name
    // for the "none" entry.
    item->SetData(index);
    // Fixed entries keep the plain page 0 even in delete mode, so they do not look markable.
    if (item->m_c1) item->m_c1->SetSelectedIndex(deleting_ && !Fixed(index) ? (entry.trash ? 2 : 1) : 0);
}

void SelectCharUIController::ClickItem(ui::EventContext& e) {
    EventEditor::UI_CharacterPanel* v = view();
    auto* row = e.DataAs<ui::Object*>();
    if (!v || !v->m_valueList || !row || !*row) return;
    const int* index = std::any_cast<int>(&(*row)->data());
    if (!index || *index < 0 || *index >= static_cast<int>(FileNameList.size())) return;
    if (deleting_ && Fixed(*index)) {
        // Nothing to mark: the chosen entry stays chosen.
        v->m_valueList->SetSelectedIndex(chosen_);
        PopupManager::ShowMessage(kCannotDelete);
        return;
    }
    // A tap in delete mode also selects and shows the entry, so the user sees the picture being
    // marked.
    chosen_ = *index;
    v->m_valueList->SetSelectedIndex(*index);
    if (deleting_) {
        SelectFile::Delete& entry = FileNameList[static_cast<size_t>(*index)];
        entry.trash = !entry.trash;
        if (auto* item = dynamic_cast<EventEditor::UI_SelectFileItemS*>(*row); item && item->m_c1)
            item->m_c1->SetSelectedIndex(entry.trash ? 2 : 1);
    }
    ShowEntry(*index);
}

void SelectCharUIController::ShowEntry(int index) {
    EventEditor::UI_CharacterPanel* v = view();
    if (!v || !v->m_selectcom) return;
    ui::Loader* pic = v->m_selectcom->m_loader;
    ui::Graph* box = v->m_selectcom->m_box;
    if (!pic || !box) return;
    // Shared exit for entries without a usable picture. Clearing shown_ makes ChooseCell and
    // PictureTouchMove ignore input until a picture is back.
    auto nothing = [&] {
        pic->SetURL("");
        pic->SetTexture(nullptr);
        box->SetVisible(false);
        shown_ = false;
    };
    if (index < 0 || index >= static_cast<int>(FileNameList.size())) return nothing();
    const std::string& name = FileNameList[static_cast<size_t>(index)].file;
    if (name.empty()) return nothing();
    // Undoes any drag of the previous picture.
    pic->SetXY(0, 0);
    if (name[0] == '[') {
        if (!ntex || ntex->width() <= 0 || ntex->height() <= 0) return nothing();
        if (selectno < 0) selectno = 0;
        float w = v->m_selectcom->width();
        // The loader shows either a URL or a texture; the other source is cleared in both branches
        // so the previous entry's picture does not linger.
        pic->SetURL("");
        pic->SetTexture(ntex);
        // The tileset is fitted to the card's width and keeps its proportions: a 256 by 512
        // texture on a card 400 wide becomes 400 by 800.
        pic->SetSize(w, w * static_cast<float>(ntex->height()) / static_cast<float>(ntex->width()));
        box->SetSize(w / kTileColumns, w / kTileColumns);
    } else {
        // Loaded through the pool first, because the texture's size is needed for the layout and a
        // damaged file is noticed here.
        auto tex = ImagePool::Inst().GetTexture(model.rootpath + name);
        if (!tex || !tex->valid()) {
            eng::Log::Warning("character picker: cannot load " + model.rootpath + name);
            return nothing();
        }
        // A number that is no cell of a sheet (above 15, or a damaged
        // negative one) starts on the first cell.
        if (selectno > kSheetColumns * kSheetRows - 1 || selectno < 0) selectno = 0;
        pic->SetTexture(nullptr);
        pic->SetURL("file:///" + model.rootpath + name);
        // Sheets are shown at double size: a 96 by 128 texture takes 192 by 256, and the box gets
        // one cell of that.
        float w = 2.f * static_cast<float>(tex->width()), h = 2.f * static_cast<float>(tex->height());
        pic->SetSize(w, h);
        box->SetSize(w / kSheetColumns, h / kSheetRows);
    }
    shown_ = true;
    box->SetVisible(true);
    PlaceBox();
}

void SelectCharUIController::PlaceBox() {
    EventEditor::UI_CharacterPanel* v = view();
    if (!v || !v->m_selectcom || !v->m_selectcom->m_loader || !v->m_selectcom->m_box) return;
    ui::Loader* pic = v->m_selectcom->m_loader;
    ui::Graph* box = v->m_selectcom->m_box;
    // Cells are numbered row by row, so the column count decides where a number lies. In rows of
    // 8, cell 10 would be in column 2 of row 1, both counted from 0.
    int cols = tilesetSelected() ? kTileColumns : kSheetColumns;
    int sel = std::max(selectno, 0);
    // The box is placed relative to the picture's corner, so it has to be placed again whenever
    // the picture moves.
    box->SetXY(pic->x() + box->width() * static_cast<float>(sel % cols),
               pic->y() + box->height() * static_cast<float>(sel / cols));
}

void SelectCharUIController::ChooseCell(float x, float y) {
    EventEditor::UI_CharacterPanel* v = view();
    // Without a picture the box size may be left over from another entry, so the tap is ignored.
    if (!shown_ || !v || !v->m_selectcom || !v->m_selectcom->m_box || !v->m_selectcom->m_loader) return;
    float a = v->m_selectcom->m_box->width(), b = v->m_selectcom->m_box->height();
    if (tilesetSelected()) {
        // The small addition keeps float rounding from losing the last row: a quotient of 7.9999
        // still gives 8. At least one row is kept so that CellOf has a valid range.
        int rows = std::max(1, static_cast<int>(std::floor(v->m_selectcom->m_loader->height() / b + 1e-3f)));
        // The inverse of PlaceBox: row times columns plus column. Column 2 of row 1 in rows of 8
        // gives 10.
        selectno = CellOf(x, a, kTileColumns) + CellOf(y, b, rows) * kTileColumns;
    } else {
        selectno = CellOf(x, a, kSheetColumns) + CellOf(y, b, kSheetRows) * kSheetColumns;
    }
    PlaceBox();
}

void SelectCharUIController::ClickPicture(ui::EventContext& e) {
    EventEditor::UI_CharacterPanel* v = view();
    if (!v || !v->m_selectcom || !v->m_selectcom->m_loader) return;
    // Converted into the picture's own coordinates, so a dragged picture needs no extra offset in
    // ChooseCell.
    eng::Vec2 p = v->m_selectcom->m_loader->GlobalToLocal({e.x, e.y});
    ChooseCell(p.x, p.y);
}

void SelectCharUIController::PictureTouchBegin(ui::EventContext& e) {
    EventEditor::UI_CharacterPanel* v = view();
    if (!v || !v->m_selectcom || !v->m_selectcom->m_loader) return;
    // Finger and picture positions are both kept from the start of the drag; each move is measured
    // from them, so small steps do not add up errors.
    dragFrom_ = {e.x, e.y};
    pictureFrom_ = {v->m_selectcom->m_loader->x(), v->m_selectcom->m_loader->y()};
}

void SelectCharUIController::PictureTouchMove(ui::EventContext& e) {
    EventEditor::UI_CharacterPanel* v = view();
    if (!shown_ || !v || !v->m_selectcom || !v->m_selectcom->m_loader) return;
    ui::Loader* pic = v->m_selectcom->m_loader;
    // The picture may move left only until its right edge meets the card's. A picture 500 wide on
    // a card of 300 can go from 0 to -200; one that fits gets a minimum of 0 and stays put.
    float minX = std::min(0.f, v->m_selectcom->width() - pic->width());
    float minY = std::min(0.f, v->m_selectcom->height() - pic->height());
    pic->SetXY(std::clamp(pictureFrom_.x + e.x - dragFrom_.x, minX, 0.f),
               std::clamp(pictureFrom_.y + e.y - dragFrom_.y, minY, 0.f));
    // The box does not move with the picture by itself.
    PlaceBox();
}

void SelectCharUIController::SetDeleteMode(bool on) {
    deleting_ = on;
    EventEditor::UI_CharacterPanel* v = view();
    if (!v) return;
    if (v->m_top && v->m_top->m_trash_btn) v->m_top->m_trash_btn->SetVisible(!on);
    SetUsable(v->m_importBtn, !on);
    SetUsable(v->m_CreateBtn, !on);
    // Redrawn after deleting_ has changed, as RenderItem chooses the row pages from it.
    if (v->m_valueList) v->m_valueList->RefreshVirtualList();
}

void SelectCharUIController::ClickTrash() {
    if (!deleting_) SetDeleteMode(true);
}

void SelectCharUIController::ClickPaint() {
    if (!deleting_) PushScreen("DrawUIController");
}

void SelectCharUIController::ClickReturn() {
    if (deleting_) {
        // Only the mode is left; the marks remain in FileNameList and show again when delete mode
        // is next entered.
        SetDeleteMode(false);
        return;
    }
    BaseController::ClickReturn();
}

void SelectCharUIController::ClickComfirm() {
    if (deleting_) {
        int n = 0;
        for (const auto& f : FileNameList) n += f.trash;
        // Confirming without a mark simply leaves delete mode and asks nothing.
        if (n == 0) {
            SetDeleteMode(false);
            return;
        }
        // Guards the later answer of the dialog: DeleteMarked runs only if the handle still gives
        // the screen.
        eng::Handle<SelectCharUIController> self(this);
        DialogManager::ShowNormal(std::to_string(n) + kDeleteQuestion, [self] {
            if (SelectCharUIController* s = self.get()) s->DeleteMarked();
        });
        return;
    }
    int chosen = selectedIndex();
    // "None" at index 0 passes this test and is a valid answer with an empty selectpath.
    if (chosen < 0 || chosen >= static_cast<int>(FileNameList.size())) {
        PopupManager::ShowMessage(kNothingChosen);
        return;
    }
    // Starts from a fresh SelectCharInfo, so only the name and the cell are filled in; the folder
    // and type of the request are not copied.
    SelectCharInfo result;
    result.selectpath = FileNameList[static_cast<size_t>(chosen)].file;
    result.index = selectno;
    data = result;
    BaseController::ClickComfirm();
}

void SelectCharUIController::DeleteMarked() {
    int chosen = selectedIndex();
    std::string chosenName = chosen >= 0 && chosen < static_cast<int>(FileNameList.size())
                                 ? FileNameList[static_cast<size_t>(chosen)].file
                                 : std::string();
    bool chosenGone = false, failed = false;
    // Runs backwards so that erasing does not shift entries still to be visited.
    for (size_t i = FileNameList.size(); i-- > 0;) {
        if (!FileNameList[i].trash || Fixed(static_cast<int>(i))) continue;
        std::error_code ec;
        fs::remove(model.rootpath + FileNameList[i].file, ec);
        // A file that could not be removed keeps its entry and its mark, so the user can try
        // again.
        if (ec) {
            eng::Log::Error("cannot delete " + model.rootpath + FileNameList[i].file + ": " + ec.message());
            failed = true;
            continue;
        }
        // The comparison holds because only entries behind i have been erased so far, so i is
        // still the entry's original index.
        if (static_cast<int>(i) == chosen) chosenGone = true;
        FileNameList.erase(FileNameList.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (failed) PopupManager::ShowMessage("删除失败");
    // When the chosen file was deleted, the choice falls back to "none"; otherwise its name is
    // looked up, since its index may have changed.
    int again = 0;
    if (!chosenGone)
        for (size_t i = 0; i < FileNameList.size(); ++i)
            if (FileNameList[i].file == chosenName) again = static_cast<int>(i);
    EventEditor::UI_CharacterPanel* v = view();
    if (v && v->m_valueList) {
        v->m_valueList->SetNumItems(static_cast<int>(FileNameList.size()));
        // The selection is set before ShowEntry below, which relies on it through PlaceBox.
        v->m_valueList->SetSelectedIndex(again);
    }
    chosen_ = again;
    SetDeleteMode(false);
    ShowEntry(again);
}

void SelectCharUIController::ClickImport() {
    if (deleting_) return;
    eng::Handle<SelectCharUIController> self(this);
    // The callback is set before the gallery opens, and it drops an answer that comes after the
    // screen was disposed.
    GetGallery::SetCall([self](const std::string& path) {
        if (SelectCharUIController* s = self.get(); s && !s->isDispose()) s->OnPicked(path);
    });
    GetGallery::Gallery();
}

void SelectCharUIController::OnPicked(const std::string& path) {
    if (path.empty()) return;
    // Checked before the copy, so a refused name leaves no file behind in the folder.
    if (HiddenName(pickers::BaseNameOf(path))) {
        // It would be listed as nothing, or read as the tileset.
        PopupManager::ShowMessage(kBadName);
        return;
    }
    // The request's folder is used as it is; with an empty one ImportCopy reports an error and the
    // user sees the failure message.
    pickers::ImportResult r = pickers::ImportCopy(path, model.rootpath);
    if (!r.ok) {
        eng::Log::Error("import of " + path + " failed: " + r.error);
        PopupManager::ShowMessage("导入失败");
        return;
    }
    // Appended behind all other entries, the tileset included, so existing indices and chosen_
    // still point at the same entries.
    FileNameList.emplace_back(r.name);
    EventEditor::UI_CharacterPanel* v = view();
    if (v && v->m_valueList) {
        // The choice is put back after the count changes; the imported sheet is listed but not
        // selected.
        int keep = v->m_valueList->selectedIndex();
        v->m_valueList->SetNumItems(static_cast<int>(FileNameList.size()));
        v->m_valueList->SetSelectedIndex(keep);
    }
}
