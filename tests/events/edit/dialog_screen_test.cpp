// The show-text screen: a stored record comes back unchanged, the mode switch
// decides which fields are written, line breaks are dropped and an empty text
// is refused.
#include <gtest/gtest.h>

#include <string>

#include "events/edit/DialogUIController.h"
#include "shell/launch/Launch.h"
#include "text_command_fixture.h"
#include "ui/controller.h"
#include "ui_bindings/editor/UI_CheckBtn.h"
#include "ui_bindings/editor/UI_DialogPanel.h"
#include "ui_bindings/editor/UI_DialogSwitch.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_MultiLineInput.h"

namespace {

using D = DialogUIController;

DialogModel Dialog(int place, int target, int bg, const std::string& text) {
    DialogModel m;
    m.place = place;
    m.targetID = target;
    m.showBg = bg;
    m.content = text;
    m.layer = 2;
    return m;
}

class DialogScreen : public edittest::EditScreenTest {
public:
    void SetUp() override {
        EditScreenTest::SetUp();
        // The emoji package, as the program loads it at start.
        ASSERT_NE(ui::Packages::Add("UI/EmojiRes"), nullptr);
        ASSERT_GT(Launch::FillEmojies(), 0u);
    }
    void TearDown() override {
        SingleData::Emojies.clear();
        EditScreenTest::TearDown();
    }
    EventEditor::UI_DialogPanel* V() { return dynamic_cast<D*>(screen.get())->view(); }
};

TEST_F(DialogScreen, AStoredRecordComesBackUnchanged) {
    const DialogModel cases[] = {
        Dialog(0, 1, 0, "门开了吗？😀"),     // a bubble over the door
        Dialog(0, -1, 1, "本事件说话"),       // over this event, background flag kept
        Dialog(0, 77, 0, "被删掉的事件"),     // an event that no longer exists keeps its id
        Dialog(1, 1, 1, "顶部有背景"),
        Dialog(3, 0, 0, "底部无背景"),
        Dialog(9, 0, 1, "位置不在表里"),      // a place outside the three keeps its number
    };
    for (const DialogModel& c : cases) {
        SCOPED_TRACE(c.content);
        answers.clear();
        auto* s = Open<D>(c);
        EXPECT_EQ(s->title(), D::kTitle);
        EXPECT_EQ(V()->m_c1->selectedIndex(), c.place == 0 ? D::kBubblePage : D::kWindowPage);
        EXPECT_EQ(V()->m_miniCheck->selected(), c.place == 0);
        EXPECT_EQ(V()->m_content->text(), c.content);
        Confirm(s);
        EXPECT_FALSE(Open());
        DialogModel back = Only<DialogModel>();
        EXPECT_TRUE(back == c) << back.place << " " << back.targetID << " " << back.showBg;
    }
}

TEST_F(DialogScreen, TheModeSwitchDecidesWhichFieldsAreWritten) {
    struct Case {
        const char* what;
        DialogModel stored;
        DialogModel expected;
    };
    const Case cases[] = {
        // Window to bubble: the event combo is written, the background flag kept.
        {"window to bubble", Dialog(2, 1, 1, "t"), Dialog(0, 1, 1, "t")},
        // Bubble to window: the first position, background off, the event kept.
        {"bubble to window", Dialog(0, 1, 1, "t"), Dialog(1, 1, 0, "t")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answers.clear();
        auto* s = Open<D>(c.stored);
        V()->m_miniCheck->FireClick(false);
        EXPECT_EQ(V()->m_c1->selectedIndex(), c.stored.place == 0 ? D::kWindowPage : D::kBubblePage);
        if (c.stored.place == 0) V()->m_bgCheck->SetSelected(false);
        Confirm(s);
        DialogModel back = Only<DialogModel>();
        EXPECT_TRUE(back == c.expected) << back.place << " " << back.targetID << " " << back.showBg;
    }
}

TEST_F(DialogScreen, ChoicesOnTheComboBoxesAreStored) {
    auto* s = Open<D>(Dialog(0, 0, 0, "x"));
    // Entries: this event, the hero, then the map's events by name.
    ASSERT_EQ(V()->m_eventID->items().size(), 3u);
    EXPECT_EQ(V()->m_eventID->items()[2], "Door");
    V()->m_eventID->ChooseByUser(2);
    Confirm(s);
    EXPECT_EQ(Only<DialogModel>().targetID, 1);

    answers.clear();
    s = Open<D>(Dialog(1, 0, 0, "x"));
    ASSERT_EQ(V()->m_showPos->items().size(), 3u);
    EXPECT_EQ(V()->m_showPos->items()[1], "中间");
    V()->m_showPos->ChooseByUser(2);
    V()->m_bgCheck->FireClick(false);
    Confirm(s);
    DialogModel back = Only<DialogModel>();
    EXPECT_EQ(back.place, 3);
    EXPECT_EQ(back.showBg, 1);
}

TEST_F(DialogScreen, LineBreaksAreDroppedAndAnEmptyTextIsRefused) {
    struct Case {
        const char* typed;
        bool refused;
        const char* stored;
    };
    const Case cases[] = {
        {"第一行\n第二行😀", false, "第一行第二行😀"},
        {"\n\n", false, ""},  // only line breaks: passes the check, stored empty
        {"", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        answers.clear();
        toasts.reset();  // the old capture goes first: it unhooks the toasts
        toasts = std::make_unique<qtest::ToastCapture>();
        auto* s = Open<D>(Dialog(1, 0, 0, "旧的"));
        V()->m_content->SetText(c.typed);
        Confirm(s);
        if (c.refused) {
            EXPECT_TRUE(toasts->Shown(D::kEmpty));
            EXPECT_TRUE(Open());
            EXPECT_TRUE(Answered<DialogModel>().empty());
            Back(s);
            EXPECT_FALSE(Open());
            EXPECT_TRUE(Answered<DialogModel>().empty());
        } else {
            EXPECT_FALSE(toasts->Shown(D::kEmpty));
            EXPECT_EQ(Only<DialogModel>().content, c.stored);
        }
    }
}

TEST_F(DialogScreen, ANewRecordOpensAsABubbleOverTheHero) {
    auto* s = OpenWith<D>(EditRecord::Answer(std::make_shared<DialogModel>()));
    EXPECT_TRUE(V()->m_miniCheck->selected());
    EXPECT_EQ(V()->m_eventID->title(), "主角");
    V()->m_content->SetText("你好");
    Confirm(s);
    DialogModel back = Only<DialogModel>();
    EXPECT_EQ(back.place, 0);
    EXPECT_EQ(back.targetID, 0);
    EXPECT_EQ(back.content, "你好");
}

TEST_F(DialogScreen, BothModesAreDrawnWithTheirOwnControls) {
    using namespace edittest;
    Open<D>(Dialog(2, 0, 1, "你好😀"));
    Step(2);
    eng::Image w = Frame();
    Dump("cmd_text_dialog_window");
    EXPECT_TRUE(Near(w.GetPixel(360, 10), kBar));
    EXPECT_TRUE(Near(w.GetPixel(300, 140), kWhite));                  // the mode row
    EXPECT_TRUE(Near(w.GetPixel(660, 150), kBorder));                 // the switch, off
    EXPECT_GT(Inked(w, 24, 122, 300, 210, kWhite), 200);              // 气泡模式
    EXPECT_GT(Inked(w, 400, 232, 640, 292, kWhite), 150);             // 中间
    EXPECT_TRUE(Near(w.GetPixel(48, 350), kOrange, 40));              // the background check, on
    EXPECT_GT(Inked(w, 30, 460, 100, 500, kWhite), 150);              // 你好
    // The emoji is drawn as its picture: yellow, not a black box.
    int yellow = 0;
    for (int y = 456; y < 504; ++y)
        for (int x = 100; x < 150; ++x) {
            eng::Color p = w.GetPixel(x, y);
            yellow += p.R8() > 200 && p.G8() > 150 && p.B8() < 120;
        }
    EXPECT_GT(yellow, 100);
    EXPECT_TRUE(Near(w.GetPixel(620, 540), kPage));

    answers.clear();
    Open<D>(Dialog(0, 1, 0, "门"));
    Step(2);
    eng::Image b = Frame();
    Dump("cmd_text_dialog_bubble");
    EXPECT_TRUE(Near(b.GetPixel(660, 150), kOrange));                 // the switch, on
    EXPECT_GT(Inked(b, 400, 232, 640, 292, kWhite), 100);             // Door
    EXPECT_TRUE(Near(b.GetPixel(48, 350), kPage));                    // no background check
}

}  // namespace
