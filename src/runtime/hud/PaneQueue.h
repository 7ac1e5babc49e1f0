#pragma once
// The heads-up display's queue of pane requests: text windows, bubbles,
// choices and number input are shown one at a time, the front request first.
// The queue holds no view; the screen shows what it is told to show.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"

// One pane request. `type` is also the page of the panel's pane controller.
struct PaneRequest {
    enum Type { kNone = 0, kChoices = 1, kBubble = 2, kWindow = 3, kNumber = 4 };
    int type = kNone;
    eng::Vec2 pos;                     // view coordinates
    std::vector<std::string> content;  // texts; a window's second entry is "true" or "false"
    std::function<void(int)> callback;  // may be empty
};

class PaneQueue {
public:
    // Appends a request; true when it is the only one and must be shown now.
    bool Push(PaneRequest r);
    // The request on screen; nullptr when none.
    const PaneRequest* Front() const { return items_.empty() ? nullptr : &items_.front(); }
    PaneRequest* Front() { return items_.empty() ? nullptr : &items_.front(); }
    // Removes the front request; true when another one must be shown now.
    bool Pop();
    void Clear() { items_.clear(); }
    bool empty() const { return items_.empty(); }
    size_t size() const { return items_.size(); }

private:
    std::deque<PaneRequest> items_;
};

// The number typed into the number pane.
struct TypedNumber {
    enum Status { kOk, kOutOfRange, kNotANumber };
    Status status = kNotANumber;
    int32_t value = 0;
};
// An optional sign and decimal digits, read in 64 bits: above 999999999 or
// below the smallest 32-bit number is out of range; anything else (empty,
// spaces, letters) is not a number.
TypedNumber ParseTypedNumber(const std::string& text);
inline constexpr const char* kNumberOutOfRange = "超出可输入范围";
inline constexpr const char* kNumberNotANumber = "只能输入数值";
