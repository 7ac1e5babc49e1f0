#pragma once
// A controller of a component: named pages and a selected page. Selecting
// with notification raises "onChanged" (user controls, page-switch buttons);
// the silent way changes the page without it (a screen's own switches).
// Either way the owner re-evaluates its children's page rules at once.
#include <string>
#include <vector>

#include "ui/events.h"

namespace ui {

class Component;

class Controller : public EventDispatcher {
public:
    Controller(Component* owner, std::string name) : owner_(owner), name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    Component* owner() const { return owner_; }

    int pageCount() const { return static_cast<int>(pages_.size()); }
    void AddPage(std::string name = "") { pages_.push_back(std::move(name)); }
    void ClearPages();
    const std::string& PageName(int i) const;
    int PageIndex(const std::string& name) const;  // -1 when absent

    int selectedIndex() const { return selected_; }
    int previousIndex() const { return previous_; }
    const std::string& selectedPage() const { return PageName(selected_); }
    // Notifying selection.
    void SetSelectedIndex(int i) { Select(i, true); }
    // Silent selection.
    void SetSelectedIndexSilently(int i) { Select(i, false); }
    void SetSelectedPage(const std::string& name, bool notify = true);
    void Select(int index, bool notify);

private:
    Component* owner_;
    std::string name_;
    std::vector<std::string> pages_;
    int selected_ = -1;
    int previous_ = -1;
};

}  // namespace ui
