/*
 * Makes the four edit screens creatable through UState, and keeps a tab list and a page controller
 * on the same index.
 */
#include "events/edit/PictureCommandScreens.h"

#include "events/edit/ImageUIController.h"
#include "events/edit/PictureUIController.h"
#include "events/edit/ShopPopUIController.h"
#include "events/edit/ShopUIController.h"
#include "shell/states/UState.h"
#include "ui/controller.h"
#include "ui/list.h"

void RegisterPictureCommandScreens() {
    State1_0::UState::RegisterType<PictureUIController>();
    State1_0::UState::RegisterType<ImageUIController>();
    State1_0::UState::RegisterType<ShopUIController>();
    State1_0::UState::RegisterType<ShopPopUIController>();
}

namespace PictureTabs {

// The list is held by handle, so a callback that runs after it is gone finds null. The final Sync
// aligns the row with the page already selected.
void Bind(ui::List* tabs, ui::Controller* pages) {
    if (!tabs || !pages) return;
    ui::Handle<ui::List> list(tabs);
    tabs->AddListener(ui::Ev::ClickItem, [list, pages](ui::EventContext& e) {
        ui::List* l = list.get();
        if (!l) return;
        int i = l->RowIndexOf(e.initiator);
        // A row index with no matching page, such as a negative one, leaves the page alone.
        if (i >= 0 && i < pages->pageCount()) pages->SetSelectedIndex(i);
        // A tap on the chosen tab changes no page but may have flipped the
        // tab's own look.
        Sync(l, pages);
    });
    pages->AddListener(ui::Ev::Changed, [list, pages](ui::EventContext&) { Sync(list.get(), pages); });
    Sync(tabs, pages);
}

// Copies one way only, from page to row.
void Sync(ui::List* tabs, const ui::Controller* pages) {
    if (tabs && pages) tabs->SetSelectedIndex(pages->selectedIndex());
}

}  // namespace PictureTabs
