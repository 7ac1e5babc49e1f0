// Every item of every package built through the factory once both binders
// have run: each class item comes out as its class with every field bound to
// the child, controller or transition of its index (the panels' children by
// name), in both orientations of the game panels; every other item builds.
#include <gtest/gtest.h>

#include <string>

#include "bindings_test.h"
#include "ui_bindings/class_shapes.h"
#include "ui_bindings/editor/EventEditorBinder.h"
#include "ui_bindings/game/RunUIBinder.h"

namespace {

using bindtest::BindingsTest;

class InstantiationTest : public BindingsTest {
public:
    void SetUp() override {
        BindingsTest::SetUp();
        ASSERT_TRUE(AddEditor());
        ASSERT_TRUE(AddGame());
        ASSERT_TRUE(AddEmoji());
        EventEditor::EventEditorBinder::BindAll();
        RunUI::RunUIBinder::BindAll();
    }

    // Builds every class of a package through CreateInstance and checks its fields.
    void CheckClasses(std::span<const shapes::ClassShape> classes, const char* orientation) {
        for (auto& c : classes) {
            ui::Object* o = c.create();
            ASSERT_NE(o, nullptr) << c.cls << " (" << orientation << ")";
            EXPECT_EQ(c.check(o), "") << c.cls << " (" << orientation << ")";
            if (*c.url) {
                EXPECT_EQ(o->resourceURL(), c.url) << c.cls;
            }
            o->Dispose();
        }
        Step(1);
    }
};

TEST_F(InstantiationTest, EveryEditorClassBindsEveryField) { CheckClasses(shapes::EventEditorShapes(), "editor"); }

TEST_F(InstantiationTest, EveryGameClassBindsEveryFieldInBothOrientations) {
    CheckClasses(shapes::RunUIShapes(), "portrait");
    Config::isLand = true;
    RunUI::RunUIBinder::BindAll();
    CheckClasses(shapes::RunUIShapes(), "landscape");
}

// The same fields, to children of the same names and kinds, in both designs of each panel.
TEST_F(InstantiationTest, PortraitAndLandscapePanelsGiveTheSameFields) {
    int panels = 0;
    for (auto& c : shapes::RunUIShapes()) {
        if (!c.panel) continue;
        ++panels;
        Config::isLand = false;
        RunUI::RunUIBinder::BindAll();
        auto* port = dynamic_cast<ui::Component*>(c.create());
        Config::isLand = true;
        RunUI::RunUIBinder::BindAll();
        auto* land = dynamic_cast<ui::Component*>(c.create());
        ASSERT_TRUE(port && land) << c.cls;
        EXPECT_EQ(port->packageItem()->name, c.item);
        EXPECT_EQ(land->packageItem()->name, std::string(c.item) + "_Land");
        EXPECT_EQ(c.check(port), "") << c.cls;
        EXPECT_EQ(c.check(land), "") << c.cls;
        EXPECT_EQ(port->numControllers(), land->numControllers()) << c.cls;
        for (auto& k : c.children) {
            ui::Object* a = port->GetChild(k.name);
            ui::Object* b = land->GetChild(k.name);
            ASSERT_TRUE(a && b) << c.cls << "." << k.name;
            EXPECT_EQ(typeid(*a), typeid(*b)) << c.cls << "." << k.name;
        }
        port->Dispose();
        land->Dispose();
    }
    EXPECT_EQ(panels, 12);
}

// Items without a class (fixed pictures, plain kinds, emoji) and every class
// item as another design's child: everything the packages hold builds.
TEST_F(InstantiationTest, EveryItemOfEveryPackageBuilds) {
    for (const char* name : {"EventEditor", "RunUI", "EmojiRes"}) {
        ui::Package* p = ui::Packages::Get(name);
        ASSERT_NE(p, nullptr) << name;
        for (auto& item : p->items()) {
            ui::Object* o = ui::Packages::CreateObject(name, item->name);
            ASSERT_NE(o, nullptr) << name << "/" << item->name;
            EXPECT_EQ(o->resourceURL(), item->url);
            o->Dispose();
        }
        Step(1);
    }
    EXPECT_TRUE(ui::Packages::Get("EmojiRes")->HasItem("1f600"));
}

}  // namespace
