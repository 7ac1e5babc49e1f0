// Choosing an existing project folder of the storage root.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "fixture.h"
#include "projects/screens/SelFolderUIController.h"
#include "ui/list.h"
#include "ui/loader.h"
#include "ui/text.h"
#include "ui_bindings/editor/UI_CompleteButton.h"
#include "ui_bindings/editor/UI_FileBar.h"
#include "ui_bindings/editor/UI_OrangeBtn.h"
#include "ui_bindings/editor/UI_PaintButton.h"
#include "ui_bindings/editor/UI_SelectImagePanel.h"
#include "ui_bindings/editor/UI_SelectImgItem.h"
#include "ui_bindings/editor/UI_TrashButton.h"

namespace {

using namespace projtest;

// Opens the folder picker as a child of the home screen and collects what it hands back in
// home->results. Tests first write project folders below the root, then call OpenSel(), act on the
// panel, and step the engine before they look at the result.
class SelFolderTest : public CreateTest {
public:
    SelFolderUIController* OpenSel() {
        HomeScreen* h = home;
        sel = BaseController::CreateK<SelFolderUIController>({}, [h](const std::any& r) { h->results.push_back(r); });
        home->AddChild(sel);
        Step(8);
        return sel;
    }
    // Gives the controller's own order. Tests compare rows and results with it, so they do not
    // depend on the order in which the folders were listed.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (auto& d : sel->FileNameList) out.push_back(d.file);
        return out;
    }
    SelFolderUIController* sel = nullptr;
};

TEST_F(SelFolderTest, OnlyFoldersHoldingTheVersionFileAreListed) {
    ASSERT_TRUE(Write(root + "甲/data/version.json", "{}"));
    ASSERT_TRUE(Write(root + "乙/data/system.json", "{}"));          // no version file
    // The extra "/x" turns version.json into a folder, which must not count as the marker.
    ASSERT_TRUE(Write(root + "丙/data/version.json/x", "{}"));        // a folder, not a file
    ASSERT_TRUE(Write(root + "projectlist.json", "e30="));            // a file of the root
    ASSERT_TRUE(Write(root + "deep/inner/data/version.json", "{}"));  // not directly below
    auto list = SelFolderUIController::GetFileNameList(root);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].file, "甲");
    // A folder that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(SelFolderUIController::GetFileNameList(root + "missing/").empty());
}

TEST_F(SelFolderTest, ThePanelShowsTheFoldersWithTheFirstChosenAndThePickerControlsHidden) {
    ASSERT_TRUE(Write(root + "甲/data/version.json", "{}"));
    ASSERT_TRUE(Write(root + "乙/data/version.json", "{}"));
    OpenSel();
    auto* v = sel->view();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(sel->title(), "打开现有项目");
    EXPECT_FALSE(v->m_importBtn->visible());
    EXPECT_FALSE(v->m_CreateBtn->visible());
    EXPECT_FALSE(v->m_n7->visible());
    EXPECT_FALSE(v->m_top->m_trash_btn->visible());
    EXPECT_TRUE(v->m_top->m_com_btn->visible());
    EXPECT_FALSE(v->m_tip->visible());
    EXPECT_EQ(v->m_imgLoader->scaleX(), 0.f);
    ASSERT_EQ(v->m_imageList->numItems(), 2);
    EXPECT_EQ(v->m_imageList->selectedIndex(), 0);
    auto names = Names();
    std::vector<std::string> rows;
    // The drawn titles have to follow FileNameList exactly, because the confirmed name is expected
    // at the same index as the chosen row.
    for (auto [i, row] : v->m_imageList->DrawnRows()) rows.push_back(static_cast<ui::Button*>(row)->title());
    EXPECT_EQ(rows, names);
    // Tapping the second row chooses it; confirming hands back its name.
    auto* second = dynamic_cast<EventEditor::UI_SelectImgItem*>(v->m_imageList->GetRowAt(1));
    ASSERT_NE(second, nullptr);
    // Fires the click on the row object itself, whatever lies on top of it; the next test covers
    // real touch positions.
    second->FireClick(false);
    Step(2);
    EXPECT_EQ(v->m_imageList->selectedIndex(), 1);
    sel->ClickComfirm();
    Step(8);
    ASSERT_EQ(home->results.size(), 1u);
    // The result must hold a std::string; any_cast throws on any other type, which fails the test.
    EXPECT_EQ(std::any_cast<std::string>(home->results[0]), names[1]);
}

// Real taps: the hidden preview takes none of them.
TEST_F(SelFolderTest, TapsReachTheRowsAndTheConfirmButton) {
    ASSERT_TRUE(Write(root + "甲/data/version.json", "{}"));
    ASSERT_TRUE(Write(root + "乙/data/version.json", "{}"));
    OpenSel();
    auto names = Names();
    // The height adds up to 238: past one row of 88 and then 44, half a row, into the next. A
    // change to the panel's layout means changing these numbers.
    Tap(360, 106 + 88 + 44);  // the second row
    Step(2);
    EXPECT_EQ(sel->view()->m_imageList->selectedIndex(), 1);
    // The chosen row shows as chosen, the other one no longer does.
    EXPECT_TRUE(static_cast<ui::Button*>(sel->view()->m_imageList->GetRowAt(1))->selected());
    // Checked on the row buttons as well as on the index, since the old row could keep its chosen
    // look while the index is already right.
    EXPECT_FALSE(static_cast<ui::Button*>(sel->view()->m_imageList->GetRowAt(0))->selected());
    Tap(671, 49);  // the bar's confirm
    Step(8);
    ASSERT_EQ(home->results.size(), 1u);
    EXPECT_EQ(std::any_cast<std::string>(home->results[0]), names[1]);
}

// No row is tapped here; the name comes from the first row, which is already chosen when the panel
// opens.
TEST_F(SelFolderTest, ConfirmingAtOnceGivesTheFirstFolder) {
    ASSERT_TRUE(Write(root + "甲/data/version.json", "{}"));
    OpenSel();
    sel->view()->m_top->m_com_btn->FireClick(false);
    Step(8);
    ASSERT_EQ(home->results.size(), 1u);
    EXPECT_EQ(std::any_cast<std::string>(home->results[0]), "甲");
}

TEST_F(SelFolderTest, AnEmptyRootSaysSoAndConfirmingChoosesNothing) {
    // The root does hold a folder, but without the version file, so the list is empty because of
    // the filter and not because the root is.
    ASSERT_TRUE(Write(root + "乙/data/system.json", "{}"));
    OpenSel();
    auto* v = sel->view();
    EXPECT_TRUE(v->m_tip->visible());
    EXPECT_EQ(v->m_tip->text(), SelFolderUIController::kNoProjects);
    EXPECT_EQ(v->m_imageList->numItems(), 0);
    sel->ClickComfirm();
    Step(3);
    EXPECT_EQ(toasts->texts(), (std::vector<std::string>{SelFolderUIController::kNothingChosen}));
    // Confirming without a choice only shows the toast. The picker stays open and hands back
    // nothing, so the user can still leave with back.
    EXPECT_TRUE(sel->isRunning());
    EXPECT_TRUE(home->results.empty());
    // Back leaves with an empty result.
    sel->OnBack();
    Step(8);
    ASSERT_EQ(home->results.size(), 1u);
    // Leaving still calls the result callback once, with an empty std::any. A receiver has to test
    // has_value() before casting, or the cast throws.
    EXPECT_FALSE(home->results[0].has_value());
}

}  // namespace
