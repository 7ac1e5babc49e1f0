// The variable, condition and attribute panels as the preview tool draws
// them, page by page: the chosen kind's tab is marked, the widgets of that
// kind (and of the operand or value page inside it) are drawn where the
// layout puts them, and those of the other pages are not.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/image.h"
#include "support/harness.h"
#include "support/preview_run.h"

namespace {

// A pixel in a rendered 720 x 1280 page, with y growing downwards: the title bar is probed at y 8
// and the rows of fields follow below it.
struct Point {
    int x, y;
};

// What a probe expects under it.
enum class Is { Field, Background, Marked };

// One pixel and the state it must show. The state is turned into a colour only in Check, so the
// tables below speak of layout and never of colour values.
struct Probe {
    Point at;
    Is is;
};

// One run of the preview tool and what its picture must hold. Either list may be empty, and then
// only the other checks apply. Each rectangle needs four numbers, with the right and bottom edges
// left out of the scan.
struct Page {
    const char* item;
    std::string args;
    std::vector<Probe> probes;
    // Text expected in these rectangles (x0, y0, x1, y1).
    std::vector<std::vector<int>> inked;
};

// The tolerance of 10 for each channel is as wide as it can be. White and the page background F4
// F5 F7 differ by 11, 10 and 8, so red alone tells them apart, and at 11 a white field would also
// pass as background. Alpha is ignored.
bool Close(eng::Color c, int r, int g, int b) {
    return std::abs(c.R8() - r) <= 10 && std::abs(c.G8() - g) <= 10 && std::abs(c.B8() - b) <= 10;
}

// Counts the dark pixels of a rectangle given as x0, y0, x1, y1. White, the page background and
// the mark colour all lie above the limits, so an empty field gives 0. The rectangle is not
// clipped, so it has to lie inside the image.
int Ink(const eng::Image& img, const std::vector<int>& r) {
    int n = 0;
    for (int y = r[1]; y < r[3]; ++y)
        for (int x = r[0]; x < r[2]; ++x) {
            eng::Color c = img.GetPixel(x, y);
            n += c.R8() < 140 && c.G8() < 140 && c.B8() < 160;
        }
    return n;
}

// The kind tabs: four to a row, 160 × 72, from (24, 114).
Point Tab(int i) { return {24 + (i % 4) * 170 + 14, 114 + (i / 4) * 80 + 36}; }

// Probes every tab, so a page fails both when the chosen tab is unmarked and when another is
// marked too. Tabs(9, 4) expects the mark at Tab(4), which is column 0 of the second row: x 24 +
// 14 = 38, y 114 + 80 + 36 = 230. A chosen index outside 0 to count - 1 would expect no mark at
// all.
std::vector<Probe> Tabs(int count, int chosen) {
    std::vector<Probe> out;
    for (int i = 0; i < count; ++i) out.push_back({Tab(i), i == chosen ? Is::Marked : Is::Field});
    return out;
}

// Lets a page's table join the tab probes and its own. The right-hand lists below spell out
// std::vector<Probe> because a bare braced list cannot be an operand of +.
std::vector<Probe> operator+(std::vector<Probe> a, const std::vector<Probe>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Each test builds a table of pages and hands it to Check, which renders, loads and probes them
// one after another. The directory belongs to the fixture, and googletest makes a new fixture for
// each test, so tests do not share pictures.
class LogicPanelsPreview : public ::testing::Test {
public:
    // A failed ASSERT leaves only this function: the remaining pages of the list are skipped, but
    // the calling test goes on to its next statement. The EXPECT checks let the other probes of
    // the same page still report.
    void Check(const std::vector<Page>& pages) {
        // Numbering starts again with each call, so a second Check in one test writes over
        // page0.png and those after it. That works because each picture is loaded right after it
        // is rendered.
        int n = 0;
        for (const Page& p : pages) {
            SCOPED_TRACE(std::string(p.item) + " " + p.args);
            std::string png = tmp_ / ("page" + std::to_string(n++) + ".png");
            ASSERT_TRUE(qtest::RunPreview(tmp_, "EventEditor", p.item, p.args, png));
            auto img = eng::Image::Load(png);
            ASSERT_TRUE(img);
            // The size is settled before any pixel is read, since the probe positions are fixed
            // numbers that only fit this screen.
            ASSERT_EQ(img->width, 720);
            ASSERT_EQ(img->height, 1280);
            EXPECT_TRUE(Close(img->GetPixel(360, 8), 0x2D, 0x31, 0x42));  // the bar
            for (const Probe& pr : p.probes) {
                SCOPED_TRACE(::testing::Message() << "probe " << pr.at.x << "," << pr.at.y);
                eng::Color c = img->GetPixel(pr.at.x, pr.at.y);
                // A Background probe is how a table shows that a widget of another page is not
                // drawn: the bare page must be visible where that widget would sit.
                switch (pr.is) {
                    case Is::Field: EXPECT_TRUE(Close(c, 0xFF, 0xFF, 0xFF)); break;
                    case Is::Background: EXPECT_TRUE(Close(c, 0xF4, 0xF5, 0xF7)); break;
                    case Is::Marked: EXPECT_TRUE(Close(c, 0xFF, 0xE8, 0xD6)); break;
                }
            }
            // More than 60 dark pixels show that something is written there, not which words, so
            // the captions passed in the arguments can be any text of similar weight.
            for (const auto& r : p.inked) {
                SCOPED_TRACE(::testing::Message() << "text in " << r[0] << "," << r[1]);
                EXPECT_GT(Ink(*img, r), 60);
            }
        }
    }
    qtest::TempDir tmp_;
};

// The first row under nine tabs, whose third line ends at 114 + 160 + 72 = 346. Rows are 88 apart,
// so the probes at y 378, 466, 554 and 642 fall in the first to fourth row.
const std::vector<int> kFirstRowText{24, 372, 700, 440};

// Here c1 picks the kind and its tab, and var.c1 the operand page inside the variable kind. The
// tabs are probed once for that kind, then only the rows that change with the operand.
TEST_F(LogicPanelsPreview, TheVariablePanelInEachKindAndOperand) {
    const std::string title = "'text:top.title=变量' ";
    // The trailing space matters: each page appends its own arguments straight to this string.
    const std::string var = title + "'text:var.valueBtn=金币数' 'text:var.OperateDrop=+=' 'text:var.typeDrop=常量' ";
    // The operand pages are told apart mainly at (620, 554), which is a field on pages 0, 2, 4 and
    // 6 and bare on 1, 3 and 5. Page 1 also fills the fourth row, at y 642.
    const std::vector<Page> pages = {
        {"VariablePanel", var + "c1=0 var.c1=0",
         Tabs(9, 0) + std::vector<Probe>{{{430, 378}, Is::Field},      // the target variable
                                         {{480, 378}, Is::Background},
                                         {{300, 466}, Is::Field},      // operator
                                         {{620, 466}, Is::Field},      // operand kind
                                         {{300, 554}, Is::Field},      // the constant
                                         {{620, 554}, Is::Field},      // its map lookup
                                         {{300, 642}, Is::Background}},
         {kFirstRowText, {24, 460, 640, 528}}},
        {"VariablePanel", var + "c1=0 var.c1=1 'text:var.valueBtn2=步数'",
         std::vector<Probe>{{{430, 554}, Is::Field}, {{620, 554}, Is::Background}, {{300, 642}, Is::Field}},
         {{24, 548, 440, 616}}},
        {"VariablePanel", var + "c1=0 var.c1=2",
         std::vector<Probe>{{{300, 554}, Is::Field}, {{620, 554}, Is::Field}, {{300, 642}, Is::Background}}, {}},
        {"VariablePanel", var + "c1=0 var.c1=3",
         std::vector<Probe>{{{300, 554}, Is::Field}, {{620, 554}, Is::Background}}, {}},
        {"VariablePanel", var + "c1=0 var.c1=4",
         std::vector<Probe>{{{300, 554}, Is::Field}, {{620, 554}, Is::Field}}, {}},
        {"VariablePanel", var + "c1=0 var.c1=5",
         std::vector<Probe>{{{300, 554}, Is::Field}, {{620, 554}, Is::Background}}, {}},
        {"VariablePanel", var + "c1=0 var.c1=6",
         std::vector<Probe>{{{300, 554}, Is::Field}, {{620, 554}, Is::Field}}, {}},
        {"VariablePanel", title + "c1=1 'text:switchBtn=门开了'",
         Tabs(9, 1) + std::vector<Probe>{{{540, 378}, Is::Field}, {{300, 466}, Is::Background}}, {kFirstRowText}},
        {"VariablePanel", title + "c1=2 'text:SingleDrop=A'",
         Tabs(9, 2) + std::vector<Probe>{{{420, 378}, Is::Field}, {{540, 378}, Is::Background}}, {kFirstRowText}},
        {"VariablePanel", title + "c1=3",
         Tabs(9, 3) + std::vector<Probe>{{{420, 378}, Is::Field}, {{540, 378}, Is::Background}}, {kFirstRowText}},
    };
    Check(pages);
    // The three item kinds share one shape: check, list, then the count.
    std::vector<Page> items;
    // The first entry names std::pair so that the list's element type can be deduced; the others
    // then convert to it. The number serves as both the c1 value and the tab index.
    for (auto [kind, names] : {std::pair{4, "'text:goodDrop=药草' 'text:goodODrop=增加'"},
                               {5, "'text:weaponDrop=铁剑' 'text:weaponODrop=增加'"},
                               {6, "'text:armorDrop=锁甲' 'text:armorODrop=减少'"}})
        items.push_back({"VariablePanel", title + "c1=" + std::to_string(kind) + " " + names,
                         Tabs(9, kind) + std::vector<Probe>{{{100, 378}, Is::Field},
                                                            {{480, 378}, Is::Field},
                                                            {{540, 378}, Is::Background},
                                                            {{300, 466}, Is::Field}},
                         {kFirstRowText}});
    items.push_back({"VariablePanel", title + "c1=7 'text:goldODrop=增加'",
                     Tabs(9, 7) + std::vector<Probe>{{{480, 378}, Is::Field}, {{300, 466}, Is::Background}},
                     {kFirstRowText}});
    // The narrowest first row of the kinds: a field at x 300 but bare page at 480, so the text
    // rectangle stops at 320 instead of using the shared one.
    items.push_back({"VariablePanel", title + "c1=8 'text:roleSelect=勇者'",
                     Tabs(9, 8) + std::vector<Probe>{{{300, 378}, Is::Field}, {{480, 378}, Is::Background}},
                     {{24, 372, 320, 440}}});
    Check(items);
}

TEST_F(LogicPanelsPreview, TheConditionPanelInEachKindWithItsElseCheck) {
    const std::string base = "'text:top.title=逻辑判断' 'text:elseBtn=不符合时分支' ";
    // The inside of the else box, white while it is unticked. It sits at the same place for every
    // kind, so the same probe is joined to each kind's table.
    const std::vector<Probe> elseCheck{{{48, 686}, Is::Field}};
    const std::vector<int> elseText{84, 652, 264, 720};
    // The first two pages differ in the compared value: with var.c1=0 the field in the third row
    // ends before x 430, with var.c1=1 the wider variable button covers it.
    std::vector<Page> pages = {
        {"DecidePanel", base + "c1=0 var.c1=0 'text:var.btn1=金币数' 'text:var.odrop=大于' 'text:var.n82=对比变量'",
         Tabs(9, 0) + elseCheck +
             std::vector<Probe>{{{430, 378}, Is::Field},      // the variable
                                {{300, 466}, Is::Field},      // operator
                                {{480, 466}, Is::Field},      // number or variable
                                {{300, 554}, Is::Field},      // the number
                                {{430, 554}, Is::Background}},
         {kFirstRowText, elseText, {340, 460, 500, 528}}},
        {"DecidePanel", base + "c1=0 var.c1=1 'text:var.btn1=金币数' 'text:var.btn2=步数'",
         std::vector<Probe>{{{430, 554}, Is::Field}}, {{24, 548, 440, 616}}},
        {"DecidePanel", base + "c1=1 'text:switchBtn=门开了'",
         Tabs(9, 1) + elseCheck + std::vector<Probe>{{{540, 378}, Is::Field}, {{300, 466}, Is::Background}},
         {kFirstRowText, elseText}},
        {"DecidePanel", base + "c1=2 'text:singleDrop=B'",
         Tabs(9, 2) + elseCheck + std::vector<Probe>{{{420, 378}, Is::Field}, {{540, 378}, Is::Background}},
         {kFirstRowText}},
        {"DecidePanel", base + "c1=3 'text:timerODrop=大于'",
         Tabs(9, 3) + elseCheck + std::vector<Probe>{{{480, 378}, Is::Field}, {{300, 466}, Is::Background}},
         {kFirstRowText}},
        {"DecidePanel", base + "c1=7 'text:goldODrop=小于'",
         Tabs(9, 7) + elseCheck + std::vector<Probe>{{{480, 378}, Is::Field}, {{300, 466}, Is::Background}},
         {kFirstRowText}},
        {"DecidePanel", base + "c1=8 'text:roleSelect=勇者'",
         Tabs(9, 8) + elseCheck + std::vector<Probe>{{{300, 378}, Is::Field}, {{480, 378}, Is::Background}},
         {kFirstRowText}},
    };
    // The group name is the prefix of the widget names, so kind 4 yields 'text:goods.drop=药草' and
    // 'text:goods.odrop=大于'. One caption does for all three, as only the amount of ink is checked.
    for (auto [kind, group] : {std::pair{4, "goods"}, {5, "weapon"}, {6, "armor"}})
        pages.push_back({"DecidePanel",
                         base + "c1=" + std::to_string(kind) + " 'text:" + group + ".drop=药草' 'text:" + group +
                             ".odrop=大于'",
                         Tabs(9, kind) + elseCheck +
                             std::vector<Probe>{{{100, 378}, Is::Field},
                                                {{480, 378}, Is::Field},
                                                {{540, 378}, Is::Background},
                                                {{300, 466}, Is::Field}},
                         {kFirstRowText}});
    Check(pages);
}

// Six tabs take two lines and end at 114 + 80 + 72 = 266, so the rows start higher than in the
// other panels: probes at y 354, 442 and 530, again 88 apart.
TEST_F(LogicPanelsPreview, TheAttributePanelWithItsValueGroupsAndEquipmentCascade) {
    const std::string base = "'text:top.title=属性' ";
    const std::vector<int> caption{24, 282, 300, 330};
    std::vector<Page> pages;
    // These three kinds share one layout under different prefixes. Each adds two pages, its c1
    // choosing a number (0) or a variable (1).
    for (auto [kind, group] : {std::pair{0, "hp"}, {1, "exp"}, {2, "lv"}}) {
        const std::string g = std::string(group);
        const std::string args = base + "c1=" + std::to_string(kind) + " 'text:" + g + ".addsub=增加' 'text:" + g +
                                 ".n1=使用变量'";
        pages.push_back({"AttrPanel", args + " " + g + ".c1=0",
                         Tabs(6, kind) + std::vector<Probe>{{{100, 354}, Is::Field},   // add or subtract
                                                            {{280, 354}, Is::Field},   // number or variable
                                                            {{300, 442}, Is::Field},   // the number
                                                            {{430, 442}, Is::Background}},
                         {caption, {24, 348, 360, 416}}});
        // The same pixel (430, 442) that was bare for the number must now be a field, which proves
        // the switch to the wider variable button.
        pages.push_back({"AttrPanel", args + " " + g + ".c1=1 'text:" + g + ".valueBtn=步数'",
                         std::vector<Probe>{{{430, 442}, Is::Field}}, {{24, 436, 440, 504}}});
    }
    pages.push_back({"AttrPanel", base + "c1=3 'text:pdrop=攻击' 'text:pow.addsub=减少'",
                     Tabs(6, 3) + std::vector<Probe>{{{300, 354}, Is::Field},
                                                     {{480, 354}, Is::Background},
                                                     {{100, 442}, Is::Field},
                                                     {{300, 530}, Is::Field}},
                     {caption, {24, 348, 320, 416}, {24, 436, 184, 504}}});
    // Two lists side by side in the first row and a third below them. The bare third row sets this
    // kind apart from kind 3, which has a field at (300, 530).
    pages.push_back({"AttrPanel", base + "c1=4 'text:rdrop=勇者' 'text:wdrop=身体' 'text:nodrop=锁甲'",
                     Tabs(6, 4) + std::vector<Probe>{{{300, 354}, Is::Field},
                                                     {{620, 354}, Is::Field},
                                                     {{300, 442}, Is::Field},
                                                     {{300, 530}, Is::Background}},
                     {caption, {24, 348, 640, 416}, {24, 436, 320, 504}}});
    // This kind has a caption and no fields, so both row positions must show the bare page.
    pages.push_back({"AttrPanel", base + "c1=5",
                     Tabs(6, 5) + std::vector<Probe>{{{300, 354}, Is::Background}, {{300, 442}, Is::Background}},
                     {caption}});
    Check(pages);
}

}  // namespace
