#pragma once
// The variable, condition and attribute edit screens: their registration, and
// the widget reading and writing the three share.
#include <any>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "events/edit/EditRecord.h"

class BaseController;
struct ComboFill;
namespace ui {
class Button;
class ComboBox;
class Controller;
class Object;
}  // namespace ui
namespace EventEditor {
class UI_SliderInput;
class UI_textBGLBtn;
}  // namespace EventEditor

// Registers VariableUIController, DecideUIController and AttrUIController.
void RegisterLogicCommandScreens();

namespace logicedit {

inline constexpr const char* kChooseVariable = "请选择变量ID";
inline constexpr const char* kChooseSwitch = "请选择开关ID";
// The titles of the two-state buttons: add or remove, more or less.
inline constexpr const char* kAdd = "增加";
inline constexpr const char* kRemove = "减少";
inline constexpr const char* kMore = "大于";
inline constexpr const char* kLess = "小于";
// What a choose button shows while it holds no index.
inline constexpr const char* kNoChoice = "请选择";

// A check's state: 1 selected, 0 not.
int CheckState(const ui::Button* check);
void SetCheck(ui::Button* check, bool on);
// A two-state button whose title names its state ("增加" / "减少"): shown
// now and after every tap; called again after code sets the state.
void TitleByState(ui::Button* check, std::string off, std::string on);

// A number field with its limits and the whole-number format.
void InitNumber(EventEditor::UI_SliderInput* field, int min, int max);
void ShowNumber(EventEditor::UI_SliderInput* field, int v);
// The field's value as the whole number it shows, within its limits.
int ReadNumber(const EventEditor::UI_SliderInput* field);

// Combo boxes.
void Fill(ui::ComboBox* combo, const ComboFill& fill);
// The texts of a table, with the values "0" to the last index.
void FillTable(ui::ComboBox* combo, const std::string_view* texts, size_t count);
template <size_t N>
void FillTable(ui::ComboBox* combo, const std::array<std::string_view, N>& texts) {
    FillTable(combo, texts.data(), N);
}
void ShowCombo(ui::ComboBox* combo, int value);
// Writes the combo's value into a record field; a combo with no value (an
// empty list, a stored id that names nothing) leaves the field as stored.
void ReadCombo(const ui::ComboBox* combo, int& field);

// Choose buttons: the switch or variable index a button holds.
std::optional<int> Held(const ui::Object* button);
// Holds index i and shows its name when i names a switch (or a variable);
// otherwise holds nothing. Whether it holds i.
bool ShowName(EventEditor::UI_textBGLBtn* button, long long i, bool switches);
void ShowNoName(EventEditor::UI_textBGLBtn* button);
// Opens the name picker as a child of the host for the button; its answer is
// held and shown, an empty answer leaves the button as it was.
void ChooseName(BaseController* host, EventEditor::UI_textBGLBtn* button, bool switches);

// parm with at least n entries, so a short record read from elsewhere is
// never indexed past its end.
void Pad(std::vector<int>& parm, size_t n);

// The record the screen was opened with, or a new one for any other payload.
template <class M>
std::shared_ptr<M> RecordOf(const std::any& data, size_t slots) {
    std::shared_ptr<M> m = EditRecord::Take<M>(data);
    if (!m) m = std::make_shared<M>();
    Pad(m->parm, slots);
    return m;
}

// The page a controller shows; 0 without one.
int PageOf(const ui::Controller* c);

// A widget that shows and writes one slot of a record's parm.
struct Field {
    enum class Is { Check, Combo, Number, Name };
    Is is = Is::Check;
    ui::Button* check = nullptr;
    ui::ComboBox* combo = nullptr;
    EventEditor::UI_SliderInput* number = nullptr;
    EventEditor::UI_textBGLBtn* name = nullptr;
    int slot = 0;
    // A choose button: the switch or the variable list; whether a stored
    // index outside the list shows the first name instead of none.
    bool switches = false;
    bool firstWhenOutside = false;

    static Field Check(ui::Button* b, int slot);
    static Field Combo(ui::ComboBox* c, int slot);
    static Field Number(EventEditor::UI_SliderInput* n, int slot);
    static Field Name(EventEditor::UI_textBGLBtn* b, int slot, bool switches, bool firstWhenOutside);
};
using Fields = std::vector<Field>;

// Shows the slots; with onlyTyped, only the number fields and the choose buttons.
void ShowFields(const Fields& fields, const std::vector<int>& parm, bool onlyTyped = false);
// Writes the fields in order into parm. A choose button that holds nothing
// stops there: its toast ("请选择变量ID" / "请选择开关ID") is shown and false
// returned.
bool ReadFields(const Fields& fields, std::vector<int>& parm);

}  // namespace logicedit
