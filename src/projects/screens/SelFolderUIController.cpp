/*
 * Offers the project folders of the storage root in the image picker's panel and hands the chosen
 * name back through data. OnInit strips the panel down and calls LoadData, which fills
 * FileNameList and gives the list its row count. Each row carries its index into FileNameList,
 * ClickItem turns a tap into the list's selection, and ClickComfirm reads that selection back.
 * FileNameList and the row count must therefore change together.
 */
#include "projects/screens/SelFolderUIController.h"

#include <sys/stat.h>

#include <filesystem>

#include "data/config.h"
#include "shell/ui/PopupManager.h"
#include "ui/button.h"
#include "ui/list.h"
#include "ui/loader.h"
#include "ui/text.h"
#include "ui_bindings/editor/UI_FileBar.h"
#include "ui_bindings/editor/UI_OrangeBtn.h"
#include "ui_bindings/editor/UI_PaintButton.h"
#include "ui_bindings/editor/UI_SelectImagePanel.h"
#include "ui_bindings/editor/UI_SelectImgItem.h"
#include "ui_bindings/editor/UI_TrashButton.h"

namespace fs = std::filesystem;

std::vector<SelectFile::Delete> SelFolderUIController::GetFileNameList(const std::string& folder) {
    std::vector<SelectFile::Delete> out;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return out;
    // Advancing with ec keeps a read error from throwing; the scan stops there and the folders
    // found so far are returned.
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        std::error_code e2;
        if (!it->is_directory(e2)) continue;
        struct stat st {};
        std::string marker = it->path().string() + "/data/version.json";
        // The marker must be a regular file, so a directory of that name does not make its parent
        // a project.
        if (::stat(marker.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        out.emplace_back(it->path().filename().string());
    }
    return out;
}

// Null when there is no panel or it is of another type, so callers test the result before use.
EventEditor::UI_SelectImagePanel* SelFolderUIController::view() const {
    return dynamic_cast<EventEditor::UI_SelectImagePanel*>(mview.get());
}

void SelFolderUIController::OnInit() {
    uiType = UIType::Normal;
    if (!mview) mview = EventEditor::UI_SelectImagePanel::CreateInstance();
    BaseController::OnInit();
    EventEditor::UI_SelectImagePanel* v = view();
    if (!v) return;
    if (v->m_imageList) {
        // Set before LoadData gives the row count, because rows are filled through this renderer.
        v->m_imageList->itemRenderer = [this](int index, ui::Object* row) { RenderItem(index, row); };
        v->m_imageList->SetVirtual();
    }
    // The picker's preview and its import, paint and delete controls have no
    // use for folders.
    // Scaled to nothing it would still catch every tap (a singular transform
    // maps every point onto its corner), so it is hidden as well.
    if (v->m_imgLoader) {
        v->m_imgLoader->SetScale(0, 0);
        v->m_imgLoader->SetVisible(false);
    }
    SetTitle("打开现有项目");
    if (v->m_importBtn) v->m_importBtn->SetVisible(false);
    if (v->m_top && v->m_top->m_trash_btn) v->m_top->m_trash_btn->SetVisible(false);
    if (v->m_CreateBtn) v->m_CreateBtn->SetVisible(false);
    if (v->m_n7) v->m_n7->SetVisible(false);
    // Without them the folders take the whole page below the bar.
    if (v->m_imageList) v->m_imageList->SetSize(v->m_imageList->width(), v->height() - v->m_imageList->y());
    // Comes before the tip, whose visibility depends on whether any folder was found.
    LoadData();
    if (v->m_tip) {
        v->m_tip->SetText(kNoProjects);
        v->m_tip->SetVisible(FileNameList.empty());
    }
}

void SelFolderUIController::LoadData() {
    FileNameList = GetFileNameList(Config::RootPath());
    EventEditor::UI_SelectImagePanel* v = view();
    if (!v || !v->m_imageList) return;
    v->m_imageList->SetNumItems(static_cast<int>(FileNameList.size()));
    // The first folder is selected from the start, so confirming without a tap opens that one.
    if (!FileNameList.empty()) v->m_imageList->SetSelectedIndex(0);
}

void SelFolderUIController::RenderItem(int index, ui::Object* row) {
    auto* item = dynamic_cast<EventEditor::UI_SelectImgItem*>(row);
    if (!item || index < 0 || index >= static_cast<int>(FileNameList.size())) return;
    item->SetTitle(FileNameList[static_cast<size_t>(index)].file);
    // ClickItem reads this index back from the row; it has to stay an int, or the any_cast there
    // yields null and the tap is ignored.
    item->SetData(index);
    item->AddListener(ui::Ev::Click, this, &SelFolderUIController::ClickItem);
}

void SelFolderUIController::ClickItem(ui::EventContext& e) {
    EventEditor::UI_SelectImagePanel* v = view();
    if (!v || !v->m_imageList || !e.sender) return;
    const int* index = std::any_cast<int>(&e.sender->data());
    if (index) v->m_imageList->AddSelection(*index);
}

void SelFolderUIController::ClickComfirm() {
    EventEditor::UI_SelectImagePanel* v = view();
    int chosen = v && v->m_imageList ? v->m_imageList->selectedIndex() : -1;
    // Covers both a missing list, given as -1, and an index outside the names held; the screen
    // stays open with a message.
    if (chosen < 0 || chosen >= static_cast<int>(FileNameList.size())) {
        PopupManager::ShowMessage(kNothingChosen);
        return;
    }
    // Stored before the base class's confirm runs, so the result is in place by the time that acts
    // on it.
    data = FileNameList[static_cast<size_t>(chosen)].file;
    BaseController::ClickComfirm();
}
