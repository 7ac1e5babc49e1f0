#pragma once
// The one-line text of every command row, as the command lists show it. It
// is computed on each call from the row's fields, the vocabulary tables and
// the names of the open project. CommandItemModel::Text() uses the global
// store; tests and previews may pass their own names.
//
// Indexes stored in a row are never trusted: a code outside its table reads
// "?", a name that cannot be found reads as its lookup's fallback (often an
// empty text), and a short parm list reads its missing entries as 0.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/commands/commands.h"

// The names a text looks up.
class NameSource {
public:
    virtual ~NameSource() = default;
    virtual std::string EventName(int id) const = 0;   // -1 "本事件", 0 "主角", else the event's name or ""
    virtual std::string RoleName(int id) const = 0;    // or "无"
    virtual std::string PRoleName(int id) const = 0;   // or "当前角色"
    virtual std::string GoodName(int id) const = 0;    // or ""
    virtual std::string WeaponName(int id) const = 0;  // or "无"
    virtual std::string ArmorName(int id) const = 0;   // or "无"
    virtual std::string ComName(int id) const = 0;     // or ""
    // The animation's name; nothing when there is no such animation.
    virtual std::optional<std::string> AnimationName(int id) const = 0;
    virtual const std::vector<std::string>& Variables() const = 0;
    virtual const std::vector<std::string>& Switches() const = 0;
};

// The names of the loaded project (SingleData).
const NameSource& ProjectNames();

// The row's text with these names.
std::string ListText(const CommandItemModel& row, const NameSource& names);

// "{0} and {1}" with the arguments by position; a brace pair that names no
// argument is kept as it is.
std::string FormatText(std::string_view fmt, std::initializer_list<std::string_view> args);

// Table entry i, or "?" when i lies outside the table.
template <class Table>
std::string SafeAt(const Table& table, long long i) {
    if (i < 0 || static_cast<size_t>(i) >= std::size(table)) return "?";
    return std::string(table[static_cast<size_t>(i)]);
}

// The parts of some texts, as their own operations.
namespace listtext {
// The amount of an attribute command: a variable's name or the number.
std::string getvalue(const AttrModel& m, const NameSource& names);
// The item named by the change-equipment command (armor for slots 1..4).
std::string getequiname(const AttrModel& m, const NameSource& names);
// The new id of the change-id command.
std::string zantai(const MoreModel& m, const NameSource& names);
// Position, scale and rotation of a picture.
std::string getpos(const PhotoModel& m, const NameSource& names);
std::string getscale(const PhotoModel& m, const NameSource& names);
std::string getrot(const PhotoModel& m, const NameSource& names);
// The smooth/wait words of the old camera command and the wait word of the
// screen command.
std::string GetString(const CameraModel& m);
std::string GetString(const PictureModel& m);
}  // namespace listtext
