#pragma once
// The list binding of every database list whose records carry an id and a
// name: numbered rows "01:name", add (up to 100 records, the new id being
// the count before the add), remove (always the last record, after a
// confirm, keeping at least one) and renaming through the screen's name
// field.
//
// The edited list is the very list the store and the section's data server
// hold, so every change is a change of the loaded project. A record's id
// equals its position.
//
// The binding works with the screen that shows one record at a time through
// three calls:
//   clickItem    runs after the list moved its selection to a tapped row
//                (and after a removal moved it); the screen stores its view
//                into the record it showed and shows the selected one;
//   shown        the position of the record the screen shows: a name typed
//                in the field is committed there when the field loses
//                focus, whatever row is selected by then;
//   refreshView  shows the record at `shown` again: run when a record is
//                added to a list that was empty, so the new row opens.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/records/database.h"
#include "shell/ui/DialogManager.h"
#include "shell/ui/PopupManager.h"
#include "ui/button.h"
#include "ui/events.h"
#include "ui/list.h"
#include "ui/object.h"
#include "ui/textinput.h"

struct ListScreenCalls {
    std::function<void()> clickItem;
    std::function<int()> shown;
    std::function<void()> refreshView;
};

template <class T>
    requires IIDModel<T> && std::is_default_constructible_v<T>
class ListOperate {
public:
    static constexpr int kMaxCount = 100;
    static constexpr const char* kFull = "最多100";
    static constexpr const char* kKeepOne = "至少保留1个";
    static constexpr const char* kRemoveLast = "该操作会删除最下方一个，是否删除？";

    // Binds the record list, the add and remove buttons and the name input
    // (each may be null) to `data`; the list gets its renderer, is made
    // virtual and shows every record with the first selected.
    ListOperate(ui::List* list, ui::Object* add, ui::Object* sub, ui::TextInput* text,
                std::shared_ptr<std::vector<T>> data, ListScreenCalls calls)
        : mdata(data ? std::move(data) : std::make_shared<std::vector<T>>()),
          mlist(list),
          mtext(text),
          calls_(std::move(calls)) {
        if (add) add->AddListener(ui::Ev::Click, life_, this, &ListOperate::AddClick);
        if (sub) sub->AddListener(ui::Ev::Click, life_, this, &ListOperate::SubClick);
        if (list) {
            list->AddListener(ui::Ev::ClickItem, life_, this, &ListOperate::OnClickItem);
            list->itemRenderer = [lt = eng::Handle<ui::Lifetime>(&life_), this](int i, ui::Object* row) {
                if (lt) itemrender(i, row);
            };
            list->SetVirtual();
            list->SetNumItems(count());
            list->SetSelectedIndex(0);
        }
        if (text) text->AddListener(ui::Ev::FocusOut, life_, this, &ListOperate::CommitName);
    }
    ~ListOperate() {
        // The list may outlive this binding by a frame: it must not render
        // through a dead renderer.
        if (ui::List* l = mlist.get()) l->itemRenderer = nullptr;
        life_.End();
    }
    ListOperate(const ListOperate&) = delete;
    ListOperate& operator=(const ListOperate&) = delete;

    int count() const { return static_cast<int>(mdata->size()); }
    int selectedIndex() const {
        const ui::List* l = mlist.get();
        return l ? l->selectedIndex() : calls_.shown ? calls_.shown() : 0;
    }

    // "01:name"; the hundredth row "100:name".
    static std::string RowText(int index, const std::string& name) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%02d:", index + 1);
        return buf + name;
    }

    void itemrender(int index, ui::Object* row) {
        auto* b = dynamic_cast<ui::Button*>(row);
        if (!b || index < 0 || index >= count()) return;
        b->SetTitle(RowText(index, (*mdata)[static_cast<size_t>(index)].name));
    }

    void AddClick() {
        if (count() >= kMaxCount) {
            PopupManager::ShowMessage(kFull);
            return;
        }
        const bool wasEmpty = mdata->empty();
        T m;
        m.id = count();
        mdata->push_back(std::move(m));
        if (ui::List* l = mlist.get()) {
            l->SetNumItems(count());
            // An empty list had no selection; the new row is the one shown.
            if (wasEmpty) l->SetSelectedIndex(0);
        }
        if (wasEmpty && calls_.refreshView) calls_.refreshView();
    }

    void SubClick() {
        if (count() < 2) {
            PopupManager::ShowMessage(kKeepOne);
            return;
        }
        eng::Handle<ui::Lifetime> lt(&life_);
        DialogManager::ShowNormal(kRemoveLast, [lt, this] {
            if (lt) DeleteItem();
        });
    }

    void DeleteItem() {
        if (count() < 2) return;
        const int last = count() - 1;
        const int sel = selectedIndex();
        if (sel >= last || sel < 0) {
            // The shown values go into the record shown before it goes.
            if (ui::List* l = mlist.get()) l->SetSelectedIndex(last - 1);
            if (calls_.clickItem) calls_.clickItem();
        }
        mdata->pop_back();
        if (ui::List* l = mlist.get()) l->SetNumItems(count());
    }

    // The name field lost focus: its text names the record shown.
    void CommitName() {
        ui::TextInput* t = mtext.get();
        if (!t) return;
        const int at = calls_.shown ? calls_.shown() : selectedIndex();
        if (at < 0 || at >= count()) return;
        (*mdata)[static_cast<size_t>(at)].name = t->text();
        if (ui::List* l = mlist.get()) l->RefreshVirtualList();
    }

    std::shared_ptr<std::vector<T>> mdata;
    ui::Handle<ui::List> mlist;
    ui::Handle<ui::TextInput> mtext;

private:
    void OnClickItem() {
        if (calls_.clickItem) calls_.clickItem();
    }

    ListScreenCalls calls_;
    ui::Lifetime life_;
};
