/*
 * Fills a section list with titles and turns a pick in it into a screen change. The constructor
 * hooks up the row renderer and click handler, then sets the row count and selection. A click is
 * resolved to a position, the list is put back on its own section, and ClickSection decides
 * whether the screen is replaced.
 */
#include "world/sections/MoreListController.h"

#include "shell/ui/BaseController.h"
#include "ui/button.h"
#include "ui/controller.h"
#include "ui/list.h"
#include "ui_bindings/editor/UI_MoreBar.h"

MoreListController::MoreListController(ui::List* list, int tag) : mindex(tag), mlist(list) {
    if (!list) return;
    list->itemRenderer = &MoreListController::RenderRow;
    list->AddListener(ui::Ev::ClickItem, life_, this, &MoreListController::OnClickItem);
    list->SetNumItems(kCount);
    list->SetSelectedIndex(tag);
}

std::string MoreListController::ToString() const {
    return mindex >= 0 && mindex < kCount ? titlestring[static_cast<size_t>(mindex)] : "";
}

void MoreListController::RenderRow(int index, ui::Object* row) {
    auto* b = dynamic_cast<ui::Button*>(row);
    if (b && index >= 0 && index < kCount) b->SetTitle(titlestring[static_cast<size_t>(index)]);
}

void MoreListController::OnClickItem(ui::EventContext& e) {
    ui::List* l = mlist.get();
    if (!l) return;
    int position = -1;
    if (ui::Object* const* row = e.DataAs<ui::Object*>(); row && *row) position = l->RowIndexOf(*row);
    // Falls back to the list's selection when the event carries no row or one that gives no index.
    if (position < 0) position = l->selectedIndex();
    // The bar's list closes on any pick; the own section stays selected.
    if (auto* bar = dynamic_cast<EventEditor::UI_MoreBar*>(l->parent()); bar && bar->m_c1) bar->m_c1->SetSelectedIndex(0);
    // Must follow the fallback above, which reads the selection this overwrites.
    l->SetSelectedIndex(mindex);
    ClickSection(position);
}

void MoreListController::ClickSection(int position) const {
    if (position == mindex || position < 0 || position >= kCount) return;
    BaseController::ReplaceScreen(types[static_cast<size_t>(position)]);
}
