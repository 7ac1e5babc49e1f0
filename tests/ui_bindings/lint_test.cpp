// Every component class against the item it binds: kind, controllers,
// children in display-list order with their kind or class, transitions; the
// game panels in both orientations, each child found by name in both.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "bindings_test.h"
#include "ui_bindings/class_shapes.h"

namespace {

using bindtest::BindingsTest;
using nlohmann::json;

// Adds nothing to the base fixture and runs no binder, because Lint reads the item definitions and
// builds no object.
class LintTest : public BindingsTest {};

// Whether a design child is what the class field needs.
std::string ChildMismatch(const shapes::ChildShape& want, const json& got, const ui::Package& pkg,
                          const std::set<std::string>& classItems) {
    std::string type = got.value("type", "");
    std::string wanted = want.type;
    // A wanted type that starts with UI_ stands for a class: the child must be an instance of the
    // item named by the rest, so UI_Row needs type "item" with ref "Row".
    if (wanted.rfind("UI_", 0) == 0) {
        std::string ref = got.value("ref", "");
        if (type != "item" || ref != wanted.substr(3))
            return "is " + (type == "item" ? "an instance of " + ref : "a " + type) + ", the class needs " + wanted;
        return "";
    }
    if (wanted == "button" || wanted == "component" || wanted == "combobox") {
        // A plain kind comes from an item that has no class of its own.
        const ui::PackageItem* ref = type == "item" ? pkg.GetItem(got.value("ref", "")) : nullptr;
        // A child that is no item instance, one of another kind and one whose item has a class of
        // its own all get the same message. The last case matters because the field expects the
        // plain kind, not a bound class.
        if (!ref || ref->kind != want.type || classItems.count(ref->name))
            return "is not an instance of a plain " + wanted + " item";
        return "";
    }
    // The remaining kinds, such as text, graph or list, are compared directly with the type
    // written in the design.
    if (type != wanted) return "is a " + type + ", the class needs a " + wanted;
    return "";
}

// Returns one message per mismatch instead of asserting, so a single run lists them all and
// CatchesEveryKindOfMismatch can search the text. An empty result means that the package fits.
std::vector<std::string> Lint(const ui::Package& pkg, std::span<const shapes::ClassShape> classes) {
    std::vector<std::string> errs;
    std::set<std::string> classItems;
    // The set must be complete before the main loop, since a child may refer to the item of a
    // class that comes later in the list.
    for (auto& c : classes) classItems.insert(c.item);
    for (auto& c : classes) {
        std::vector<std::string> variants = {c.item};
        // A panel is linted twice, under its own name and with _Land; the messages carry the item
        // name to tell the two apart.
        if (c.panel) variants.push_back(std::string(c.item) + "_Land");
        for (auto& name : variants) {
            auto err = [&](const std::string& e) { errs.push_back(std::string(c.cls) + " / item " + name + ": " + e); };
            const ui::PackageItem* it = pkg.GetItem(name);
            if (!it) {
                err("missing");
                // The checks below read through the pointer, so a missing item ends this variant
                // but not the other one.
                continue;
            }
            const json& d = it->def;
            if (it->kind != c.kind) err("is a " + it->kind + ", the class is a " + std::string(c.kind));
            // A design without the key counts as having no controllers, which is right for a class
            // that lists none.
            const json ctrls = d.value("controllers", json::array());
            if (ctrls.size() != c.controllers.size()) err(std::to_string(ctrls.size()) + " controllers");
            // Controllers are matched by index, so their order matters. The loop stops at the
            // shorter list, as the difference in size is already reported.
            for (size_t i = 0; i < std::min(ctrls.size(), c.controllers.size()); ++i) {
                const auto& want = c.controllers[i];
                if (ctrls[i].value("name", "") != want.name)
                    err("controller " + std::to_string(i) + " is " + ctrls[i].value("name", "") + ", not " +
                        std::string(want.name));
                const json& pages = ctrls[i]["pages"];
                // Pages may be given as an array or as a plain count; "pages": 2 gives 2. Any
                // other form gives 0, which is reported next.
                size_t n = pages.is_array() ? pages.size() : pages.is_number_integer() ? pages.get<size_t>() : 0;
                if (n == 0) err("controller " + std::string(want.name) + " has no pages");
                // A wanted count of zero or less asks for no particular number of pages. With 4
                // wanted and 2 found, the message says "has 2 pages, not 4".
                if (want.pages > 0 && n != static_cast<size_t>(want.pages))
                    err("controller " + std::string(want.name) + " has " + std::to_string(n) + " pages, not " +
                        std::to_string(want.pages));
            }
            const json trans = d.value("transitions", json::array());
            if (trans.size() != c.transitions.size()) err(std::to_string(trans.size()) + " transitions");
            for (size_t i = 0; i < std::min(trans.size(), c.transitions.size()); ++i)
                if (trans[i].value("name", "") != c.transitions[i])
                    err("transition " + std::to_string(i) + " is " + trans[i].value("name", ""));
            const json kids = d.value("children", json::array());
            if (c.panel) {
                // Panel children are looked up by name, so their order and any additional children
                // are accepted. If two share a name, the later one is judged.
                for (auto& want : c.children) {
                    const json* got = nullptr;
                    for (auto& k : kids)
                        if (k.value("name", "") == want.name) got = &k;
                    if (!got) err("lacks the child " + std::string(want.name));
                    else if (auto m = ChildMismatch(want, *got, pkg, classItems); !m.empty())
                        err("child " + std::string(want.name) + " " + m);
                }
                // Skips the count and order checks below, which hold only for classes that are not
                // panels.
                continue;
            }
            if (kids.size() != c.children.size())
                err(std::to_string(kids.size()) + " children, the class binds " + std::to_string(c.children.size()));
            for (size_t i = 0; i < std::min(kids.size(), c.children.size()); ++i) {
                const auto& want = c.children[i];
                std::string got = kids[i].value("name", "");
                // With a wrong name at this index the kind is not compared, since it would belong
                // to another child. A swapped pair therefore gives two name messages and no kind
                // message.
                if (got != want.name) err("child " + std::to_string(i) + " is " + got + ", not " + want.name);
                else if (auto m = ChildMismatch(want, kids[i], pkg, classItems); !m.empty())
                    err("child " + std::to_string(i) + " (" + std::string(want.name) + ") " + m);
            }
        }
    }
    return errs;
}

std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (auto& x : v) s += x + "\n";
    return s;
}

TEST_F(LintTest, EditorPackageFitsEveryClass) {
    ui::Package* p = AddEditor();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->id(), "glvlvwg8");
    auto classes = shapes::EventEditorShapes();
    // A class absent from the shape list would not be linted at all, so the totals are pinned here
    // and have to change when classes or children are added or removed.
    EXPECT_EQ(classes.size(), 179u);
    size_t children = 0;
    for (auto& c : classes) children += c.children.size();
    EXPECT_EQ(children, 1102u);
    auto errs = Lint(*p, classes);
    EXPECT_TRUE(errs.empty()) << Join(errs);
}

TEST_F(LintTest, GamePackageFitsEveryClassInBothOrientations) {
    ui::Package* p = AddGame();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->id(), "0z0cjbc5");
    auto classes = shapes::RunUIShapes();
    EXPECT_EQ(classes.size(), 36u);
    int panels = 0;
    // The flag adds 0 or 1. With 12 panels among 36 classes, Lint looks at 24 + 2 * 12 = 48 items.
    for (auto& c : classes) panels += c.panel;
    EXPECT_EQ(panels, 12);
    auto errs = Lint(*p, classes);
    EXPECT_TRUE(errs.empty()) << Join(errs);
}

// The lint itself: a design that differs from its class in each way is caught.
TEST_F(LintTest, CatchesEveryKindOfMismatch) {
    // Row has two pages, no transitions and its children in the opposite order to the class; Pane
    // refers to Plain where a Row is wanted and lacks a third child; Panel_Land has a text where
    // Panel has a list.
    const char* text = R"({"name": "Lint", "id": "lint0000", "items": [
      {"id": "aaaaa", "name": "Row", "kind": "button", "controllers": [{"name": "button", "pages": 2}],
       "children": [{"type": "text", "name": "title"}, {"type": "graph", "name": "n1"}]},
      {"id": "bbbbb", "name": "Pane", "kind": "component",
       "children": [{"type": "item", "name": "row", "ref": "Plain"}, {"type": "list", "name": "list"}]},
      {"id": "ccccc", "name": "Plain", "kind": "button"},
      {"id": "ddddd", "name": "Panel", "kind": "component", "children": [{"type": "list", "name": "list"}]},
      {"id": "eeeee", "name": "Panel_Land", "kind": "component", "children": [{"type": "text", "name": "list"}]}
    ]})";
    ui::Package* p = ui::Packages::AddFromText(text, "Lint");
    ASSERT_NE(p, nullptr);
    const shapes::ControllerShape rowCtrls[] = {{"button", 4}};
    const shapes::ChildShape rowKids[] = {{"n1", "graph"}, {"title", "text"}};
    const char* const rowTrans[] = {"t0"};
    const shapes::ChildShape paneKids[] = {{"row", "UI_Row"}, {"list", "list"}, {"x", "text"}};
    const shapes::ChildShape panelKids[] = {{"list", "list"}, {"tip", "text"}};
    // The trailing pointers can be null because Lint calls no function of a shape.
    const shapes::ClassShape classes[] = {
        {"UI_Row", "Row", "button", "", false, rowCtrls, rowKids, rowTrans, nullptr, nullptr},
        {"UI_Pane", "Pane", "component", "", false, {}, paneKids, {}, nullptr, nullptr},
        {"UI_Panel", "Panel", "component", "", true, {}, panelKids, {}, nullptr, nullptr},
    };
    // Each expected text is only part of a message, and further messages are allowed. The colon in
    // "item Panel:" keeps a Panel_Land message from passing for the portrait one.
    std::string all = Join(Lint(*p, classes));
    for (const char* want : {"controller button has 2 pages, not 4", "0 transitions", "child 0 is title, not n1",
                             "(row) is an instance of Plain, the class needs UI_Row", "2 children, the class binds 3",
                             "item Panel_Land: child list is a text", "item Panel: lacks the child tip",
                             "item Panel_Land: lacks the child tip"})
        EXPECT_NE(all.find(want), std::string::npos) << want << "\n" << all;
}

}  // namespace
