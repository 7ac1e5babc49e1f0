/*
 * Exercises the layout and drawing of text fields: a test configures a field, reads its metrics
 * back and, where the picture matters, steps a frame and counts pixels in the captured image. Line
 * breaks are checked against widths measured at run time through Advance, so the expectations
 * follow whatever font is loaded. Metrics are read straight after the setters with no Step
 * between, which means layout has to be up to date on demand; pixels are read after a Step,
 * because the frame has to be drawn first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ui/fonts.h"
#include "ui/textinput.h"
#include "ui_test.h"

namespace {

using uitest::UiTest;
using Text = UiTest;

// Measures s on a temporary field that is not attached to any parent. Sizing the box to the text
// in both directions keeps the box from wrapping it, so textWidth covers the whole run. The width
// is copied out before Dispose, after which the field must not be read.
float Advance(const std::string& s, int size, bool bold = false) {
    auto* t = ui::New<ui::TextField>();
    t->SetFontSize(size);
    t->SetBold(bold);
    t->SetAutoSize(ui::AutoSize::Both);
    t->SetText(s);
    float w = t->textWidth();
    t->Dispose();
    return w;
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST_F(Text, TheCjkStandInIsFound) {
    const ui::FontFace& f = ui::Fonts::Resolve("腾祥嘉丽超细圆简");  // not installed here
    EXPECT_EQ(f.family, ui::Fonts::kStandIn);
    EXPECT_NE(ui::Fonts::Get("", 20, false), nullptr);
}

TEST_F(Text, CjkWrapsBetweenAnyTwoCharacters) {
    float adv = Advance("中", 20);
    ASSERT_GT(adv, 0);
    // Room for ten characters, plus one unit to absorb rounding in the measured advance. The 25
    // characters below therefore split into 10 + 10 + 5.
    auto* t = Box<ui::TextField>(root(), 0, 0, adv * 10 + 1, 100);
    t->SetFontSize(20);
    t->SetText(Repeat("中文", 12) + "字");  // 25 characters
    ASSERT_EQ(t->lineCount(), 3);
    EXPECT_EQ(t->lineText(0), Repeat("中文", 5));
    EXPECT_EQ(t->lineText(1), Repeat("中文", 5));
    EXPECT_EQ(t->lineText(2), "中文中文字");
    // The text width is that of the widest line, here a full one of ten characters, and not the
    // box width, which is one unit more.
    EXPECT_FLOAT_EQ(t->textWidth(), adv * 10);

    // Latin words break at spaces; CJK next to Latin may break at the boundary.
    float a = Advance("a", 20), sp = Advance("a a", 20) - 2 * a;
    // sp is the width of one space: "a a" less its two letters. The box takes the first word, the
    // space and about two more letters, so the second word does not fit and moves down whole.
    t->SetWidth(a * 6 + sp + 1);
    t->SetText("aaaa bbbb");
    ASSERT_EQ(t->lineCount(), 2);
    // The space at which the line breaks stays at the end of that line; lineText does not trim it.
    EXPECT_EQ(t->lineText(0), "aaaa ");
    EXPECT_EQ(t->lineText(1), "bbbb");
    // Three letters and two CJK characters fit, so only the last character wraps. The CJK run is
    // split rather than moved down as one word.
    t->SetWidth(a * 3 + adv * 2 + 1);
    t->SetText("abc中文字");
    ASSERT_EQ(t->lineCount(), 2);
    EXPECT_EQ(t->lineText(0), "abc中文");
    EXPECT_EQ(t->lineText(1), "字");
    // A word longer than the line is cut where it overflows.
    t->SetWidth(a * 3 + 1);
    // Seven letters at three to a line make 3 + 3 + 1.
    t->SetText("aaaaaaa");
    EXPECT_EQ(t->lineCount(), 3);
    // Hard breaks, and single-line fields never wrap.
    t->SetWidth(1000);
    // The empty line between two consecutive breaks counts: 一, 二, an empty line and 三 make four.
    t->SetText("一\n二\n\n三");
    EXPECT_EQ(t->lineCount(), 4);
    // The box now holds two characters, so eight on one line show that single-line mode ignores
    // the width and that textWidth reports the full run beyond the box.
    t->SetWidth(adv * 2);
    t->SetSingleLine(true);
    t->SetText(Repeat("中", 8));
    EXPECT_EQ(t->lineCount(), 1);
    EXPECT_FLOAT_EQ(t->textWidth(), adv * 8);
}

TEST_F(Text, SizesAutoSizeAndBold) {
    auto* t = Box<ui::TextField>(root(), 0, 0, 10, 10);
    t->SetFontSize(26);
    // Here the box follows the text, so the initial 10x10 does not matter. The box is the text
    // size rounded up to whole units, which is why the checks below apply ceil.
    t->SetAutoSize(ui::AutoSize::Both);
    t->SetText("你好");
    float one = t->textHeight();
    EXPECT_FLOAT_EQ(t->width(), std::ceil(t->textWidth()));
    EXPECT_FLOAT_EQ(t->height(), std::ceil(one));
    EXPECT_GE(one, 26);
    t->SetText("你好\n世界");
    // Leading goes between lines and not after the last one, so two lines add it once.
    EXPECT_FLOAT_EQ(t->textHeight(), one * 2 + t->format().leading);
    EXPECT_EQ(t->lineCount(), 2);

    // This mode keeps the given width, which takes three characters, and fits only the height:
    // seven characters wrap as 3 + 3 + 1.
    auto* h = Box<ui::TextField>(root(), 0, 0, Advance("中", 26) * 3 + 1, 10);
    h->SetFontSize(26);
    h->SetAutoSize(ui::AutoSize::Height);
    h->SetText(Repeat("中", 7));
    EXPECT_EQ(h->lineCount(), 3);
    EXPECT_FLOAT_EQ(h->height(), std::ceil(h->textHeight()));

    auto* s = Box<ui::TextField>(root(), 0, 0, 100, 40);
    s->SetFontSize(30);
    s->SetSingleLine(true);
    s->SetAutoSize(ui::AutoSize::Shrink);
    // At size 30 ten characters need roughly 300 units and the box has 100, so the font size has
    // to drop until the line fits.
    s->SetText(Repeat("中", 10));
    EXPECT_LT(s->effectiveFontSize(), 30);
    EXPECT_LE(s->textWidth(), 100);

    EXPECT_GT(Advance("Quillora", 25, true), Advance("Quillora", 25, false));
    // The letter and 中 take one UTF-16 unit each and the emoji a surrogate pair, so 1 + 1 + 2 = 4.
    EXPECT_EQ(ui::utf8::Utf16Length("a中😀"), 4u);
}

TEST_F(Text, EmojiCodePointIsDrawnAsItsImage) {
    ASSERT_TRUE(AddFixture());
    std::string url = ui::Packages::GetItemURL("Fixture", "Icon");
    ASSERT_FALSE(url.empty());
    // Maps a code point to the image drawn in its place. U+1F600 is what the four escaped bytes in
    // the text below encode in UTF-8.
    auto table = std::make_shared<ui::EmojiTable>();
    (*table)[0x1F600] = ui::Emoji{url, 0, 0};

    auto* bg = Box<ui::Graph>(root(), 0, 0, 400, 100);
    bg->SetFillColor({1, 1, 1, 1});
    auto* t = Box<ui::RichTextField>(root(), 10, 10, 380, 80);
    t->SetFontSize(32);
    // The literal is split before B because B is a hex digit and would otherwise be read as part
    // of the \x80 escape.
    t->SetText("A\xF0\x9F\x98\x80" "B");
    // Steps first so that the captured frame shows the field's current state, then counts pixels
    // within 4 of pure cyan over the area of the white background.
    auto countCyan = [&] {
        Step(1);
        eng::Image f = Frame();
        int n = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 400; ++x)
                if (uitest::Near(f.GetPixel(x, y), 0, 255, 255, 4)) ++n;
        return n;
    };
    EXPECT_EQ(countCyan(), 0);  // no table: the font's own glyph, no image
    t->SetEmojies(table);
    EXPECT_EQ(t->lineCount(), 1);
    int n = countCyan();
    // The full image has 1024 pixels; the lower bound works out at 921 and leaves room for edge
    // pixels that blend with their surroundings.
    EXPECT_GE(n, 32 * 32 * 9 / 10);  // a 32x32 image (the font size)
    EXPECT_LE(n, 32 * 32);
    Dump("text_emoji");
}

TEST_F(Text, LinkClickCarriesItsTextAndBracketsStayPlain) {
    auto* t = Box<ui::RichTextField>(root(), 0, 0, 600, 100);
    t->SetFontSize(28);
    t->SetText("公告[v3] <a href=\"http://example.test/n\">详情</a> 和 <a>更多</a>");
    // The tags are gone from the visible line, while square brackets are not markup and stay as
    // typed.
    EXPECT_EQ(t->lineText(0), "公告[v3] 详情 和 更多");
    auto areas = t->LinkAreas();
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[0].href, "http://example.test/n");
    EXPECT_EQ(areas[1].href, "更多");  // no href: the link's text
    std::vector<std::string> got;
    // The event carries the link's target as a std::string; push_back copies it, so the list does
    // not depend on the event afterwards.
    t->AddListener(ui::Ev::ClickLink, [&](ui::EventContext& e) { got.push_back(*e.DataAs<std::string>()); });
    // Link rectangles are relative to the field. This one sits at the stage origin, so they serve
    // as stage coordinates without an offset.
    for (auto& a : areas) Tap(a.rect.x + a.rect.w / 2, a.rect.y + a.rect.h / 2);
    Tap(5, 5);  // plain text: no link
    EXPECT_EQ(got, (std::vector<std::string>{"http://example.test/n", "更多"}));
    // A lone "<" or an unknown tag is text.
    t->SetText("a<b <i>c</i>");
    EXPECT_EQ(t->lineText(0), "a<b <i>c</i>");
    // This also shows that the areas of the previous text do not survive a new SetText.
    EXPECT_TRUE(t->LinkAreas().empty());
}

// Lit (white) pixels of the frame outside and inside a stage rectangle.
struct Lit {
    int inside = 0, outside = 0;
};
// Sorts the bright pixels of the whole frame by position. The rectangle is half-open, so a box 120
// wide at x = 60 covers columns 60 to 179 and its neighbours count as outside.
Lit CountLit(const eng::Image& f, float x0, float y0, float w, float h) {
    Lit n;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            // Red alone is enough for white on black. The cutoff at half brightness ignores faint
            // antialiased edges.
            if (f.GetPixel(x, y).R8() < 128) continue;
            bool in = x >= x0 && x < x0 + w && y >= y0 && y < y0 + h;
            (in ? n.inside : n.outside)++;
        }
    return n;
}

TEST_F(Text, LongTextIsClippedToItsBox) {
    // White text far too long for a 120x40 box at (60, 60), on black.
    struct Case {
        const char* what;
        // Creates one kind of field and attaches it to the given parent. Position, size, colour
        // and text are set in the loop, so the cases differ only in type and mode.
        std::function<ui::TextField*(ui::Component*)> make;
    };
    const std::string longText = Repeat("很长的文字", 12);
    std::vector<Case> cases = {
        {"single line", [](ui::Component* p) {
             auto* t = ui::New<ui::TextField>();
             t->SetSingleLine(true);
             p->AddChild(t);
             return t;
         }},
        {"wrapped, centred in the middle", [](ui::Component* p) {
             auto* t = ui::New<ui::TextField>();
             t->SetAlign(ui::Align::Center);
             t->SetVAlign(ui::VAlign::Middle);
             p->AddChild(t);
             return t;
         }},
        {"rich text", [](ui::Component* p) {
             auto* t = ui::New<ui::RichTextField>();
             p->AddChild(t);
             return t;
         }},
        {"single-line input with the focus", [](ui::Component* p) {
             auto* t = ui::New<ui::TextInput>();
             t->SetSingleLine(true);
             p->AddChild(t);
             // The clip has to hold for a field that is being edited too, hence the focus.
             t->RequestFocus();
             return t;
         }},
        {"multi-line input", [](ui::Component* p) {
             auto* t = ui::New<ui::TextInput>();
             t->SetMultiline(true);
             p->AddChild(t);
             return t;
         }},
    };
    auto* bg = Box<ui::Graph>(root(), 0, 0, 720, 400);
    bg->SetFillColor({0, 0, 0, 1});
    for (auto& c : cases) {
        ui::TextField* t = c.make(root());
        t->SetXY(60, 60);
        t->SetSize(120, 40);
        t->SetFontSize(28);
        t->SetColor({1, 1, 1, 1});
        t->SetText(longText);
        // Guards the test's own premise: if the text fitted its box, finding nothing outside would
        // prove nothing.
        ASSERT_TRUE(t->overflows()) << c.what;
        Step(1);
        Lit n = CountLit(Frame(), 60, 60, 120, 40);
        EXPECT_EQ(n.outside, 0) << c.what;
        // Without this bound a field that draws nothing at all would pass the check above.
        EXPECT_GT(n.inside, 200) << c.what << ": the text is shown";
        // CountLit looks at the whole frame, so a field left over from this round would add lit
        // pixels to the next.
        t->Dispose();
    }
}

TEST_F(Text, TextTooTallStartsAtTheTopAndScrollsByDrag) {
    auto* t = Box<ui::RichTextField>(root(), 100, 100, 300, 120);
    t->SetFontSize(28);
    t->SetVAlign(ui::VAlign::Middle);
    t->SetScroll(ui::TextScroll::Vertical);
    // Twelve lines: a link, ten plain ones and a link. At 28 or more each they are at least 336
    // high, which in a box of 120 leaves more than the 200 of scroll range required below.
    t->SetText("<a href=\"first\">第一行</a>\n" + Repeat("中间的内容\n", 10) + "<a href=\"last\">最后一行</a>");
    // Both lambdas ask for the areas afresh on each call, because the rectangles move with the
    // scroll position.
    auto first = [&] { return t->LinkAreas().front().rect.y; };
    auto last = [&] { return t->LinkAreas().back().rect; };
    // Plain middle alignment would put a text 336 high at (120 - 336) / 2 = -108, where its start
    // could not be reached by scrolling.
    EXPECT_FLOAT_EQ(first(), 0);  // not centred off the top
    ASSERT_GT(t->maxScrollY(), 200);

    // A drag up shows the end; offsets stay within the text.
    eng::InputInjector::TouchDown(0, 200, 200);
    Step(1);
    // The moves run from 180 to -380, far past the field and the top of the stage. The press keeps
    // the touch on the field, and the long way makes the offset run into its limit.
    for (int y = 180; y >= -400; y -= 40) {
        eng::InputInjector::TouchMove(0, 200, static_cast<float>(y));
        Step(1);
    }
    eng::InputInjector::TouchUp(0, 200, -400);
    Step(1);
    EXPECT_FLOAT_EQ(t->scrollPos().y, t->maxScrollY());
    eng::Rect r = last();
    EXPECT_LE(r.y + r.h, 120.5f);
    EXPECT_GE(r.y, 0);
    // The link now in view takes a tap; a drag is no tap.
    std::vector<std::string> got;
    t->AddListener(ui::Ev::ClickLink, [&](ui::EventContext& e) { got.push_back(*e.DataAs<std::string>()); });
    // The rectangle already includes the scroll offset, so only the field's position of (100, 100)
    // has to be added.
    Tap(100 + r.x + r.w / 2, 100 + r.y + r.h / 2);
    EXPECT_EQ(got, std::vector<std::string>{"last"});

    // New text starts at the top again; a field that does not scroll ignores drags.
    t->SetText(t->text() + " ");
    // One trailing space is enough of a change to send the field back to the top.
    EXPECT_FLOAT_EQ(t->scrollPos().y, 0);
    t->SetScroll(ui::TextScroll::None);
    eng::InputInjector::TouchDown(0, 200, 200);
    Step(1);
    eng::InputInjector::TouchMove(0, 200, 0);
    Step(1);
    eng::InputInjector::TouchUp(0, 200, 0);
    Step(1);
    EXPECT_FLOAT_EQ(t->scrollPos().y, 0);
    // Scrolling from code still works with dragging off, and an offset far too large is clamped to
    // the range.
    t->SetScrollPos(0, 1e6f);
    EXPECT_FLOAT_EQ(t->scrollPos().y, t->maxScrollY());
}

TEST_F(Text, ShrinkingStopsAtALegibleSizeAndEndsInAnEllipsis) {
    // A 300x40 single-line label at 28 px; 中 is about one font size wide.
    struct Case {
        int chars;
        // A range, since the exact size depends on the font's metrics. Twelve characters of about
        // one font size each fit in 300 at 300 / 12 = 25 or less; five take 5 * 28 = 140 and need
        // no shrinking.
        int minSize, maxSize;
        bool truncated;
    };
    const Case cases[] = {
        {5, 28, 28, false},   // fits as it is
        {12, 21, 25, false},  // shrinks, still whole
        {37, 20, 20, true},   // would need about 8 px: cut short at 20
    };
    for (const Case& c : cases) {
        auto* t = Box<ui::TextField>(root(), 0, 0, 300, 40);
        t->SetFontSize(28);
        t->SetSingleLine(true);
        t->SetAutoSize(ui::AutoSize::Shrink);
        std::string text = Repeat("字", c.chars);
        t->SetText(text);
        SCOPED_TRACE(c.chars);
        EXPECT_GE(t->effectiveFontSize(), c.minSize);
        EXPECT_LE(t->effectiveFontSize(), c.maxSize);
        EXPECT_EQ(t->truncated(), c.truncated);
        EXPECT_LE(t->textWidth(), 300);
        EXPECT_FALSE(t->overflows());
        std::string line = t->lineText(0);
        if (c.truncated) {
            const std::string ell = "\u2026";
            // Sizes here are in bytes, and the ellipsis takes three of them in UTF-8. The line
            // must hold more than the ellipsis alone.
            ASSERT_GT(line.size(), ell.size());
            EXPECT_EQ(line.substr(line.size() - ell.size()), ell);
            std::string kept = line.substr(0, line.size() - ell.size());
            EXPECT_EQ(text.compare(0, kept.size(), kept), 0) << "the start of the text is kept";
            // At 20 px about 300 / 20 = 15 characters fit; the ellipsis and a slightly wider font
            // take the bound down to 12.
            EXPECT_GE(ui::utf8::Utf16Length(kept), 12u) << "as much as fits at 20 px";
        } else {
            EXPECT_EQ(line, text);
        }
        t->Dispose();
    }
    // Wrapped text keeps the lines that fit and ends the last one in "…";
    // a format already smaller than the floor keeps its size.
    auto* w = Box<ui::TextField>(root(), 0, 0, 200, 60);
    w->SetFontSize(28);
    w->SetAutoSize(ui::AutoSize::Shrink);
    // At 20 px a line holds about ten characters, so sixty need six lines, while a height of 60
    // has room for three at most. The text is cut even at the smallest size.
    w->SetText(Repeat("字", 60));
    EXPECT_EQ(w->effectiveFontSize(), 20);
    EXPECT_TRUE(w->truncated());
    EXPECT_LE(w->textHeight(), 60);
    EXPECT_EQ(w->lineText(w->lineCount() - 1).substr(w->lineText(w->lineCount() - 1).size() - 3), "\u2026");
    w->SetFontSize(14);
    // About 14 characters of size 14 fit on a line, so 200 need some 15 lines, at least 210 high
    // against 60. The text is cut without being shrunk.
    w->SetText(Repeat("字", 200));
    EXPECT_EQ(w->effectiveFontSize(), 14);
    EXPECT_TRUE(w->truncated());
}

TEST_F(Text, RenderedTextIsCachedUntilItChanges) {
    auto* t = Box<ui::TextField>(root(), 0, 0, 300, 50);
    t->SetText("缓存");
    t->SetColor({1, 1, 1, 1});
    Step(1);
    eng::Image a = Frame();
    int lit = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 300; ++x) lit += a.GetPixel(x, y).R8() > 128;
    // Makes sure there is text to see, or the comparison of two frames and the final count of zero
    // would pass on a blank screen.
    EXPECT_GT(lit, 20);
    // Drawing again without a change draws the same pixels.
    Step(1);
    EXPECT_EQ(Frame().rgba, a.rgba);
    // Emptying the text has to drop the cached picture as well; a stale one would leave lit pixels
    // in the next frame.
    t->SetText("");
    Step(1);
    int after = 0;
    eng::Image b = Frame();
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 300; ++x) after += b.GetPixel(x, y).R8() > 128;
    EXPECT_EQ(after, 0);
}

}  // namespace
