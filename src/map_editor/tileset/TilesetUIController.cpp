/*
 * Edits the project's tilesets: their names, images and, tile by tile, the collider bits and depth
 * class. OnInit fetches the data server and wires the panel; LoadTileset then makes one record
 * current and RebuildGrid lays its tile buttons over the image. A click changes the record in
 * memory and redraws its row, with icons chosen by the current mode. Nothing is written out until
 * Save, which runs on pause and on dispose.
 */
#include "map_editor/tileset/TilesetUIController.h"

#include <algorithm>

#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/records/tileset.h"
#include "data/servers/system_servers.h"
#include "device/SelectFile.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "shell/ui/DialogManager.h"
#include "shell/ui/PopupManager.h"
#include "ui/button.h"
#include "ui/controller.h"
#include "ui/list.h"
#include "ui/loader.h"
#include "ui/package.h"
#include "ui/textinput.h"
#include "ui_bindings/editor/UI_GreenBtn.h"
#include "ui_bindings/editor/UI_Input.h"
#include "ui_bindings/editor/UI_MoreBar.h"
#include "ui_bindings/editor/UI_OrangeTextBtn.h"
#include "ui_bindings/editor/UI_PassLayerItem.h"
#include "ui_bindings/editor/UI_RedBtn.h"
#include "ui_bindings/editor/UI_TileSetPanel.h"
#include "ui_bindings/editor/UI_textBGCheckBtn.h"
#include "world/tiles/TilesetMaterial.h"

TilesetUIController::TilesetUIController() = default;
TilesetUIController::~TilesetUIController() = default;

// Looked up by index at each use, so no record pointer is kept while tilesets are added or
// removed. Callers check for null.
TilesetsModel* TilesetUIController::currentModel() const {
    return tilesetDataServer ? tilesetDataServer->GetTileAt(currentIndex) : nullptr;
}

// Read from the panel's controller each time, so there is no second copy to keep in step: 0 edits
// the whole collider, 1 its single sides, anything else the depth class.
int TilesetUIController::mode() const { return view && view->m_c1 ? view->m_c1->selectedIndex() : 0; }

// Icons 0 to 15 show a collider's bits directly, 16 a full collider, and 17 onwards the depth
// classes; 17 also stands for any collider that is not full. The clamps keep odd values from a
// record within the icons of their mode, so a collider of 20 shows icon 15 in mode 1.
int TilesetUIController::IconOf(int mode, int collider, int cengji) {
    switch (mode) {
        case 0: return collider == 15 ? 16 : 17;
        case 1: return std::clamp(collider, 0, 15);
        default: return 17 + std::clamp(cengji, 0, kDepthClasses - 1);
    }
}

// Gives the collider bit of the side nearest the click: 1 top, 2 right, 4 left, 8 bottom. In a
// square of 100, (50, 10) gives 1, (90, 50) gives 2, (10, 50) gives 4 and (50, 90) gives 8. The
// exact centre fails both tests and counts as bottom.
int TilesetUIController::SideBit(float x, float y, float h) {
    // The two diagonals cut the square into four triangles; the buttons are
    // square, so h serves both axes.
    if (x > y) return y < h - x ? 1 : 2;
    return y < h - x ? 4 : 8;
}

void TilesetUIController::OnInit() {
    uiType = UIType::Normal;
    if (!view) {
        view = EventEditor::UI_TileSetPanel::CreateInstance();
        mview = view;
    }
    BaseController::OnInit();
    // Fetched before the check for a panel, so Save has its server even when the panel could not
    // be built.
    tilesetDataServer = &DataManager::Inst().Get<TilesetDataServer>(Config::TilesPath());
    if (!view) {
        eng::Log::Error("the tileset panel cannot be built");
        return;
    }
    more_ = std::make_unique<MoreListController>(view->m_top ? view->m_top->m_moreList : nullptr, kSection);
    SetTitle(more_->ToString());
    if (view->m_addBtn) view->m_addBtn->AddListener(ui::Ev::Click, this, &TilesetUIController::AddClick);
    if (view->m_subBtn) view->m_subBtn->AddListener(ui::Ev::Click, this, &TilesetUIController::SubClick);
    if (view->m_selectBtn) view->m_selectBtn->AddListener(ui::Ev::Click, this, &TilesetUIController::SelectClick);
    if (ui::List* l = view->m_tileList) {
        // The renderer is set before the item count, since the count makes the list ask for its
        // rows.
        l->itemRenderer = [this](int i, ui::Object* row) { RenderTileList(i, row); };
        l->SetVirtual();
        l->AddListener(ui::Ev::ClickItem, this, &TilesetUIController::ClickItem);
        l->SetNumItems(tilesetDataServer->Count());
    }
    if (ui::List* g = view->m_pass_layer_list) {
        g->itemRenderer = [this](int r, ui::Object* row) { RenderGridRow(r, row); };
        g->selectionMode = ui::ListSelection::None;
        g->AddListener(ui::Ev::Scroll, this, &TilesetUIController::OnGridScroll);
    }
    if (view->m_c1) {
        view->m_c1->SetSelectedIndexSilently(0);
        view->m_c1->AddListener(ui::Ev::Changed, this, &TilesetUIController::ModeChange);
    }
    if (view->m_inputname && view->m_inputname->m_title)
        view->m_inputname->m_title->AddListener(ui::Ev::FocusOut, this, &TilesetUIController::OnNameFocusOut);
    // The icon addresses must be filled before LoadTileset below, because drawing the grid's rows
    // looks them up.
    for (int i = 0; i < kIconCount; ++i)
        passiconurl[static_cast<size_t>(i)] = ui::Packages::GetItemURL("EventEditor", "pass_" + std::to_string(i));
    if (tilesetDataServer->Count() > 0) {
        if (view->m_tileList) view->m_tileList->SetSelectedIndex(0);
        LoadTileset(0);
    }
}

void TilesetUIController::RenderTileList(int index, ui::Object* row) {
    auto* b = dynamic_cast<ui::Button*>(row);
    const TilesetsModel* t = tilesetDataServer ? tilesetDataServer->GetTileAt(index) : nullptr;
    if (b && t) b->SetTitle(t->Text());
}

void TilesetUIController::ClickItem() {
    if (!view || !view->m_tileList) return;
    const int sel = view->m_tileList->selectedIndex();
    // Choosing the current tileset again is ignored; reloading it would throw the grid back to its
    // top.
    if (sel < 0 || sel == currentIndex) return;
    LoadTileset(sel);
}

// Falls back to the shared empty texture when the tileset has no usable image. OnImageChosen
// compares against that same texture to learn whether the image was found.
std::shared_ptr<eng::Texture> TilesetUIController::TextureOf(const TilesetsModel& t) const {
    auto material = TilesetMaterial::Get(t);
    return material && material->mainTexture ? material->mainTexture : TilesetMaterial::EmptyTexture();
}

void TilesetUIController::LoadTileset(int index) {
    // Set first, because currentModel and RebuildGrid both work from this index.
    currentIndex = index;
    const TilesetsModel* t = currentModel();
    if (!view || !t) return;
    if (view->m_inputname) view->m_inputname->SetText(t->name);
    if (view->m_selectBtn) view->m_selectBtn->SetTitle(t->path.empty() ? kChooseImage : t->path);
    RebuildGrid();
}

void TilesetUIController::RebuildGrid() {
    const TilesetsModel* t = currentModel();
    ui::List* g = view ? view->m_pass_layer_list : nullptr;
    if (!t || !g) return;
    if (view->m_bg) {
        view->m_bg->SetTexture(TextureOf(*t));
        // The picture is stretched to one cell per tile, so it lines up with the buttons whatever
        // its size in pixels. Negative sizes count as 0.
        view->m_bg->SetSize(kCell * static_cast<float>(std::max(t->width, 0)),
                            kCell * static_cast<float>(std::max(t->height, 0)));
    }
    // One row of tile buttons per row of the image; every button keeps its
    // tile index as data.
    g->RemoveChildrenToPool();
    const int w = std::max(t->width, 0), h = std::max(t->height, 0);
    eng::Handle<TilesetUIController> self(this);
    for (int r = 0; r < h; ++r) {
        auto* row = ui::New<ui::Component>();
        row->SetSize(kCell * static_cast<float>(w), kCell);
        for (int c = 0; c < w; ++c) {
            EventEditor::UI_PassLayerItem* item = EventEditor::UI_PassLayerItem::CreateInstance();
            if (!item) continue;
            // Tiles are numbered row by row: in an image 8 tiles wide, row 2, column 3 is tile 19.
            // RenderGridRow and ClickTile count the same way.
            const int tile = r * w + c;
            item->SetData(tile);
            item->SetSize(kCell, kCell);
            item->SetXY(kCell * static_cast<float>(c), 0);
            ui::Handle<ui::Object> button(item);
            // Handles to the screen and the button turn a click that arrives after either is gone
            // into nothing. The point is converted to the button's own coordinates because SideBit
            // measures from its corner.
            item->AddListener(ui::Ev::Click, ui::KeyOf(ui::Owner(this), "tile"), [self, button, tile](ui::EventContext& e) {
                TilesetUIController* s = self.get();
                ui::Object* b = button.get();
                if (s && b) s->ClickTile(tile, b->GlobalToLocal({e.x, e.y}));
            });
            row->AddChild(item);
        }
        g->AddChild(row);
    }
    g->SetNumItems(h);
    g->scrollPane()->SetPos(0, 0);
    // Called directly so that the picture is placed even if the list was already at the top and
    // the line above changed nothing.
    OnGridScroll();
}

void TilesetUIController::RenderGridRow(int row, ui::Object* obj) {
    const TilesetsModel* t = currentModel();
    auto* comp = dynamic_cast<ui::Component*>(obj);
    if (!t || !comp) return;
    const int m = mode();
    for (int c = 0; c < comp->numChildren(); ++c) {
        auto* item = dynamic_cast<EventEditor::UI_PassLayerItem*>(comp->GetChildAt(c));
        if (!item || !item->m_icon) continue;
        const int tile = row * t->width + c;
        item->m_icon->SetURL(passiconurl[static_cast<size_t>(IconOf(m, t->ColliderAt(tile), t->CengjiAt(tile)))]);
    }
}

void TilesetUIController::RefreshIcons() {
    if (view && view->m_pass_layer_list) view->m_pass_layer_list->RefreshVirtualList();
}

void TilesetUIController::ModeChange() { RefreshIcons(); }

void TilesetUIController::ClickTile(int t, eng::Vec2 local) {
    TilesetsModel* m = currentModel();
    if (!m || t < 0 || t >= m->width * m->height) return;
    // A record read from a file may hold fewer entries than tiles; the first
    // edit gives it one per tile.
    const size_t n = static_cast<size_t>(m->width * m->height);
    if (m->collider.size() < n) m->collider.resize(n, 0);
    if (m->cengji.size() < n) m->cengji.resize(n, 0);
    int& col = m->collider[static_cast<size_t>(t)];
    int& depth = m->cengji[static_cast<size_t>(t)];
    switch (mode()) {
        // Anything short of a full collider becomes full first: 5 goes to 15, and the next click
        // to 0.
        case 0: col = col < 15 ? 15 : 0; break;
        // Flips one side and leaves the other three: a click on the right turns 5 into 7, a second
        // one turns it back into 5.
        case 1: col ^= SideBit(local.x, local.y, kCell); break;
        default: depth = (depth + 1) % kDepthClasses; break;
    }
    // Only the clicked tile's row is redrawn, which leaves the scroll position alone.
    if (view && view->m_pass_layer_list && m->width > 0)
        if (ui::Object* row = view->m_pass_layer_list->GetRowAt(t / m->width)) RenderGridRow(t / m->width, row);
}

void TilesetUIController::OnGridScroll() {
    if (!view || !view->m_bg || !view->m_pass_layer_list) return;
    ui::List* g = view->m_pass_layer_list;
    // The picture is not moved by the list's scrolling, so it is shifted by hand: with the list at
    // y 100 and scrolled by 80 it goes to y 20, and stays under its buttons.
    view->m_bg->SetXY(g->x() - g->scrollPane()->posX(), g->y() - g->scrollPane()->posY());
}

void TilesetUIController::AddClick() {
    if (!tilesetDataServer) return;
    if (tilesetDataServer->Count() >= kMaxTilesets) {
        PopupManager::ShowMessage(kFull);
        return;
    }
    TilesetsModel t;
    // The id equals the new record's place in the list: with 3 tilesets present it is 3. The
    // current tileset stays selected.
    t.id = tilesetDataServer->Count();
    t.ApplyEmptyTexture();
    tilesetDataServer->AddTile(t);
    if (view && view->m_tileList) view->m_tileList->SetNumItems(tilesetDataServer->Count());
}

void TilesetUIController::SubClick() {
    if (!tilesetDataServer) return;
    if (tilesetDataServer->Count() < 2) {
        PopupManager::ShowMessage(kKeepOne);
        return;
    }
    eng::Handle<TilesetUIController> self(this);
    // The dialog may be answered after the screen has closed, hence the handle. DeleteLast checks
    // the count again, as it may have changed in the meantime.
    DialogManager::ShowNormal(kRemoveLast, [self] {
        if (TilesetUIController* s = self.get()) s->DeleteLast();
    });
}

void TilesetUIController::DeleteLast() {
    if (!tilesetDataServer || tilesetDataServer->Count() < 2) return;
    tilesetDataServer->SubTile();
    const int count = tilesetDataServer->Count();
    if (view && view->m_tileList) view->m_tileList->SetNumItems(count);
    // The selection moves only if the removed tileset was the one being edited: with 5 tilesets
    // and index 4 current, index 3 is loaded. Otherwise the grid stays as it is.
    if (currentIndex >= count) {
        if (view && view->m_tileList) view->m_tileList->SetSelectedIndex(count - 1);
        LoadTileset(count - 1);
    }
}

void TilesetUIController::SelectClick() {
    if (!view || !view->m_selectBtn || !currentModel()) return;
    SelectFile::Info info;
    info.rootpath = Config::TilesetLibFolder();
    info.selectpath = view->m_selectBtn->title();
    eng::Handle<TilesetUIController> self(this);
    const int index = currentIndex;
    PushScreen(kImagePicker, info, [self, index](const std::any& result) {
        TilesetUIController* s = self.get();
        // The answer belongs to the tileset the picker was opened for.
        if (s && s->currentIndex == index) s->OnImageChosen(result);
    });
}

void TilesetUIController::OnImageChosen(const std::any& result) {
    // The pointer form of any_cast gives null for an empty result or another type instead of
    // throwing, so such an answer changes nothing.
    const std::string* name = std::any_cast<std::string>(&result);
    TilesetsModel* t = currentModel();
    if (!name || name->empty() || !t || !tilesetDataServer) return;
    // The new name must be in the record before TextureOf, which finds the image through the
    // record.
    tilesetDataServer->SetImage(currentIndex, *name);
    std::shared_ptr<eng::Texture> tex = TextureOf(*t);
    const bool found = tex && tex != TilesetMaterial::EmptyTexture();
    // The size in tiles follows the image, or the empty texture when the image is not found; the
    // chosen name is kept either way. An unexpected width only brings a warning, the image is
    // still used.
    if (found) t->ApplyTextureSize(tex->width(), tex->height());
    else t->ApplyEmptyTexture();
    if (found && tex->width() != kSupportedWidth) PopupManager::ShowMessage(kWidthWarning);
    if (view && view->m_selectBtn) view->m_selectBtn->SetTitle(*name);
    RebuildGrid();
}

void TilesetUIController::OnNameFocusOut() {
    TilesetsModel* t = currentModel();
    if (!t || !view || !view->m_inputname) return;
    // The name is taken over when the field loses focus, not at each keystroke, and the list then
    // redraws its titles from the records.
    t->name = view->m_inputname->text();
    if (view->m_tileList) view->m_tileList->RefreshVirtualList();
}

// Without a server there is nothing to save, which counts as success. On failure the user is told
// and the records stay in memory.
bool TilesetUIController::Save() {
    if (!tilesetDataServer) return true;
    if (tilesetDataServer->SaveData()) return true;
    eng::Log::Error("the tileset list was not saved");
    PopupManager::ShowMessage(kSaveFailed);
    return false;
}

void TilesetUIController::OnPause(bool paused) {
    // The phone may end a paused application without a release.
    if (paused) Save();
}

void TilesetUIController::OnDispose() {
    // The result is not checked: the screen closes even if saving fails, after Save has shown its
    // message.
    Save();
    more_.reset();
    BaseController::OnDispose();
}
