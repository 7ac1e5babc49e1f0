// Every shared editor item (everything smaller than a whole screen) with
// Chinese texts of several lengths: whatever a text changes on screen lies
// inside that text's own box, and nothing is drawn outside the item.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bindings_test.h"
#include "ui/utf8.h"
#include "ui_bindings/editor/EventEditorBinder.h"

namespace {

using bindtest::BindingsTest;

// Walks the tree depth first and appends to out. A hidden object ends its branch, since its texts
// would change no pixels.
void CollectTexts(ui::Object* o, std::vector<ui::TextField*>& out) {
    if (!o->internalVisible()) return;
    if (auto* t = dynamic_cast<ui::TextField*>(o)) {
        out.push_back(t);
        return;
    }
    if (auto* c = dynamic_cast<ui::Component*>(o))
        for (ui::Object* k : c->children()) CollectTexts(k, out);
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The right and bottom edges are exclusive, and slack widens each side: x from 40 to 100 with a
// slack of 1 accepts 39 to 100.
struct Box {
    int x0, y0, x1, y1;
    bool Contains(int x, int y, int slack) const {
        return x >= x0 - slack && x < x1 + slack && y >= y0 - slack && y < y1 + slack;
    }
};

// Rounds outwards so that partly covered pixels count: 10.4 to 20.2 becomes 10 to 21. Only two
// corners are mapped, which suits objects that are not rotated.
Box StageBox(ui::Object* o) {
    eng::Vec2 a = o->LocalToGlobal({0, 0}), b = o->LocalToGlobal({o->width(), o->height()});
    return {static_cast<int>(std::floor(a.x)), static_cast<int>(std::floor(a.y)), static_cast<int>(std::ceil(b.x)),
            static_cast<int>(std::ceil(b.y))};
}

class LongTextTest : public BindingsTest {
public:
    void SetUp() override {
        BindingsTest::SetUp();
        ASSERT_TRUE(AddEditor());
        EventEditor::EventEditorBinder::BindAll();
        auto* bg = ui::New<ui::Graph>();
        bg->SetSize(720, 1280);
        bg->SetColor(eng::Color::FromHex("#F4F5F7"));
        ui::Root::Get()->AddChild(bg);
    }
};

TEST_F(LongTextTest, TextsStayInTheirBoxesInEverySharedItem) {
    // The lengths are 1, 12, 44 and 121 characters, the last with a line break.
    const std::vector<std::string> texts = {
        "短",
        Repeat("事件名称", 3),
        Repeat("这是一段很长的中文说明", 4),
        Repeat("这是一条很长的消息，", 9) + "\n" + Repeat("第二段", 10),
    };
    constexpr int kMargin = 40;  // the item sits this far from the frame's edges
    ui::Package* pkg = ui::Packages::Get("EventEditor");
    ASSERT_NE(pkg, nullptr);
    int checked = 0;
    for (const auto& item : pkg->items()) {
        if (item->kind == "image" || item->kind == "movieclip") continue;
        // Leaves out items too large for the frame; the height must be below 1280 - 80 = 1200.
        if (item->width > 720 || item->height >= 1280 - 2 * kMargin) continue;
        for (const std::string& text : texts) {
            ui::Object* o = ui::Packages::CreateObjectFromURL(item->url);
            ASSERT_NE(o, nullptr) << item->name;
            // Items wider than the room left are placed at the left edge.
            float x = item->width <= 720 - 2 * kMargin ? kMargin : 0;
            // The margin leaves room in the frame for stray pixels above the item to show up and
            // be counted.
            o->SetXY(x, kMargin);
            ui::Root::Get()->AddChild(o);
            std::vector<ui::TextField*> fields;
            CollectTexts(o, fields);
            // Emptying the fields first makes the later difference consist of the texts alone.
            for (ui::TextField* f : fields) f->SetText("");
            Step(1);
            eng::Image before = Frame();
            Step(1);
            if (!(Frame().rgba == before.rgba)) {  // it animates by itself (a spinner): no still frame to compare
                o->Dispose();
                Step(1);
                break;
            }
            for (ui::TextField* f : fields) f->SetText(text);
            Step(1);
            eng::Image after = Frame();
            // Boxes are measured after the text is set and a step has run, so a field that resizes
            // with its text is judged by its new box.
            Box itemBox = StageBox(o);
            std::vector<Box> boxes;
            for (ui::TextField* f : fields) boxes.push_back(StageBox(f));
            int strays = 0, outside = 0, firstX = -1, firstY = -1;
            for (int py = 0; py < after.height; ++py)
                for (int px = 0; px < after.width; ++px) {
                    if (after.GetPixel(px, py) == before.GetPixel(px, py)) continue;
                    bool inText = false;
                    for (const Box& b : boxes) inText = inText || b.Contains(px, py, 1);
                    // Counts all stray pixels but keeps the position of the first one for the
                    // message.
                    if (!inText && strays++ == 0) firstX = px, firstY = py;
                    // Tested apart from the text boxes, because a text box may itself reach beyond
                    // the item.
                    if (!itemBox.Contains(px, py, 1)) ++outside;
                }
            EXPECT_EQ(strays, 0) << item->name << " with " << ui::utf8::Utf16Length(text)
                                 << " characters: changed pixels outside the text boxes, first at " << firstX << ","
                                 << firstY;
            EXPECT_EQ(outside, 0) << item->name << ": drawn outside the item";
            o->Dispose();
            Step(1);
        }
        // Counts items, not texts; an animated item that left the loop early is included.
        ++checked;
    }
    EXPECT_GT(checked, 50);  // the shared items were found and walked
}

}  // namespace
