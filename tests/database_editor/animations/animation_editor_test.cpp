// The animation section: the stage's cell operations (drop, select, move,
// the frame's capacity), the palette cut as the player cuts the sheet, the
// settings applied to a copy, the stage record written back to the list, and
// an animation built through the screens played on the stage picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
#include "ui/dragdrop.h"
#include "ui/stage.h"
#include "engine/lines.h"
#include "support/input_helpers.h"

namespace {

using Frames = std::vector<std::vector<std::vector<int>>>;

// Every cell of a sheet one flat colour of its own.
eng::Color CellColor(int cell) {
    // For the fifteen cells of the largest sheet red runs from 30 to 190, green from 220 down to
    // 160 and blue from 60 to 200. Blue alone differs by 10 between neighbouring cells, and no
    // channel reaches the 245 that counts as white in the outline checks.
    return eng::Color::FromRGBA8(static_cast<uint8_t>(30 + 40 * (cell % 5)), static_cast<uint8_t>(220 - 30 * (cell / 5)),
                                 static_cast<uint8_t>(60 + 10 * cell), 255);
}

// Fixture for the tests below: SetUp leaves three sheets on disk and an empty animation file
// loaded, and a test that needs other records calls Project again before it opens a screen.
class AnimationEditor : public itemtest::ItemsTest {
public:
    // The base SetUp runs first because the steps after it register screens and write into the
    // project's folders. The sheets are whole multiples of 192 pixels, so strike.png is 5 by 3
    // cells.
    void SetUp() override {
        ItemsTest::SetUp();
        RegisterAnimationScreens();
        itemtest::RegisterFakePicker("SelectImgUIController");
        WriteSheet("strike.png", 960, 576);
        WriteSheet("narrow.png", 576, 384);  // 3 cells across, 2 rows
        WriteSheet("row.png", 960, 192);     // one row of five
        Project({});
    }
    // The project's animation file with these records, loaded as the map list loads it.
    void Project(std::vector<AnimationModel> records) {
        // Writes the records to disk and loads them back, so a test starts from what the file
        // format keeps rather than from objects placed in memory.
        AnimationListModel root;
        root.animations = std::move(records);
        Write(Config::AnimationPath(), root);
        Load();
    }
    // Numbers cells from the top left, row by row, while the texture's own rows count from the
    // bottom, hence the flipped y in SetPixel. On a 960-pixel sheet the point x 400, y 200 from
    // the top is in column 2 of row 1: 1 * 5 + 2 = cell 7. The ASSERT inside needs a void function
    // and ends only this helper, not the calling test.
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
    // The list's edit button on a record of two frames or more: the frame editor.
    AniEditUIController* EditFrames(AniUIController* list) {
        // Returns null when some other screen is on top, for example the settings that open first
        // for a record of one frame, so callers assert the result before using it.
        list->EditClick();
        Step(8);
        return dynamic_cast<AniEditUIController*>(Top());
    }
    // A point of the stage area, `units` right of its centre.
    static eng::Vec2 StagePoint(EventEditor::UI_EditAniPanel* v, float units = 0) {
        // The stage picture has 125 pixels a unit and is scaled to the container, so 1.5 units are
        // 187.5 picture pixels times width / kWidth. The result is in global coordinates, as
        // touches and DragEnd take them.
        const float w = v->m_contain->width(), h = v->m_contain->height();
        return v->m_contain->LocalToGlobal({w / 2 + units * 125 * w / EffectManager::kWidth, h / 2});
    }
    static bool Near(eng::Color a, eng::Color b) {
        // 0.03 is about 7.6 steps of 255: wide enough for rounding in the rendering, but below the
        // 10 steps of blue between neighbouring cells, so two different cells never compare as
        // near.
        auto d = [](float x, float y) { return std::abs(x - y) < 0.03f; };
        return d(a.r, b.r) && d(a.g, b.g) && d(a.b, b.b) && d(a.a, b.a);
    }
};

// ---- the stage on its own

TEST_F(AnimationEditor, DropsGoToTheFrameRelativeToTheCentreAndTheFrameHoldsSixteen) {
    EffectManager em;
    em.SetDate(Anim(0, "strike.png", {{}}));
    em.SetFrameIndex(0);
    // Stage points are world positions, so a drop exactly at the camera offset has to be stored as
    // 0, 0.
    const eng::Vec3 c = EffectManager::CameraOffset;
    ASSERT_TRUE(em.InsertSprite(4, c));
    ASSERT_TRUE(em.InsertSprite(6, {c.x + 1.5f, c.y - 0.25f, 0}));
    EXPECT_EQ(em.model.frames[0][0], (std::vector<int>{4, 0, 0, 100, 100, 0}));
    // Offsets are stored in hundredths of a unit: 1.5 right gives 150 and 0.25 down gives -25. A
    // fresh drop also gets the values 100, 100, 0 after its position.
    EXPECT_EQ(em.model.frames[0][1], (std::vector<int>{6, 150, -25, 100, 100, 0}));
    EXPECT_EQ(em.SelectIndex(), 1) << "the new entry is the selected one";
    // Two entries are already in the frame, so starting at 2 fills it exactly to the limit.
    for (int i = 2; i < EffectManager::kMaxEntries; ++i) ASSERT_TRUE(em.InsertSprite(0, c));
    EXPECT_FALSE(em.InsertSprite(0, c)) << "a seventeenth entry";
    EXPECT_EQ(em.Count(), EffectManager::kMaxEntries);
}

TEST_F(AnimationEditor, ATapPicksTheLaterOfOverlappingCellsAndADragMovesIt) {
    EffectManager em;
    const eng::Vec3 c = EffectManager::CameraOffset;
    // A cell is 1.92 units wide, so it reaches 0.96 to each side of its centre. The entries at 0
    // and 0.5 overlap between -0.46 and 0.96, and the one at 4 stands apart.
    em.SetDate(Anim(0, "strike.png", {{{1, 0, 0, 100, 100, 0}, {2, 50, 0, 100, 100, 0}, {3, 400, 0, 100, 100, 0}}}));
    em.SetFrameIndex(0);
    em.SelectImage({c.x + 0.2f, c.y, 0});
    // A point 0.2 right of the centre is inside both of the first two entries; the later one in
    // the frame wins, as it is drawn on top.
    EXPECT_EQ(em.SelectIndex(), 1);
    em.SelectImage({c.x - 0.8f, c.y, 0});
    EXPECT_EQ(em.SelectIndex(), 0) << "only the first covers that point";
    EXPECT_EQ(em.lastselect(), 1) << "the selection before the pick";
    // Grabbed 0.8 left of its centre, moved 0.5 further left.
    em.MoveImage({c.x - 1.3f, c.y, 0});
    // The drag keeps the distance between finger and centre from the pick: the finger went from
    // -0.8 to -1.3, so the entry moves by -50. Snapping the centre to the finger would give -130
    // instead.
    EXPECT_NEAR(em.model.frames[0][0][1], -50, 1);
    EXPECT_EQ(em.model.frames[0][0][2], 0);
    // Misses the third entry both ways: that one starts at 3.04 to the right and reaches only 0.96
    // up.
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
    // Counts the renderers that exist and are switched on; the list may hold empty slots or
    // disabled renderers, so its size says nothing about what is visible.
    auto on = [](AnimationCtrl* a) {
        return std::count_if(a->spriteRenderer().begin(), a->spriteRenderer().end(),
                             [](const auto& r) { return r && r->enabled(); });
    };
    EXPECT_EQ(on(em.dummyani()), 0) << "frame 0 has no previous frame";
    em.SetFrameIndex(1);
    ASSERT_EQ(on(em.dummyani()), 1);
    // Here frames() is indexed by cell number, not by animation frame: entry 1 is the cell that
    // frame 0 uses, while the edited frame 1 uses cell 2.
    EXPECT_EQ(em.dummyani()->spriteRenderer()[0]->sprite, em.dummyani()->frames()[1]);
    EXPECT_FLOAT_EQ(em.dummyani()->spriteRenderer()[0]->color.a, 0.2f);
}

// Pixels along a stage column (x in units) between two heights that are white within a tolerance.
int WhiteAlong(const eng::Image& img, int px, int fromY, int toY) {
    // Both ends count, so a full line from 300 to 450 gives 151. Cell colours stay at 220 or below
    // in every channel, so only a bright outline passes the threshold.
    int n = 0;
    for (int y = fromY; y <= toY; ++y) {
        const eng::Color c = img.GetPixel(px, y);
        n += c.R8() > 245 && c.G8() > 245 && c.B8() > 245;
    }
    return n;
}

TEST_F(AnimationEditor, TheCellsOfTheEditedFrameAreOutlinedTheSelectedOneBright) {
    EffectManager em;
    // Cell 1 at the centre spans 240..480 of the picture; cell 2, 1.5 units right, 427..667.
    em.SetDate(Anim(0, "strike.png", {{{1, 0, 0, 100, 100, 0}, {2, 150, 0, 100, 100, 0}}, {}}));
    em.SetFrameIndex(0);
    em.StartPreview();
    Step(1);
    // Read before the outlines are switched on, as the baseline the later pictures are compared
    // with.
    const eng::Image plain = em.rt()->ReadPixels();
    EXPECT_EQ(em.outline()->lines()->shapeCount(), 0u) << "hidden until the frame editor shows them";

    em.SetShowOutline(true);
    em.SetSelectIndex(1);
    Step(1);
    ASSERT_EQ(em.outline()->lines()->shapeCount(), 8u) << "four sides a cell";
    const eng::Image lined = em.rt()->ReadPixels();
    // The selected cell's right side (x 667) and top side (y 255) are white.
    int right = 0;
    // The line may land a pixel or so beside 667, so the best of seven columns is taken, and more
    // than 140 of the 151 pixels must be white.
    for (int x = 664; x <= 670; ++x) right = std::max(right, WhiteAlong(lined, x, 300, 450));
    EXPECT_GT(right, 140);
    int top = 0;
    // Column 600 lies inside cell 2 (427 to 667) but beyond the right side of cell 1 (480), so a
    // bright pixel here can only come from the selected cell.
    for (int y = 252; y <= 258; ++y) top += lined.GetPixel(600, y).R8() > 245;
    EXPECT_GT(top, 0) << "the top side of the selected cell";
    EXPECT_EQ(WhiteAlong(plain, 667, 300, 450), 0);
    // The other cell's left side (x 240) is faint: lighter than the cell, far from white.
    int lighter = 0, white = 0;
    // Cell 2 starts at 427, so around x 240 only the outline of cell 1 can change the picture.
    // Comparing with the plain picture shows a faint line that has no fixed colour of its own.
    for (int x = 237; x <= 243; ++x) {
        const eng::Color a = plain.GetPixel(x, 375), b = lined.GetPixel(x, 375);
        lighter += b.R8() > a.R8() + 15;
        white += b.R8() > 245 && b.G8() > 245 && b.B8() > 245;
    }
    EXPECT_GT(lighter, 0) << "a faint outline";
    EXPECT_EQ(white, 0) << "only the selected cell is bright";

    // Another selection brightens the other cell instead.
    em.SetSelectIndex(0);
    Step(1);
    const eng::Image other = em.rt()->ReadPixels();
    int left = 0;
    for (int x = 237; x <= 243; ++x) left = std::max(left, WhiteAlong(other, x, 300, 450));
    EXPECT_GT(left, 140);
    int rightNow = 0;
    // The side that was white a moment ago must have lost its brightness, which shows that the
    // highlight moved and was not merely added to the other cell.
    for (int x = 664; x <= 670; ++x) rightNow = std::max(rightNow, WhiteAlong(other, x, 300, 450));
    EXPECT_EQ(rightNow, 0);

    // The outlines follow the edits and the frame shown.
    em.SelectImage({EffectManager::CameraOffset.x + 1.5f, EffectManager::CameraOffset.y, 0});
    // The pick 1.5 right of the centre is outside cell 1, which ends at 0.96, so it selects the
    // second entry. 100 hundredths are one unit, or 125 pixels of the picture.
    em.MoveImageY(100);
    Step(1);
    // One unit up: its top side moves from y 255 to y 130.
    const eng::Image up = em.rt()->ReadPixels();
    int topNow = 0, topBefore = 0;
    for (int y = 127; y <= 133; ++y) topNow += up.GetPixel(600, y).R8() > 245;
    for (int y = 252; y <= 258; ++y) topBefore += up.GetPixel(600, y).R8() > 245;
    EXPECT_GT(topNow, 0);
    EXPECT_EQ(topBefore, 0);
    em.SetFrameIndex(1);
    Step(1);
    EXPECT_EQ(em.outline()->lines()->shapeCount(), 0u) << "an empty frame has no outlines";

    // A preview hides them; its end shows them again while the editor wants the onion skin.
    em.SetFrameIndex(0);
    // PlayEnd brings the outlines back only while the onion skin is wanted, so it has to be on
    // before the preview starts.
    em.ShowDummy(true);
    em.PreviewEffect();
    Step(1);
    EXPECT_FALSE(em.showOutline());
    EXPECT_EQ(em.outline()->lines()->shapeCount(), 0u);
    // Called directly instead of waiting for the animation to run out, so the check doesn't depend
    // on the play time.
    em.PlayEnd();
    Step(1);
    EXPECT_TRUE(em.showOutline());
    EXPECT_EQ(em.outline()->lines()->shapeCount(), 8u);
    em.SetShowOutline(false);
    Step(1);
    EXPECT_EQ(WhiteAlong(em.rt()->ReadPixels(), 667, 300, 450), 0) << "switched off, no outline is drawn";
}

// ---- the palette

TEST_F(AnimationEditor, PaletteCellsAreTheCellsThePlayerCuts) {
    struct Case {
        // Sheet size in pixels, then a point on the palette as shown, and the cell expected there;
        // no value means the point lies below the picture.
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
    // The sheet is scaled to the palette's width, so 960 pixels shrink by 0.75 and a cell of 192
    // becomes 144. The point 300, 150 is then column 2, row 1: 1 * 5 + 2 = 7. Three such rows end
    // at 432, so y 431 still hits cell 14 and y 433 hits nothing. A 576 sheet grows by 1.25 to
    // cells of 240 and ends at 480.
    for (const Case& k : cases) {
        AniPalette p{k.w, k.h, 720};
        EXPECT_EQ(p.CellAt(k.px, k.py), k.cell) << k.w << " at " << k.px << "," << k.py;
    }
    EXPECT_EQ((AniPalette{576, 384, 720}.CellCount()), 6);
    EXPECT_EQ((AniPalette{960, 576, 720}.CellCount()), 15);
    EXPECT_FLOAT_EQ((AniPalette{960, 576, 720}.cellSide()), 144);
}

TEST_F(AnimationEditor, OnANarrowSheetTheDroppedCellIsTheOneShownUnderTheFinger) {
    // Two frames, so that the edit button leads straight to the frame editor. With three cells
    // across, a palette that assumed five would name a different cell for every row but the first.
    Project({Anim(0, "narrow.png", {{}, {}})});
    auto* ed = EditFrames(Open<AniUIController>());
    ASSERT_NE(ed, nullptr);
    EventEditor::UI_EditAniPanel* v = ed->view();
    ui::Loader* icon = v->m_img->m_icon;
    const float side = ed->palette().cellSide();
    // Second row, third column of the picture: cell 5 of the player.
    const eng::Vec2 at = icon->LocalToGlobal({side * 2.5f, side * 1.5f});
    // The middle of column 2 in row 1 gives 1 * 3 + 2 = 5. The result is optional, so it is
    // asserted before it is dereferenced.
    const auto cell = ed->PaletteCell(at);
    ASSERT_EQ(cell, 5);
    ed->DragEnd(*cell, StagePoint(v));
    EffectManager* em = ed->stage();
    ASSERT_EQ(em->Count(), 1);
    EXPECT_EQ(em->model.frames[0][0][0], 5);
    EXPECT_NEAR(em->model.frames[0][0][1], 0, 1);
    // The player shows the palette's picture of that cell.
    const auto& r = em->effectani()->spriteRenderer()[0];
    ASSERT_TRUE(r && r->sprite);
    // The sprite's rectangle counts y from the bottom of the sheet: the second of two rows has y
    // 0, and column 2 starts at 2 * 192 = 384.
    const eng::Rect rect = r->sprite->rect;
    EXPECT_EQ(rect, (eng::Rect{384, 0, 192, 192})) << "third column, lower row of the sheet";
    ASSERT_NE(v->m_no, nullptr);
    // One item for each cell of the sheet, 3 * 2, not for a fixed grid.
    EXPECT_EQ(v->m_no->items().size(), 6u);
}

TEST_F(AnimationEditor, ACellDraggedFromThePaletteFollowsTheFingerAndLandsWhereReleased) {
    Frames full(2);
    // Frame 0 stays empty for the drops, and frame 1 is filled to the limit for the refusal
    // further down.
    full[1].assign(EffectManager::kMaxEntries, {0, 0, 0, 100, 100, 0});
    Project({Anim(0, "strike.png", full), Anim(1, "row.png", {{}, {}})});
    auto* list = Open<AniUIController>();
    auto* ed = EditFrames(list);
    ASSERT_NE(ed, nullptr);
    EventEditor::UI_EditAniPanel* v = ed->view();
    ui::Loader* icon = v->m_img->m_icon;
    const float side = ed->palette().cellSide();
    ui::DragDropManager& dd = ui::DragDropManager::Get();
    ui::Loader* agent = dd.dragAgent();
    const eng::Vec2 mid = StagePoint(v), right = StagePoint(v, 1.5f);

    // Cell 3: fourth column of the first row of the 960-pixel sheet.
    const eng::Vec2 from = icon->LocalToGlobal({side * 3.5f, side * 0.5f});
    qtest::TouchDown(from);
    EXPECT_FALSE(dd.dragging()) << "a touch alone picks nothing up";
    // The drag starts with the movement, not with the touch, yet the cell picked up is the one
    // under the first touch: column 3 of row 0.
    qtest::TouchMove({from.x, from.y - 40});
    ASSERT_TRUE(dd.dragging());
    EXPECT_EQ(ed->draggedCell(), 3);
    EXPECT_EQ(agent->parent(), ui::Root::Get());
    EXPECT_FLOAT_EQ(agent->width(), 144);
    EXPECT_FLOAT_EQ(agent->height(), 144);
    EXPECT_EQ(agent->texture().texture, ed->stage()->texture());
    // Unlike the sprite's rectangle, this one counts y from the top: the first row of a sheet of
    // three rows has y 0. Column 3 starts at 3 * 192 = 576.
    EXPECT_EQ(agent->texture().rect, (eng::Rect{576, 0, 192, 192}));
    EXPECT_EQ(v->m_img->xy(), (eng::Vec2{0, 928})) << "the palette stays where it is";
    const eng::Vec2 halfway{(from.x + mid.x) / 2, (from.y + mid.y) / 2};
    qtest::TouchMove(halfway);
    // 72 is half of the 144-pixel picture, so this is its centre in global coordinates.
    const eng::Vec2 centre = agent->LocalToGlobal({72, 72});
    EXPECT_NEAR(centre.x, halfway.x, 1);
    EXPECT_NEAR(centre.y, halfway.y, 1) << "the picture's centre under the finger";
    // The picture is drawn there, above the stage: the cell's own colour.
    Step(1);
    // Reads the whole screen rather than the stage picture, because the dragged picture hangs on
    // the root, outside the stage.
    const eng::Color seen = Frame().GetPixel(static_cast<int>(centre.x), static_cast<int>(centre.y));
    EXPECT_TRUE(Near(seen, CellColor(3))) << seen.R8() << "," << seen.G8() << "," << seen.B8();
    qtest::TouchMove(mid);
    qtest::TouchUp(mid);
    Step(1);
    EXPECT_FALSE(dd.dragging());
    EXPECT_EQ(agent->parent(), nullptr) << "the picture goes at the release";
    EXPECT_EQ(agent->texture().texture, nullptr) << "and lets go of the sheet";
    ASSERT_EQ(ed->stage()->Count(), 1);
    EXPECT_EQ(ed->stage()->model.frames[0][0][0], 3);
    EXPECT_NEAR(ed->stage()->model.frames[0][0][1], 0, 1);
    EXPECT_NEAR(ed->stage()->model.frames[0][0][2], 0, 1);

    // 1.5 units right of the centre.
    qtest::Drag(icon->LocalToGlobal({side * 0.5f, side * 0.5f}), right, 6);
    Step(1);
    ASSERT_EQ(ed->stage()->Count(), 2);
    EXPECT_EQ(ed->stage()->model.frames[0][1][0], 0);
    EXPECT_NEAR(ed->stage()->model.frames[0][1][1], 150, 1);

    // Released back over the palette: nothing is added.
    qtest::Drag(from, {from.x + 100, from.y}, 4);
    Step(1);
    EXPECT_FALSE(dd.dragging());
    EXPECT_EQ(ed->stage()->Count(), 2);

    // A frame that holds sixteen cells refuses a seventeenth.
    v->m_top->m_list->SetSelectedIndex(1);
    // Selecting the row is followed by the click handler, which makes the editor switch to that
    // frame; the drop below must meet the full frame 1.
    ed->ClickListItem();
    qtest::Drag(from, mid, 6);
    Step(1);
    EXPECT_TRUE(toasts->Shown(AniEditUIController::kFull));
    EXPECT_EQ(ed->stage()->Count(), EffectManager::kMaxEntries);
    // Back to the list, since the second record can only be opened for editing from there.
    ed->ClickReturn();
    Step(8);

    // A sheet of one row: a drag starting below its picture picks nothing up.
    list->view()->m_list->SetSelectedIndex(1);
    list->ClickItem();
    Step(2);
    // The frame editor has been opened anew, so both the controller and its view are fetched
    // again.
    ed = EditFrames(list);
    ASSERT_NE(ed, nullptr);
    v = ed->view();
    // The 960 by 192 sheet shrinks by 0.75 to a height of 144, which leaves y 250 on the palette
    // below its picture.
    ASSERT_FLOAT_EQ(ed->palette().shownHeight(), 144);
    qtest::Drag(v->m_img->LocalToGlobal({100, 250}), mid, 6, false);
    EXPECT_FALSE(dd.dragging());
    // The finger is lifted only after the check above, so that check sees the state in the middle
    // of the gesture.
    qtest::TouchUp(mid);
    Step(1);
    EXPECT_EQ(ed->stage()->Count(), 0);
}

// ---- the screens

TEST_F(AnimationEditor, ThreeFramesMadeThroughTheScreensPlayAtFifteenFramesOnTheStage) {
    // A project's list always holds a record; a new one has no frames yet.
    auto* list = Open<AniUIController>();
    // SetUp stored an empty list, so this one record was supplied on the way to the open screen.
    ASSERT_EQ(list->count(), 1);
    ASSERT_EQ(SingleData::animations->at(0).frames.size(), 1u) << "a record gets one empty frame when shown";

    list->EditClick();
    Step(8);
    auto* pop = dynamic_cast<AniPopUIController*>(Top());
    ASSERT_NE(pop, nullptr) << "one frame: the settings first";
    pop->SelectImg();
    Step(8);
    ASSERT_TRUE(itemtest::FakePicker::last);
    // The picker must be asked to browse the animation folder, because the record stores only a
    // file name such as strike.png.
    EXPECT_EQ(std::any_cast<SelectFile::Info>(itemtest::FakePicker::request).rootpath, Config::AnimationLibFolder());
    itemtest::FakePicker::last->Answer(std::string("strike.png"));
    Step(8);
    ASSERT_EQ(Top(), pop);
    EXPECT_EQ(pop->view()->m_aniimg->title(), "strike.png");
    // The field holds the number of frames; three of them make the frame editor list three rows.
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
    // Container pixels for one world unit: the visible width is twice the orthographic size times
    // the picture's aspect ratio. Worked out from the camera here, independently of the 125 pixels
    // a unit that StagePoint uses.
    const float unit = cw / (2 * EffectManager::kOrthoSize * EffectManager::kWidth / EffectManager::kHeight);
    const float dx[] = {0, 1.5f, -1.5f};
    for (int f = 0; f < 3; ++f) {
        v->m_top->m_list->SetSelectedIndex(f);
        ed->ClickListItem();
        // The middle of column f + 1 in the first row, so each frame gets a cell of its own colour
        // and the pixels can tell the frames apart.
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
    // Fifteen frames a second need 0.0667 s a frame. Two updates of 1/32 s make 0.0625 and fall
    // short; the third makes 0.0938 and moves on. The time left over is dropped: carrying it would
    // shorten the second run to two updates.
    for (int i = 0; i < 8; ++i) {
        Step(1);
        trace.push_back(list->effectmag()->effectani()->frameIndex());
        // Pixels are read in the same pass as the frame index, so entry i of every list describes
        // the same update.
        at0.push_back(probe(0));
        atRight.push_back(probe(1.5f));
        atLeft.push_back(probe(-1.5f));
    }
    // An idle player moves on at its first update, then every third frame of 1/32 s.
    EXPECT_EQ(trace, (std::vector<int>{1, 1, 1, 2, 2, 2, 0, 0}));
    auto show = [](eng::Color c) { return std::to_string(c.R8()) + "," + std::to_string(c.G8()) + "," + std::to_string(c.B8()) + "," + std::to_string(c.A8()); };
    EXPECT_TRUE(Near(atRight[0], CellColor(2))) << "frame 1: cell 2 right of the centre " << show(atRight[0]) << " " << show(at0[0]);
    // Frame 0 must be gone, not merely covered: cell 2 begins at x 427, so nothing of frame 1
    // could hide cell 1 at the centre.
    EXPECT_FALSE(Near(at0[0], CellColor(1)));
    EXPECT_TRUE(Near(atLeft[3], CellColor(3))) << "frame 2: cell 3 left of the centre";
    EXPECT_FALSE(Near(atRight[3], CellColor(2)));
    EXPECT_TRUE(Near(at0[7], CellColor(1))) << "after the end the edited frame 0 shows again";

    Leave(list);
    // Read back from disk after leaving the list, so this checks what was saved rather than the
    // records in memory.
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
    // Selects the fourth frame, one that a cut to three removes, so the selection has to move.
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
    // Fetched again, as the settings were closed and opened a second time. The 2 typed before the
    // cancel must have had no effect on the five frames.
    pop = dynamic_cast<AniPopUIController*>(Top());
    ASSERT_NE(pop, nullptr);
    pop->view()->m_input->SetValue(3);
    pop->ClickComfirm();
    Step(8);
    ASSERT_EQ(Top(), ed);
    EXPECT_EQ(ed->stage()->model.frames.size(), 3u);
    EXPECT_EQ(ed->view()->m_top->m_list->selectedIndex(), 2) << "the last frame left is selected";
    // The stage has to follow the list: an index left at 3 would point past the three remaining
    // frames.
    EXPECT_EQ(ed->stage()->frameindex(), 2);
}

TEST_F(AnimationEditor, ThePositionListOffersItsPlacesAndTheChoiceIsStored) {
    struct Case {
        int stored;      // the record's position
        int pick;        // the row a user picks, -1 none
        std::string shown;
        int saved;
    };
    const Case cases[] = {
        {0, -1, "中心", 0}, {1, 3, "头顶", 3}, {2, 0, "脚下", 0}, {3, 1, "画面中心", 1},
        {7, -1, "", 7},  // a position no entry names is kept
    };
    // Each case writes its own project and ends on the home screen, so no choice carries over to
    // the next one.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.stored);
        AnimationModel m = Anim(0, "strike.png", {{}});
        m.pos = k.stored;
        Project({m});
        auto* list = Open<AniUIController>();
        list->EditClick();
        Step(8);
        auto* pop = dynamic_cast<AniPopUIController*>(Top());
        ASSERT_NE(pop, nullptr);
        ui::ComboBox* drop = pop->view()->m_posdrop;
        ASSERT_NE(drop, nullptr);
        EXPECT_EQ(drop->items(), (std::vector<std::string>{"中心", "头顶", "脚下", "画面中心"}));
        // The stored position is the row number in the drop-down, so 7 matches no row and the
        // title stays empty.
        EXPECT_EQ(drop->title(), k.shown);
        // Without a pick the drop-down isn't touched, so confirming must keep the stored value,
        // including the 7 that has no row.
        if (k.pick >= 0) drop->SetSelectedIndex(k.pick);
        pop->ClickComfirm();
        Step(8);
        ASSERT_NE(dynamic_cast<AniEditUIController*>(Top()), nullptr);
        // Checked twice, first in the stage's model right after confirming and later in the saved
        // file, to cover both steps of the way to disk.
        EXPECT_EQ(list->effectmag()->model.pos, k.saved);
        dynamic_cast<BaseController*>(Top())->ClickReturn();
        Step(8);
        ASSERT_EQ(Top(), list);
        Leave(list);
        auto saved = Reread<AnimaDataServer>(Config::AnimationPath());
        ASSERT_EQ(saved.Data().size(), 1u);
        EXPECT_EQ(saved.Data()[0].pos, k.saved);
        ASSERT_EQ(Top(), home);
    }
}

TEST_F(AnimationEditor, AnEmptyListStoresNothingAndAnAddedRecordOpens) {
    // Clears the loaded records before the list opens, so the screen has to cope with no current
    // record at all.
    SingleData::animations->clear();
    auto* list = Open<AniUIController>();
    EXPECT_EQ(list->currentModel(), nullptr);
    list->EditClick();  // nothing to edit
    Step(4);
    EXPECT_EQ(Top(), list);
    list->RefreshData();
    EXPECT_TRUE(SingleData::animations->empty()) << "no record written out of range";
    // Sent through the button's own click event, so the connection between button and handler is
    // covered too.
    list->view()->m_addbtn->DispatchEvent(ui::Ev::Click);
    Step(4);
    ASSERT_EQ(list->count(), 1);
    ASSERT_NE(list->currentModel(), nullptr);
    EXPECT_EQ(list->currentModel()->frames.size(), 1u) << "the new record opens with one frame";
    // The stage must have taken up the new record as well, with the same single frame as the one
    // in the list.
    EXPECT_EQ(list->effectmag()->model.frames.size(), 1u);
}

}  // namespace
