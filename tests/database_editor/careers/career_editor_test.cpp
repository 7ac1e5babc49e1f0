// The career section on a headless screen over a known project: the curve
// thumbnails, the repairs of short records, the curve pop-up (fast set,
// touches, confirm and cancel), the experience pop-up, the equipment
// permissions and the saves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/core/codec.h"
#include "data/records/database.h"
#include "database_editor/careers/AttrPopUIController.h"
#include "database_editor/careers/CanEquiUIController.h"
#include "database_editor/careers/CareerUIController.h"
#include "database_editor/careers/DrawData.h"
#include "database_editor/careers/ExpPopUIController.h"
#include "database_editor/roles/database_screen_fixture.h"
#include "engine/engine.h"
#include "engine/texture.h"
#include "ui/button.h"
#include "ui/controller.h"
#include "ui/graph.h"
#include "ui/list.h"
#include "ui/stage.h"
#include "ui/text.h"
#include "ui_bindings/editor/UI_AbilityPopup.h"
#include "ui_bindings/editor/UI_CanEquiIten.h"
#include "ui_bindings/editor/UI_CareerPanel.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_EquiPop.h"
#include "ui_bindings/editor/UI_EquipmentItem.h"
#include "ui_bindings/editor/UI_ExpItem.h"
#include "ui_bindings/editor/UI_ExpPopup.h"
#include "ui_bindings/editor/UI_GraphicBtn.h"
#include "ui_bindings/editor/UI_SkillEditPop.h"
#include "ui_bindings/editor/UI_SliderInput.h"
#include "ui_bindings/editor/UI_GreenBtn.h"
#include "ui_bindings/editor/UI_Input.h"
#include "ui_bindings/editor/UI_RedBtn.h"
#include "ui_bindings/editor/UI_textBGLBtn.h"

using namespace dbtest;
using State1_0::StateManager;

namespace {

// Fixture for one open career section. OpenCareers has to run first, because V, Attr, Equi and
// OpenAttr work through screen, which is null until then. Careers() gives the list held in memory,
// while FileOnDisk parses careers.json again on each call, so a test can tell an edit from a saved
// edit.
class CareerEditor : public DatabaseScreenTest {
public:
    CareerUIController* OpenCareers() { return screen = Open<CareerUIController>(); }
    std::vector<CareerModel>& Careers() { return *SingleData::careers; }
    EventEditor::UI_CareerPanel* V() { return screen->view; }
    // The cast gives null when the row is of another class, so callers assert on the result before
    // they use it.
    EventEditor::UI_GraphicBtn* Attr(int i) { return dynamic_cast<EventEditor::UI_GraphicBtn*>(V()->m_attrlist->GetRowAt(i)); }
    EventEditor::UI_EquipmentItem* Equi(int i) {
        return dynamic_cast<EventEditor::UI_EquipmentItem*>(V()->m_skilllist->GetRowAt(i));
    }
    std::string EquiText(int i) {
        EventEditor::UI_EquipmentItem* e = Equi(i);
        return e ? e->m_type->text() + " " + e->m_name->text() : "<none>";
    }
    // a is the attribute's index from 0 (life) to 4 (luck). The frames give the pop-up time to
    // open before it is looked up among the children; callers assert that it was found.
    AttrPopUIController* OpenAttr(int a) {
        screen->ClickAttrItem(a);
        Step(8);
        return Child<AttrPopUIController>();
    }
    CareerListModel FileOnDisk() { return JsonMapper::FromJson<CareerListModel>(Read("careers.json")); }
    // Fraction of the thumbnail's height that the bar of level L fills.
    static float BarFraction(const eng::Texture& t, int level) {
        // Samples the middle of the level's column: levels count from 1, so the centre lies at
        // level - 0.5 of 99 equal columns. On a canvas 198 wide, level 1 reads x = 1 and level 99
        // reads x = 197.
        const int x = static_cast<int>((level - 0.5f) * t.width() / 99.f);
        int h = 0;
        // Climbs from the bottom row to the first fully transparent pixel. The y >= 0 test comes
        // before the pixel is read, so a bar of full height ends the loop without reading outside
        // the image.
        for (int y = t.height() - 1; y >= 0 && t.image().PixelPtr(x, y)[3] > 0; --y) ++h;
        return static_cast<float>(h) / static_cast<float>(t.height());
    }

    CareerUIController* screen = nullptr;
};

TEST_F(CareerEditor, ShowsTheFirstCareerWithItsCurvesExperienceAndEquipment) {
    OpenCareers();
    EXPECT_EQ(screen->title(), "职业");
    ASSERT_EQ(V()->m_attrlist->numItems(), 5);
    const char* names[] = {"血量", "攻击", "防御", "敏捷", "幸运"};
    // One index ties together the list row, the thumbnail's drawer and the configured colour, so
    // all three have to keep the same attribute order.
    for (int a = 0; a < 5; ++a) {
        SCOPED_TRACE(a);
        ASSERT_NE(Attr(a), nullptr);
        EXPECT_EQ(Attr(a)->m_title->text(), names[a]);
        ASSERT_NE(screen->drawdata[static_cast<size_t>(a)], nullptr);
        // Compares the textures by identity: the row shows the drawer's own texture, not a copy of
        // it.
        EXPECT_EQ(Attr(a)->m_Graphic->texture(), screen->drawdata[static_cast<size_t>(a)]->texture());
        EXPECT_EQ(screen->drawdata[static_cast<size_t>(a)]->maxh, a == 0 ? 9999 : 999);
        EXPECT_EQ(screen->drawdata[static_cast<size_t>(a)]->mcolor.r, Config::attrColor[static_cast<size_t>(a)].r);
    }
    // Life at level 99 is 100 + 20 x 99 = 2080 of 9999.
    const eng::Texture& life = *screen->drawdata[0]->texture();
    // The expected fill is about 0.208. The tolerance absorbs the rounding of bars to whole
    // pixels.
    EXPECT_NEAR(BarFraction(life, 99), 2080.f / 9999, 0.03f);
    EXPECT_NEAR(BarFraction(life, 1), 120.f / 9999, 0.03f);
    EXPECT_EQ(V()->m_expBtn->title(), "20,25,20");
    ASSERT_EQ(V()->m_skilllist->numItems(), 3);
    EXPECT_EQ(EquiText(0), "01武器 铜剑");
    EXPECT_EQ(EquiText(1), "02武器 铁剑");
    EXPECT_EQ(EquiText(2), "03头部 皮帽");
    // Another career: the same thumbnails show its curves.
    V()->m_list->SetSelectedIndex(1);
    screen->ClickItem();
    Step();
    // life was taken before the switch, so this reads the same texture redrawn in place. The fill
    // falls from about 0.208 to 0.105, well beyond the tolerance.
    EXPECT_NEAR(BarFraction(life, 99), 1050.f / 9999, 0.03f);
    EXPECT_EQ(V()->m_expBtn->title(), "10,10,10");
    EXPECT_EQ(EquiText(1), "02身体 布衣");
}

TEST_F(CareerEditor, ShortRecordsAreRepairedWhenShown) {
    // Written before the section opens, so that the short record is what gets shown. It has four
    // curves of one value instead of five of 99, and two experience numbers instead of three.
    Write("careers.json",
          R"({"careers":[{"id":0,"name":"短","param":[[1],[2],[3],[4]],"equis":[{"type":3,"id":9}],"exps":[30,40]}]})");
    OpenCareers();
    const CareerModel& c = Careers()[0];
    ASSERT_EQ(c.param.size(), 5u);
    // The curves are replaced, not padded: the stored first values 2, 3 and 4 are gone and every
    // level reads 1.
    for (const auto& curve : c.param) EXPECT_EQ(curve, std::vector<int>(99, 1));
    // The stored 30 and 40 are dropped as well; a list of the wrong length becomes three tens.
    EXPECT_EQ(c.exps, (std::vector<int>{10, 10, 10}));
    EXPECT_EQ(V()->m_expBtn->title(), "10,10,10");
    // A permission naming an armor that no longer exists reads "无".
    EXPECT_EQ(EquiText(0), "01足部 无");
}

TEST_F(CareerEditor, FastSetAndConfirmWriteTheCurvesCancelKeepsThem) {
    OpenCareers();
    AttrPopUIController* pop = OpenAttr(1);
    ASSERT_NE(pop, nullptr);
    // The pop-up opens on the page of the attribute that was clicked, and that page decides the
    // top value: 999 here, 9999 for life.
    EXPECT_EQ(pop->page(), 1);
    EXPECT_EQ(pop->curentMax, 999);
    EXPECT_EQ(pop->view->m_value->value, 7);  // level 1 of attack: 5 + 2
    pop->view->m_fast->SetSelectedIndex(0);  // x3
    pop->FastSet();
    // Each level gets level x factor: 3 x 1 = 3 at index 0 and 3 x 99 = 297 at index 98.
    EXPECT_EQ(pop->careerdata[1][0], 3);
    EXPECT_EQ(pop->careerdata[1][98], 297);
    EXPECT_EQ(Careers()[0].param[1][0], 7);  // a copy until confirmed
    pop->ClickComfirm();
    Step(8);
    EXPECT_EQ(Careers()[0].param[1][0], 3);
    EXPECT_EQ(Careers()[0].param[1][98], 297);
    // The section's thumbnail follows the confirmed curve without the career being selected again.
    EXPECT_NEAR(BarFraction(*screen->drawdata[1]->texture(), 99), 297.f / 999, 0.03f);

    // Life multiplies the factor by 5; a pop-up closed without confirm
    // changes nothing.
    pop = OpenAttr(0);
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->curentMax, 9999);
    pop->view->m_fast->SetSelectedIndex(0);
    pop->FastSet();
    // The factor becomes 3 x 5 = 15 a level, so level 99 gets 15 x 99 = 1485.
    EXPECT_EQ(pop->careerdata[0][0], 15);
    EXPECT_EQ(pop->careerdata[0][98], 1485);
    pop->view->m_fast->SetSelectedIndex(4);  // x17
    pop->FastSet();
    // 17 x 5 = 85 a level: index 1 is level 2 and gets 170, and level 99 gets 8415, still under
    // the top of 9999.
    EXPECT_EQ(pop->careerdata[0][1], 170);
    EXPECT_EQ(pop->careerdata[0][98], 8415);
    // The back key closes the pop-up without confirming, so level 1 of life keeps its 100 + 20 =
    // 120.
    BackKey();
    Step(8);
    EXPECT_EQ(Careers()[0].param[0][0], 120);
}

TEST_F(CareerEditor, TouchesOnTheCurveSetLevelsAndNeverStoreZero) {
    OpenCareers();
    AttrPopUIController* pop = OpenAttr(2);
    ASSERT_NE(pop, nullptr);
    // Touches are given in the image's own units: x chooses one of 99 equal columns, and y grows
    // downwards, so the value is (1 - y / h) x 999.
    const float w = pop->view->m_img->width(), h = pop->view->m_img->height();
    // The left edge, half height: level 1.
    pop->OnTouchDown({0, h / 2});
    EXPECT_EQ(pop->view->m_level->value, 1);
    // Half of 999 is 499.5, and the fraction is cut off.
    EXPECT_EQ(pop->careerdata[2][0], 499);
    // The right edge sets nothing; the slider shows 99.
    const std::vector<int> before = pop->careerdata[2];
    // x = w falls on column 99, one past the last index 98, so no value is stored although the
    // level field stops at 99.
    pop->OnTouchDown({w, h / 4});
    EXPECT_EQ(pop->view->m_level->value, 99);
    EXPECT_EQ(pop->careerdata[2], before);
    // The bottom edge stores 1, the least value of an attribute.
    pop->OnTouchDown({w * 10.5f / 99, h});
    EXPECT_EQ(pop->careerdata[2][10], 1);
    // A drag fills the levels it jumps over.
    pop->OnTouchDown({w * 20.5f / 99, h * (1 - 100.5f / 999)});
    // The half added to each value and column keeps float error from cutting it to the number
    // below. Columns 20 to 24 rise from 100 to 140 in four steps of 10. The touch down has to come
    // first, since the fill starts from the last column touched.
    pop->OnTouch({w * 24.5f / 99, h * (1 - 140.5f / 999)});
    EXPECT_EQ((std::vector<int>{pop->careerdata[2][20], pop->careerdata[2][21], pop->careerdata[2][22],
                                pop->careerdata[2][23], pop->careerdata[2][24]}),
              (std::vector<int>{100, 110, 120, 130, 140}));
    // The level and value fields edit one level.
    pop->view->m_level->SetValue(30);
    // The handler is called by hand after the field is set. Level 30 is index 29 of the curve.
    pop->LevelChange();
    EXPECT_EQ(pop->view->m_value->value, pop->careerdata[2][29]);
    pop->view->m_value->SetValue(555);
    pop->ValueChange();
    EXPECT_EQ(pop->careerdata[2][29], 555);
    // Another page: the curve and the value limit follow it.
    pop->view->m_c1->SetSelectedIndex(0);
    Step();
    // The life page brings its own top, and the level field goes back to 1.
    EXPECT_EQ(pop->curentMax, 9999);
    EXPECT_EQ(pop->view->m_value->maxValue, 9999);
    EXPECT_EQ(pop->view->m_level->value, 1);
    pop->ClickComfirm();
    Step(8);
    // The life page is on show when confirming, yet the defence curve edited earlier is stored
    // too: confirm takes the curves of the other pages with it.
    EXPECT_EQ(Careers()[0].param[2][29], 555);
    EXPECT_EQ(Careers()[0].param[2][10], 1);
}

TEST_F(CareerEditor, TheExperiencePopUpListsAndDrawsTheCurve) {
    OpenCareers();
    V()->m_list->SetSelectedIndex(1);
    screen->ClickItem();
    screen->ClickExp();
    Step(8);
    auto* pop = Child<ExpPopUIController>();
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->expdata, (std::vector<int>{10, 10, 10}));
    EXPECT_EQ(pop->view->m_base->value, 10);
    auto* lv1 = dynamic_cast<EventEditor::UI_ExpItem*>(pop->view->m_levellist->GetRowAt(0));
    ASSERT_NE(lv1, nullptr);
    EXPECT_EQ(lv1->m_level->text(), "Lv1");
    // Level 1 needs no experience; the base number first shows in the row of level 2.
    EXPECT_EQ(lv1->m_value->text(), "0");
    auto* lv2 = dynamic_cast<EventEditor::UI_ExpItem*>(pop->view->m_levellist->GetRowAt(1));
    ASSERT_NE(lv2, nullptr);
    EXPECT_EQ(lv2->m_value->text(), "10");
    EXPECT_EQ(pop->view->m_levellist->numItems(), 99);
    // The list is indexed from 0, so entry 98 is level 99. It has to agree with the model's own
    // formula.
    EXPECT_EQ(pop->expviewdata[98], CareerModel::ExpForLevel({10, 10, 10}, 99));
    EXPECT_EQ(pop->drawdata->maxh, 9999999);
    pop->view->m_addb->SetValue(50);
    // The argument is the index in expdata that the changed field belongs to: 2 is the third
    // number, fed by m_addb.
    pop->SliderChange(2);
    EXPECT_EQ(pop->expdata, (std::vector<int>{10, 10, 50}));
    // lv2 was fetched before the change, so this also checks that the visible row is updated.
    EXPECT_EQ(lv2->m_value->text(), std::to_string(CareerModel::ExpForLevel({10, 10, 50}, 2)));
    pop->ClickComfirm();
    Step(8);
    EXPECT_EQ(Careers()[1].exps, (std::vector<int>{10, 10, 50}));
    EXPECT_EQ(V()->m_expBtn->title(), "10,10,50");
}

TEST_F(CareerEditor, EquipmentPermissionsAreAddedEditedAndDeleted) {
    OpenCareers();
    // Added: the feet row with its only armor.
    screen->ClickAddSkill();
    Step(8);
    auto* pop = Child<CanEquiUIController>();
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->view->m_list->selectedIndex(), 0);
    auto* head = dynamic_cast<EventEditor::UI_CanEquiIten*>(pop->view->m_list->GetRowAt(1));
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->m_title->text(), "头部");
    // The row offers just the armors worn on the head, so a position in the drop-down is not an
    // armor's id.
    EXPECT_EQ(head->m_weapondrop->items(), (std::vector<std::string>{"皮帽", "铁盔"}));
    pop->view->m_list->SetSelectedIndex(3);
    pop->ClickComfirm();
    Step(8);
    ASSERT_EQ(Careers()[0].equis.size(), 4u);
    // The type is the index of the chosen row, and the id is that of the boots, not their position
    // in the drop-down.
    EXPECT_EQ(Careers()[0].equis[3].type, 3);
    EXPECT_EQ(Careers()[0].equis[3].id, 2);
    EXPECT_EQ(V()->m_skilllist->selectedIndex(), 3);
    V()->m_skilllist->ScrollToView(3);
    Step();
    EXPECT_EQ(EquiText(3), "04足部 皮靴");

    // Edited through the row's menu: the head row, the second head armor.
    screen->ClickEqui(2);
    Step();
    EXPECT_TRUE(ui::Root::Get()->IsPopup(V()->m_edit));
    screen->EditClick("编辑");
    Step(8);
    EXPECT_FALSE(ui::Root::Get()->IsPopup(V()->m_edit));
    pop = Child<CanEquiUIController>();
    ASSERT_NE(pop, nullptr);
    // Editing opens on the slot of the permission clicked: the third one is for the head, which is
    // row 1.
    EXPECT_EQ(pop->view->m_list->selectedIndex(), 1);
    auto* row = dynamic_cast<EventEditor::UI_CanEquiIten*>(pop->view->m_list->GetRowAt(1));
    row->m_weapondrop->SetSelectedIndex(1);
    pop->ClickComfirm();
    Step(8);
    // The second head armor has id 3, though its position in the drop-down is 1.
    EXPECT_EQ(Careers()[0].equis[2].id, 3);
    V()->m_skilllist->ScrollToView(2);
    Step();
    EXPECT_EQ(EquiText(2), "03头部 铁盔");

    // Deleted at once, without a question.
    screen->ClickEqui(0);
    Step();
    screen->EditClick("删除");
    Step(4);
    EXPECT_EQ(qtest::DialogCapture::Open(), nullptr);
    ASSERT_EQ(Careers()[0].equis.size(), 3u);
    EXPECT_EQ(Careers()[0].equis[0].id, 1);
    V()->m_skilllist->ScrollToView(0);
    Step();
    // The iron sword moves up from second to first, and its number changes from 02 to 01 because
    // numbers follow the position.
    EXPECT_EQ(EquiText(0), "01武器 铁剑");
}

TEST_F(CareerEditor, ASlotWithoutItemsIsRefused) {
    OpenCareers();
    screen->ClickAddSkill();
    Step(8);
    auto* pop = Child<CanEquiUIController>();
    ASSERT_NE(pop, nullptr);
    pop->view->m_list->SetSelectedIndex(4);  // no accessory exists
    pop->ClickComfirm();
    Step(8);
    EXPECT_EQ(qtest::DialogCapture::OpenMessage(), "选择不能为空，请先添加相应装备");
    // The refusal adds nothing: the three permissions stay as they were.
    EXPECT_EQ(Careers()[0].equis.size(), 3u);
}

TEST_F(CareerEditor, LeavingAndPausingWriteTheFile) {
    OpenCareers();
    AttrPopUIController* pop = OpenAttr(4);
    ASSERT_NE(pop, nullptr);
    pop->view->m_fast->SetSelectedIndex(1);  // x5
    pop->FastSet();
    pop->ClickComfirm();
    Step(8);
    eng::Engine::Get().SetPaused(true);
    eng::Engine::Get().SetPaused(false);
    // Read with no frame stepped since the pause, so the file has to be written during the pause
    // itself. Index 9 is level 10, and 5 x 10 = 50.
    EXPECT_EQ(FileOnDisk().careers[0].param[4][9], 50);
    V()->m_addbtn->DispatchEvent(ui::Ev::Click);
    StateManager::Instance()->Pop();
    Step(12);
    const CareerListModel file = FileOnDisk();
    ASSERT_EQ(file.careers.size(), 3u);
    // The new career takes the next id after 0 and 1, and is saved with full curves and experience
    // although it was never selected.
    EXPECT_EQ(file.careers[2].id, 2);
    EXPECT_EQ(file.careers[2].param.size(), 5u);
    EXPECT_EQ(file.careers[2].exps, (std::vector<int>{10, 10, 10}));
    EXPECT_FALSE(toasts->Shown("保存失败"));
}

TEST_F(CareerEditor, RenameAndRemoveTheLast) {
    OpenCareers();
    V()->m_name->SetText("骑士");
    // Losing the focus is what commits the typed name to the record and to its row.
    V()->m_name->m_title->DispatchEvent(ui::Ev::FocusOut);
    EXPECT_EQ(Careers()[0].name, "骑士");
    auto* row = dynamic_cast<ui::Button*>(V()->m_list->GetRowAt(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->title(), "01:骑士");
    // The last career shown: the view moves to the one above, the last goes.
    V()->m_list->SetSelectedIndex(1);
    screen->ClickItem();
    V()->m_subbtn->DispatchEvent(ui::Ev::Click);
    Step(4);
    ASSERT_TRUE(qtest::DialogCapture::Confirm());
    Step(4);
    ASSERT_EQ(Careers().size(), 1u);
    // Career 1 was both shown and removed, so the view has to fall back to index 0 and show that
    // career's experience again.
    EXPECT_EQ(screen->lastIndex, 0);
    EXPECT_EQ(V()->m_expBtn->title(), "20,25,20");
    V()->m_subbtn->DispatchEvent(ui::Ev::Click);
    Step(4);
    // With one career left, the removal is refused by a toast, and the list is not shortened.
    EXPECT_TRUE(toasts->Shown("至少保留1个"));
    StateManager::Instance()->Pop();
    Step(12);
    const CareerListModel file = FileOnDisk();
    ASSERT_EQ(file.careers.size(), 1u);
    EXPECT_EQ(file.careers[0].name, "骑士");
}

}  // namespace
