#pragma once
// A combo box: parallel entry texts and values, the chosen entry shown as the
// title (child "title"), and a dropdown built from a design item (a popup
// holding a list named "list", or its first list) shown on the root's popup
// layer below the box and closed by a tap outside it or by a choice. The
// design's "dropdown" names that item; without one the box opens nothing.
//
// Code sets the choice silently: `SetValue` picks the first entry with that
// value; a value that is not among the values is kept as it is (value()
// returns it) with no entry chosen (index -1, empty title). Only a choice
// the user makes in the dropdown raises "onChanged".
#include <string>
#include <vector>

#include "ui/component.h"

namespace ui {

class List;

class ComboBox : public Component {
public:
    ComboBox();
    ~ComboBox() override;

    const std::vector<std::string>& items() const { return items_; }
    // A refill keeps a still-valid chosen index, else chooses 0 (-1 when empty).
    void SetItems(std::vector<std::string> texts);
    const std::vector<std::string>& values() const { return values_; }
    void SetValues(std::vector<std::string> values);

    int selectedIndex() const { return selected_; }
    // Out of range chooses nothing (-1). No event.
    void SetSelectedIndex(int index);
    // The chosen entry's value, or the text given to SetValue when it matched none.
    std::string value() const;
    void SetValue(const std::string& v);

    std::string title() const;
    void SetTitle(const std::string& t);
    std::string text() const override { return title(); }
    void SetText(const std::string& t) override { SetTitle(t); }

    int visibleItemCount = 10;
    // Item URL of the dropdown; "" gives a plain built-in one.
    std::string dropdownURL;

    // The dropdown is open on the popup layer.
    bool dropdownShown() const;
    void ShowDropdown();
    void HideDropdown();
    Component* dropdown() const { return dropdown_.get(); }
    List* dropdownList() const { return list_.get(); }
    // What a tap on entry `index` of the dropdown does: choose it, close the
    // dropdown and raise "onChanged" (framework and tests).
    void ChooseByUser(int index);

    // ---- framework
    void OnTouchBeginInternal(EventContext& e) override;
    void OnTouchEndInternal(EventContext& e) override;
    void OnClickInternal(EventContext& e) override;
    void SetupFromItem(const PackageItem& item, BuildContext& ctx) override;
    void SetupFromChild(const nlohmann::json& child, BuildContext& ctx) override;
    bool HitsOwnArea() const override { return true; }
    void Dispose() override;

private:
    void ReadExtras(const nlohmann::json& j, Package* pkg);
    void BuildDropdown();
    void RenderEntry(int index, Object* row);
    void UpdateTitle();
    void SetState(const char* page);

    std::vector<std::string> items_, values_;
    int selected_ = -1;
    std::string looseValue_;  // a value that named no entry
    Handle<Component> dropdown_;
    Handle<List> list_;
    bool down_ = false;
    long long closedFrame_ = -1;  // frame in which the dropdown last closed
    bool reopenBlocked_ = false;
};

}  // namespace ui
