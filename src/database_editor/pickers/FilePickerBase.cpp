/*
 * Runs a pick-a-file screen over one folder. OnInit builds the view and ReadRequest fills
 * FileNameList, whose positions the rows, the selection and the delete marks all share. A press
 * arms a hold, a frame loop that lives from OnEnter to OnExit turns it into a preview, and release
 * or scrolling ends it. Confirm either leaves the chosen name in data or, in delete mode, asks and
 * then runs DeleteMarked. The two subclasses at the end differ mainly in the preview: a scaled
 * picture, or a clip that loads with a delay.
 */
#include "database_editor/pickers/FilePickerBase.h"

#include <filesystem>
#include <system_error>

#include "database_editor/pickers/PickerFiles.h"
#include "device/GetGallery.h"
#include "engine/log.h"
#include "engine/time.h"
#include "shell/media/MusicManager.h"
#include "shell/ui/DialogManager.h"
#include "shell/ui/PopupManager.h"
#include "ui/button.h"
#include "ui/controller.h"
#include "ui/list.h"
#include "ui/loader.h"
#include "ui/text.h"
#include "ui/timers.h"
#include "ui/tweens.h"
#include "ui_bindings/editor/UI_FileBar.h"
#include "ui_bindings/editor/UI_OrangeBtn.h"
#include "ui_bindings/editor/UI_PaintButton.h"
#include "ui_bindings/editor/UI_SelectImagePanel.h"
#include "ui_bindings/editor/UI_SelectImgItem.h"
#include "ui_bindings/editor/UI_TrashButton.h"

namespace fs = std::filesystem;

namespace {

// OnEnter and OnExit build the timer key from this same text; with a different one the frame loop
// would not be removed.
constexpr const char* kHoldTimer = "picker hold";

// A disabled control takes no taps and shows faded.
void SetUsable(ui::Object* o, bool on) {
    // Null is accepted, so SetDeleteMode can pass the panel's buttons without testing them.
    if (!o) return;
    o->SetTouchable(on);
    o->SetAlpha(on ? 1.f : 0.4f);
}

}  // namespace

EventEditor::UI_SelectImagePanel* FilePickerBase::view() const {
    // Gives null when there is no view or it is of another type, which is why the callers test the
    // result.
    return dynamic_cast<EventEditor::UI_SelectImagePanel*>(mview.get());
}

bool FilePickerBase::deleteMode() const { return deleting_; }

int FilePickerBase::selectedIndex() const {
    EventEditor::UI_SelectImagePanel* v = view();
    // -1 stands both for a missing list and for a list with nothing selected.
    return v && v->m_imageList ? v->m_imageList->selectedIndex() : -1;
}

void FilePickerBase::OnInit() {
    uiType = UIType::Normal;
    // A view that is already set is kept.
    if (!mview) mview = EventEditor::UI_SelectImagePanel::CreateInstance();
    BaseController::OnInit();
    EventEditor::UI_SelectImagePanel* v = view();
    if (!v) return;
    if (v->m_imageList) {
        v->m_imageList->itemRenderer = [this](int index, ui::Object* row) { RenderItem(index, row); };
        v->m_imageList->SetVirtual();
        v->m_imageList->AddListener(ui::Ev::ClickItem, this, &FilePickerBase::ClickItem);
    }
    // The preview starts at scale 0, and StopPreview of the image picker reads that scale to tell
    // whether there is anything to shrink.
    if (v->m_imgLoader) v->m_imgLoader->SetScale(0, 0);
    SetTitle(kind_.title);
    if (v->m_n7) v->m_n7->SetText(kind_.previewHint);
    if (v->m_importBtn) v->m_importBtn->AddListener(ui::Ev::Click, this, &FilePickerBase::ClickImport);
    if (v->m_top && v->m_top->m_trash_btn)
        v->m_top->m_trash_btn->AddListener(ui::Ev::Click, this, &FilePickerBase::ClickTrash);
    if (v->m_CreateBtn) {
        if (kind_.image) {
            v->m_CreateBtn->AddListener(ui::Ev::Click, this, &FilePickerBase::ClickPaint);
        } else {
            v->m_CreateBtn->SetVisible(false);
            // With the paint button hidden, the import button is centred: a panel 600 wide and a
            // button 200 wide give x = 200.
            if (v->m_importBtn) v->m_importBtn->SetX((v->width() - v->m_importBtn->width()) / 2);
        }
    }
    // Comes last because it sets the item count and the selection of the list prepared above.
    ReadRequest();
}

void FilePickerBase::ReadRequest() {
    // The pointer form of any_cast gives null for a wrong type instead of throwing, so a bad
    // request still opens the screen, with an empty list. The same data member later carries the
    // result, so the request has to be read before ClickComfirm.
    const auto* info = std::any_cast<SelectFile::Info>(&data);
    if (!info) {
        eng::Log::Error(std::string(kind_.title) + ": the request is not a SelectFile::Info; nothing to list");
        imageDir.clear();
        selectpath.clear();
    } else {
        imageDir = info->rootpath;
        selectpath = info->selectpath;
    }
    FileNameList = imageDir.empty() ? std::vector<SelectFile::Delete>{} : pickers::ListFiles(imageDir, kind_.exts);
    EventEditor::UI_SelectImagePanel* v = view();
    if (!v) return;
    if (v->m_imageList) {
        v->m_imageList->SetNumItems(static_cast<int>(FileNameList.size()));
        // The first file is the fallback when the requested name is not in the folder. With a.png,
        // b.png and c.png, a request for b.png gives 1, one for x.png gives 0, and an empty folder
        // gives -1.
        int chosen = FileNameList.empty() ? -1 : 0;
        for (size_t i = 0; i < FileNameList.size(); ++i)
            if (FileNameList[i].file == selectpath) {
                chosen = static_cast<int>(i);
                break;
            }
        v->m_imageList->SetSelectedIndex(chosen);
        if (chosen >= 0) v->m_imageList->ScrollToView(chosen);
    }
    if (v->m_tip) v->m_tip->SetVisible(FileNameList.empty());
}

void FilePickerBase::OnEnter() {
    entered_ = true;
    // The hold is checked by polling each frame, since a finger that rests still sends no further
    // event.
    ui::Timers::Get().FrameLoop([this] { CheckHold(); }, ui::KeyOf(this, kHoldTimer));
    BaseController::OnEnter();
}

void FilePickerBase::OnExit() {
    entered_ = false;
    ui::Timers::Get().Remove(ui::KeyOf(this, kHoldTimer));
    // An armed hold is ended through ItemTouchEnd, so that the scroll listener set by
    // ItemTouchBegin comes off too.
    if (starttime) ItemTouchEnd();
    starttime = false;
    BaseController::OnExit();
}

void FilePickerBase::RenderItem(int index, ui::Object* row) {
    auto* item = dynamic_cast<EventEditor::UI_SelectImgItem*>(row);
    // The range test matters during deletion: DeleteMarked erases entries first, and SetDeleteMode
    // then redraws before the list has its new count.
    if (!item || index < 0 || index >= static_cast<int>(FileNameList.size())) return;
    const SelectFile::Delete& entry = FileNameList[static_cast<size_t>(index)];
    item->AddListener(ui::Ev::TouchBegin, this, &FilePickerBase::ItemTouchBegin);
    item->AddListener(ui::Ev::TouchEnd, this, &FilePickerBase::ItemTouchEnd);
    item->SetTitle(entry.file);
    // ClickItem reads this index back to find the entry, while ItemTouchBegin takes the file name
    // from the title.
    item->SetData(index);
    // Page 0 is the plain row, 1 an unmarked row in delete mode, and 2 a marked one.
    if (item->m_c1) item->m_c1->SetSelectedIndex(deleting_ ? (entry.trash ? 2 : 1) : 0);
}

void FilePickerBase::ItemTouchBegin(ui::EventContext& e) {
    auto* row = dynamic_cast<ui::Button*>(e.sender);
    if (!row) return;
    // PreviewURL is built from selectpath, so the preview shows the held file and the list's
    // selection stays as it is.
    selectpath = row->title();
    // A press at 10.0 s is due for its preview at 10.6 s.
    touchtimer = eng::Time::realtimeSinceStartup() + kHoldSeconds;
    starttime = true;
    // Scrolling the list ends the hold.
    if (EventEditor::UI_SelectImagePanel* v = view(); v && v->m_imageList)
        v->m_imageList->AddListener(ui::Ev::Scroll, this, &FilePickerBase::ItemTouchEnd);
}

// Ends a hold at either stage, before or after the preview has begun. The scroll listener is
// removed so that later scrolling without a press does not call StopPreview.
void FilePickerBase::ItemTouchEnd() {
    starttime = false;
    if (EventEditor::UI_SelectImagePanel* v = view(); v && v->m_imageList)
        v->m_imageList->RemoveListener(ui::Ev::Scroll, this, &FilePickerBase::ItemTouchEnd);
    StopPreview();
}

void FilePickerBase::CheckHold() {
    if (!starttime || eng::Time::realtimeSinceStartup() < touchtimer) return;
    // Cleared before the preview starts, so one press starts it once and not on each following
    // frame.
    starttime = false;
    StartPreview();
}

void FilePickerBase::ClickItem(ui::EventContext& e) {
    EventEditor::UI_SelectImagePanel* v = view();
    auto* row = e.DataAs<ui::Object*>();
    // The event data is a pointer to the row pointer, so both levels are tested before the row is
    // used.
    if (!v || !v->m_imageList || !row || !*row) return;
    const int* index = std::any_cast<int>(&(*row)->data());
    if (!index || *index < 0 || *index >= static_cast<int>(FileNameList.size())) return;
    // Outside delete mode a tap only selects; the name is handed over when the user confirms.
    if (!deleting_) {
        v->m_imageList->SetSelectedIndex(*index);
        return;
    }
    SelectFile::Delete& entry = FileNameList[static_cast<size_t>(*index)];
    entry.trash = !entry.trash;
    // The tapped row is updated directly, which spares a redraw of the whole list.
    if (auto* item = dynamic_cast<EventEditor::UI_SelectImgItem*>(*row); item && item->m_c1)
        item->m_c1->SetSelectedIndex(entry.trash ? 2 : 1);
}

void FilePickerBase::Redraw() {
    if (EventEditor::UI_SelectImagePanel* v = view(); v && v->m_imageList) v->m_imageList->RefreshVirtualList();
}

void FilePickerBase::SetDeleteMode(bool on) {
    // Set before the view is tested and before Redraw, because RenderItem picks each row's page
    // from this flag.
    deleting_ = on;
    EventEditor::UI_SelectImagePanel* v = view();
    if (!v) return;
    if (v->m_top && v->m_top->m_trash_btn) v->m_top->m_trash_btn->SetVisible(!on);
    // A tap in delete mode flips a mark; the chosen file stays chosen.
    if (v->m_imageList) v->m_imageList->selectionMode = on ? ui::ListSelection::None : ui::ListSelection::Single;
    SetUsable(v->m_importBtn, !on);
    // The audio picker has its paint button hidden, so there is nothing to fade.
    if (kind_.image) SetUsable(v->m_CreateBtn, !on);
    Redraw();
}

void FilePickerBase::ClickTrash() {
    if (!deleting_) SetDeleteMode(true);
}

void FilePickerBase::ClickPaint() {
    // The button is already disabled in delete mode; the test also covers a direct call of this
    // public method.
    if (deleting_ || !kind_.image) return;
    PushScreen("DrawUIController");
}

void FilePickerBase::ClickReturn() {
    // The first return only leaves delete mode; a second one closes the screen.
    if (deleting_) {
        SetDeleteMode(false);  // the marks stay for the next time
        return;
    }
    BaseController::ClickReturn();
}

void FilePickerBase::ClickComfirm() {
    if (deleting_) {
        int n = 0;
        // Each bool adds 0 or 1, so marks on two files make n = 2, the number shown in the
        // question.
        for (const auto& f : FileNameList) n += f.trash;
        if (n == 0) {
            SetDeleteMode(false);
            return;
        }
        // The dialog is answered later, when the screen may be gone; the handle is therefore asked
        // for the object again inside the callback.
        eng::Handle<FilePickerBase> self(this);
        DialogManager::ShowNormal(std::to_string(n) + kDeleteQuestion, [self] {
            if (FilePickerBase* s = self.get()) s->DeleteMarked();
        });
        return;
    }
    int chosen = selectedIndex();
    if (FileNameList.empty() || chosen < 0 || chosen >= static_cast<int>(FileNameList.size())) {
        PopupManager::ShowMessage(kind_.emptyToast);
        return;
    }
    // The name replaces the request in data before the base class's confirm runs, since data
    // carries the result.
    data = FileNameList[static_cast<size_t>(chosen)].file;
    BaseController::ClickComfirm();
}

void FilePickerBase::DeleteMarked() {
    EventEditor::UI_SelectImagePanel* v = view();
    int chosen = selectedIndex();
    // The name is kept rather than the index, because erasing entries moves the ones behind them.
    std::string chosenName =
        chosen >= 0 && chosen < static_cast<int>(FileNameList.size()) ? FileNameList[static_cast<size_t>(chosen)].file : "";
    bool failed = false;
    // Walks from the end, so an erase shifts only entries already visited. With marks on 1 and 3,
    // entry 3 goes first and index 1 still means the same file.
    for (size_t i = FileNameList.size(); i-- > 0;) {
        if (!FileNameList[i].trash) continue;
        std::error_code ec;
        // The error_code form does not throw. A file that is already gone counts as no error, so
        // its entry is dropped as well.
        fs::remove(imageDir + FileNameList[i].file, ec);
        if (ec) {
            // Still on disk: the entry stays, so the list does not lie.
            eng::Log::Error("cannot delete " + imageDir + FileNameList[i].file + ": " + ec.message());
            failed = true;
            continue;
        }
        FileNameList.erase(FileNameList.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (failed) PopupManager::ShowMessage(kDeleteFailed);
    // Brings back single selection before SetSelectedIndex is called below.
    SetDeleteMode(false);
    if (v && v->m_imageList) {
        v->m_imageList->SetNumItems(static_cast<int>(FileNameList.size()));
        // The selection follows its file; a deleted file leaves nothing chosen
        // rather than the entry that moved into its place.
        int again = -1;
        for (size_t i = 0; i < FileNameList.size() && !chosenName.empty(); ++i)
            if (FileNameList[i].file == chosenName) again = static_cast<int>(i);
        v->m_imageList->SetSelectedIndex(again);
    }
    if (v && v->m_tip) v->m_tip->SetVisible(FileNameList.empty());
}

void FilePickerBase::ClickImport() {
    if (deleting_) return;
    eng::Handle<FilePickerBase> self(this);
    // The answer may come after the screen closed: it then goes nowhere.
    GetGallery::SetCall([self](const std::string& path) {
        if (FilePickerBase* s = self.get(); s && !s->isDispose()) s->OnPicked(path);
    });
    OpenDevicePicker();
}

void FilePickerBase::OnPicked(const std::string& path) {
    if (path.empty()) return;
    // The copy may land under another name than the picked file, so the list takes r.name and not
    // the name in path.
    pickers::ImportResult r = pickers::ImportCopy(path, imageDir);
    if (!r.ok) {
        eng::Log::Error("import of " + path + " failed: " + r.error);
        PopupManager::ShowMessage(kImportFailed);
        return;
    }
    // The new entry goes to the end, out of sorted order, so the indices of the existing entries
    // stay valid; the next ReadRequest sorts it in.
    FileNameList.emplace_back(r.name);
    EventEditor::UI_SelectImagePanel* v = view();
    if (!v) return;
    if (v->m_imageList) {
        // The selection is read before the count changes and put back after, so an import does not
        // change the choice.
        int keep = v->m_imageList->selectedIndex();
        v->m_imageList->SetNumItems(static_cast<int>(FileNameList.size()));
        v->m_imageList->SetSelectedIndex(keep);
    }
    if (v->m_tip) v->m_tip->SetVisible(false);
}

// ---------------------------------------------------------------- image

SelectImgUIController::SelectImgUIController()
    : FilePickerBase({kTitle, {".png", ".jpg"}, kNothingChosen, "长按文件预览", true}) {}

void SelectImgUIController::OpenDevicePicker() { GetGallery::Gallery(); }

void SelectImgUIController::StartPreview() {
    EventEditor::UI_SelectImagePanel* v = view();
    if (!v || !v->m_imgLoader) return;
    ui::Loader* l = v->m_imgLoader;
    l->SetURL(PreviewURL());
    // A shrink left from the previous preview is stopped first; otherwise two tweens would drive
    // the same scale.
    ui::TweenManager::Get().Kill(l);
    l->SetScale(0, 0);
    ui::TweenManager::Get().ToScale(l, 1, 1, kPreviewSeconds);
}

void SelectImgUIController::StopPreview() {
    EventEditor::UI_SelectImagePanel* v = view();
    if (!v || !v->m_imgLoader) return;
    ui::Loader* l = v->m_imgLoader;
    // A short tap ends here with the scale still at 0 and starts no tween. Otherwise any running
    // growth is stopped before the picture shrinks.
    if (l->scaleX() != 0) {
        ui::TweenManager::Get().Kill(l);
        ui::TweenManager::Get().ToScale(l, 0, 0, kPreviewSeconds);
    }
}

// ---------------------------------------------------------------- audio

SelectAudioUIController::SelectAudioUIController()
    : FilePickerBase({kTitle, {".mp3", ".wav", ".ogg"}, kNothingChosen, "长按文件试听", false}) {}

void SelectAudioUIController::OpenDevicePicker() { GetGallery::Audio(); }

void SelectAudioUIController::StartPreview() {
    // Each press keeps its own number. If a press takes 1 and the release raises the counter to 2,
    // a clip that arrives afterwards finds 2 instead of 1 and stays silent.
    unsigned press = ++generation_;
    eng::Handle<SelectAudioUIController> self(this);
    // The clip may load on a later frame: by then the finger may be up or the
    // screen gone, and it must not start playing.
    MusicManager::Inst()->LoadAudioClip(PreviewURL(), [self, press](MusicManager::Clip c) {
        SelectAudioUIController* s = self.get();
        if (!s || !s->entered() || s->generation_ != press) return;
        MusicManager::Inst()->PlayBackGround(c);
    });
}

void SelectAudioUIController::StopPreview() {
    // Raised on release too, which cancels a clip that is still loading; StopBackGround deals with
    // one that already plays.
    ++generation_;
    MusicManager::Inst()->StopBackGround();
}

void SelectAudioUIController::OnExit() {
    // Once a preview has begun, starttime is false and the base class's OnExit would not call
    // StopPreview, so the sound is stopped here.
    StopPreview();
    FilePickerBase::OnExit();
}
