// Previews of the editor items every screen shares, rendered on the headless
// backend and written as PNG files (into $QUILLORA_TEST_DUMP when that is
// set), with pixel probes that their titles, texts and buttons are drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "bindings_test.h"
#include "ui_bindings/editor/EventEditorBinder.h"
#include "ui_bindings/editor/UI_AddSubInput.h"
#include "ui_bindings/editor/UI_BackButton.h"
#include "ui_bindings/editor/UI_CompleteButton.h"
#include "ui_bindings/editor/UI_WaitSlider.h"
#include "ui_bindings/editor/UI_BBSPopup.h"
#include "ui_bindings/editor/UI_BGList_item.h"
#include "ui_bindings/editor/UI_BGList_popup.h"
#include "ui_bindings/editor/UI_DialogPopup.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_IconButton.h"
#include "ui_bindings/editor/UI_Input.h"
#include "ui_bindings/editor/UI_InputDialog.h"
#include "ui_bindings/editor/UI_LongButton.h"
#include "ui_bindings/editor/UI_NormalSwitch.h"
#include "ui_bindings/editor/UI_Popup.h"
#include "ui_bindings/editor/UI_ProgressBar.h"
#include "ui_bindings/editor/UI_ProgressPopup.h"
#include "ui_bindings/editor/UI_SliderInput.h"
#include "ui_bindings/editor/UI_TopBar.h"
#include "ui_bindings/editor/UI_WaitPopup.h"
#include "ui_bindings/editor/UI_textBtn.h"

namespace {

using bindtest::BindingsTest;

struct Rgb {
    int r, g, b;
};

class PreviewTest : public BindingsTest {
public:
    void SetUp() override {
        BindingsTest::SetUp();
        ASSERT_TRUE(AddEditor());
        EventEditor::EventEditorBinder::BindAll();
        // The screen colour of the editor behind every preview.
        auto* bg = ui::New<ui::Graph>();
        bg->SetSize(720, 1280);
        bg->SetColor(eng::Color::FromHex("#F4F5F7"));
        ui::Root::Get()->AddChild(bg);
    }
    template <class T>
    T* Show(T* o, float x, float y) {
        EXPECT_NE(o, nullptr);
        if (!o) return nullptr;
        o->SetXY(x, y);
        ui::Root::Get()->AddChild(o);
        return o;
    }
    // Draws a frame and keeps it; the PNG goes to the dump folder when set.
    void Render(const std::string& name) {
        Step(1);
        frame_ = Frame();
        ASSERT_FALSE(frame_.empty());
        Dump("preview_" + name);
        frame_.SavePNG(tmp_ / (name + ".png"));
    }
    // Pixels of a rectangle of the object (local coordinates) near a colour.
    int Count(ui::Object* o, eng::Rect r, Rgb c, int tol = 40) const {
        eng::Vec2 a = o->LocalToGlobal({r.x, r.y});
        int n = 0;
        for (int y = static_cast<int>(a.y); y < static_cast<int>(a.y + r.h); ++y)
            for (int x = static_cast<int>(a.x); x < static_cast<int>(a.x + r.w); ++x) {
                if (x < 0 || y < 0 || x >= frame_.width || y >= frame_.height) continue;
                eng::Color p = frame_.GetPixel(x, y);
                if (std::abs(p.R8() - c.r) <= tol && std::abs(p.G8() - c.g) <= tol && std::abs(p.B8() - c.b) <= tol) ++n;
            }
        return n;
    }
    int Count(ui::Object* o, Rgb c, int tol = 40) const { return Count(o, {0, 0, o->width(), o->height()}, c, tol); }
    // The object's area is mostly this colour.
    void ExpectFill(ui::Object* o, Rgb c, const char* what, float share = 0.5f) const {
        float area = o->width() * o->height();
        EXPECT_GT(Count(o, c, 12), area * share) << what;
    }
    // Text of this colour is drawn in the object: some pixels, not a filled box.
    void ExpectText(ui::Object* o, Rgb c, const char* what) const {
        // Inset, so that a border around the object does not count as text.
        int n = Count(o, {4, 4, o->width() - 8, o->height() - 8}, c, 60);
        EXPECT_GT(n, 40) << what << ": no text drawn";
        EXPECT_LT(n, o->width() * o->height() * 0.6f) << what << ": a block, not text";
    }
    // The object lies within the frame, and its child within it.
    static void ExpectInside(ui::Object* child, ui::Object* parent, const char* what) {
        eng::Vec2 a = child->LocalToGlobal({0, 0}), b = child->LocalToGlobal({child->width(), child->height()});
        eng::Vec2 pa = parent->LocalToGlobal({0, 0}), pb = parent->LocalToGlobal({parent->width(), parent->height()});
        EXPECT_TRUE(a.x >= pa.x && a.y >= pa.y && b.x <= pb.x && b.y <= pb.y) << what << " is clipped";
    }
    eng::Image frame_;
};

constexpr Rgb kWhite{255, 255, 255}, kInk{0x1F, 0x23, 0x28}, kBar{0x2D, 0x31, 0x42}, kOrange{0xFF, 0x8A, 0x3D};

TEST_F(PreviewTest, TopBar) {
    auto* bar = Show(EventEditor::UI_TopBar::CreateInstance(), 0, 0);
    ASSERT_NE(bar, nullptr);
    bar->SetText("事件编辑");
    Render("TopBar");
    ExpectFill(bar->m_n44, kBar, "bar");
    ExpectText(bar->m_title, kWhite, "title");
    ExpectText(bar->m_back_btn, kWhite, "back glyph");
    ExpectText(bar->m_com_btn, kWhite, "confirm glyph");
    EXPECT_GE(bar->m_back_btn->height(), 72);
    EXPECT_GE(bar->m_com_btn->height(), 72);
}

TEST_F(PreviewTest, DialogPopup) {
    auto* d = Show(EventEditor::UI_DialogPopup::CreateInstance(), 0, 480);
    ASSERT_NE(d, nullptr);
    d->m_title->SetText("该操作不可撤销，是否继续？");
    Render("DialogPopup");
    ExpectFill(d->m_n21, kWhite, "card");
    ExpectText(d->m_title, kInk, "message");
    ExpectFill(d->m_confirmBtn, kOrange, "confirm button", 0.4f);
    ExpectText(d->m_confirmBtn, kWhite, "confirm label");
    // Cancel is the plain button: white with dark text.
    ExpectFill(d->m_cancelBtn, kWhite, "cancel button", 0.4f);
    ExpectText(d->m_cancelBtn, kInk, "cancel label");
    EXPECT_EQ(d->m_confirmBtn->title(), "确定");
    EXPECT_EQ(d->m_cancelBtn->title(), "取消");
    for (ui::Object* b : {static_cast<ui::Object*>(d->m_confirmBtn), static_cast<ui::Object*>(d->m_cancelBtn)}) {
        EXPECT_GE(b->height(), 72);
        ExpectInside(b, d->m_n21, "button");
    }
}

TEST_F(PreviewTest, InputDialog) {
    auto* d = Show(EventEditor::UI_InputDialog::CreateInstance(), 0, 480);
    ASSERT_NE(d, nullptr);
    d->m_title->SetText("请输入项目名称");
    Render("InputDialog");
    ExpectFill(d->m_n3, kWhite, "card");
    ExpectText(d->m_title, kInk, "title");
    ExpectText(d->m_nameInput, {0xB0, 0xB7, 0xC3}, "prompt");
    ExpectFill(d->m_confirmBtn, kOrange, "confirm button", 0.4f);
    ExpectText(d->m_confirmBtn, kWhite, "confirm label");
    EXPECT_GE(d->m_nameInput->height(), 72);
}

TEST_F(PreviewTest, BBSPopup) {
    auto* d = Show(EventEditor::UI_BBSPopup::CreateInstance(), 0, 320);
    ASSERT_NE(d, nullptr);
    d->m_top->SetText("公告");
    d->m_title->SetText("新版本已发布，欢迎更新。\n更多内容请访问 <a href=\"help\">帮助</a>。");
    Render("BBSPopup");
    ExpectFill(d->m_n21, kWhite, "card");
    ExpectText(d->m_top, kInk, "heading");
    ExpectText(d->m_title, kInk, "notice");
    ExpectText(d->m_confirmBtn, kWhite, "confirm label");
}

TEST_F(PreviewTest, Toast) {
    auto* t = Show(EventEditor::UI_Popup::CreateInstance(), 60, 600);
    ASSERT_NE(t, nullptr);
    t->m_title->SetText("没有数据可以粘贴");
    Render("Popup");
    ExpectText(t->m_title, kWhite, "message");
    // The pill is dark behind the white text.
    EXPECT_GT(Count(t, {4, 30, 20, 12}, {0x3D, 0x3D, 0x3E}, 30), 100);
}

TEST_F(PreviewTest, WaitAndProgressPopups) {
    auto* w = Show(EventEditor::UI_WaitPopup::CreateInstance(), 0, 0);
    ASSERT_NE(w, nullptr);
    Render("WaitPopup");
    ExpectText(w->m_title, kWhite, "wait text");
    ExpectFill(w->m_n1, kOrange, "spinner bar", 0.2f);
    // The spinner's transition plays by itself and keeps going.
    ASSERT_NE(w->m_n1->m_t1, nullptr);
    EXPECT_TRUE(w->m_n1->m_t1->playing());
    float x0 = w->m_n1->m_n2->x();
    Step(10);
    EXPECT_NE(w->m_n1->m_n2->x(), x0);
    Step(64);
    EXPECT_TRUE(w->m_n1->m_t1->playing());
    w->Dispose();

    auto* p = Show(EventEditor::UI_ProgressPopup::CreateInstance(), 0, 0);
    ASSERT_NE(p, nullptr);
    p->m_title->SetText("正在打包");
    p->m_progress->SetValue(50);
    p->m_progress->m_text->SetText("50.00%");
    Render("ProgressPopup");
    ExpectText(p->m_title, kWhite, "progress title");
    EXPECT_GT(Count(p->m_progress, kOrange, 20), 500) << "bar";
}

TEST_F(PreviewTest, NumberWidgets) {
    auto* s = Show(EventEditor::UI_SliderInput::CreateInstance(), 40, 200);
    auto* a = Show(EventEditor::UI_AddSubInput::CreateInstance(), 380, 200);
    ASSERT_TRUE(s && a);
    s->Init(0, 100, "#0");
    s->SetValue(42);
    a->Init(0, 100);
    a->SetValue(7);
    Render("NumberWidgets");
    ExpectText(s->m_title, kInk, "slider value");
    ExpectText(a->m_title, kInk, "stepper value");
    ExpectText(a->m_addBtn, kInk, "plus glyph");
    ExpectText(a->m_subBtn, kInk, "minus glyph");
    EXPECT_GE(s->height(), 72);
    EXPECT_GE(a->m_addBtn->height(), 72);
}

constexpr Rgb kBorder{0xD0, 0xD5, 0xDD}, kPrompt{0xB0, 0xB7, 0xC3}, kPressed{0xFF, 0xE8, 0xD6};

// The bounding box of the pixels near a colour in a local rectangle of o.
eng::Rect ColourBox(const eng::Image& f, ui::Object* o, Rgb c, int tol = 12) {
    eng::Vec2 a = o->LocalToGlobal({0, 0});
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    for (int y = static_cast<int>(a.y); y < static_cast<int>(a.y + o->height()); ++y)
        for (int x = static_cast<int>(a.x); x < static_cast<int>(a.x + o->width()); ++x) {
            eng::Color p = f.GetPixel(x, y);
            if (std::abs(p.R8() - c.r) > tol || std::abs(p.G8() - c.g) > tol || std::abs(p.B8() - c.b) > tol) continue;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    if (x1 < 0) return {};
    return {static_cast<float>(x0) - a.x, static_cast<float>(y0) - a.y, static_cast<float>(x1 - x0 + 1),
            static_cast<float>(y1 - y0 + 1)};
}

TEST_F(PreviewTest, InputPromptColourAndFocusFrame) {
    auto* in = Show(EventEditor::UI_Input::CreateInstance(), 40, 200);
    ASSERT_NE(in, nullptr);
    in->m_title->SetPrompt("请输入名称");
    Render("Input");
    // The prompt in the style's colour, not a grey of its own.
    EXPECT_GT(Count(in->m_title, kPrompt, 10), 40) << "prompt colour";
    // A grey frame around the whole input, with round corners.
    EXPECT_GT(Count(in, {100, 0, 280, 2}, kBorder, 12), 400) << "top edge";
    EXPECT_EQ(Count(in, {0, 0, 2, 2}, kBorder, 30), 0) << "square corner";
    EXPECT_EQ(Count(in, kOrange, 20), 0);
    in->m_title->RequestFocus();
    Render("Input_focus");
    EXPECT_GT(Count(in, {100, 0, 280, 2}, kOrange, 12), 400) << "focused top edge";
    EXPECT_GT(Count(in, {100, 70, 280, 2}, kOrange, 12), 400) << "focused bottom edge";
    EXPECT_EQ(Count(in, {100, 0, 280, 2}, kBorder, 12), 0);
    // The caret of the empty input sits across the middle of the box.
    eng::Rect caret = in->m_title->CaretRect();
    EXPECT_NEAR(caret.y + caret.h / 2, in->m_title->height() / 2, 2);
    in->m_title->CloseKeyboard();
    Render("Input_unfocused");
    EXPECT_EQ(Count(in, kOrange, 20), 0) << "the focus frame goes with the focus";
}

TEST_F(PreviewTest, NormalSwitchIsThePillOfTheAtlas) {
    auto* sw = Show(EventEditor::UI_NormalSwitch::CreateInstance(), 40, 200);
    ASSERT_NE(sw, nullptr);
    Render("NormalSwitch_off");
    eng::Rect off = ColourBox(frame_, sw, kBorder);
    sw->SetSelected(true);
    Render("NormalSwitch_on");
    eng::Rect on = ColourBox(frame_, sw, kOrange);
    for (const eng::Rect& r : {off, on}) {
        EXPECT_NEAR(r.w, 80, 2);  // an 80x48 cell: a 40-high pill with round ends
        EXPECT_NEAR(r.h, 40, 2);
        EXPECT_NEAR(r.y + r.h / 2, 36, 2);
    }
    // The knob: white on the right when on.
    EXPECT_GT(Count(sw, {60, 28, 16, 16}, kWhite, 10), 200);
}

TEST_F(PreviewTest, PressedLooks) {
    // A long row, the row of plain icon buttons and the bar buttons show a
    // change under a held finger.
    auto* row = Show(EventEditor::UI_LongButton::CreateInstance(), 0, 100);
    ASSERT_NE(row, nullptr);
    row->SetText("设置");
    Render("LongButton");
    EXPECT_EQ(Count(row, {300, 20, 100, 40}, kPressed, 6), 0);
    eng::InputInjector::TouchDown(0, 360, 140);
    Render("LongButton_down");
    EXPECT_GT(Count(row, {300, 20, 100, 40}, kPressed, 6), 3000) << "pressed row colour";
    eng::InputInjector::TouchUp(0, 360, 140);
    Step(1);
    row->Dispose();

    ui::Package* pkg = ui::Packages::Get("EventEditor");
    ASSERT_NE(pkg, nullptr);
    // Cells painted by code (tiles, colour cells) and the bare touch area have no look of their own.
    const std::vector<std::string> skip = {"Container1", "Tileset", "mContainer", "TouchArea"};
    auto* bar = ui::New<ui::Graph>();
    bar->SetSize(200, 200);
    bar->SetColor(eng::Color::FromHex("#2D3142"));
    bar->SetXY(0, 300);
    ui::Root::Get()->AddChild(bar);
    for (const auto& item : pkg->items()) {
        if (item->kind != "button" || item->width != 72 || item->height != 72) continue;
        if (std::find(skip.begin(), skip.end(), item->name) != skip.end()) continue;
        ui::Object* b = ui::Packages::CreateObjectFromURL(item->url);
        ASSERT_NE(b, nullptr) << item->name;
        b->SetXY(64, 364);
        ui::Root::Get()->AddChild(b);
        Step(1);
        eng::Image up = Frame();
        eng::InputInjector::TouchDown(0, 100, 400);
        Step(1);
        eng::Image down = Frame();
        eng::InputInjector::TouchUp(0, 100, 400);
        Step(1);
        int changed = 0;
        for (int y = 364; y < 436; ++y)
            for (int x = 64; x < 136; ++x) changed += !(up.GetPixel(x, y) == down.GetPixel(x, y));
        // A pressed circle or fill changes most of the button; a slider's grip its ring.
        EXPECT_GT(changed, 200) << item->name << " has no pressed look";
        b->Dispose();
        Step(1);
    }
}

TEST_F(PreviewTest, AddSubInputHasOneRoundFrame) {
    auto* a = Show(EventEditor::UI_AddSubInput::CreateInstance(), 40, 200);
    ASSERT_NE(a, nullptr);
    a->Init(0, 100);
    a->SetValue(7);
    Render("AddSubInput");
    // Round outer corners: nothing of a border in the corner pixels.
    for (eng::Rect corner : {eng::Rect{0, 0, 3, 3}, eng::Rect{297, 0, 3, 3}, eng::Rect{0, 69, 3, 3}, eng::Rect{297, 69, 3, 3}})
        EXPECT_EQ(Count(a, corner, kBorder, 12), 0) << corner.x << "," << corner.y;
    // One 2-pixel line along the top, over the buttons too.
    for (float x : {36.f, 150.f, 264.f}) {
        int lines = 0;
        bool in = false;
        for (int y = 0; y < 20; ++y) {
            bool b = Count(a, {x, static_cast<float>(y), 1, 1}, kBorder, 12) > 0;
            lines += b && !in;
            in = b;
        }
        EXPECT_EQ(lines, 1) << "at x " << x;
    }
}

TEST_F(PreviewTest, DropdownListAndItsDropdown) {
    auto* d = Show(EventEditor::UI_DropdownList::CreateInstance(), 40, 200);
    ASSERT_NE(d, nullptr);
    d->SetItems({"主角", "事件1", "事件2", "一个很长很长的事件名称"});
    d->SetValues({"0", "1", "2", "3"});
    d->SetSelectedIndex(1);
    Render("DropdownList");
    ExpectText(d->m_title, kInk, "chosen entry");
    d->ShowDropdown();
    Render("DropdownList_open");
    ASSERT_TRUE(d->dropdownShown());
    auto* pop = dynamic_cast<EventEditor::UI_BGList_popup*>(d->dropdown());
    ASSERT_NE(pop, nullptr);
    ASSERT_NE(pop->m_list->GetRowAt(3), nullptr);
    for (int i = 0; i < 4; ++i) {
        auto* row = dynamic_cast<EventEditor::UI_BGList_item*>(pop->m_list->GetRowAt(i));
        ASSERT_NE(row, nullptr) << i;
        ExpectText(row->m_title, kInk, "entry");
        EXPECT_GE(row->height(), 72);
        ExpectInside(row->m_title, pop, "entry text");
    }
    EXPECT_EQ(pop->m_list->GetRowAt(0)->text(), "主角");
}

}  // namespace
