// The image and audio pickers: listing, preselection, import of a copy from
// the device's picker, marked deletion, the held-entry preview.
#include <gtest/gtest.h>

#include "database_editor/pickers/FilePickerBase.h"
#include "database_editor/pickers/PickerFiles.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "picker_fixture.h"
#include "shell/media/MusicManager.h"
#include "support/wav.h"
#include "ui/button.h"
#include "ui/controller.h"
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

using namespace pickertest;

// Adds file-list helpers to PickerTest. img is null until OpenImages runs and then points at the
// image picker opened last, so TapRow and every use of img must come after that call. The audio
// tests keep their picker in a local variable, and TapRow does not reach it.
class FilePicker : public PickerTest {
public:
    std::string Dir() const { return Config::ParallaxLibFolder(); }
    SelectImgUIController* OpenImages(const std::string& select = "") {
        img = Open<SelectImgUIController>(SelectFile::Info{Dir(), select});
        return img;
    }
    // Reads the names the picker holds in FileNameList, while Rows reads the titles of the rows
    // the list has drawn. Comparing the two shows that the view was refreshed after the data
    // changed.
    static std::vector<std::string> Names(const FilePickerBase* p) {
        std::vector<std::string> out;
        for (auto& d : p->FileNameList) out.push_back(d.file);
        return out;
    }
    static std::vector<std::string> Rows(const FilePickerBase* p) {
        std::vector<std::string> out;
        for (auto [i, row] : p->view()->m_imageList->DrawnRows()) out.push_back(static_cast<ui::Button*>(row)->title());
        return out;
    }
    // Taps row i of the list the way a finger does.
    void TapRow(int i) {
        ui::List* l = img->view()->m_imageList;
        // Aims 44 below the top of row i, at x 360. The row position is in list content
        // coordinates, so it has to be converted before it can be used as a touch point.
        eng::Vec2 p = l->ContentToGlobal({360, l->RowRect(i).y + 44});
        Tap(p.x, p.y);
        Step(2);
    }
    SelectImgUIController* img = nullptr;
};

TEST_F(FilePicker, FoldersAreListedInByteOrderWithThePickersExtensionsOnly) {
    // Mixes letter case, a non-ASCII name, near misses and a name with no extension. Extensions
    // match in any case, so b.Jpg stays, yet d.jpeg is dropped. In UTF-8 the first bytes run A
    // (0x41), a (0x61), b (0x62), 中 (0xE4), which gives the expected order.
    for (const char* f : {"b.Jpg", "中.png", "A.PNG", "a.png", "c.gif", "d.jpeg", "e.wav", "noext"})
        ASSERT_TRUE(Write(Dir() + f, "x"));
    // Write creates the parent folders first, so this makes a directory called sub.png, whose
    // extension alone would have let it into the list.
    ASSERT_TRUE(Write(Dir() + "sub.png/inner.png", "x"));  // a folder is not a file
    EXPECT_EQ(Names(OpenImages()), (std::vector<std::string>{"A.PNG", "a.png", "b.Jpg", "中.png"}));
    EXPECT_EQ(Rows(img), Names(img));
    EXPECT_EQ(img->title(), SelectImgUIController::kTitle);
    EXPECT_FALSE(img->view()->m_tip->visible());

    for (const char* f : {"x.OGG", "y.mp3", "w.wav", "z.flac"}) ASSERT_TRUE(Write(Config::AudioBGMLibFolder() + f, "x"));
    auto* audio = Open<SelectAudioUIController>(SelectFile::Info{Config::AudioBGMLibFolder(), ""});
    EXPECT_EQ(Names(audio), (std::vector<std::string>{"w.wav", "x.OGG", "y.mp3"}));
    EXPECT_EQ(audio->title(), SelectAudioUIController::kTitle);
    // No paint button; the import button sits in the middle.
    EXPECT_FALSE(audio->view()->m_CreateBtn->visible());
    // x plus half the width is the centre of the button, expected at 360.
    EXPECT_FLOAT_EQ(audio->view()->m_importBtn->x() + audio->view()->m_importBtn->width() / 2, 360);
}

TEST_F(FilePicker, TheRequestedFileIsPreselectedElseTheFirst) {
    for (const char* f : {"a.png", "b.png", "c.png"}) ASSERT_TRUE(Write(Dir() + f, "x"));
    struct Case {
        const char* select;
        int chosen;
    } cases[] = {{"b.png", 1}, {"c.png", 2}, {"选择图片", 0}, {"", 0}, {"B.png", 0}};
    // The last three cases match no file and fall back to row 0. "B.png" is one of them: the
    // requested name is compared with case, unlike the extensions. Each round confirms and closes
    // its picker before the next opens, and results pile up in home, so LastResultText reads this
    // round's answer.
    for (const Case& c : cases) {
        OpenImages(c.select);
        EXPECT_EQ(img->selectedIndex(), c.chosen) << c.select;
        std::string expected = Names(img)[static_cast<size_t>(c.chosen)];
        img->ClickComfirm();
        Step(8);
        EXPECT_EQ(LastResultText(), expected) << c.select;
    }
}

TEST_F(FilePicker, AnImportedFileWithAChineseNameIsCopiedUnderAFreeNameAtTheEnd) {
    ASSERT_TRUE(Write(Dir() + "夕阳.png", "old"));
    ASSERT_TRUE(Write(Dir() + "夕阳_k.png", "older"));
    ASSERT_TRUE(Write(Dir() + "晨.png", "x"));
    picked = tmp_ / "相册/夕阳.png";
    ASSERT_TRUE(Write(picked, "picked bytes"));
    OpenImages("晨.png");
    // 晨 sorts after 夕 in UTF-8 bytes, and '.' comes before '_', so the rows are 夕阳.png, 夕阳_k.png,
    // 晨.png and the requested file is at index 2.
    ASSERT_EQ(img->selectedIndex(), 2);
    img->view()->m_importBtn->FireClick(false);
    Step(4);
    EXPECT_EQ(asked, 1);
    // "_k" is added before the extension until the name is free: 夕阳.png and 夕阳_k.png are both
    // taken, so the copy becomes 夕阳_k_k.png. Neither the existing files nor the source may change.
    EXPECT_EQ(Read(Dir() + "夕阳_k_k.png"), "picked bytes");
    EXPECT_EQ(Read(Dir() + "夕阳.png"), "old");
    EXPECT_EQ(Read(Dir() + "夕阳_k.png"), "older");
    EXPECT_EQ(Read(picked), "picked bytes");
    // The import is appended, not sorted in; byte order would have put it ahead of 晨.png. That
    // keeps the earlier row indexes valid, including the selected one.
    EXPECT_EQ(Names(img), (std::vector<std::string>{"夕阳.png", "夕阳_k.png", "晨.png", "夕阳_k_k.png"}));
    EXPECT_EQ(Rows(img).back(), "夕阳_k_k.png");
    EXPECT_EQ(img->selectedIndex(), 2);  // the selection stays
    TapRow(3);
    img->ClickComfirm();
    Step(8);
    EXPECT_EQ(LastResultText(), "夕阳_k_k.png");
    EXPECT_EQ(pickers::FreeImportName(Dir(), "夕阳.png"), "夕阳_k_k_k.png");
}

TEST_F(FilePicker, TheFirstImportMakesTheFolderAndSelectsNothing) {
    ASSERT_FALSE(fs::exists(Dir()));
    picked = tmp_ / "相册/远山.jpg";
    ASSERT_TRUE(Write(picked, "jpg"));
    OpenImages();
    EXPECT_TRUE(img->view()->m_tip->visible());
    img->ClickComfirm();
    Step(2);
    EXPECT_TRUE(toasts->Shown(SelectImgUIController::kNothingChosen));
    img->ClickImport();
    Step(4);
    EXPECT_EQ(Files(Dir()), (std::vector<std::string>{"远山.jpg"}));
    EXPECT_FALSE(img->view()->m_tip->visible());
    // An import never selects the new file, even when it is the only one, so a confirm is still
    // refused until a row is tapped.
    EXPECT_EQ(img->selectedIndex(), -1);
    img->ClickComfirm();
    Step(2);
    // The count covers the whole test: one toast from the confirm on the empty list and one from
    // this confirm. The successful import added none.
    EXPECT_EQ(toasts->texts().size(), 2u);
    EXPECT_TRUE(img->isRunning());
    TapRow(0);
    img->ClickComfirm();
    Step(8);
    EXPECT_EQ(LastResultText(), "远山.jpg");
}

TEST_F(FilePicker, NothingIsCopiedForACancelledPickABadPathOrAClosedScreen) {
    ASSERT_TRUE(Write(Dir() + "a.png", "x"));
    struct Case {
        std::string path;
        bool toast;
    } cases[] = {{"", false}, {tmp_ / "missing.png", true}, {tmp_.path(), true}};
    OpenImages();
    for (const Case& c : cases) {
        picked = c.path;
        // Toasts accumulate over the loop, so each case is measured against the count taken just
        // before it.
        size_t before = toasts->texts().size();
        img->ClickImport();
        Step(4);
        EXPECT_EQ(Files(Dir()), (std::vector<std::string>{"a.png"})) << c.path;
        EXPECT_EQ(Names(img), (std::vector<std::string>{"a.png"})) << c.path;
        EXPECT_EQ(toasts->texts().size(), before + (c.toast ? 1 : 0)) << c.path;
    }
    // The answer comes after the picker closed: it goes nowhere.
    picked = tmp_ / "late.png";
    ASSERT_TRUE(Write(picked, "late"));
    deferAnswer = true;
    img->ClickImport();
    Step(2);
    ASSERT_TRUE(pending);
    img->ClickReturn();
    Step(8);
    // The stored callback is called by hand after its picker has closed. It must neither copy the
    // file nor touch the closed screen.
    pending(picked);
    Step(4);
    EXPECT_EQ(Files(Dir()), (std::vector<std::string>{"a.png"}));
    ASSERT_FALSE(home->results.empty());
    // Leaving without a choice still delivers a result, an empty std::any, which is how the caller
    // tells it from a file name.
    EXPECT_FALSE(home->results.back().has_value());
}

TEST_F(FilePicker, MarkedFilesAreDeletedAfterTheQuestionAndCancellingKeepsThem) {
    for (const char* f : {"a.png", "b.png", "c.png", "d.png", "e.png"}) ASSERT_TRUE(Write(Dir() + f, "x"));
    OpenImages("d.png");
    auto* v = img->view();
    // Delete mode with no marks: confirm just leaves it.
    v->m_top->m_trash_btn->FireClick(false);
    Step(1);
    EXPECT_TRUE(img->deleteMode());
    EXPECT_FALSE(v->m_top->m_trash_btn->visible());
    EXPECT_FALSE(v->m_importBtn->touchable());
    img->ClickComfirm();
    Step(1);
    EXPECT_FALSE(img->deleteMode());
    EXPECT_TRUE(v->m_top->m_trash_btn->visible());
    // With nothing marked there is nothing to ask about, so no dialog may open.
    EXPECT_EQ(qtest::DialogCapture::Open(), nullptr);

    img->ClickTrash();
    Step(1);
    for (int i : {0, 2, 4}) TapRow(i);
    TapRow(1);
    TapRow(1);  // marked and unmarked again
    // Reads the controller page of row i: 0 outside delete mode, 1 in delete mode but unmarked, 2
    // marked. The row is fetched again at each call, so the helper stays usable after the list
    // changes.
    auto page = [&](int i) { return static_cast<EventEditor::UI_SelectImgItem*>(v->m_imageList->GetRowAt(i))->m_c1->selectedIndex(); };
    EXPECT_EQ(page(0), 2);
    EXPECT_EQ(page(1), 1);
    img->ClickComfirm();
    Step(2);
    EXPECT_EQ(qtest::DialogCapture::OpenMessage(), "3 个文件将被删除");
    ASSERT_TRUE(qtest::DialogCapture::Cancel());
    Step(2);
    EXPECT_TRUE(img->deleteMode());
    EXPECT_EQ(Files(Dir()).size(), 5u);
    // Back leaves delete mode; the marks are there when it is entered again.
    img->ClickReturn();
    Step(1);
    EXPECT_FALSE(img->deleteMode());
    EXPECT_TRUE(img->isRunning());
    EXPECT_EQ(page(0), 0);
    img->ClickTrash();
    Step(1);
    EXPECT_EQ(page(0), 2);
    img->ClickComfirm();
    Step(2);
    ASSERT_TRUE(qtest::DialogCapture::Confirm());
    Step(2);
    EXPECT_EQ(Files(Dir()), (std::vector<std::string>{"b.png", "d.png"}));
    EXPECT_EQ(Names(img), (std::vector<std::string>{"b.png", "d.png"}));
    EXPECT_EQ(Rows(img), Names(img));
    EXPECT_FALSE(img->deleteMode());
    // The chosen file moved up a row; the selection went with it.
    EXPECT_EQ(img->selectedIndex(), 1);
    img->ClickComfirm();
    Step(8);
    EXPECT_EQ(LastResultText(), "d.png");
}

TEST_F(FilePicker, DeletingTheChosenFileLeavesNothingChosenAndAnEmptyFolderShowsTheTip) {
    for (const char* f : {"a.png", "b.png"}) ASSERT_TRUE(Write(Dir() + f, "x"));
    OpenImages("a.png");
    img->ClickTrash();
    // In delete mode a tap marks the row and does not select it.
    TapRow(0);
    img->ClickComfirm();
    Step(2);
    ASSERT_TRUE(qtest::DialogCapture::Confirm());
    Step(2);
    EXPECT_EQ(Names(img), (std::vector<std::string>{"b.png"}));
    EXPECT_EQ(img->selectedIndex(), -1);  // not b.png, which took its row
    img->ClickTrash();
    TapRow(0);
    img->ClickComfirm();
    Step(2);
    ASSERT_TRUE(qtest::DialogCapture::Confirm());
    Step(2);
    EXPECT_TRUE(Files(Dir()).empty());
    EXPECT_TRUE(img->view()->m_tip->visible());
}

TEST_F(FilePicker, ThePaintButtonOpensThePaintingToolByNameAndDeleteModeDisablesIt) {
    ASSERT_TRUE(Write(Dir() + "a.png", "x"));
    OpenImages();
    auto* v = img->view();
    eng::Vec2 paint = v->m_CreateBtn->LocalToGlobal({36, 36});
    eng::LogCapture log;
    Tap(paint.x, paint.y);
    Step(2);
    // Not registered in this test: its name is logged, and the picker stays on top.
    EXPECT_TRUE(log.Contains("DrawUIController"));
    EXPECT_TRUE(img->isRunning());
    size_t shown = toasts->texts().size();
    img->ClickTrash();
    Step(1);
    EXPECT_FALSE(v->m_CreateBtn->touchable());
    // Goes through screen points, as a finger would, so the disabled buttons themselves have to
    // refuse the touch. An unchanged toast count and asked still at 0 show that neither action
    // ran.
    Tap(paint.x, paint.y);
    eng::Vec2 import = v->m_importBtn->LocalToGlobal({120, 36});
    Tap(import.x, import.y);
    Step(2);
    EXPECT_EQ(toasts->texts().size(), shown);
    EXPECT_EQ(asked, 0);
    img->ClickReturn();
    Step(1);
    EXPECT_TRUE(v->m_CreateBtn->touchable());
    EXPECT_TRUE(v->m_importBtn->touchable());
}

TEST_F(FilePicker, AHeldEntryGrowsItsPreviewAndAShortHoldOrAScrollShowsNone) {
    // Numbering from p10 to p29 keeps two digits in each name, so byte order equals numeric order
    // and p10.png is row 0. Twenty rows give the list room to scroll for the drag below.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(WritePng(Dir() + "p" + std::to_string(10 + i) + ".png", 8, 8));
    OpenImages();
    ui::Loader* pre = img->view()->m_imgLoader;
    ui::List* l = img->view()->m_imageList;
    eng::Vec2 row0 = l->ContentToGlobal({360, 44});
    EXPECT_EQ(pre->scaleX(), 0.f);

    qtest::TouchDown(row0);
    qtest::StepFrames(16);  // 0.5 s
    EXPECT_TRUE(img->starttime);
    qtest::TouchUp(row0);
    // Waits well past the hold time after the release, to show that letting go early cancels the
    // preview and does not merely delay it.
    qtest::StepFrames(30);
    EXPECT_EQ(pre->scaleX(), 0.f);

    qtest::TouchDown(row0);
    // The hold time lies between the 16 frames above and these 22. By now the file is chosen and
    // its URL set; the further 20 frames let the growth reach full scale.
    qtest::StepFrames(22);
    EXPECT_EQ(img->selectpath, "p10.png");
    EXPECT_NE(pre->url().find(Dir() + "p10.png"), std::string::npos);
    qtest::StepFrames(20);
    EXPECT_FLOAT_EQ(pre->scaleX(), 1.f);
    qtest::TouchUp(row0);
    qtest::StepFrames(20);
    EXPECT_EQ(pre->scaleX(), 0.f);

    // Held, then dragged: the list scrolls and the hold is over.
    qtest::TouchDown(row0);
    qtest::StepFrames(2);
    // Six moves of 20 carry the finger up by 120. No frame is stepped before the next check, so
    // the moves themselves must end the hold.
    for (int i = 1; i <= 6; ++i) qtest::TouchMove({row0.x, row0.y - 20.f * i});
    EXPECT_FALSE(img->starttime);
    qtest::StepFrames(30);
    EXPECT_EQ(pre->scaleX(), 0.f);
    qtest::TouchUp({row0.x, row0.y - 120});
}

TEST_F(FilePicker, TheAudioPreviewPlaysWhileHeldAndStopsWhenThePickerLeaves) {
    eng::Audio::UseFake();
    MusicManager* mm = MusicManager::Inst();
    ASSERT_TRUE(Write(Config::AudioBGMLibFolder() + "雨声.wav", qtest::MakeWav(2.0)));
    auto* audio = Open<SelectAudioUIController>(SelectFile::Info{Config::AudioBGMLibFolder(), ""});
    eng::Vec2 row0 = audio->view()->m_imageList->ContentToGlobal({360, 44});
    qtest::TouchDown(row0);
    ASSERT_TRUE(qtest::StepUntil([&] { return mm->IsPlayingBackGround(); }, 120, "the preview"));
    // Still held, the picker is left (the back key): the sound stops.
    qtest::BackKey();
    // The finger is still down here, so leaving the screen has to stop the sound itself, without
    // waiting for a release.
    Step(8);
    EXPECT_FALSE(mm->IsPlayingBackGround());
    // Gone (and released): the editor below got nothing back.
    EXPECT_EQ(State1_0::StateManager::Instance()->CurState(), home);
    ASSERT_EQ(home->results.size(), 1u);
    EXPECT_FALSE(home->results.back().has_value());
    // The release arrives after the picker has gone; the frames that follow show that it does not
    // start the sound again.
    qtest::TouchUp(row0);
    Step(30);
    EXPECT_FALSE(mm->IsPlayingBackGround());
}

}  // namespace
