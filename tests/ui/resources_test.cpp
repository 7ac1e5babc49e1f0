/*
 * Loads three packages and builds each of their items once, so that an item that can't be built,
 * or a line logged on the way, fails the test under its package's name.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "ui_test.h"

namespace {

using uitest::UiTest;
using Resources = UiTest;

// The program's own packages load in this format and every item builds.
TEST_F(Resources, BuiltInPackagesBuildEveryItem) {
    for (const char* name : {"EmojiRes", "EventEditor", "RunUI"}) {
        SCOPED_TRACE(name);
        eng::LogCapture cap;
        ui::Package* p = ui::Packages::Add(std::string("UI/") + name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->name(), name);
        for (auto& item : p->items()) {
            ui::Object* o = ui::Packages::CreateObjectFromURL(item->url);
            ASSERT_NE(o, nullptr) << item->name;
            EXPECT_EQ(o->resourceURL(), item->url);
            // The object was never added to a parent, so the test has to dispose of it itself.
            o->Dispose();
        }
        for (auto& line : cap.Lines()) ADD_FAILURE() << line;
    }
    EXPECT_EQ(ui::Packages::GetItemURL("EmojiRes", "1f600").substr(0, 5), "ui://");
    EXPECT_EQ(ui::Packages::Get("EventEditor")->id(), "glvlvwg8");
    EXPECT_EQ(ui::Packages::Get("RunUI")->id(), "0z0cjbc5");
}

}  // namespace
