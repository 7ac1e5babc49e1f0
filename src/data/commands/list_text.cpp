/*
 * Turns one command row into the single line shown for it, by finding the row's exact class and
 * filling a fixed pattern with words and names. The path runs from CommandItemModel::Text through
 * ListText, which wraps the name source in a short-lived Texts, to Texts::Of, which picks a
 * builder by type name. Many builders read an integer parm list by position, where a kind code in
 * one slot decides what the later slots mean. Table words go through SafeAt and variable or switch
 * names through NameAt, so a bad code still gives a text. No finished text is kept between calls.
 */
#include "data/commands/list_text.h"

#include <cstdio>

#include "data/event_const.h"
#include "data/records/database.h"
#include "data/store/single_data.h"

namespace {

using E = EventConst;

// parm[i], 0 when missing.
int P(const std::vector<int>& parm, long long i) { return ValueAt(parm, i); }
std::string D(long long v) { return std::to_string(v); }

// A name from a list by index; "" outside it.
std::string NameAt(const std::vector<std::string>& list, long long i) {
    // The sign is tested before the cast, because a negative index turned into size_t becomes a
    // large positive one.
    if (i < 0 || static_cast<size_t>(i) >= list.size()) return "";
    return list[static_cast<size_t>(i)];
}

// NameAt gives "" both for a bad index and for an entry whose name is empty. This test tells the
// two apart, which getpos, getscale and getrot need for their out-of-range word.
bool InList(const std::vector<std::string>& list, long long i) {
    return i >= 0 && static_cast<size_t>(i) < list.size();
}

// Adapts the static SingleData store to NameSource. It has no fields, so one shared instance
// serves whatever project the store holds at the moment of the call.
class StoreNames final : public NameSource {
public:
    std::string EventName(int id) const override { return SingleData::GetEventName(id); }
    std::string RoleName(int id) const override { return SingleData::GetRoleName(id); }
    std::string PRoleName(int id) const override { return SingleData::GetPRoleName(id); }
    std::string GoodName(int id) const override { return SingleData::GetGoodName(id); }
    std::string WeaponName(int id) const override { return SingleData::GetWeaponName(id); }
    std::string ArmorName(int id) const override { return SingleData::GetArmorName(id); }
    std::string ComName(int id) const override { return SingleData::GetComName(id); }
    std::optional<std::string> AnimationName(int id) const override {
        const AnimationModel* a = SingleData::GetAnimation(id);
        // A missing animation stays distinct from one with an empty name here; Texts::More then
        // shows both as "".
        if (!a) return std::nullopt;
        return a->name;
    }
    // Both lists are returned by reference into the store, so they must exist before the call. A
    // picture text asks for the variables even when its row holds plain numbers, because the
    // listtext helpers fetch the list first.
    const std::vector<std::string>& Variables() const override { return *SingleData::variables; }
    const std::vector<std::string>& Switches() const override { return *SingleData::switches; }
};

// Holds the name source by reference, so the source must outlive it; ListText creates one per call
// and drops it at once. The builders return new strings and change neither the row nor the names.
struct Texts {
    const NameSource& n;

    std::string V(long long i) const { return NameAt(n.Variables(), i); }
    std::string S(long long i) const { return NameAt(n.Switches(), i); }
    std::string Ev(int id) const { return n.EventName(id); }

    std::string Dialog(const DialogModel& m) const {
        // A place below 1 means the line is spoken by an event, so targetID supplies the speaker.
        // From 1 up the place itself indexes DialogString and targetID is ignored.
        if (m.place < 1) return FormatText("[{0}]说 “{1}”", {Ev(m.targetID), m.content});
        return FormatText(m.showBg == 1 ? "文字 {0} [背景开] {1}" : "文字 {0} [背景关] {1}",
                          {SafeAt(E::DialogString, m.place), m.content});
    }

    std::string Option(const OptionModel& m) const {
        std::string s = "选项 [";
        for (size_t i = 0; i < m.optionlist.size(); ++i) {
            // The comma goes before every entry but the first: A and B give "选项 [A,B]", and an
            // empty list gives "选项 []".
            if (i) s += ",";
            s += m.optionlist[i];
        }
        return s + "]";
    }

    std::string Variable(const VariableModel& m) const {
        const auto& p = m.parm;
        // Slot 1 is looked up here for the variable kind. The other kinds read the same slot
        // through their own tables, and the lookup does no harm for them since a bad index just
        // yields "?".
        const std::string op = SafeAt(E::VarOperateString, P(p, 1));
        switch (P(p, 0)) {
            case 0:
                // Slot 3 chooses where the operand comes from, and with it the meaning of slots 4
                // and 5. For example {0, 0, 2, 2, 1, 6} takes source 2, a range, and reads as
                // variable 2, operator 0, then "[1..6]".
                switch (P(p, 3)) {
                    case 0:
                        return FormatText("变量[{0}] {1} {2} {3}",
                                          {V(P(p, 2)), op, D(P(p, 4)), SafeAt(E::VarMapString, P(p, 5))});
                    case 1:
                        return FormatText("变量[{0}] {1} [{2}] {3}",
                                          {V(P(p, 2)), op, V(P(p, 4)), SafeAt(E::VarMapString, P(p, 5))});
                    case 2: return FormatText("变量[{0}] {1} [{2}..{3}]", {V(P(p, 2)), op, D(P(p, 4)), D(P(p, 5))});
                    case 3: return FormatText("变量[{0}] {1} [{2}]持有数", {V(P(p, 2)), op, n.GoodName(P(p, 4))});
                    case 4:
                        return FormatText("变量[{0}] {1} [{2}]{3}",
                                          {V(P(p, 2)), op, Ev(P(p, 4)), SafeAt(E::VarRoleString, P(p, 5))});
                    case 5: return FormatText("变量[{0}] {1} {2}", {V(P(p, 2)), op, SafeAt(E::VarOtherString, P(p, 4))});
                    case 6:
                        return FormatText("变量[{0}] {1} [{2}]{3}",
                                          {V(P(p, 2)), op, n.PRoleName(P(p, 4)), SafeAt(E::VarAttrString, P(p, 5))});
                    default: return "";
                }
            case 1: return FormatText("开关[{0}] {1}", {S(P(p, 2)), SafeAt(E::SwitchString, P(p, 1))});
            case 2:
                return FormatText("独立开关[{0}] {1}",
                                  {SafeAt(E::SingleSwitchString, P(p, 2)), SafeAt(E::SwitchString, P(p, 1))});
            case 3: return FormatText("计时器{0} [{1}]秒", {SafeAt(E::SwitchString, P(p, 1)), D(P(p, 2))});
            case 4:
                return FormatText("物品[{0}] {1} {2}",
                                  {n.GoodName(P(p, 2)), SafeAt(E::AddSubString, P(p, 1)), D(P(p, 3))});
            case 5:
                return FormatText("武器[{0}] {1} {2}",
                                  {n.WeaponName(P(p, 2)), SafeAt(E::AddSubString, P(p, 1)), D(P(p, 3))});
            case 6:
                return FormatText("防具[{0}] {1} {2}",
                                  {n.ArmorName(P(p, 2)), SafeAt(E::AddSubString, P(p, 1)), D(P(p, 3))});
            // Gold has no item id, so its amount sits in slot 2, where the item, weapon and armor
            // kinds keep the id and put the amount in slot 3.
            case 7: return FormatText("金币 {0} {1}", {SafeAt(E::AddSubString, P(p, 1)), D(P(p, 2))});
            case 8: return "切到角色 [" + n.RoleName(P(p, 1)) + "]";
            default: return "";
        }
    }

    std::string Decide(const DecideModel& m) const {
        const auto& p = m.parm;
        // Slot 2 is a comparison for variables, the countdown, items and gold, but an on/off state
        // for the two switch kinds, which read it through SwitchString instead.
        const std::string cmp = SafeAt(E::DecideO, P(p, 2));
        switch (P(p, 0)) {
            case 0:
                // Slot 4 decides whether slot 3 is a variable index or a plain number. With slot 3
                // at 5, a 1 in slot 4 shows the name of variable 5, and any other value shows "5".
                if (P(p, 4) == 1) return FormatText("判断变量[{0}] {1} [{2}]", {V(P(p, 1)), cmp, V(P(p, 3))});
                return FormatText("判断变量[{0}] {1} {2}", {V(P(p, 1)), cmp, D(P(p, 3))});
            case 1: return FormatText("判断开关[{0}] {1}", {S(P(p, 1)), SafeAt(E::SwitchString, P(p, 2))});
            case 2:
                return FormatText("判断独立开关[{0}] {1}",
                                  {SafeAt(E::SingleSwitchString, P(p, 1)), SafeAt(E::SwitchString, P(p, 2))});
            case 3: return FormatText("判断倒计时 {0} [{1}]秒", {cmp, D(P(p, 3))});
            case 4: return FormatText("判断物品[{0}] {1} {2}", {n.GoodName(P(p, 1)), cmp, D(P(p, 3))});
            case 5: return FormatText("判断武器[{0}] {1} {2}", {n.WeaponName(P(p, 1)), cmp, D(P(p, 3))});
            case 6: return FormatText("判断防具[{0}] {1} {2}", {n.ArmorName(P(p, 1)), cmp, D(P(p, 3))});
            case 7: return FormatText("判断金币 {0} {1} ", {cmp, D(P(p, 3))});
            // Every kind outside 0 to 7 ends here, so an unknown code also reads as a test of the
            // current lead role.
            default: return "当前主角是 " + n.RoleName(P(p, 1));
        }
    }

    std::string Jump(const JumpModel& m) const {
        const auto& p = m.parm;
        const bool hero = P(p, 1) == 0;
        // Slot 0 at zero means a fixed target: slot 2 is printed as one number and, for the hero,
        // slot 3 as the map. Thus {0, 0, 57, 3} gives "主角 跳转 Map[3] 57". Otherwise the same slots
        // are variable indexes, and slot 4 joins them as y.
        if (P(p, 0) == 0) {
            if (hero) return FormatText("主角 跳转 Map[{0}] {1}", {D(P(p, 3)), D(P(p, 2))});
            return FormatText("[{0}]跳转 {1}", {Ev(P(p, 1)), D(P(p, 2))});
        }
        // A negative y variable means the x variable holds a whole cell index.
        const std::string y = P(p, 4) >= 0 ? V(P(p, 4)) : "";
        // When y is empty its brackets remain, so an x variable named A ends the text with
        // "[A],[]".
        if (hero) return FormatText("主角 跳转 Map[{0}] [{1}],[{2}]", {V(P(p, 3)), V(P(p, 2)), y});
        return FormatText("[{0}]跳转 [{1}],[{2}]", {Ev(P(p, 1)), V(P(p, 2)), y});
    }

    std::string Picture(const PictureModel& m) const {
        const auto& p = m.parm;
        // The wait word is read from slot 4, so it is used just by kinds 1 and 2. In the tint and
        // flash kinds that slot is the fourth number of the group, and in the shake kind it is the
        // third.
        const std::string w = listtext::GetString(m);
        switch (P(p, 0)) {
            case 0: return FormatText("画面 跟随 [{0}] {1}@{2}", {Ev(P(p, 1)), P(p, 5) != 0 ? "" : "相对", D(P(p, 5))});
            case 1: return FormatText("画面 {0} {1} @{2}", {SafeAt(E::CameraString2, P(p, 1)), w, D(P(p, 5))});
            case 2:
                // Here -2 marks a fixed point given by slots 2 and 3. It cannot clash with the
                // special event ids, which are -1 for the event itself and 0 for the hero.
                if (P(p, 1) == -2)
                    return FormatText("画面 切到 ({0},{1}) {2} @{3}", {D(P(p, 2)), D(P(p, 3)), w, D(P(p, 5))});
                return FormatText("画面 切到:[{0}] {1} @{2}", {Ev(P(p, 1)), w, D(P(p, 5))});
            case 3:
                return FormatText("画面 色调 ({0},{1},{2},{3}) @{4}",
                                  {D(P(p, 1)), D(P(p, 2)), D(P(p, 3)), D(P(p, 4)), D(P(p, 5))});
            case 4:
                return FormatText("画面 闪烁 ({0},{1},{2},{3}) @{4}",
                                  {D(P(p, 1)), D(P(p, 2)), D(P(p, 3)), D(P(p, 4)), D(P(p, 5))});
            case 5:
                return FormatText("画面 震动 {0},{1},{2}  @{3}", {D(P(p, 2)), D(P(p, 3)), D(P(p, 4)), D(P(p, 5))});
            default: return "";
        }
    }

    std::string Photo(const PhotoModel& m) const {
        const auto& p = m.parm;
        // All three pieces are built before the kind is known, although hiding a picture uses none
        // of them. Showing and animating share the same slots; they differ in the last one, a path
        // for showing and slot 7 for animating.
        const std::string pos = listtext::getpos(m, n), scale = listtext::getscale(m, n), rot = listtext::getrot(m, n);
        switch (P(p, 0)) {
            case 0:
                return FormatText("图片显示 [{0}]{1}({2}) ({3}) {4} {5}",
                                  {D(P(p, 1)), SafeAt(E::pivot, P(p, 6)), pos, scale, rot, m.path});
            case 1:
                return FormatText("图片动画 [{0}]{1}({2}) ({3}) {4} @{5}",
                                  {D(P(p, 1)), SafeAt(E::pivot, P(p, 6)), pos, scale, rot, D(P(p, 7))});
            default: return FormatText("图片隐藏 [{0}] ", {D(P(p, 1))});
        }
    }

    std::string Attr(const AttrModel& m) const {
        const auto& p = m.parm;
        const int kind = P(p, 0);
        switch (kind) {
            case 0:
            case 1:
            case 2:
                // The first three kinds share one layout, so the kind itself picks the leading
                // word from Attrstrings.
                return FormatText("{0} {1}[{2}]", {SafeAt(E::Attrstrings, kind), SafeAt(E::AddSubString, P(p, 1)),
                                                   listtext::getvalue(m, n)});
            case 3:
                // Placeholders go by number and not by order: {3} is printed second, which puts
                // the attribute's name between the leading word and the add/subtract word.
                return FormatText("{0} {3} {1}[{2}]", {SafeAt(E::Attrstrings, 3), SafeAt(E::AddSubString, P(p, 1)),
                                                       listtext::getvalue(m, n), SafeAt(E::attrname, P(p, 4))});
            case 4:
                // Slot 2 serves twice: it names the equipment slot here, and inside getequiname it
                // decides whether slot 3 is a weapon or an armor id.
                return FormatText("{0} {1} {2}=[{3}]", {SafeAt(E::Attrstrings, 4), n.RoleName(P(p, 1)),
                                                        SafeAt(E::equiname, P(p, 2)), listtext::getequiname(m, n)});
            case 5: return SafeAt(E::Attrstrings, 5);
            default: return "";
        }
    }

    std::string More(const MoreModel& m) const {
        const auto& p = m.parm;
        switch (P(p, 0)) {
            case 0: return "等待时间 " + D(P(p, 1));
            case 1: return "公共事件 [" + n.ComName(P(p, 1)) + "]";
            case 2: return FormatText("动画 [{0}][{1}]", {Ev(P(p, 1)), n.AnimationName(P(p, 2)).value_or("")});
            case 3: return "事件中断";
            case 4: return V(P(p, 1)) + " = 输入数值";
            // The default covers the id change and any unknown kind alike, so a new kind needs its
            // own case above.
            default: return "本事件ID = " + listtext::zantai(m, n);
        }
    }

    std::string ShopItem(const ShopItemModel& m) const {
        const auto& p = m.para;
        const int kind = P(p, 0), id = P(p, 1);
        std::string name;
        switch (kind) {
            // The kind picks the list in which the id is looked up; an unknown kind leaves before
            // any number is printed.
            case 0: name = n.GoodName(id); break;
            case 1: name = n.WeaponName(id); break;
            case 2: name = n.ArmorName(id); break;
            default: return "";
        }
        char buf[32];
        // The number shown is the id plus one, padded to two digits: id 0 gives "01" and id 99
        // gives "100". Widening before the addition keeps the largest int from overflowing, and 32
        // bytes hold any 64-bit number. The name follows without a space.
        std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(id) + 1);
        return buf + name;
    }

    std::string Camera(const CameraModel& m) const {
        const std::string g = listtext::GetString(m);
        switch (m.operation) {
            case 0: return FormatText("相机 跟随 [{0}] {1}", {Ev(m.data), m.smooth == 1 ? "平滑" : "相对关系"});
            case 1: return FormatText("相机 {0} {1} ", {SafeAt(E::CameraString2, m.data), g});
            case 2:
                // As in Picture, -2 selects the fixed point X, Y, and other values are event ids.
                if (m.data == -2) return FormatText("相机 切到 ({0},{1}) {2}", {D(m.X), D(m.Y), g});
                return FormatText("相机 切到:[{0}] {1}", {Ev(m.data), g});
            default: return "";
        }
    }

    std::string Image(const ImageModel& m) const {
        // Only 0 and 1 are told apart; any other option type reads as hiding the picture.
        switch (m.optiontype) {
            case 1:
                return FormatText("图片动画 [{0}] ({1},{2}) ({3}%,{4}%) @{5}",
                                  {D(m.no), D(m.posx), D(m.posy), D(m.sclx), D(m.scly), D(m.timer)});
            case 0:
                return FormatText("图片显示 [{0}] ({1},{2}) ({3}%,{4}%) {5}",
                                  {D(m.no), D(m.posx), D(m.posy), D(m.sclx), D(m.scly), m.path});
            default: return FormatText("图片隐藏 [{0}] ", {D(m.no)});
        }
    }

    std::string Of(const CommandItemModel& row) const {
        // Each static_cast below relies on the name test just before it, so TypeName must report
        // the row's own class. A new command class needs a line here, or its rows show an empty
        // text.
        const std::string_view t = row.TypeName();
        // Exact class names: JumpItemModel is also a MoveItemModel.
        if (t == AddModel::kTypeName) return "添加";
        if (t == ElseModel::kTypeName) return ":" + static_cast<const ElseModel&>(row).content + " 的情况下";
        if (t == JudgeEndModel::kTypeName) return ":分歧结束";
        if (t == JumpItemModel::kTypeName) {
            const auto& p = static_cast<const JumpItemModel&>(row).parm;
            return FormatText("跳:{0},{1}", {D(P(p, 0)), D(P(p, 1))});
        }
        if (t == MoveItemModel::kTypeName) return SafeAt(E::MoveString, static_cast<const MoveItemModel&>(row).code);
        if (t == ShopItemModel::kTypeName) return ShopItem(static_cast<const ShopItemModel&>(row));
        if (t == DialogModel::kTypeName) return Dialog(static_cast<const DialogModel&>(row));
        if (t == OptionModel::kTypeName) return Option(static_cast<const OptionModel&>(row));
        if (t == VariableModel::kTypeName) return Variable(static_cast<const VariableModel&>(row));
        if (t == DecideModel::kTypeName) return Decide(static_cast<const DecideModel&>(row));
        if (t == PhotoModel::kTypeName) return Photo(static_cast<const PhotoModel&>(row));
        if (t == AudioModel::kTypeName) {
            const auto& m = static_cast<const AudioModel&>(row);
            return FormatText("{0}{1} {2}", {SafeAt(E::AudioString, m.optiontype), SafeAt(E::AudioType, m.loop), m.path});
        }
        if (t == MoveModel::kTypeName) {
            const auto& m = static_cast<const MoveModel&>(row);
            return FormatText("移动路线 [{0}] {1} {2}",
                              {Ev(m.targetID), m.loop == 1 ? "(重复)" : "", m.wait == 1 ? "等待结束" : ""});
        }
        if (t == JumpModel::kTypeName) return Jump(static_cast<const JumpModel&>(row));
        if (t == PictureModel::kTypeName) return Picture(static_cast<const PictureModel&>(row));
        if (t == SysEveModel::kTypeName) return SafeAt(E::SysEveString, static_cast<const SysEveModel&>(row).operate);
        if (t == ShopModel::kTypeName) return "商店 " + SafeAt(E::shopsele, static_cast<const ShopModel&>(row).sele);
        if (t == AttrModel::kTypeName) return Attr(static_cast<const AttrModel&>(row));
        if (t == MoreModel::kTypeName) return More(static_cast<const MoreModel&>(row));
        if (t == GotoModel::kTypeName) {
            const auto& m = static_cast<const GotoModel&>(row);
            // Map ids are shown counting from 1, so mapid 0 reads "Map[1]"; the cast comes first
            // so that the addition cannot overflow an int.
            return FormatText("跳转 到Map[{0}] {1}", {D(static_cast<long long>(m.mapid) + 1), D(m.pos)});
        }
        if (t == ImageModel::kTypeName) return Image(static_cast<const ImageModel&>(row));
        if (t == CameraModel::kTypeName) return Camera(static_cast<const CameraModel&>(row));
        // OperateModel, JudgeModel and WaitModel have no text of their own.
        return "";
    }
};

}  // namespace

std::string CommandItemModel::Text() const { return ListText(*this, ProjectNames()); }

const NameSource& ProjectNames() {
    // Built on the first call and kept until the program ends, so the returned reference can be
    // held for longer than one text.
    static const StoreNames names;
    return names;
}

std::string ListText(const CommandItemModel& row, const NameSource& names) { return Texts{names}.Of(row); }

std::string FormatText(std::string_view fmt, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(fmt.size() + 16);
    for (size_t i = 0; i < fmt.size(); ++i) {
        // Scans once from left to right and does not rescan inserted text, so dialog content that
        // itself contains "{0}" appears unchanged.
        if (fmt[i] == '{') {
            size_t close = fmt.find('}', i + 1);
            // Accepts one or two characters between the braces: "{0}" has a distance of 2 and
            // "{12}" of 3, while "{}" and longer groups fail. The limit also keeps k below 100.
            if (close != std::string_view::npos && close > i + 1 && close - i <= 3) {
                size_t k = 0;
                bool digits = true;
                for (size_t j = i + 1; j < close; ++j) {
                    if (fmt[j] < '0' || fmt[j] > '9') digits = false;
                    else k = k * 10 + static_cast<size_t>(fmt[j] - '0');
                }
                if (digits && k < args.size()) {
                    out += *(args.begin() + k);
                    // Moves to the closing brace; the loop's own increment then steps past it.
                    i = close;
                    continue;
                }
            }
        }
        // A failed match copies just the opening brace and goes on with the next character. So
        // "{{0}" with the argument A gives "{A", and "{7}" with two arguments stays "{7}".
        out += fmt[i];
    }
    return out;
}

namespace listtext {

std::string getvalue(const AttrModel& m, const NameSource& names) {
    const auto& p = m.parm;
    // Slot 2 tells what slot 3 holds: with slot 3 at 50, a zero flag gives "50" and any other
    // value gives the name of variable 50, or "" if there is none.
    if (P(p, 2) != 0) return NameAt(names.Variables(), P(p, 3));
    return D(P(p, 3));
}

std::string getequiname(const AttrModel& m, const NameSource& names) {
    const auto& p = m.parm;
    return P(p, 2) != 0 ? names.ArmorName(P(p, 3)) : names.WeaponName(P(p, 3));
}

std::string zantai(const MoreModel& m, const NameSource& names) {
    const auto& p = m.parm;
    // Slot 2 says how to read slot 1: 0 as the id itself, 1 as a variable index. Any other value
    // ignores slot 1 and stands for the original id.
    switch (P(p, 2)) {
        case 0: return D(P(p, 1));
        case 1: return NameAt(names.Variables(), P(p, 1));
        default: return "原ID";
    }
}

// A variable index outside the names shows "超限" for the whole piece.
std::string getpos(const PhotoModel& m, const NameSource& names) {
    const auto& p = m.parm;
    const auto& vars = names.Variables();
    // One flag covers both coordinates, so they are both variables or both numbers. A parm list
    // too short to reach slot 9 reads the flag as 0 and shows plain numbers.
    if (P(p, 9) != 0) {
        // Both indexes are checked before either name is used, so one bad index replaces the whole
        // pair.
        if (!InList(vars, P(p, 2)) || !InList(vars, P(p, 3))) return "超限";
        return NameAt(vars, P(p, 2)) + "," + NameAt(vars, P(p, 3));
    }
    return D(P(p, 2)) + "," + D(P(p, 3));
}

std::string getscale(const PhotoModel& m, const NameSource& names) {
    const auto& p = m.parm;
    const auto& vars = names.Variables();
    // Works as in getpos, but with its own flag in slot 10, so a picture can take its position
    // from variables and its scale from numbers.
    if (P(p, 10) != 0) {
        if (!InList(vars, P(p, 4)) || !InList(vars, P(p, 5))) return "超限";
        return NameAt(vars, P(p, 4)) + "%," + NameAt(vars, P(p, 5)) + "%";
    }
    return D(P(p, 4)) + "," + D(P(p, 5));
}

std::string getrot(const PhotoModel& m, const NameSource& names) {
    const auto& p = m.parm;
    const auto& vars = names.Variables();
    // Rotation is the single value in slot 8, with its flag in slot 11; slot 7 between scale and
    // rotation belongs to the animation text.
    if (P(p, 11) != 0) {
        if (!InList(vars, P(p, 8))) return "超限";
        return NameAt(vars, P(p, 8));
    }
    return D(P(p, 8));
}

std::string GetString(const CameraModel& m) {
    // The wait word depends on smooth: a row with wait at 1 but smooth at 0 yields "".
    if (m.smooth != 1) return "";
    return m.wait == 1 ? "平滑 等待结束" : "平滑";
}

std::string GetString(const PictureModel& m) { return P(m.parm, 4) == 1 ? "等待" : ""; }

}  // namespace listtext
