#pragma once
// The pattern of the database screens that edit one id-and-name list: the
// section list in the top bar, the record list with add, remove and rename
// (ListOperate), one record shown at a time, and the section's file written
// when the screen is released and whenever the application is paused (the
// phone may end a paused application without a release). A failed write
// shows the toast kSaveFailed.
//
// The record shown is `lastIndex`; the view's values go into it when another
// row is selected, when a removal moves the selection and before every save.
// An empty list shows nothing and stores nothing; adding to it opens the new
// record.
//
// A screen derives from ListSectionScreen<Record, Server, View, Section> and
// gives the per-field parts:
//   BindFields   once, after the common parts are bound (sliders, combos,
//                buttons);
//   ShowRecord   the record (already repaired where its type has a repair)
//                into the view;
//   ShowEmpty    the view of an empty list;
//   StoreRecord  the view into the record (names are committed by the name
//                field itself).
// View needs m_top (UI_MoreBar), m_list, m_addbtn, m_subbtn and m_name.
#include <memory>
#include <string>
#include <vector>

#include "data/core/data_manager.h"
#include "engine/log.h"
#include "shell/ui/BaseController.h"
#include "shell/ui/PopupManager.h"
#include "ui/list.h"
#include "ui/textinput.h"
#include "ui_bindings/editor/UI_GreenBtn.h"
#include "ui_bindings/editor/UI_Input.h"
#include "ui_bindings/editor/UI_MoreBar.h"
#include "ui_bindings/editor/UI_RedBtn.h"
#include "world/sections/ListOperate.h"
#include "world/sections/MoreListController.h"

inline constexpr const char* kSectionSaveFailed = "保存失败";

template <class T, class Server, class View, MoreListController::More Section>
class ListSectionScreen : public BaseController {
public:
    static constexpr const char* kSaveFailed = kSectionSaveFailed;

    View* view() const { return dynamic_cast<View*>(mview.get()); }
    std::vector<T>& records() { return *data_; }
    const std::shared_ptr<std::vector<T>>& recordList() const { return data_; }
    int current() const { return lastIndex; }
    T* currentModel() {
        return lastIndex >= 0 && lastIndex < count() ? &(*data_)[static_cast<size_t>(lastIndex)] : nullptr;
    }
    int count() const { return static_cast<int>(data_->size()); }
    ListOperate<T>* listOperate() const { return operate_.get(); }
    MoreListController* moreList() const { return more_.get(); }

    // A row was tapped (or a removal moved the selection). Nothing selected
    // keeps the record shown.
    void ClickItem() {
        View* v = view();
        const int sel = v && v->m_list ? v->m_list->selectedIndex() : lastIndex;
        if (sel == lastIndex || sel < 0 || sel >= count()) return;
        RefreshData();
        lastIndex = sel;
        RefreshView();
    }

    void RefreshView() {
        View* v = view();
        if (!v) return;
        if (T* m = currentModel()) {
            ShowRecord(*v, *m);
            if (v->m_list) v->m_list->SetNumItems(count());
        } else {
            if (v->m_name) v->m_name->SetText("");
            ShowEmpty(*v);
            if (v->m_list) v->m_list->SetNumItems(0);
        }
    }

    // The view into the record shown; nothing when the list is empty.
    void RefreshData() {
        View* v = view();
        T* m = currentModel();
        if (v && m) StoreRecord(*v, *m);
    }

    // Stores the view and writes the section's file; false (and the toast)
    // when the write failed.
    bool Save() {
        CommitTypedName();
        RefreshData();
        if (DataManager::Inst().Save<Server>()) return true;
        eng::Log::Error(std::string("a database section was not saved: ") +
                        MoreListController::titlestring[static_cast<size_t>(Section)]);
        PopupManager::ShowMessage(kSaveFailed);
        return false;
    }

protected:
    virtual std::shared_ptr<std::vector<T>> StoreList() const = 0;
    virtual void BindFields(View&) {}
    virtual void ShowRecord(View& v, T& m) = 0;
    virtual void ShowEmpty(View&) {}
    virtual void StoreRecord(View& v, T& m) = 0;

    void OnInit() override {
        uiType = UIType::Normal;
        if (!mview) mview = View::CreateInstance();
        BaseController::OnInit();
        if (auto list = StoreList()) data_ = std::move(list);
        View* v = view();
        if (!v) {
            eng::Log::Error("a database panel cannot be built");
            return;
        }
        more_ = std::make_unique<MoreListController>(v->m_top ? v->m_top->m_moreList : nullptr, Section);
        SetTitle(more_->ToString());
        ListScreenCalls calls;
        eng::Handle<ListSectionScreen> self(this);
        calls.clickItem = [self] {
            if (ListSectionScreen* s = self.get()) s->ClickItem();
        };
        calls.shown = [self] { return self ? self->lastIndex : -1; };
        calls.refreshView = [self] {
            if (ListSectionScreen* s = self.get()) s->RefreshView();
        };
        operate_ = std::make_unique<ListOperate<T>>(v->m_list, v->m_addbtn, v->m_subbtn,
                                                    v->m_name ? v->m_name->m_title : nullptr, data_, std::move(calls));
        lastIndex = 0;
        BindFields(*v);
        RefreshView();
    }

    void OnDispose() override {
        if (view()) Save();
        operate_.reset();
        more_.reset();
        BaseController::OnDispose();
    }

    void OnPause(bool paused) override {
        BaseController::OnPause(paused);
        if (paused && operate_ && view()) Save();
    }

    int lastIndex = 0;

private:
    // A name still being typed (the screen left by a key, the application
    // paused) counts as committed.
    void CommitTypedName() {
        View* v = view();
        if (operate_ && v && v->m_name && v->m_name->m_title && v->m_name->m_title->focused()) operate_->CommitName();
    }

    std::shared_ptr<std::vector<T>> data_ = std::make_shared<std::vector<T>>();
    std::unique_ptr<ListOperate<T>> operate_;
    std::unique_ptr<MoreListController> more_;
};
