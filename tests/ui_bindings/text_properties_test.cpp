// The text properties that classes add: each reads and writes the text of
// its m_title; the multi-line input hands the project's emoji table over first.
#include <gtest/gtest.h>

#include <memory>

#include "bindings_test.h"
#include "ui_bindings/editor/EventEditorBinder.h"
#include "ui_bindings/editor/UI_Input.h"
#include "ui_bindings/editor/UI_MultiLineInput.h"
#include "ui_bindings/editor/UI_TopBar.h"
#include "ui_bindings/editor/UI_selectBtn.h"
#include "data/store/single_data.h"
#include "ui_bindings/emojies.h"

namespace {

using bindtest::BindingsTest;

// Checks that the text property of the editor components and the text of their m_title stay one
// value, and that the multi-line input also gives its title the shared emoji table. SetUp
// registers one emoji in the static SingleData::Emojies, from which SharedEmojies::Get() makes the
// table that the second test compares and sees drawn. TearDown empties that store again, because
// it outlives the fixture and would carry entries into later tests.
class TextPropertyTest : public BindingsTest {
public:
    void SetUp() override {
        BindingsTest::SetUp();
        ASSERT_TRUE(AddEditor());
        ASSERT_TRUE(AddEmoji());
        EventEditor::EventEditorBinder::BindAll();
        SingleData::Emojies[0x1F600] = ui::Packages::GetItemURL("EmojiRes", "1f600");
    }
    void TearDown() override {
        SingleData::Emojies.clear();
        BindingsTest::TearDown();
    }
    // Yellow pixels of an emoji face inside an object, on the last frame.
    int Yellow(ui::Object* o) {
        // Counts within the object's rectangle, taking stage units as frame pixels. The blue limit
        // keeps white out: 255, 255, 255 passes red and green but fails blue < 100.
        eng::Image img = Frame();
        eng::Vec2 a = o->LocalToGlobal({0, 0});
        int n = 0;
        for (int y = static_cast<int>(a.y); y < static_cast<int>(a.y + o->height()); ++y)
            for (int x = static_cast<int>(a.x); x < static_cast<int>(a.x + o->width()); ++x) {
                eng::Color c = img.GetPixel(x, y);
                if (c.R8() > 200 && c.G8() > 150 && c.B8() < 100) ++n;
            }
        return n;
    }
};

TEST_F(TextPropertyTest, TextIsTheTextOfTitle) {
    auto* bar = EventEditor::UI_TopBar::CreateInstance();
    auto* in = EventEditor::UI_Input::CreateInstance();
    auto* sel = EventEditor::UI_selectBtn::CreateInstance();
    ASSERT_TRUE(bar && in && sel);
    bar->SetText("地图列表");
    in->SetText("项目1");
    sel->SetText("角色");
    EXPECT_EQ(bar->m_title->text(), "地图列表");
    EXPECT_EQ(in->m_title->text(), "项目1");
    EXPECT_EQ(sel->m_title->text(), "角色");
    // Written to the child directly, so the getter must read m_title at call time; a copy kept by
    // SetText would still say "项目1".
    in->m_title->SetText("typed");
    EXPECT_EQ(in->text(), "typed");
}

TEST_F(TextPropertyTest, MultiLineInputShowsEmojiOfTheSharedTable) {
    auto* a = EventEditor::UI_MultiLineInput::CreateInstance();
    auto* b = EventEditor::UI_MultiLineInput::CreateInstance();
    ASSERT_TRUE(a && b);
    // The inputs sit 300 units apart so that the face in one is not counted for the other.
    a->SetXY(24, 100);
    b->SetXY(24, 400);
    ui::Root::Get()->AddChild(a);
    ui::Root::Get()->AddChild(b);
    const std::string text = "你好\xF0\x9F\x98\x80";  // "你好" and U+1F600
    a->SetText(text);
    b->m_title->SetText(text);  // the child's own text: no table handed over
    EXPECT_EQ(a->text(), text);
    // Stops the test here on null, since the table is dereferenced below.
    ASSERT_NE(a->m_title->emojies(), nullptr);
    EXPECT_EQ(a->m_title->emojies(), SharedEmojies::Get());
    EXPECT_EQ(a->m_title->emojies()->at(0x1F600).url, SingleData::Emojies[0x1F600]);
    EXPECT_EQ(b->m_title->emojies(), nullptr);
    // Yellow reads the last frame, so one must be drawn after the texts are set.
    Step(1);
    EXPECT_GT(Yellow(a), 50);
    EXPECT_EQ(Yellow(b), 0);
    // The table follows the store's.
    auto first = SharedEmojies::Get();
    // An unchanged store gives the same table again, not a rebuilt one.
    EXPECT_EQ(SharedEmojies::Get(), first);
    SingleData::Emojies[0x1F601] = ui::Packages::GetItemURL("EmojiRes", "1f601");
    // The second key makes Get() return a different table, now with 0x1F600 and 0x1F601.
    ASSERT_NE(SharedEmojies::Get(), first);
    EXPECT_EQ(SharedEmojies::Get()->size(), 2u);
    SingleData::Emojies.clear();
    // An empty store yields null, not a table of size 0.
    EXPECT_EQ(SharedEmojies::Get(), nullptr);
}

}  // namespace
