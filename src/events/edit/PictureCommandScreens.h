#pragma once
// The screen-effect, picture and shop edit screens, registered for creation
// by name, and the bit of wiring they share.
namespace ui {
class Controller;
class List;
}  // namespace ui

void RegisterPictureCommandScreens();

namespace PictureTabs {
// A row of tabs (a list whose rows are the pages of a controller): a tap on
// row i selects page i with notification; a notified page change selects the
// row. Code that selects a page silently calls Sync.
void Bind(ui::List* tabs, ui::Controller* pages);
void Sync(ui::List* tabs, const ui::Controller* pages);
}  // namespace PictureTabs
