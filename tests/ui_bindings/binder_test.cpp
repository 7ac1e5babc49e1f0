// The two binders: one registration per class in their order, what a
// registration does for every object built from an item, the namesakes of
// the two packages, the game panels' orientations, and designs that do not
// fit their class.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "bindings_test.h"
#include "engine/image.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/texture.h"
#include "ui/button.h"
#include "ui/graph.h"
#include "ui/text.h"
#include "ui_bindings/bind.h"
#include "ui_bindings/class_shapes.h"
#include "ui_bindings/editor/UI_BGList_item.h"
#include "ui_bindings/editor/UI_BGList_popup.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/EventEditorBinder.h"
#include "ui_bindings/editor/UI_BackButton.h"
#include "ui_bindings/editor/UI_EditorBar.h"
#include "ui_bindings/editor/UI_MapEditPanel.h"
#include "ui_bindings/editor/UI_MaskBtn.h"
#include "ui_bindings/editor/UI_Popup.h"
#include "ui_bindings/editor/UI_Tileset.h"
#include "ui_bindings/editor/UI_TopBar.h"
#include "ui_bindings/game/RunUIBinder.h"
#include "ui_bindings/game/RunUIConfig.h"
#include "ui_bindings/game/UI_HpBar.h"
#include "ui_bindings/game/UI_MenuPanel.h"
#include "ui_bindings/game/UI_Popup.h"

namespace {

using bindtest::BindingsTest;

class BinderTest : public BindingsTest {};

std::string IdOf(const std::string& url) { return url.substr(13); }

// Text order of item ids: character by character, digits before letters, an
// id before every longer id that begins with it.
bool IdBefore(const std::string& a, const std::string& b) {
    // Digits rank 0 to 9 and letters from 10 up. This holds for lower-case ids only: an 'A' would
    // get -22 and sort before '0'.
    auto rank = [](char c) { return c >= '0' && c <= '9' ? c - '0' : 10 + (c - 'a'); };
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) return rank(a[i]) < rank(b[i]);
    // No difference in the common part, so the shorter id comes first. Equal ids give false, which
    // makes the order strict: a repeated id fails the neighbour check in the editor binder test.
    return a.size() < b.size();
}

// Position of a class in registration order, or -1 when it is absent. The name is compared by
// content, as cls is a std::string.
int IndexOf(std::span<const EventEditor::ClassRegistration> list, const std::string& cls) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].className == cls) return static_cast<int>(i);
    return -1;
}

TEST_F(BinderTest, IdOrderCases) {
    struct Case {
        const char *a, *b;
    } before[] = {{"sixe1w", "sixe2"}, {"sixe2", "sixe26"}, {"sixe6", "sixe62"}, {"sixe9", "sixea"},
                  {"11hdj7u", "2pk0s"}, {"sixe", "sixe0"}, {"w9zzz", "x0t2j8s"}};
    // Each pair is tried both ways, so a comparison that gave the same answer for everything would
    // fail. The pairs cover a longer id before a shorter one ("sixe1w", "sixe2"), a digit before a
    // letter ("sixe9", "sixea") and an id before its extension ("sixe", "sixe0").
    for (auto& c : before) {
        EXPECT_TRUE(IdBefore(c.a, c.b)) << c.a << " < " << c.b;
        EXPECT_FALSE(IdBefore(c.b, c.a)) << c.b << " > " << c.a;
    }
}

TEST_F(BinderTest, EditorBinderRegistersOneClassPerItemInIdOrder) {
    auto list = EventEditor::EventEditorClasses();
    // Asserted, not just expected, because front() and back() below need a list that is not empty.
    ASSERT_EQ(list.size(), 179u);
    EXPECT_STREQ(list.front().className, "UI_DropWButton");
    EXPECT_EQ(list.front().url(), "ui://glvlvwg811hdj7u");
    EXPECT_STREQ(list.back().className, "UI_ShortCutPop");
    EXPECT_EQ(list.back().url(), "ui://glvlvwg8x0t2j8s");
    std::set<std::string> urls, names;
    for (size_t i = 0; i < list.size(); ++i) {
        std::string u = list[i].url();
        // rfind with start position 0 can match only at the beginning, so a result of 0 means that
        // the URL starts with the package prefix.
        EXPECT_EQ(u.rfind("ui://glvlvwg8", 0), 0u) << u;
        urls.insert(u);
        names.insert(list[i].className);
        if (i > 0) {
            // Comparing neighbours is enough, since the order is transitive: if every entry comes
            // before the next one, the whole list is sorted.
            EXPECT_TRUE(IdBefore(IdOf(list[i - 1].url()), IdOf(u))) << list[i - 1].className << " / " << u;
        }
    }
    // The sets drop duplicates, so a size equal to the list's length proves that no URL and no
    // class name occurs twice.
    EXPECT_EQ(urls.size(), 179u);
    EXPECT_EQ(names.size(), 179u);
    // "sixe1w", "sixe2" and "sixe26" follow one another; "sixe9" comes right before "sixea".
    int bar = IndexOf(list, "UI_EditorBar");
    EXPECT_EQ(IndexOf(list, "UI_DropdownList"), bar + 1);
    EXPECT_EQ(IndexOf(list, "UI_MoreBar"), bar + 2);
    EXPECT_EQ(IndexOf(list, "UI_Input"), IndexOf(list, "UI_IconCheck") + 1);
    EXPECT_EQ(IdOf(list[bar].url()), "sixe1w");
    EXPECT_EQ(IdOf(list[bar + 1].url()), "sixe2");

    // SetUp cleared the registrations and listing the classes adds none, so what the loop below
    // finds was put there by BindAll.
    EXPECT_FALSE(ui::ObjectFactory::IsRegistered(list.front().url()));
    EventEditor::EventEditorBinder::BindAll();
    for (auto& r : list) EXPECT_TRUE(ui::ObjectFactory::IsRegistered(r.url())) << r.className;
}

TEST_F(BinderTest, GameBinderOrder) {
    // Unlike the editor list, which is checked by the order of its ids, this order is written out.
    // Adding, removing or moving a game class means changing this table too.
    const char* order[] = {"UI_EquiItem",     "UI_ShopItem",     "UI_StuffItem",      "UI_TextCBtn",
                           "UI_InputText",    "UI_CountPop",     "UI_EquiPanel",      "UI_UseItem",
                           "UI_Popup",        "UI_LaunchPanel",  "UI_Joystick",       "UI_MainPanel",
                           "UI_FireButton",   "UI_MiniDialog",   "UI_NormalDialog",   "UI_TextBtn",
                           "UI_SaveItem",     "UI_SavePanel",    "UI_GoodsPanel",     "UI_MenuPanel",
                           "UI_TittlePanel",  "UI_OverPanel",    "UI_FinshPanel",     "UI_ValuePanel",
                           "UI_VarBtn",       "UI_ValuePop",     "UI_Switch",         "UI_HpBar",
                           "UI_OptionDialog", "UI_OptionItem",   "UI_RunPanel",       "UI_ShopTag",
                           "UI_DialogComponent", "UI_ShorCutButton", "UI_InputDialog", "UI_ShopPanel"};
    auto list = RunUI::RunUIClasses();
    // The sizes must agree before the loop, which indexes order with positions of list.
    ASSERT_EQ(list.size(), std::size(order));
    for (size_t i = 0; i < list.size(); ++i) EXPECT_STREQ(list[i].className, order[i]) << i;
}

TEST_F(BinderTest, MapEditPanelBindsTwoControllersEightChildrenOneTransition) {
    ASSERT_TRUE(AddEditor());
    // Binding has to come before CreateInstance: without a registration the item is built as a
    // plain ui::Component and CreateInstance returns null, as ClassNotRegisteredGivesNothing
    // shows.
    EventEditor::EventEditorBinder::BindAll();
    auto* p = EventEditor::UI_MapEditPanel::CreateInstance();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->resourceURL(), EventEditor::UI_MapEditPanel::URL);
    // The counts are asserted first, so the lookups by index below stay within range.
    ASSERT_EQ(p->numControllers(), 2);
    ASSERT_EQ(p->numChildren(), 8);
    ASSERT_EQ(p->numTransitions(), 1);
    EXPECT_EQ(p->m_c1, p->GetControllerAt(0));
    EXPECT_EQ(p->m_c2, p->GetControllerAt(1));
    EXPECT_EQ(p->m_c1->name(), "c1");
    EXPECT_EQ(p->m_c2->pageCount(), 3);
    // The fields stand in the order of the design's children. Comparing pointers by position
    // catches two swapped fields even when both have the same type.
    ui::Object* kids[] = {p->m_n24, p->m_tileset, p->m_n15, p->m_top, p->m_mask, p->m_n22, p->m_optionpop, p->m_info};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(kids[i], p->GetChildAt(i)) << i;
    EXPECT_EQ(p->m_t0, p->GetTransitionAt(0));
    // Children that are instances of other items are their classes, bound in turn.
    ASSERT_NE(p->m_top, nullptr);
    EXPECT_NE(p->m_top->m_c1, nullptr);
    EXPECT_NE(p->m_top->m_undoBtn, nullptr);
    EXPECT_NE(p->m_tileset->m_icon, nullptr);
    // The transition plays with a completion, as the map editor plays it.
    ui::Root::Get()->AddChild(p);
    bool done = false;
    p->m_t0->Play([&] { done = true; });
    EXPECT_TRUE(p->m_t0->playing());
    // The playing check above shows that completion does not come within Play itself; time has to
    // advance before the callback sets done.
    Step(16);
    EXPECT_TRUE(done);
    EXPECT_FALSE(p->m_t0->playing());
    p->Dispose();
}

TEST_F(BinderTest, ButtonBindsItsStateControllerBeforeItsChildren) {
    ASSERT_TRUE(AddEditor());
    EventEditor::EventEditorBinder::BindAll();
    auto* b = EventEditor::UI_BackButton::CreateInstance();
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->m_button, nullptr);
    EXPECT_EQ(b->m_button, b->GetControllerAt(0));
    // The generated field and the button's own state controller must be one object, or code that
    // switches pages through m_button would not change the button's look.
    EXPECT_EQ(b->m_button, b->stateController());
    EXPECT_EQ(b->m_button->pageCount(), 4);
    EXPECT_EQ(b->m_n0, b->GetChildAt(0));
    EXPECT_EQ(b->m_n1, b->GetChildAt(1));
    b->Dispose();
}

TEST_F(BinderTest, PopupNamesakesComeFromTheirOwnPackages) {
    ASSERT_TRUE(AddEditor());
    // Both packages are loaded and bound together, so a lookup that went by item name alone could
    // mix up the two items called "Popup".
    ASSERT_TRUE(AddGame());
    EventEditor::EventEditorBinder::BindAll();
    RunUI::RunUIBinder::BindAll();
    auto* e = EventEditor::UI_Popup::CreateInstance();
    auto* g = RunUI::UI_Popup::CreateInstance();
    ASSERT_NE(e, nullptr);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(e->resourceURL(), "ui://glvlvwg8sixe4j");
    EXPECT_EQ(g->resourceURL(), "ui://0z0cjbc5iqy3m");
    EXPECT_EQ(e->packageItem()->owner->name(), "EventEditor");
    EXPECT_EQ(g->packageItem()->owner->name(), "RunUI");
    // The classes share a name but live in two namespaces. Going through ui::Object asks for the
    // runtime type, which must not be the game's class.
    EXPECT_EQ(dynamic_cast<RunUI::UI_Popup*>(static_cast<ui::Object*>(e)), nullptr);
    EXPECT_NE(e->m_title, nullptr);
    EXPECT_NE(g->m_title, nullptr);
}

TEST_F(BinderTest, FixedItemsExist) {
    ASSERT_TRUE(AddEditor());
    // No binder runs in this test, so these objects are created without a registered class; only
    // the items themselves have to exist.
    for (const char* url : {"ui://glvlvwg8vtp3ja3", "ui://glvlvwg8sixe2u"}) {
        ASSERT_NE(ui::Packages::GetItemByURL(url), nullptr) << url;
        ui::Object* o = ui::Packages::CreateObjectFromURL(url);
        EXPECT_NE(o, nullptr) << url;
    }
    std::set<std::string> urls;
    for (int n = 0; n < 20; ++n) {
        std::string u = ui::Packages::GetItemURL("EventEditor", "pass_" + std::to_string(n));
        EXPECT_FALSE(u.empty()) << n;
        urls.insert(u);
    }
    // Twenty different URLs show that the names pass_0 to pass_19 each lead to an item of their
    // own.
    EXPECT_EQ(urls.size(), 20u);
    // One past the last name: an unknown item gives an empty URL.
    EXPECT_EQ(ui::Packages::GetItemURL("EventEditor", "pass_20"), "");
}

TEST_F(BinderTest, CombineFollowsTheOrientation) {
    Config::isLand = false;
    // The name depends on Config::isLand at the moment of the call: unchanged in portrait, with
    // "_Land" added in landscape. SetUp and TearDown put the flag back to false.
    EXPECT_EQ(RunUI::RunUIConfig::Combine("RunPanel"), "RunPanel");
    Config::isLand = true;
    EXPECT_EQ(RunUI::RunUIConfig::Combine("RunPanel"), "RunPanel_Land");
    EXPECT_EQ(RunUI::UI_MenuPanel::ResName(), "MenuPanel_Land");
    EXPECT_EQ(RunUI::UI_MenuPanel::URL(), "");  // package not loaded
    // With no package there is no URL to build from, so the result is null.
    EXPECT_EQ(RunUI::UI_MenuPanel::CreateInstance(), nullptr);
}

TEST_F(BinderTest, MenuPanelInBothOrientations) {
    ASSERT_TRUE(AddGame());
    RunUI::RunUIBinder::BindAll();
    auto* port = RunUI::UI_MenuPanel::CreateInstance();
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->packageItem()->name, "MenuPanel");
    ASSERT_NE(port->m_bg, nullptr);
    // The field is m_bg but the child is called "b"; game panels find their children by the
    // design's name, not by the field's.
    EXPECT_EQ(port->m_bg->name(), "b");
    EXPECT_NE(port->m_list, nullptr);

    Config::isLand = true;
    // Built before the landscape binding: not of the class, so nothing.
    EXPECT_EQ(RunUI::UI_MenuPanel::CreateInstance(), nullptr);
    // BindAll registers the panels for the orientation set when it runs, so it has to run again
    // after the flag changes. The first call registered only the portrait item of this panel.
    RunUI::RunUIBinder::BindAll();
    auto* land = RunUI::UI_MenuPanel::CreateInstance();
    ASSERT_NE(land, nullptr);
    EXPECT_EQ(land->packageItem()->name, "MenuPanel_Land");
    // A game panel's URL is a function, not a constant, and follows the current orientation; the
    // built object has to report the same one.
    EXPECT_EQ(land->resourceURL(), RunUI::UI_MenuPanel::URL());
    ASSERT_NE(land->m_bg, nullptr);
    EXPECT_EQ(land->m_bg->name(), "b");
    EXPECT_NE(land->m_list, nullptr);
}

TEST_F(BinderTest, SecondGameBindingIsHarmless) {
    ASSERT_TRUE(AddGame());
    RunUI::RunUIBinder::BindAll();
    // Called twice without clearing in between: the classes must stay registered and still build
    // their objects.
    RunUI::RunUIBinder::BindAll();
    for (auto& r : RunUI::RunUIClasses()) EXPECT_TRUE(ui::ObjectFactory::IsRegistered(r.url())) << r.className;
    auto* hp = RunUI::UI_HpBar::CreateInstance();
    ASSERT_NE(hp, nullptr);
    EXPECT_NE(hp->m_bar, nullptr);
    // The life bar is the same item in both orientations.
    Config::isLand = true;
    RunUI::RunUIBinder::BindAll();
    auto* hp2 = RunUI::UI_HpBar::CreateInstance();
    ASSERT_NE(hp2, nullptr);
    // With no landscape twin the URL stays the same, so the second object comes from the very item
    // that built the first.
    EXPECT_EQ(hp2->resourceURL(), hp->resourceURL());
}

// The game package takes its atlas from the resource loader (the project's
// skin); a loader that has nothing leaves the pictures empty and still loads.
TEST_F(BinderTest, GamePackageDrawsWithTheSkinTheLoaderGives) {
    auto img = eng::Image::Load(eng::Paths::ResourcesRoot() + "/UI/RunUI@atlas0.png");
    ASSERT_TRUE(img);
    auto skin = eng::Texture::FromImage(std::move(*img), "Skin");
    std::vector<std::string> asked;
    // The lambda holds asked and skin by reference, so both must outlive every call of it. The
    // list is checked right after Add, which means that the atlas is requested during loading and
    // not at the first drawing.
    ui::Package* p = ui::Packages::Add("UI/RunUI", [&](const std::string& name) {
        asked.push_back(name);
        return skin;
    });
    ASSERT_NE(p, nullptr);
    // One request only, with the package path and the atlas name but no ".png"; the loader has to
    // accept names in that form.
    EXPECT_EQ(asked, std::vector<std::string>{"UI/RunUI@atlas0"});
    RunUI::RunUIBinder::BindAll();
    auto* menu = RunUI::UI_MenuPanel::CreateInstance();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->m_bg, nullptr);
    ASSERT_NE(menu->m_bg->sprite(), nullptr);
    // Pointer equality: the sprite uses the very texture the loader returned, not a copy of it.
    EXPECT_EQ(menu->m_bg->sprite()->texture, skin);
    // Removed first, so that the next Add loads the package anew with the other loader. The old
    // menu is not used after this point.
    ui::Packages::Remove("RunUI");

    // This loader answers every request with a null texture, and Add still has to succeed.
    ASSERT_TRUE(ui::Packages::Add("UI/RunUI", [](const std::string&) { return std::shared_ptr<eng::Texture>(); }));
    // BindAll is not repeated: registrations go by URL, and the reloaded package has the same
    // URLs.
    auto* bare = RunUI::UI_MenuPanel::CreateInstance();
    ASSERT_NE(bare, nullptr);
    EXPECT_NE(bare->m_list, nullptr);
}

// A game package that lacks a panel's landscape design: the binder skips the
// panel instead of registering an empty URL, and CreateInstance builds nothing.
TEST_F(BinderTest, PanelMissingInOneOrientationIsSkipped) {
    // The package carries the real name and id but only the portrait "MenuPanel", so in landscape
    // the lookup of "MenuPanel_Land" finds nothing.
    const char* text = R"({"name": "RunUI", "id": "0z0cjbc5", "items": [
      {"id": "pnl10", "name": "MenuPanel", "kind": "component", "size": [720, 1280],
       "children": [{"type": "image", "name": "b"}, {"type": "list", "name": "list"}]}]})";
    ASSERT_TRUE(ui::Packages::AddFromText(text, "UI/RunUI"));
    Config::isLand = true;
    // Created before BindAll, because the message about the skipped panel is logged during the
    // binding.
    eng::LogCapture log;
    RunUI::RunUIBinder::BindAll();
    // An empty URL in the registry would be a key shared by every panel without a design.
    EXPECT_FALSE(ui::ObjectFactory::IsRegistered(""));
    EXPECT_EQ(RunUI::UI_MenuPanel::URL(), "");
    EXPECT_EQ(RunUI::UI_MenuPanel::CreateInstance(), nullptr);
    EXPECT_TRUE(log.Contains("UI_MenuPanel"));
    // Back in portrait the design exists, and a new binding makes the panel available although the
    // earlier one skipped it.
    Config::isLand = false;
    RunUI::RunUIBinder::BindAll();
    auto* p = RunUI::UI_MenuPanel::CreateInstance();
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p->m_bg, nullptr);
}

// A panel child that the design lacks stays empty; the game screen copes.
TEST_F(BinderTest, PanelChildMissingStaysEmpty) {
    const char* text = R"({"name": "RunUI", "id": "0z0cjbc5", "items": [
      {"id": "pnl10", "name": "MenuPanel", "kind": "component", "children": [{"type": "list", "name": "list"}]}]})";
    ASSERT_TRUE(ui::Packages::AddFromText(text, "UI/RunUI"));
    RunUI::RunUIBinder::BindAll();
    auto* p = RunUI::UI_MenuPanel::CreateInstance();
    ASSERT_NE(p, nullptr);
    // Game panels bind by name and tolerate a missing child, so users of such a field must check
    // for null. Classes bound by index, such as UI_TopBar, fail as a whole instead.
    EXPECT_EQ(p->m_bg, nullptr);
    EXPECT_NE(p->m_list, nullptr);
}

// Every list row is built as its item's class, and so are the items that no
// code names, wherever a design uses them: as the rows of the lists that have
// them as default item, and as a combo box's dropdown.
TEST_F(BinderTest, RegistrationOnlyItemsAreBuiltAsTheirClass) {
    ASSERT_TRUE(AddEditor());
    ASSERT_TRUE(AddGame());
    EventEditor::EventEditorBinder::BindAll();
    RunUI::RunUIBinder::BindAll();
    // One package to walk through: classes maps row items to their expected shape, and regOnly
    // lists the items that must turn up as rows of at least one list.
    struct Pkg {
        const char* name;
        std::span<const shapes::ClassShape> classes;
        std::set<std::string> regOnly;
    } pkgs[] = {
        {"EventEditor", shapes::EventEditorShapes(),
         {"AniItem", "BGList_item", "BigCmdPopItem", "ImageSwitchItem", "MoveIcon", "TagTitle", "WideSwitchItem",
          "PopupSetting_item", "OrangeTitleItem", "ValueItem", "PassLayerItem", "WhiteBGBtn"}},
        {"RunUI", shapes::RunUIShapes(), {"TextBtn", "OptionItem", "ShopTag"}},
    };
    for (auto& pk : pkgs) {
        std::set<std::string> seen;
        ui::Package* p = ui::Packages::Get(pk.name);
        for (auto& item : p->items()) {
            // Landscape twins are left out. The size test comes first because size() - 5 is
            // unsigned: for a shorter name it would wrap round and compare would throw.
            if (item->name.size() > 5 && item->name.compare(item->name.size() - 5, 5, "_Land") == 0) continue;
            // Reads the design's own JSON, with an empty array for items without children, so new
            // lists in a package are covered without touching this test.
            for (auto& c : item->def.value("children", nlohmann::json::array())) {
                std::string row = c.value("defaultItem", "");
                if (c.value("type", "") != "list" || row.empty()) continue;
                // The parent is built anew for each list found, so an item with two lists is
                // created twice.
                auto* parent = dynamic_cast<ui::Component*>(ui::Packages::CreateObject(pk.name, item->name));
                ASSERT_NE(parent, nullptr) << item->name;
                auto* list = parent->GetChild<ui::List>(c.value("name", ""));
                ASSERT_NE(list, nullptr) << item->name;
                // Two rows, so that the check covers more than the first one built.
                list->SetNumItems(2);
                ASSERT_NE(list->GetRowAt(1), nullptr) << item->name << " makes no rows";
                const shapes::ClassShape* shape = nullptr;
                for (auto& sh : pk.classes)
                    if (sh.item == row) shape = &sh;
                // Such rows only have to exist; there is no class to compare them with.
                if (!shape) continue;  // rows of an item without a class
                // The check returns an empty string when all fields are bound right, and otherwise
                // the reasons, which then appear in the failure message.
                EXPECT_EQ(shape->check(list->GetRowAt(0)), "") << item->name << " row " << row;
                EXPECT_EQ(shape->check(list->GetRowAt(1)), "") << item->name << " row " << row;
                seen.insert(row);
                parent->Dispose();
            }
        }
        // Without this an item that no list uses would pass unnoticed, since the loop above looks
        // only at what the designs contain.
        for (auto& r : pk.regOnly) EXPECT_TRUE(seen.count(r)) << pk.name << ": no design uses " << r;
    }
    // The combo boxes' dropdown.
    auto* drop = EventEditor::UI_DropdownList::CreateInstance();
    ASSERT_NE(drop, nullptr);
    ui::Root::Get()->AddChild(drop);
    drop->SetItems({"a", "b"});
    drop->SetValues({"0", "1"});
    drop->ShowDropdown();
    ASSERT_TRUE(drop->dropdownShown());
    // The dropdown is created by the combo box and not by a CreateInstance call here, so its type
    // shows that the registration also works for objects the toolkit builds itself.
    auto* pop = dynamic_cast<EventEditor::UI_BGList_popup*>(drop->dropdown());
    ASSERT_NE(pop, nullptr);
    // The bound field and the list the combo box fills must be the same object.
    EXPECT_EQ(pop->m_list, drop->dropdownList());
    ASSERT_NE(pop->m_list->GetRowAt(1), nullptr);
    EXPECT_NE(dynamic_cast<EventEditor::UI_BGList_item*>(pop->m_list->GetRowAt(1)), nullptr);
}

// ---- designs that do not fit their class

class MismatchTest : public BindingsTest {
public:
    // A package named EventEditor with TopBar (and a screen holding one) as given.
    ui::Package* AddTopBar(const std::string& topBarChildren) {
        // The ids are those in the class URLs ("sixe4j" is the editor's Popup), so the normal
        // registrations apply to this small package. Both buttons are complete, which leaves
        // TopBar as the part under test. topBarChildren is pasted in unchanged and must be a whole
        // JSON array.
        std::string text = R"({"name": "EventEditor", "id": "glvlvwg8", "items": [
          {"id": "sixeu", "name": "BackButton", "kind": "button",
           "controllers": [{"name": "button", "pages": ["up", "down", "over", "selectedOver"]}],
           "children": [{"type": "image", "name": "n0"}, {"type": "image", "name": "n1"}]},
          {"id": "sixew", "name": "CompleteButton", "kind": "button",
           "controllers": [{"name": "button", "pages": ["up", "down", "over", "selectedOver"]}],
           "children": [{"type": "image", "name": "n0"}, {"type": "image", "name": "n1"}]},
          {"id": "sixe1u", "name": "TopBar", "kind": "component", "children": )" +
                           topBarChildren + R"(},
          {"id": "sixe4j", "name": "Popup", "kind": "component",
           "children": [{"type": "graph", "name": "n1"}, {"type": "item", "name": "title", "ref": "TopBar"}]}]})";
        return ui::Packages::AddFromText(text, "UI/EventEditor");
    }
};

TEST_F(MismatchTest, ChildOfAnotherKindIsABindErrorAndNothingIsDelivered) {
    // Child 1 is a plain graph where UI_TopBar expects a UI_BackButton; the other three children
    // fit.
    ASSERT_TRUE(AddTopBar(R"([{"type": "graph", "name": "n44"}, {"type": "graph", "name": "back_btn"},
        {"type": "item", "name": "com_btn", "ref": "CompleteButton"}, {"type": "text", "name": "title"}])"));
    EventEditor::EventEditorBinder::BindAll();
    eng::LogCapture log;
    // Counted after loading and binding, so a difference can come only from the failed creation.
    size_t before = ui::Stage::Get().liveObjects();
    EXPECT_EQ(EventEditor::UI_TopBar::CreateInstance(), nullptr);
    EXPECT_TRUE(log.Contains("UI item TopBar: child 1 (back_btn) is ui::Graph")) << log.Lines().size();
    EXPECT_TRUE(log.Contains("UI_BackButton"));
    Step(1);  // the partly built tree goes at the end of the frame
    EXPECT_EQ(ui::Stage::Get().liveObjects(), before);
}

TEST_F(MismatchTest, MissingChildNamesItsIndex) {
    // Only indexes 0 to 2 are present; the class wants "title" at index 3, and that is the index
    // the message must name.
    ASSERT_TRUE(AddTopBar(R"([{"type": "graph", "name": "n44"}, {"type": "item", "name": "back_btn", "ref": "BackButton"},
        {"type": "item", "name": "com_btn", "ref": "CompleteButton"}])"));
    EventEditor::EventEditorBinder::BindAll();
    eng::LogCapture log;
    EXPECT_EQ(EventEditor::UI_TopBar::CreateInstance(), nullptr);
    EXPECT_TRUE(log.Contains("UI item TopBar: child 3 (title) is missing")) << ::testing::PrintToString(log.Lines());
}

TEST_F(MismatchTest, AWrongChildFailsTheDesignThatHoldsIt) {
    ASSERT_TRUE(AddTopBar(R"([{"type": "graph", "name": "n44"}, {"type": "text", "name": "back_btn"},
        {"type": "item", "name": "com_btn", "ref": "CompleteButton"}, {"type": "text", "name": "title"}])"));
    EventEditor::EventEditorBinder::BindAll();
    // Popup contains TopBar as its child "title". The inner failure makes the whole creation
    // return null rather than a popup with a gap.
    eng::LogCapture log;
    // The popup's own children do not fit either, but the nested failure comes first.
    EXPECT_EQ(ui::Packages::CreateObject("EventEditor", "Popup"), nullptr);
    EXPECT_TRUE(log.Contains("child 1 (back_btn)"));
}

TEST_F(MismatchTest, ClassNotRegisteredGivesNothing) {
    // The design fits the class completely here, so the null below is due to the missing
    // registration alone.
    ASSERT_TRUE(AddTopBar(R"([{"type": "graph", "name": "n44"}, {"type": "item", "name": "back_btn", "ref": "BackButton"},
        {"type": "item", "name": "com_btn", "ref": "CompleteButton"}, {"type": "text", "name": "title"}])"));
    eng::LogCapture log;
    EXPECT_EQ(EventEditor::UI_TopBar::CreateInstance(), nullptr);
    EXPECT_TRUE(log.Contains("was built as ui::Component"));
    EXPECT_TRUE(log.Contains("not as UI_TopBar"));
    // Registration takes effect for objects created afterwards; the package need not be loaded
    // again.
    EventEditor::EventEditorBinder::BindAll();
    auto* bar = EventEditor::UI_TopBar::CreateInstance();
    ASSERT_NE(bar, nullptr) << ::testing::PrintToString(log.Lines());
    bar->SetText("设置");
    // Setting the text on the bar reaches its "title" child, and reading it from the bar gives the
    // same string.
    EXPECT_EQ(bar->m_title->text(), "设置");
    EXPECT_EQ(bar->text(), "设置");
}

TEST_F(MismatchTest, BindErrorCarriesItemAndIndex) {
    auto* c = ui::New<ui::Component>();
    // The one child is a graph, so index 0 exists but has the wrong kind for the text field asked
    // for below.
    c->AddChild(ui::New<ui::Graph>());
    try {
        ComponentBinding::Child<ui::TextField>(*c, "Row", 0, "title", "ui::TextField");
        FAIL() << "no error";
    } catch (const BindError& e) {
        EXPECT_EQ(e.item(), "Row");
        EXPECT_EQ(e.group(), "child");
        EXPECT_EQ(e.index(), 0);
        EXPECT_EQ(e.name(), "title");
    }
    // The component has no controllers and no transitions, so index 0 is already out of range for
    // both.
    EXPECT_THROW(ComponentBinding::Controller(*c, "Row", 0, "button"), BindError);
    EXPECT_THROW(ComponentBinding::Transition(*c, "Row", 0, "t0"), BindError);
    // The lookup by name reports an absent child with null, where the lookups by index throw.
    EXPECT_EQ(ComponentBinding::ChildByName<ui::TextField>(*c, "Row", "absent", "ui::TextField"), nullptr);
    // The component was never given a parent, so the test disposes of it itself.
    c->Dispose();
}

}  // namespace
