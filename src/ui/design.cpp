// Reads package JSON into the ready designs of design.h (the keys are listed
// in package.h).
#include "ui/design.h"

#include <algorithm>
#include <charconv>

#include "ui/package.h"

namespace ui {

namespace {

// A colour written "#RRGGBB" or "#AARRGGBB"; anything else gives none.
std::optional<eng::Color> ColorOf(const nlohmann::json& v) {
    if (!v.is_string()) return std::nullopt;
    const std::string& s = v.get_ref<const std::string&>();
    // "#" with six digits makes 7 characters, with eight digits 9; a short form such as "#FFF" has
    // 4 and gives none.
    if (s.size() != 7 && s.size() != 9) return std::nullopt;
    return eng::Color::FromHex(s.c_str());
}

// Needs two leading numbers and ignores what follows: [10, 20, 5] reads as (10, 20), while [10] or
// ["10", 20] gives none.
std::optional<eng::Vec2> Vec2Of(const nlohmann::json& v) {
    if (v.is_array() && v.size() >= 2 && v[0].is_number() && v[1].is_number())
        return eng::Vec2{v[0].get<float>(), v[1].get<float>()};
    return std::nullopt;
}

// A missing key and a malformed value both give none; a caller that must tell them apart has to
// look for the key itself, as ReadChild does with sizeKey.
std::optional<eng::Vec2> Vec2At(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    return it == j.end() ? std::nullopt : Vec2Of(*it);
}

// A value of another type counts as absent. This differs from the json value() calls elsewhere
// here, which throw when the key exists with a type that does not convert.
std::optional<std::string> StringAt(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// Only a real JSON boolean counts: 1 or "true" reads as absent, which leaves the choice of a
// default to whoever uses the design.
std::optional<bool> BoolAt(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_boolean()) return std::nullopt;
    return it->get<bool>();
}

// The whole key must be a number: "2" gives 2, while "2a", "+2" and "" fail. After "2a" page
// already holds 2, so callers may use it only when the result is true.
bool PageNumber(const std::string& k, int& page) {
    auto [p, ec] = std::from_chars(k.data(), k.data() + k.size(), page);
    return ec == std::errc() && p == k.data() + k.size();
}

// {"controller", "values": {"<page>": value}}; nothing without a controller.
template <class T, class F>
void ReadByPage(const nlohmann::json& rule, std::optional<PageRules::ByPage<T>>& out, F conv) {
    if (!rule.is_object()) return;
    PageRules::ByPage<T> r;
    r.controller = rule.value("controller", "");
    auto vals = rule.find("values");
    if (vals != rule.end() && vals->is_object())
        for (auto& [k, v] : vals->items()) {
            int page = 0;
            // A key that is no page number is skipped alone; the other pages of the rule still
            // count.
            if (!PageNumber(k, page)) continue;
            std::optional<T> val = conv(v);
            // An entry the converter rejects leaves its page out of the map instead of storing a
            // default for it.
            if (val) r.values[page] = *val;
        }
    // A rule that names a controller is stored even if no value was readable. Without a name, out
    // keeps what it had.
    if (!r.controller.empty()) out = std::move(r);
}

// Gives null only when the rules are no object. An object without a usable rule still gives a
// PageRules, with its members unset, so callers must test each member as well.
std::shared_ptr<const PageRules> ReadRules(const nlohmann::json& rj) {
    if (!rj.is_object()) return nullptr;
    auto r = std::make_shared<PageRules>();
    if (auto d = rj.find("display"); d != rj.end() && d->is_object()) {
        PageRules::Display disp;
        disp.controller = d->value("controller", "");
        if (auto pages = d->find("pages"); pages != d->end() && pages->is_array())
            for (auto& p : *pages)
                if (p.is_number_integer()) disp.pages.push_back(p.get<int>());
        // As with the other rules, a display rule without a controller name is dropped, whatever
        // pages it lists.
        if (!disp.controller.empty()) r->display = std::move(disp);
    }
    if (auto x = rj.find("xy"); x != rj.end()) ReadByPage<eng::Vec2>(*x, r->xy, Vec2Of);
    if (auto x = rj.find("size"); x != rj.end()) ReadByPage<eng::Vec2>(*x, r->size, Vec2Of);
    if (auto x = rj.find("look"); x != rj.end() && x->is_object()) {
        // {"controller", "values": {"page": {"alpha": a, "touchable": t}}}
        ReadByPage<float>(*x, r->alpha, [](const nlohmann::json& v) -> std::optional<float> {
            if (v.is_object() && v.contains("alpha") && v["alpha"].is_number()) return v["alpha"].get<float>();
            return std::nullopt;
        });
        ReadByPage<bool>(*x, r->touchable, [](const nlohmann::json& v) -> std::optional<bool> {
            if (v.is_object() && v.contains("touchable") && v["touchable"].is_boolean())
                return v["touchable"].get<bool>();
            return std::nullopt;
        });
        // A look that sets just one property leaves the other rule with a controller and no
        // values. {"1": {"alpha": 0.5}} keeps alpha {1: 0.5} and drops touchable.
        if (r->alpha && r->alpha->values.empty()) r->alpha.reset();
        if (r->touchable && r->touchable->values.empty()) r->touchable.reset();
    }
    if (auto x = rj.find("text"); x != rj.end())
        ReadByPage<std::string>(*x, r->text, [](const nlohmann::json& v) -> std::optional<std::string> {
            if (v.is_string()) return v.get<std::string>();
            return std::nullopt;
        });
    if (auto x = rj.find("color"); x != rj.end())
        ReadByPage<eng::Color>(*x, r->color, [](const nlohmann::json& v) -> std::optional<eng::Color> {
            // A string that is no colour reads as the default colour.
            if (v.is_string()) return ColorOf(v).value_or(eng::Color{});
            return std::nullopt;
        });
    return r;
}

}  // namespace

// Writes only the fields whose keys are present with a usable type, so it can be called several
// times on one patch, the later call winning key by key.
void FormatPatch::Read(const nlohmann::json& j) {
    if (!j.is_object()) return;
    if (auto v = j.find("font"); v != j.end() && v->is_string()) font = v->get<std::string>();
    // Fractions are cut off and the result is at least 1: 12.7 gives 12, and 0 gives 1.
    if (auto v = j.find("size"); v != j.end() && v->is_number()) size = std::max(1, v->get<int>());
    // An unreadable colour keeps the one from an earlier Read, where a background colour would
    // turn into the default.
    if (auto v = j.find("color"); v != j.end())
        if (auto c = ColorOf(*v)) color = c;
    if (auto v = j.find("bold"); v != j.end() && v->is_boolean()) bold = v->get<bool>();
    if (auto v = j.find("align"); v != j.end() && v->is_string()) {
        const std::string& s = v->get_ref<const std::string&>();
        // Any other string, a misspelt one included, means left; it does not keep the earlier
        // alignment.
        align = s == "center" ? Align::Center : s == "right" ? Align::Right : Align::Left;
    }
    if (auto v = j.find("valign"); v != j.end() && v->is_string()) {
        const std::string& s = v->get_ref<const std::string&>();
        valign = s == "middle" ? VAlign::Middle : s == "bottom" ? VAlign::Bottom : VAlign::Top;
    }
    if (auto v = j.find("leading"); v != j.end() && v->is_number()) leading = v->get<int>();
    if (auto v = j.find("stroke"); v != j.end() && v->is_number()) stroke = std::max(0, v->get<int>());
    if (auto v = j.find("strokeColor"); v != j.end())
        if (auto c = ColorOf(*v)) strokeColor = c;
    if (auto v = j.find("autoSize"); v != j.end() && v->is_string()) {
        const std::string& s = v->get_ref<const std::string&>();
        // An unknown word selects None and so overrides a mode set by an earlier Read.
        autoSize = s == "both"     ? AutoSize::Both
                   : s == "height" ? AutoSize::Height
                   : s == "shrink" ? AutoSize::Shrink
                                   : AutoSize::None;
    }
    // "wrap" is the inverse of "singleLine". The latter is read second, so it wins when both are
    // given: wrap true with singleLine true ends as a single line.
    if (auto v = j.find("wrap"); v != j.end() && v->is_boolean()) singleLine = !v->get<bool>();
    if (auto v = j.find("singleLine"); v != j.end() && v->is_boolean()) singleLine = v->get<bool>();
}

// Fields the patch does not set keep the caller's values, so the arguments must already hold valid
// defaults.
void FormatPatch::ApplyTo(TextFormat& f, AutoSize& as, bool& single) const {
    if (font) f.font = *font;
    if (size) f.size = *size;
    if (color) f.color = *color;
    if (bold) f.bold = *bold;
    if (align) f.align = *align;
    if (valign) f.valign = *valign;
    if (leading) f.leading = *leading;
    if (stroke) f.stroke = *stroke;
    if (strokeColor) f.strokeColor = *strokeColor;
    if (autoSize) as = *autoSize;
    if (singleLine) single = *singleLine;
}

namespace design {

// The match is exact, including case. An unknown word gives Other, and ReadChild keeps the word
// itself in typeName.
ChildDesign::Type TypeOf(const std::string& t) {
    using T = ChildDesign::Type;
    static const std::map<std::string, T> kTypes = {
        {"graph", T::Graph},       {"image", T::Image},     {"text", T::Text},
        {"richtext", T::RichText}, {"input", T::Input},     {"list", T::List},
        {"loader", T::Loader},     {"group", T::Group},     {"item", T::Item},
        {"component", T::Component}, {"button", T::Button}, {"combobox", T::ComboBox},
        {"progressbar", T::ProgressBar}, {"slider", T::Slider}, {"movieclip", T::MovieClip}};
    auto it = kTypes.find(t);
    return it == kTypes.end() ? T::Other : it->second;
}

// Expects an object, which both callers check first. Without a package just the colour is read,
// since sprites are looked up by name in it.
BackgroundDesign ReadBackground(const nlohmann::json& bj, const Package* pkg) {
    BackgroundDesign bg;
    // A colour that is present but unreadable becomes the default colour, so the fill is still
    // drawn; a missing key means no fill.
    if (auto c = bj.find("color"); c != bj.end()) bg.color = ColorOf(*c).value_or(eng::Color{});
    if (auto sp = bj.find("sprite"); sp != bj.end() && sp->is_string() && pkg)
        bg.sprite = pkg->GetSprite(sp->get<std::string>());
    if (auto sp = bj.find("pressed"); sp != bj.end() && sp->is_string() && pkg)
        bg.pressed = pkg->GetSprite(sp->get<std::string>());
    if (auto bp = bj.find("byPage"); bp != bj.end() && bp->is_object() && pkg) {
        bg.pageController = bp->value("controller", "");
        for (auto& [k, v] : bp->items()) {
            // The controller's name sits in the same object as the page numbers, as in
            // {"controller": "c", "0": "a", "1": "b"}, so its key is passed over. If the name is
            // missing, DrawBackground ignores the pages.
            if (k == "controller" || !v.is_string()) continue;
            int page = 0;
            if (PageNumber(k, page)) bg.byPage[page] = pkg->GetSprite(v.get<std::string>());
        }
    }
    return bg;
}

// Runs for every child and item, whatever its type. Sound, selected and title stay unset when not
// given, so "not given" remains distinct from false or an empty text.
ButtonDesign ReadButton(const nlohmann::json& j) {
    ButtonDesign b;
    if (!j.is_object()) return b;
    if (auto m = StringAt(j, "mode"))
        b.mode = *m == "check" ? ButtonDesign::Mode::Check : *m == "radio" ? ButtonDesign::Mode::Radio
                                                                           : ButtonDesign::Mode::Common;
    b.sound = BoolAt(j, "sound");
    b.selected = BoolAt(j, "selected");
    if (auto r = j.find("related"); r != j.end() && r->is_object()) {
        // Set as soon as the object is there, even if it names no controller; the page is then -1
        // unless given.
        b.hasRelated = true;
        b.relatedController = r->value("controller", "");
        b.relatedPage = r->value("page", -1);
    }
    if (auto o = j.find("onClick"); o != j.end() && o->is_object()) {
        auto sp = o->find("setPage");
        // Accepts exactly a name and a whole number, such as ["tab", 2]. Any other shape leaves
        // hasClickPage off, so no half-read pair is stored.
        if (sp != o->end() && sp->is_array() && sp->size() == 2 && (*sp)[0].is_string() &&
            (*sp)[1].is_number_integer()) {
            b.hasClickPage = true;
            b.clickController = (*sp)[0].get<std::string>();
            b.clickPage = (*sp)[1].get<int>();
        }
    }
    b.title = StringAt(j, "title");
    if (auto c = j.find("titleColor"); c != j.end() && c->is_string()) b.titleColor = ColorOf(*c).value_or(eng::Color{});
    return b;
}

// Keeps the address of j, so the JSON must stay in place as long as the design is used; DesignOf
// also recognises the design by that address.
ChildDesign ReadChild(const nlohmann::json& j, const Package* pkg) {
    ChildDesign d;
    d.json = &j;
    if (!j.is_object()) return d;
    d.typeName = j.value("type", "");
    d.type = TypeOf(d.typeName);
    if (d.type == ChildDesign::Type::Item) {
        d.refName = j.value("ref", "");
        // The item is looked up while reading, so ref is null when the package does not know the
        // name at this moment.
        d.ref = pkg ? pkg->GetItem(d.refName) : nullptr;
    }
    d.name = StringAt(j, "name");
    d.size = Vec2At(j, "size");
    // True even when the value is no pair of numbers, in which case size itself stays empty.
    d.sizeKey = j.contains("size");
    d.pivot = Vec2At(j, "pivot");
    d.anchor = j.value("anchor", false);
    d.xy = Vec2At(j, "xy");
    d.scale = Vec2At(j, "scale");
    if (auto it = j.find("rotation"); it != j.end() && it->is_number()) d.rotation = it->get<float>();
    if (auto it = j.find("alpha"); it != j.end() && it->is_number()) d.alpha = it->get<float>();
    d.visible = BoolAt(j, "visible");
    d.touchable = BoolAt(j, "touchable");
    if (auto it = j.find("sortingOrder"); it != j.end() && it->is_number_integer()) d.sortingOrder = it->get<int>();
    d.group = StringAt(j, "group");
    d.text = StringAt(j, "text");
    d.icon = StringAt(j, "icon");
    if (auto rj = j.find("rules"); rj != j.end()) d.rules = ReadRules(*rj);

    if (auto f = j.find("fill"); f != j.end()) d.fill = ColorOf(*f);
    if (auto l = j.find("line"); l != j.end() && l->is_number()) d.line = l->get<int>();
    if (auto l = j.find("lineColor"); l != j.end()) d.lineColor = ColorOf(*l);
    if (auto s = j.find("sprite"); s != j.end() && s->is_string() && pkg) {
        d.hasSprite = true;
        d.sprite = pkg->GetSprite(s->get<std::string>());
    }
    if (auto c = j.find("color"); c != j.end()) d.color = ColorOf(*c);
    if (auto st = j.find("style"); st != j.end() && st->is_string() && pkg)
        if (const nlohmann::json* style = pkg->GetStyle(st->get<std::string>())) d.format.Read(*style);
    // Read after the style, so the child's own keys win. The child's "size" is normally a width
    // and height array, which Read skips because it wants a number, so the style's font size
    // survives.
    d.format.Read(j);
    d.textClip = BoolAt(j, "clip");
    d.textScroll = StringAt(j, "scroll");
    if (auto bj = j.find("background"); bj != j.end() && bj->is_object()) d.background = ReadBackground(*bj, pkg);
    d.button = ReadButton(j);
    return d;
}

// Reuses the design in the context only if it was read from this very JSON node; equal content at
// another address is read anew. The result may refer into scratch, so the caller must keep scratch
// alive while using it.
const ChildDesign& DesignOf(const nlohmann::json& j, const BuildContext& ctx, std::unique_ptr<ChildDesign>& scratch) {
    if (ctx.child && ctx.child->json == &j) return *ctx.child;
    scratch = std::make_unique<ChildDesign>(ReadChild(j, ctx.package));
    return *scratch;
}

// The result points into j through the children's json and the transitions, so j must outlive it
// and must not be changed meanwhile. Input that is no object gives an empty design, not null.
std::shared_ptr<ItemDesign> ReadItem(const nlohmann::json& j, const Package* pkg) {
    auto d = std::make_shared<ItemDesign>();
    if (!j.is_object()) return d;
    if (auto bj = j.find("background"); bj != j.end() && bj->is_object()) d->background = ReadBackground(*bj, pkg);
    d->opaque = BoolAt(j, "opaque");
    d->clip = BoolAt(j, "clip");
    if (auto cj = j.find("controllers"); cj != j.end() && cj->is_array()) {
        for (auto& c : *cj) {
            if (!c.is_object()) continue;
            ControllerDesign cd;
            cd.name = c.value("name", "");
            if (auto pg = c.find("pages"); pg != c.end()) {
                // A number makes that many unnamed pages: 3 gives three, a negative one none. In a
                // list, a non-string entry becomes an unnamed page, so the pages after it keep
                // their index.
                if (pg->is_number_integer())
                    cd.pages.resize(static_cast<size_t>(std::max(0, pg->get<int>())));
                else if (pg->is_array())
                    for (auto& p : *pg) cd.pages.push_back(p.is_string() ? p.get<std::string>() : std::string());
            }
            // Stored as written; the range is checked in Component::SetupFromItem, where the page
            // count is known.
            cd.selected = c.value("selected", 0);
            d->controllers.push_back(std::move(cd));
        }
    }
    if (auto ch = j.find("children"); ch != j.end() && ch->is_array()) {
        // Entries that are no objects are skipped below, so this is an upper bound, and a child's
        // position here may be lower than in the JSON.
        d->children.reserve(ch->size());
        for (auto& c : *ch)
            if (c.is_object()) d->children.push_back(ReadChild(c, pkg));
    }
    if (auto tj = j.find("transitions"); tj != j.end() && tj->is_array())
        for (auto& t : *tj)
            if (t.is_object()) d->transitions.push_back(&t);
    d->button = ReadButton(j);
    d->icon = StringAt(j, "icon");
    return d;
}

}  // namespace design

}  // namespace ui
