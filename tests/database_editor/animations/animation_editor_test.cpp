// The animation section: the stage's cell operations (drop, select, move,
// the frame's capacity), the palette cut as the player cuts the sheet, the
// settings applied to a copy, the stage record written back to the list, and
// an animation built through the screens played on the stage picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "database_editor/animations/AniEditUIController.h"
#include "database_editor/animations/AniPalette.h"
#include "database_editor/animations/AniPopUIController.h"
#include "database_editor/animations/AniScreens.h"
#include "database_editor/animations/AniUIController.h"
#include "database_editor/items/fixture.h"
#include "device/SelectFile.h"
#include "engine/render_texture.h"
#include "engine/texture.h"
#include "ui/list.h"
#include "ui/loader.h"
#include "ui_bindings/editor/UI_AnimaBar.h"
#include "ui_bindings/editor/UI_Container.h"
#include "ui_bindings/editor/UI_LoaderCom.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_SliderInput.h"
#include "ui_bindings/editor/UI_textBGLBtn.h"
#include "ui_bindings/editor/UI_GreenBtn.h"
#include "ui/combobox.h"

namespace {

using Frames = std::vector<std::vector<std::vector<int>>>;

// Every cell of a sheet one flat colour of its own.
eng::Color CellColor(int cell) {
    return eng::Color::FromRGBA8(static_cast<uint8_t>(30 + 40 * (cell % 5)), static_cast<uint8_t>(220 - 30 * (cell / 5)),
                                 static_cast<uint8_t>(60 + 10 * cell), 255);
}

class AnimationEditor : public itemtest::ItemsTest {
public:
    void SetUp() override {
        ItemsTest::SetUp();
        RegisterAnimationScreens();
        itemtest::RegisterFakePicker("SelectImgUIController");
        WriteSheet("strike.png", 960, 576);
        WriteSheet("narrow.png", 576, 384);  // 3 cells across, 2 rows
        Project({});
    }
    // The project's animation file with these records, loaded as the map list loads it.
    void Project(std::vector<AnimationModel> records) {
        AnimationListModel root;
        root.animations = std::move(records);
        Write(Config::AnimationPath(), root);
        Load();
    }
    void WriteSheet(const std::string& name, int w, int h) {
        auto t = eng::Texture::Create(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) t->SetPixel(x, h - 1 - y, CellColor((y / 192) * (w / 192) + x / 192));  // rows from the top
        ASSERT_TRUE(eng::files::WriteFileAtomic(Config::AnimationLibFolder() + name, *t->EncodePNG()));
    }
    static AnimationModel Anim(int id, const std::string& image, Frames frames) {
        AnimationModel m;
        m.id = id;
        m.name = "a" + std::to_string(id);
        m.image = image;
        m.frames = std::move(frames);
        return m;
    }
    static bool Near(eng::Color a, eng::Color b) {
        auto d = [](float x, float y) { return std::abs(x - y) < 0.03f; };
        return d(a.r, b.r) && d(a.g, b.g) && d(a.b, b.b) && d(a.a, b.a);
    }
};

// ---- the stage on its own

TEST_F(AnimationEditor, DropsGoToTheFrameRelativeToTheCentreAndTheFrameHoldsSixteen) {
    EffectManager em;
    em.SetDate(Anim(0, "strike.png", {{}}));
    em.SetFrameIndex(0);
    const eng::Vec3 c = EffectManager::CameraOffset;
    ASSERT_TRUE(em.InsertSprite(4, c));
    ASSERT_TRUE(em.InsertSprite(6, {c.x + 1.5f, c.y - 0.25f, 0}));
    EXPECT_EQ(em.model.frames[0][0], (std::vector<int>{4, 0, 0, 100, 100, 0}));
    EXPECT_EQ(em.model.frames[0][1], (std::vector<int>{6, 150, -25, 100, 100, 0}));
    EXPECT_EQ(em.SelectIndex(), 1) << "the new entry is the selected one";
    for (int i = 2; i < EffectManager::kMaxEntries; ++i) ASSERT_TRUE(em.InsertSprite(0, c));
    EXPECT_FALSE(em.InsertSprite(0, c)) << "a seventeenth entry";
    EXPECT_EQ(em.Count(), EffectManager::kMaxEntries);
}

TEST_F(AnimationEditor, ATapPicksTheLaterOfOverlappingCellsAndADragMovesIt) {
    EffectManager em;
    const eng::Vec3 c = EffectManager::CameraOffset;
    em.SetDate(Anim(0, "strike.png", {{{1, 0, 0, 100, 100, 0}, {2, 50, 0, 100, 100, 0}, {3, 400, 0, 100, 100, 0}}}));
    em.SetFrameIndex(0);
    em.SelectImage({c.x + 0.2f, c.y, 0});
    EXPECT_EQ(em.SelectIndex(), 1);
    em.SelectImage({c.x - 0.8f, c.y, 0});
    EXPECT_EQ(em.SelectIndex(), 0) << "only the first covers that point";
    EXPECT_EQ(em.lastselect(), 1) << "the selection before the pick";
    // Grabbed 0.8 left of its centre, moved 0.5 further left.
    em.MoveImage({c.x - 1.3f, c.y, 0});
    EXPECT_NEAR(em.model.frames[0][0][1], -50, 1);
    EXPECT_EQ(em.model.frames[0][0][2], 0);
    em.SelectImage({c.x + 2.8f, c.y + 2.f, 0});
    EXPECT_EQ(em.SelectIndex(), -1) << "empty space";
    EXPECT_TRUE(em.CheckIsNotSelect());
    em.MoveImageX(10);  // nothing selected: nothing changes
    EXPECT_NEAR(em.model.frames[0][0][1], -50, 1);
}

TEST_F(AnimationEditor, TheOnionSkinShowsThePreviousFrameFaintly) {
    EffectManager em;
    em.SetDate(Anim(0, "strike.png", {{{1, 0, 0, 100, 100, 0}}, {{2, 0, 0, 100, 100, 0}}}));
    em.ShowDummy(true);
    em.SetFrameIndex(0);
    auto on = [](AnimationCtrl* a) {
        return std::count_if(a->spriteRenderer().begin(), a->spriteRenderer().end(),
                             [](const auto& r) { return r && r->enabled(); });
    };
    EXPECT_EQ(on(em.dummyani()), 0) << "frame 0 has no previous frame";
    em.SetFrameIndex(1);
    ASSERT_EQ(on(em.dummyani()), 1);
    EXPECT_EQ(em.dummyani()->spriteRenderer()[0]->sprite, em.dummyani()->frames()[1]);
    EXPECT_FLOAT_EQ(em.dummyani()->spriteRenderer()[0]->color.a, 0.2f);
}

// ---- the palette

TEST_F(AnimationEditor, PaletteCellsAreTheCellsThePlayerCuts) {
    struct Case {
        int w, h;
        float px, py;
        std::optional<int> cell;
    };
    // 720-px palette. 960 wide: 144-px cells, 5 across. 576 wide: 240-px
    // cells, 3 across. 1152 wide: 120-px cells, 6 across.
    const Case cases[] = {
        {960, 576, 10, 10, 0},       {960, 576, 300, 150, 7},    {960, 576, 719, 431, 14},
        {960, 576, 10, 433, std::nullopt},                         {576, 384, 250, 10, 1},
        {576, 384, 500, 250, 5},     {576, 384, 100, 481, std::nullopt}, {1152, 384, 610, 130, 11},
    };
    for (const Case& k : cases) {
        AniPalette p{k.w, k.h, 720};
        EXPECT_EQ(p.CellAt(k.px, k.py), k.cell) << k.w << " at " << k.px << "," << k.py;
    }
    EXPECT_EQ((AniPalette{576, 384, 720}.CellCount()), 6);
    EXPECT_EQ((AniPalette{960, 576, 720}.CellCount()), 15);
    EXPECT_FLOAT_EQ((AniPalette{960, 576, 720}.cellSide()), 144);
}

TEST_F(AnimationEditor, OnANarrowSheetTheDroppedCellIsTheOneShownUnderTheFinger) {
    Project({Anim(0, "narrow.png", {{}, {}})});
    auto* list = Open<AniUIController>();
    list->EditClick();
    Step(8);
    auto* ed = dynamic_cast<AniEditUIController*>(Top());
    ASSERT_NE(ed, nullptr);
    EventEditor::UI_EditAniPanel* v = ed->view();
    ui::Loader* icon = v->m_img->m_icon;
    const float side = ed->palette().cellSide();
    // Second row, third column of the picture: cell 5 of the player.
    const eng::Vec2 at = icon->LocalToGlobal({side * 2.5f, side * 1.5f});
    const auto cell = ed->PaletteCell(at);
    ASSERT_EQ(cell, 5);
    const eng::Vec2 mid = v->m_contain->LocalToGlobal({v->m_contain->width() / 2, v->m_contain->height() / 2});
    ed->DragEnd(*cell, mid);
    EffectManager* em = ed->stage();
    ASSERT_EQ(em->Count(), 1);
    EXPECT_EQ(em->model.frames[0][0][0], 5);
    EXPECT_NEAR(em->model.frames[0][0][1], 0, 1);
    // The player shows the palette's picture of that cell.
    const auto& r = em->effectani()->spriteRenderer()[0];
    ASSERT_TRUE(r && r->sprite);
    const eng::Rect rect = r->sprite->rect;
    EXPECT_EQ(rect, (eng::Rect{384, 0, 192, 192})) << "third column, lower row of the sheet";
    ASSERT_NE(v->m_no, nullptr);
    EXPECT_EQ(v->m_no->items().size(), 6u);
}

// ---- the screens

TEST_F(AnimationEditor, ThreeFramesMadeThroughTheScreensPlayAtFifteenFramesOnTheStage) {
    // A project's list always holds a record; a new one has no frames yet.
    auto* list = Open<AniUIController>();
    ASSERT_EQ(list->count(), 1);
    ASSERT_EQ(SingleData::animations->at(0).frames.size(), 1u) << "a record gets one empty frame when shown";

    list->EditClick();
    Step(8);
    auto* pop = dynamic_cast<AniPopUIController*>(Top());
    ASSERT_NE(pop, nullptr) << "one frame: the settings first";
    pop->SelectImg();
    Step(8);
    ASSERT_TRUE(itemtest::FakePicker::last);
    EXPECT_EQ(std::any_cast<SelectFile::Info>(itemtest::FakePicker::request).rootpath, Config::AnimationLibFolder());
    itemtest::FakePicker::last->Answer(std::string("strike.png"));
    Step(8);
    ASSERT_EQ(Top(), pop);
    EXPECT_EQ(pop->view()->m_aniimg->title(), "strike.png");
    pop->view()->m_input->SetValue(3);
    pop->ClickComfirm();
    Step(8);
    auto* ed = dynamic_cast<AniEditUIController*>(Top());
    ASSERT_NE(ed, nullptr);
    EventEditor::UI_EditAniPanel* v = ed->view();
    ASSERT_EQ(v->m_top->m_list->numItems(), 3);

    // Frame k gets cell k + 1, frame 1 1.5 units right of the centre.
    const float side = ed->palette().cellSide();
    ui::Loader* icon = v->m_img->m_icon;
    const float cw = v->m_contain->width(), ch = v->m_contain->height();
    const float unit = cw / (2 * EffectManager::kOrthoSize * EffectManager::kWidth / EffectManager::kHeight);
    const float dx[] = {0, 1.5f, -1.5f};
    for (int f = 0; f < 3; ++f) {
        v->m_top->m_list->SetSelectedIndex(f);
        ed->ClickListItem();
        const auto cell = ed->PaletteCell(icon->LocalToGlobal({side * (static_cast<float>(f) + 1.5f), side * 0.5f}));
        ASSERT_EQ(cell, f + 1);
        ed->DragEnd(*cell, v->m_contain->LocalToGlobal({cw / 2 + dx[f] * unit, ch / 2}));
    }
    EXPECT_EQ(ed->stage()->model.frames,
              (Frames{{{1, 0, 0, 100, 100, 0}}, {{2, 150, 0, 100, 100, 0}}, {{3, -150, 0, 100, 100, 0}}}));
    ed->ClickReturn();
    Step(8);
    ASSERT_EQ(Top(), list);

    // The stage picture: 125 pixels a unit around (360, 375).
    auto probe = [&](float ux) { return list->effectmag()->rt()->ReadPixels().GetPixel(360 + static_cast<int>(ux * 125), 375); };
    list->PreviewClick();
    std::vector<int> trace;
    std::vector<eng::Color> at0, atRight, atLeft;
    for (int i = 0; i < 8; ++i) {
        Step(1);
        trace.push_back(list->effectmag()->effectani()->frameIndex());
        at0.push_back(probe(0));
        atRight.push_back(probe(1.5f));
        atLeft.push_back(probe(-1.5f));
    }
    // An idle player moves on at its first update, then every third frame of 1/32 s.
    EXPECT_EQ(trace, (std::vector<int>{1, 1, 1, 2, 2, 2, 0, 0}));
    auto show = [](eng::Color c) { return std::to_string(c.R8()) + "," + std::to_string(c.G8()) + "," + std::to_string(c.B8()) + "," + std::to_string(c.A8()); };
    EXPECT_TRUE(Near(atRight[0], CellColor(2))) << "frame 1: cell 2 right of the centre " << show(atRight[0]) << " " << show(at0[0]);
    EXPECT_FALSE(Near(at0[0], CellColor(1)));
    EXPECT_TRUE(Near(atLeft[3], CellColor(3))) << "frame 2: cell 3 left of the centre";
    EXPECT_FALSE(Near(atRight[3], CellColor(2)));
    EXPECT_TRUE(Near(at0[7], CellColor(1))) << "after the end the edited frame 0 shows again";

    Leave(list);
    auto saved = Reread<AnimaDataServer>(Config::AnimationPath());
    ASSERT_EQ(saved.Data().size(), 1u);
    EXPECT_EQ(saved.Data()[0].frames.size(), 3u);
    EXPECT_EQ(saved.Data()[0].image, "strike.png");
}

TEST_F(AnimationEditor, SettingsFromTheFrameEditorCutFramesAndCancelChangesNothing) {
    Project({Anim(0, "strike.png", Frames(5))});
    auto* list = Open<AniUIController>();
    list->EditClick();
    Step(8);
    auto* ed = dynamic_cast<AniEditUIController*>(Top());
    ASSERT_NE(ed, nullptr);
    ed->view()->m_top->m_list->SetSelectedIndex(3);
    ed->ClickListItem();
    ed->SetClick();
    Step(8);
    auto* pop = dynamic_cast<AniPopUIController*>(Top());
    ASSERT_NE(pop, nullptr);
    pop->view()->m_input->SetValue(2);
    pop->ClickReturn();  // cancelled
    Step(8);
    ASSERT_EQ(Top(), ed);
    EXPECT_EQ(ed->stage()->model.frames.size(), 5u);
    ed->SetClick();
    Step(8);
    pop = dynamic_cast<AniPopUIController*>(Top());
    ASSERT_NE(pop, nullptr);
    pop->view()->m_input->SetValue(3);
    pop->ClickComfirm();
    Step(8);
    ASSERT_EQ(Top(), ed);
    EXPECT_EQ(ed->stage()->model.frames.size(), 3u);
    EXPECT_EQ(ed->view()->m_top->m_list->selectedIndex(), 2) << "the last frame left is selected";
    EXPECT_EQ(ed->stage()->frameindex(), 2);
}

TEST_F(AnimationEditor, AnEmptyListStoresNothingAndAnAddedRecordOpens) {
    SingleData::animations->clear();
    auto* list = Open<AniUIController>();
    EXPECT_EQ(list->currentModel(), nullptr);
    list->EditClick();  // nothing to edit
    Step(4);
    EXPECT_EQ(Top(), list);
    list->RefreshData();
    EXPECT_TRUE(SingleData::animations->empty()) << "no record written out of range";
    list->view()->m_addbtn->DispatchEvent(ui::Ev::Click);
    Step(4);
    ASSERT_EQ(list->count(), 1);
    ASSERT_NE(list->currentModel(), nullptr);
    EXPECT_EQ(list->currentModel()->frames.size(), 1u) << "the new record opens with one frame";
    EXPECT_EQ(list->effectmag()->model.frames.size(), 1u);
}

}  // namespace
