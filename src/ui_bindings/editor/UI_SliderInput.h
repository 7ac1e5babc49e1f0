#pragma once
// The editor's decimal number field: a value between two limits, changed by
// dragging sideways across the widget (0.1 per pixel) or by typing after a
// tap, shown through a number format ("#0" everywhere: whole numbers), and
// "valuechang" raised whenever the user changes it.
//
// The shown number and the stored one agree once an edit ends: at the end of
// a drag and after typing, the value snaps to what the format shows (a drag
// to 2.6 shows "3" and stores 3), so screens that read the value as a whole
// number read what the user saw.
#include <string>

#include "engine/math.h"
#include "ui_bindings/editor/UI_SliderInput_Gen.h"
#include "ui_bindings/event_listener.h"

namespace EventEditor {

class UI_SliderInput : public UI_SliderInput_Gen {
public:
    static constexpr const char* kValueChange = "valuechang";

    bool dragstart = false;
    // Stage pixels: where the touch began, then the last drag step.
    eng::Vec2 touchstart{0, 0};
    float maxValue = 0;
    float minValue = 0;
    // Screens add their handlers after Init, which drops earlier ones.
    EventListener ValueChange{this, kValueChange};
    // Plain: reading or writing it neither clamps nor changes the display.
    float value = 0;
    // The number format of the display.
    std::string offset;

    void Init(float min, float max, const std::string& format);
    // Limits only: value and display stay until the next change.
    void SetLimit(float min, float max);
    // Clamped to the limits and shown; no event.
    void SetValue(float v);

    std::string text() const override;
    void SetText(const std::string& t) override;

    // ---- handlers Init installs
    void TouchBegin(ui::EventContext& e);
    void TouchMove(ui::EventContext& e);
    void TouchEnd(ui::EventContext& e);
    void TextChange();

private:
    float Clamp(float v) const;
    void Show();
    // The value becomes the number the display shows.
    void Snap();
};

}  // namespace EventEditor
