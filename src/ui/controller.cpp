/*
 * Each selection, by index or by name, ends in Select, which records the previous page, has the
 * owner re-apply its children's rules and then, if asked, raises Changed.
 */
#include "ui/controller.h"

#include "ui/component.h"

namespace ui {

namespace {
const std::string kEmpty;
}

void Controller::ClearPages() {
    pages_.clear();
    // Neither the owner nor the listeners are told of this reset.
    selected_ = previous_ = -1;
}

const std::string& Controller::PageName(int i) const {
    return i >= 0 && i < pageCount() ? pages_[i] : kEmpty;
}

int Controller::PageIndex(const std::string& name) const {
    for (int i = 0; i < pageCount(); ++i)
        if (pages_[i] == name) return i;
    return -1;
}

void Controller::SetSelectedPage(const std::string& name, bool notify) {
    // An unknown name changes nothing; passing its -1 on would deselect the page.
    int i = PageIndex(name);
    if (i >= 0) Select(i, notify);
}

void Controller::Select(int index, bool notify) {
    if (index < -1 || index >= pageCount()) return;  // out of range: nothing changes
    if (index == selected_) return;
    previous_ = selected_;
    selected_ = index;
    // Comes before the event, so listeners find the children already on the new page.
    if (owner_ && owner_->IsAlive()) owner_->ApplyController(*this);
    if (notify) {
        EventContext ctx;
        ctx.sender = owner_;
        ctx.initiator = owner_;
        ctx.data = index;
        DispatchEvent(Ev::Changed, ctx);
    }
}

}  // namespace ui
