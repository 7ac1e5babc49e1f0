// The merging tool on a headless screen: slots filled through the device
// picker (its headless path question answered by the test), the "D1"
// auto-fill, the size page, the sheet written under "Painting/Char/" with
// numbered names, sizes that make no canvas, and going back.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/config.h"
#include "device/GetGallery.h"
#include "engine/files.h"
#include "engine/image.h"
#include "map_editor/paint/clip_merge_fixture.h"
#include "map_editor/paint/MergeUIController.h"
#include "shell/states/StateManager.h"
#include "ui/controller.h"
#include "ui/list.h"
#include "ui/loader.h"
#include "ui/textinput.h"
#include "ui_bindings/editor/UI_GreenBtn.h"
#include "ui_bindings/editor/UI_ImgItem.h"
#include "ui_bindings/editor/UI_MergePanel.h"
#include "ui_bindings/editor/UI_textBtn.h"

namespace fs = std::filesystem;
using State1_0::StateManager;

namespace {

class MergeScreen : public cliptest::ImageToolTest {
public:
    std::string Frame(const std::string& name, eng::Color c, int w = 32, int h = 48) {
        EXPECT_TRUE(eng::Image(w, h, c).SavePNG(album + name));
        return album + name;
    }
    MergeUIController* Open() {
        screen = BaseController::CreateK<MergeUIController>();
        StateManager::Instance()->Push(screen);
        Step(12);
        return screen;
    }
    EventEditor::UI_MergePanel* V() { return screen->view(); }
    EventEditor::UI_ImgItem* Slot(int k) {
        return dynamic_cast<EventEditor::UI_ImgItem*>(V()->m_actionList->GetRowAt(k));
    }
    void Fill(int k, const std::string& path) {
        picked = path;
        Slot(k)->FireClick(false);
        Step(8);
    }
    void Merge(const std::string& w, const std::string& h) {
        V()->m_mergeBtn->FireClick(false);
        V()->m_width->SetText(w);
        V()->m_heigh->SetText(h);
        V()->m_confirmBtn->FireClick(false);
        Step(2);
    }
    MergeUIController* screen = nullptr;
};

TEST_F(MergeScreen, SlotsStandAsTheSheetsCells) {
    Open();
    EXPECT_EQ(screen->title(), "融合工具");
    ASSERT_EQ(V()->m_actionList->numItems(), 16);
    for (int k = 0; k < 16; ++k) {
        ASSERT_TRUE(Slot(k)) << k;
        EXPECT_FLOAT_EQ(Slot(k)->x(), (Slot(k)->width() + 16) * (k % 4)) << k;
        EXPECT_FLOAT_EQ(Slot(k)->y(), (Slot(k)->height() + 16) * (k / 4)) << k;
    }
    EXPECT_EQ(Slot(0)->m_title->text(), "向下 1");
    EXPECT_EQ(Slot(6)->m_title->text(), "向左 3");
    EXPECT_EQ(Slot(15)->m_title->text(), "向上 4");
    Fill(5, Frame("x.png", {0, 1, 0, 1}));
    ASSERT_TRUE(screen->TexList[5]);
    EXPECT_TRUE(Slot(5)->m_icon->texture().texture);
    EXPECT_FALSE(screen->TexList[0]);
    // The size page opens and closes; back from it returns to the slots.
    V()->m_mergeBtn->FireClick(false);
    EXPECT_EQ(V()->m_c1->selectedIndex(), 1);
    EXPECT_EQ(V()->m_width->text(), "128");
    EXPECT_EQ(V()->m_heigh->text(), "192");
    BackKey();
    Step(2);
    EXPECT_EQ(V()->m_c1->selectedIndex(), 0);
    EXPECT_TRUE(screen->isRunning());
}

// cat_D1.png in slot 0 beside some of its siblings: every slot whose file
// exists is filled, "触发机关" is shown and the sheet is named "cat_".
TEST_F(MergeScreen, TheD1PickFillsTheSiblings) {
    Open();
    const std::string d1 = Frame("cat_D1.png", {1, 0, 0, 1});
    Frame("cat_D2.png", {0, 1, 0, 1});
    Frame("cat_L1.png", {0, 0, 1, 1});
    Frame("cat_U4.png", {1, 1, 0, 1});
    Frame("dog_R1.png", {1, 1, 1, 1});
    Fill(0, d1);
    EXPECT_TRUE(toasts->Shown(MergeUIController::kAutoFilled));
    EXPECT_EQ(screen->mergeName, "cat_");
    for (int k = 0; k < 16; ++k) EXPECT_EQ(static_cast<bool>(screen->TexList[static_cast<size_t>(k)]), k == 0 || k == 1 || k == 4 || k == 15) << k;
    Merge("128", "192");
    const std::string out = Config::PaintEventFolder() + "cat_.png";
    EXPECT_EQ(screen->lastWritten(), out);
    EXPECT_TRUE(toasts->Shown(out));
    EXPECT_EQ(V()->m_c1->selectedIndex(), 0);
    auto sheet = eng::Image::Load(out);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->width, 128);
    EXPECT_EQ(sheet->height, 192);
    // Rows from the top of the file: down 1 red, down 3 repeats it, left 1
    // blue, right 1 its mirror, up 4 yellow, up 1 empty.
    EXPECT_EQ(sheet->GetPixel(16, 24).R8(), 255);
    EXPECT_EQ(sheet->GetPixel(80, 24).R8(), 255);
    EXPECT_EQ(sheet->GetPixel(16, 72).B8(), 255);
    EXPECT_EQ(sheet->GetPixel(16, 120).B8(), 255);
    EXPECT_EQ(sheet->GetPixel(112, 168).G8(), 255);
    EXPECT_EQ(sheet->GetPixel(16, 168).A8(), 0);
    // A second merge from the same slots gets the next free name.
    Merge("64", "96");
    EXPECT_EQ(screen->lastWritten(), Config::PaintEventFolder() + "cat_1.png");
    EXPECT_EQ(eng::Image::Load(Config::PaintEventFolder() + "cat_1.png")->width, 64);
}

TEST_F(MergeScreen, APlainPickNamesTheSheetAndFillsOneSlot) {
    Open();
    Frame("walD2.png", {0, 1, 0, 1});
    Fill(0, Frame("walk.png", {1, 0, 0, 1}));
    EXPECT_EQ(screen->mergeName, "wa");
    EXPECT_TRUE(screen->TexList[0]);
    EXPECT_FALSE(screen->TexList[1]);
    EXPECT_TRUE(toasts->texts().empty());
    const std::string stamp = screen->mergeName;
    Fill(0, Frame("a.png", {1, 0, 0, 1}));
    EXPECT_EQ(screen->mergeName.size(), 14u);
    // A failed load leaves the slot as it was; a cancelled pick too.
    auto before = screen->TexList[0];
    ASSERT_TRUE(eng::files::WriteFileAtomic(album + "bad.png", "junk"));
    Fill(0, album + "bad.png");
    Fill(0, "");
    EXPECT_EQ(screen->TexList[0], before);
}

// Sides that are no whole number from 4 to 2048 write nothing and say why.
TEST_F(MergeScreen, SizesOutsideTheRangeMergeNothing) {
    Open();
    Fill(0, Frame("f.png", {1, 0, 0, 1}));
    for (const char* bad : {"0", "-5", "3", "100000", "12.5", "abc"}) {
        Merge(bad, "64");
        Merge("64", bad);
    }
    EXPECT_FALSE(fs::exists(Config::PaintEventFolder()));
    EXPECT_TRUE(toasts->Shown(MergeUIController::kBadSize));
    Merge("4", "2048");
    auto out = eng::Image::Load(screen->lastWritten());
    ASSERT_TRUE(out);
    EXPECT_EQ(out->width, 4);
    EXPECT_EQ(out->height, 2048);
}

}  // namespace

namespace {

TEST_F(MergeScreen, AFailedWriteIsReportedAndThePageStays) {
    Open();
    Fill(0, Frame("f.png", {1, 0, 0, 1}));
    fs::create_directories(Config::RootPath());
    ASSERT_TRUE(eng::files::WriteFileAtomic(Config::RootPath() + "Painting", "a file"));
    Merge("128", "192");
    EXPECT_TRUE(toasts->Shown(MergeUIController::kSaveFailed));
    EXPECT_TRUE(screen->lastWritten().empty());
    EXPECT_EQ(V()->m_c1->selectedIndex(), 1);
}

}  // namespace
