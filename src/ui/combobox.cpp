/*
 * Keeps a chosen index over two parallel lists, texts and values, and mirrors the chosen text into
 * the child "title". The dropdown is built on first show and lives on the root's popup layer, not
 * among the box's children. Touch begin decides whether the following click may open it, and a
 * click on a row comes back through ChooseByUser, the one path that raises Changed. While
 * selected_ is -1, looseValue_ may hold a value that matched no entry; with an entry chosen it is
 * empty.
 */
#include "ui/combobox.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/log.h"
#include "ui/list.h"
#include "ui/package.h"
#include "ui/stage.h"

namespace ui {

ComboBox::ComboBox() { opaque = true; }
ComboBox::~ComboBox() = default;

// With 5 entries and index 4, a refill with 3 falls back to index 0, while index 2 stays and shows
// the new third text. An untouched box (-1, no kept value) also moves to 0.
void ComboBox::SetItems(std::vector<std::string> texts) {
    items_ = std::move(texts);
    int n = static_cast<int>(items_.size());
    // A still-valid choice stays; a kept value that named no entry stays kept.
    if (selected_ >= n) {
        selected_ = n > 0 ? 0 : -1;
        looseValue_.clear();
    } else if (selected_ < 0 && looseValue_.empty()) {
        selected_ = n > 0 ? 0 : -1;
    }
    UpdateTitle();
    if (list_) list_->SetNumItems(n);
}

// A chosen index stays even when its value differs in the new list. The retry passes looseValue_
// by reference, so SetValue must finish reading its argument before it clears that member.
void ComboBox::SetValues(std::vector<std::string> values) {
    values_ = std::move(values);
    // A kept value may name an entry now.
    if (selected_ < 0 && !looseValue_.empty()) SetValue(looseValue_);
}

void ComboBox::SetSelectedIndex(int index) {
    looseValue_.clear();
    selected_ = index >= 0 && index < static_cast<int>(items_.size()) ? index : -1;
    UpdateTitle();
}

std::string ComboBox::value() const {
    if (selected_ < 0) return looseValue_;
    return selected_ < static_cast<int>(values_.size()) ? values_[selected_] : std::string();
}

void ComboBox::SetValue(const std::string& v) {
    auto it = std::find(values_.begin(), values_.end(), v);
    int i = it == values_.end() ? -1 : static_cast<int>(it - values_.begin());
    // A match beyond the texts does not count: with 2 texts and 3 values, the third value is kept
    // loose, since UpdateTitle could not index items_ with 2.
    if (i >= 0 && i < static_cast<int>(items_.size())) {
        selected_ = i;
        looseValue_.clear();
    } else {
        selected_ = -1;
        looseValue_ = v;
    }
    UpdateTitle();
}

std::string ComboBox::title() const {
    if (auto* t = GetChild("title")) return t->text();
    return {};
}

void ComboBox::SetTitle(const std::string& t) {
    if (auto* c = GetChild("title")) c->SetText(t);
}

void ComboBox::UpdateTitle() { SetTitle(selected_ >= 0 ? items_[selected_] : std::string()); }

void ComboBox::SetState(const char* page) {
    Controller* c = GetController("button");
    if (!c || c->pageCount() == 0) return;
    int i = c->PageIndex(page);
    // Without a page of that name the position decides: "down" takes page 1 if there is one,
    // anything else page 0.
    if (i < 0) i = std::string(page) == "down" && c->pageCount() > 1 ? 1 : 0;
    c->SetSelectedIndexSilently(i);
}

bool ComboBox::dropdownShown() const {
    Component* d = dropdown_.get();
    return d && Root::Get() && Root::Get()->IsPopup(d);
}

// Builds once; while the dropdown lives, a new dropdownURL has no effect. After a failure both
// handles stay empty, so the next show tries again.
void ComboBox::BuildDropdown() {
    if (dropdown_) return;
    if (dropdownURL.empty()) {
        eng::Log::Warning("combo box " + name() + " has no dropdown item");
        return;
    }
    auto* d = dynamic_cast<Component*>(Packages::CreateObjectFromURL(dropdownURL));
    if (!d) {
        eng::Log::Warning("combo box " + name() + ": dropdown " + dropdownURL + " cannot be built");
        return;
    }
    List* l = d->GetChild<List>("list");
    for (int i = 0; !l && i < d->numChildren(); ++i) l = d->GetChildAt<List>(i);
    if (!l) {
        eng::Log::Warning("combo box " + name() + ": dropdown " + dropdownURL + " has no list");
        d->Dispose();
        return;
    }
    dropdown_ = d;
    list_ = l;
    // The callbacks hold a handle, not a raw pointer, because the dropdown is no child of the box
    // and could outlast it.
    Handle<ComboBox> self(this);
    l->itemRenderer = [self](int i, Object* row) {
        if (ComboBox* c = self.get()) c->RenderEntry(i, row);
    };
    l->AddListener(Ev::ClickItem, KeyOf(this, "comboItem"), [self](EventContext& e) {
        ComboBox* c = self.get();
        List* list = c ? c->list_.get() : nullptr;
        const auto* row = e.DataAs<Object*>();
        if (c && list && row) c->ChooseByUser(list->RowIndexOf(*row));
    });
    // Noting the frame of the close lets OnTouchBeginInternal recognise that the same touch caused
    // it.
    d->AddListener(Ev::RemovedFromStage, KeyOf(this, "comboClosed"), [self](EventContext&) {
        if (ComboBox* c = self.get()) {
            c->closedFrame_ = eng::Engine::Get().frameCount();
            c->SetState(c->down_ ? "down" : "up");
        }
    });
}

void ComboBox::RenderEntry(int index, Object* row) {
    if (index >= 0 && index < static_cast<int>(items_.size())) row->SetText(items_[index]);
}

void ComboBox::ShowDropdown() {
    BuildDropdown();
    Component* d = dropdown_.get();
    List* l = list_.get();
    if (!d || !l || !Root::Get()) return;
    int n = static_cast<int>(items_.size());
    l->SetNumItems(n);
    // As many rows as fit the visible count; the popup grows or shrinks with its list.
    int shown = std::max(1, std::min(n, visibleItemCount > 0 ? visibleItemCount : n));
    eng::Vec2 rs = l->rowSize();
    // 25 entries with a limit of 10 give 10 rows; at 30 high with a gap of 2 that is 10*30 + 9*2 =
    // 318. No entries still leave room for one row, and a limit of 0 or less shows them all.
    float listH = shown * rs.y + (shown - 1) * l->lineGap();
    // The frame around the list is measured before either is resized, so it keeps its size from
    // show to show.
    float extraH = d->height() - l->height();
    float extraW = d->width() - l->width();
    float w = std::max(width(), d->width());
    d->SetSize(w, extraH + listH);
    l->SetSize(w - extraW, listH);
    l->SetSelectedIndex(selected_);
    if (selected_ >= 0) l->ScrollToView(selected_);
    else l->scrollPane()->ScrollTop();
    Root::Get()->ShowPopup(d, this, true);
    SetState("down");
}

void ComboBox::HideDropdown() {
    if (dropdownShown()) Root::Get()->HidePopup(dropdown_.get());
}

void ComboBox::ChooseByUser(int index) {
    // Closes even for an index out of range or the entry already chosen. The event goes out last,
    // when index and title agree.
    HideDropdown();
    if (index < 0 || index >= static_cast<int>(items_.size())) return;
    bool changed = index != selected_ || !looseValue_.empty();
    selected_ = index;
    looseValue_.clear();
    UpdateTitle();
    if (changed) DispatchEvent(Ev::Changed);
}

void ComboBox::OnTouchBeginInternal(EventContext& e) {
    if (e.sender != this) return;
    down_ = true;
    // This very touch closed the open dropdown: its click must not open it again.
    reopenBlocked_ = closedFrame_ == eng::Engine::Get().frameCount();
    SetState("down");
}

void ComboBox::OnTouchEndInternal(EventContext& e) {
    if (e.sender != this || !down_) return;
    down_ = false;
    // An open dropdown keeps the box looking pressed; the RemovedFromStage listener resets it.
    if (!dropdownShown()) SetState("up");
}

void ComboBox::OnClickInternal(EventContext& e) {
    if (e.sender != this) return;
    if (reopenBlocked_) {
        reopenBlocked_ = false;
        return;
    }
    if (dropdownShown()) HideDropdown();
    else ShowDropdown();
}

// Runs for the item's design and for the instance's; a key that is missing leaves the earlier
// setting alone.
void ComboBox::ReadExtras(const nlohmann::json& j, Package* pkg) {
    auto texts = [](const nlohmann::json& a) {
        std::vector<std::string> out;
        // A non-string entry becomes an empty text, so later entries keep their index.
        for (auto& v : a) out.push_back(v.is_string() ? v.get<std::string>() : std::string());
        return out;
    };
    if (auto v = j.find("visibleItemCount"); v != j.end() && v->is_number_integer()) visibleItemCount = v->get<int>();
    if (auto d = j.find("dropdown"); d != j.end() && d->is_string()) {
        std::string ref = d->get<std::string>();
        if (ref.rfind("ui://", 0) == 0) dropdownURL = ref;
        else if (pkg) dropdownURL = pkg->GetItemURL(ref);
    }
    auto it = j.find("items");
    auto vs = j.find("values");
    if (it != j.end() && it->is_array()) {
        // Values default to the texts when the design gives none.
        std::vector<std::string> t = texts(*it);
        std::vector<std::string> v = vs != j.end() && vs->is_array() ? texts(*vs) : t;
        values_ = std::move(v);
        // Clearing the choice makes SetItems pick entry 0 instead of keeping an earlier index.
        selected_ = -1;
        looseValue_.clear();
        SetItems(std::move(t));
    } else if (vs != j.end() && vs->is_array()) {
        SetValues(texts(*vs));
    }
}

void ComboBox::SetupFromItem(const PackageItem& item, BuildContext& ctx) {
    Component::SetupFromItem(item, ctx);
    ReadExtras(item.def, item.owner);
}

void ComboBox::SetupFromChild(const nlohmann::json& child, BuildContext& ctx) {
    Component::SetupFromChild(child, ctx);
    ReadExtras(child, ctx.package);
}

void ComboBox::Dispose() {
    if (disposed()) return;
    // The popup is not in children_, so the base Dispose would not reach it.
    if (Component* d = dropdown_.get()) d->Dispose();
    Component::Dispose();
}

}  // namespace ui
