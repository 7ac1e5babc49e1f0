// The system settings section: the record on disk after each row's change
// (every exit writes it: a picker pushed over the screen, leaving it), the
// package name rules, the publish requests (the version code raised by each
// one, refused and cancelled ones too), the skin row and the shortcuts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/engine.h"
#include "engine/files.h"
#include "system_fixture.h"
#include "ui/button.h"
#include "ui/controller.h"
#include "ui/list.h"
#include "ui/stage.h"
#include "ui/text.h"
#include "ui_bindings/editor/UI_CanEquiIten.h"
#include "ui_bindings/editor/UI_CheckBtn.h"
#include "ui_bindings/editor/UI_DropWButton.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_Input.h"
#include "ui_bindings/editor/UI_OrangeBtn.h"
#include "ui_bindings/editor/UI_OrangeTextBtn.h"
#include "ui_bindings/editor/UI_ShortCutBtn.h"
#include "ui_bindings/editor/UI_ShortCutPop.h"
#include "ui_bindings/editor/UI_SystemItem.h"
#include "ui_bindings/editor/UI_textBtn.h"
#include "database_editor/values/ShortCutUIController.h"

namespace {

using namespace systest;
using S = SystemUIController;
namespace fs = std::filesystem;

// The record most tests here start from, built fresh on each call so a test can change fields
// before WriteRecord. The values differ enough to tell a kept field from a reset one: the version
// code counts up from 7, and StartMapID 3 must come through saves untouched.
SystemModel Base() {
    SystemModel m;
    m.GameName = "旧名字";
    m.packageName = "com.old.game";
    m.vn = "1.0";
    m.vc = 7;
    // Hero id 0 is a real hero and shows as 勇者. "No hero" is stored as -1, so entry n of the hero
    // combo stands for id n - 1.
    m.RoleId = 0;
    m.StartMapID = 3;
    m.menuSwitch = {true, true, true, true, true, false};
    // The slot index is the row index in m_list, so "t.png" belongs to row 1. Slot 0 stays empty,
    // yet row 0 still shows a file name.
    m.aiList = {"", "t.png", "", "", "", "", "", ""};
    // The first binding is of the hidden type and the second is goods id 1 with freeze set. They
    // feed m_tribtn and m_quabtn in that order.
    m.btnsc = {ButtonBind(0, -1, 0), ButtonBind(2, 1, 1)};
    return m;
}

// Opened as binary so the bytes compare exactly as written, without newline translation. A file
// that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// The cast gives null for a row of another type, and callers use the result at once, so i must be
// one of the eight file rows.
EventEditor::UI_SystemItem* FileRow(S* s, int i) {
    return dynamic_cast<EventEditor::UI_SystemItem*>(s->view()->m_list->GetRowAt(i));
}
// The same lookup in the switch list: index i matches menuSwitch[i] and S::checkName[i].
ui::Button* Switch(S* s, int i) { return dynamic_cast<ui::Button*>(s->view()->m_show->GetRowAt(i)); }

TEST_F(SystemTest, TheRecordIsShownAsStored) {
    SystemModel m = Base();
    m.menuSwitch = {false, true, false};  // too short: the defaults replace it
    WriteRecord(m);
    S* s = Open();
    auto* v = s->view();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(s->title(), "系统");
    EXPECT_EQ(v->m_tittleName->text(), "旧名字");
    // RoleId 0 from the record must resolve to the hero's name, not be taken for "none".
    EXPECT_EQ(v->m_roleId->title(), "勇者");
    EXPECT_EQ(v->m_packagename->title(), "com.old.game");
    EXPECT_EQ(v->m_version->title(), "1.0");
    EXPECT_EQ(v->m_dataver->text(), "数据版本:1.3");
    ASSERT_EQ(v->m_list->numItems(), 8);
    EXPECT_EQ(FileRow(s, 0)->m_title->text(), "皮肤");
    // The skin row names its fixed file although aiList[0] is empty, whereas row 1 below shows
    // what its slot holds.
    EXPECT_EQ(FileRow(s, 0)->m_content->text(), "Skin.png");
    EXPECT_EQ(FileRow(s, 1)->m_content->text(), "t.png");
    EXPECT_EQ(FileRow(s, 7)->m_title->text(), "光标音效");
    ASSERT_EQ(v->m_show->numItems(), 6);
    // The stored list had false in slots 0 and 2. Both are expected on here, which shows that the
    // short list is replaced whole and not just padded to six.
    const bool defaults[] = {true, true, true, true, true, false};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Switch(s, i)->title(), S::checkName[static_cast<size_t>(i)]);
        EXPECT_EQ(Switch(s, i)->selected(), defaults[i]) << i;
    }
    // Type 0 reads as hidden, and type 2 with id 1 reads as the name of that goods entry.
    EXPECT_EQ(v->m_tribtn->title(), "隐藏");
    EXPECT_EQ(v->m_quabtn->title(), "解毒草");
    // The m_c1 controller separates a hidden binding, page 0, from one that shows something, page
    // 1. The shortcut test further down expects page 1 for a weapon too.
    EXPECT_EQ(v->m_tribtn->m_c1->selectedIndex(), 0);
    EXPECT_EQ(v->m_quabtn->m_c1->selectedIndex(), 1);
}

TEST_F(SystemTest, EachRowsChangeReachesTheFileAtTheNextExit) {
    WriteRecord(Base());
    S* s = Open();
    auto* v = s->view();
    // Name, hero and a switch, then the title-image row: the picker pushed
    // over the screen is an exit, so all three are on disk already.
    v->m_tittleName->SetText("测试游戏");
    // Entry 2 is stored as RoleId 1, because entry 0 of the combo is "none".
    v->m_roleId->ChooseByUser(2);  // 法师
    // Switch 5 is the one that is off in Base, so this tap turns it on.
    TapOn(Switch(s, 5));
    TapOn(FileRow(s, 1));
    ASSERT_EQ(Recorder::opened.size(), 1u);
    EXPECT_EQ(Recorder::opened[0].first, kImagePicker);
    // The pointer form of any_cast gives null for a wrong payload type, so the next assert reports
    // it instead of an exception ending the test.
    const auto* req = std::any_cast<SelectFile::Info>(&Recorder::opened[0].second);
    ASSERT_NE(req, nullptr);
    EXPECT_EQ(req->rootpath, Config::TitleLibFolder());
    EXPECT_EQ(req->selectpath, "t.png");
    // Read while the picker is still unanswered, so these values can only have been written by the
    // exit itself.
    SystemModel d = OnDisk();
    EXPECT_EQ(d.GameName, "测试游戏");
    EXPECT_EQ(d.RoleId, 1);
    EXPECT_TRUE(d.menuSwitch[5]);
    // An ordinary save leaves the version code alone; it is the publish requests that raise it.
    EXPECT_EQ(d.vc, 7);
    EXPECT_EQ(d.StartMapID, 3);  // set elsewhere, kept

    // Each file row: its picker, its folder, and the answer in the record
    // once the screen is left again.
    struct Row {
        int row;
        int picker;
        std::string folder;
        std::string answer;
    };
    // The row number doubles as the aiList slot. Rows 1 and 2 take images and rows 3 to 7 take
    // sounds, with separate folders for music and effects.
    const Row rows[] = {
        {1, kImagePicker, Config::TitleLibFolder(), "title2.png"},
        {2, kImagePicker, Config::OverLibFolder(), "over.png"},
        {3, kAudioPicker, Config::AudioBGMLibFolder(), "title.ogg"},
        {4, kAudioPicker, Config::AudioBGMLibFolder(), "over.ogg"},
        {5, kAudioPicker, Config::AudioEffLibFolder(), "ok.wav"},
        {6, kAudioPicker, Config::AudioEffLibFolder(), "cancel.wav"},
        {7, kAudioPicker, Config::AudioEffLibFolder(), "cursor.wav"},
    };
    // An empty answer must leave the slot as it was, so row 1 still reads "t.png" before the loop
    // gives it a new file.
    Recorder::last->Answer({});  // the first picker: closed without a choice
    Step(8);
    EXPECT_EQ(FileRow(s, 1)->m_content->text(), "t.png");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        // Cleared for each row so that the size check below counts this tap's picker and no
        // earlier one.
        Recorder::opened.clear();
        // The last rows are below the list's fold: scrolled into view first.
        ui::Object* o = FileRow(s, r.row);
        const float h = o->height();
        // The target is the row's place in the list's content: with equal heights h, row 7 starts
        // at 7 * h. TapOn needs the row in view.
        s->view()->m_list->scrollPane()->ScrollToView(eng::Rect{0, h * static_cast<float>(r.row), o->width(), h});
        Step(4);
        TapOn(FileRow(s, r.row));
        ASSERT_EQ(Recorder::opened.size(), 1u);
        EXPECT_EQ(Recorder::opened[0].first, r.picker);
        EXPECT_EQ(std::any_cast<SelectFile::Info>(Recorder::opened[0].second).rootpath, r.folder);
        Recorder::last->Answer(r.answer);
        Step(8);
        // The answer has to bring the system screen back to the top before the next row can be
        // tapped.
        ASSERT_EQ(Top(), s);
        EXPECT_EQ(FileRow(s, r.row)->m_content->text(), r.answer);
    }
    // The picker rows' exits wrote all but the last answer; leaving writes it.
    EXPECT_EQ(OnDisk().aiList[6], "cancel.wav");
    EXPECT_EQ(OnDisk().aiList[7], "");
    Leave(s);
    d = OnDisk();
    // Checking the whole set again after leaving shows that later saves did not lose earlier
    // answers.
    for (const Row& r : rows) EXPECT_EQ(d.aiList[static_cast<size_t>(r.row)], r.answer) << r.row;
    EXPECT_EQ(d.GameName, "测试游戏");
    EXPECT_EQ(d.RoleId, 1);
}

TEST_F(SystemTest, LeavingStoresNoHeroAsMinusOneAndTheSwitchesAsShown) {
    WriteRecord(Base());
    S* s = Open();
    // Entry 0 gives 0 - 1 = -1, which must not be confused with hero id 0 from Base.
    s->view()->m_roleId->ChooseByUser(0);  // 无
    // Switches 0 and 4 are both on in Base, so one tap each turns them off. Switch 5 was off
    // already, which gives the two trailing false values expected below.
    TapOn(Switch(s, 0));
    TapOn(Switch(s, 4));
    Leave(s);
    SystemModel d = OnDisk();
    EXPECT_EQ(d.RoleId, -1);
    EXPECT_EQ(d.menuSwitch, (std::vector<bool>{false, true, true, true, false, false}));
    EXPECT_EQ(d.GameName, "旧名字");
}

// The screen has no entry to show for hero id 9. Saving an unrelated change must not turn the id
// into -1, or the stored reference would be lost without the user touching it.
TEST_F(SystemTest, AHeroThatNoLongerExistsIsKeptAndTheRestStored) {
    SystemModel m = Base();
    m.RoleId = 9;
    WriteRecord(m);
    S* s = Open();
    s->view()->m_tittleName->SetText("新");
    Leave(s);
    EXPECT_EQ(OnDisk().RoleId, 9);
    EXPECT_EQ(OnDisk().GameName, "新");
}

TEST_F(SystemTest, PackageNames) {
    struct Case {
        const char* text;
        const char* refusal;  // nullptr: accepted
    };
    // A single letter without a dot is enough, and capitals are allowed. A hyphen, a space or a
    // Chinese character breaks the character rule. Digits may appear later, as in "app1", but a
    // leading one has its own message, even for "9" alone.
    const Case cases[] = {
        {"com.game.app1", nullptr},
        {"Com.Game", nullptr},
        {"a", nullptr},
        {"", S::kPackageEmpty},
        {"com.game-app", S::kPackageChars},
        {"com.游戏", S::kPackageChars},
        {"com game", S::kPackageChars},
        {"1com.game", S::kPackageDigit},
        {"9", S::kPackageDigit},
    };
    WriteRecord(Base());
    S* s = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Toasts pile up over the cases, so the count before the tap is what shows whether this
        // case added one.
        const size_t toastsBefore = toasts->texts().size();
        TapOn(s->view()->m_packagename);
        ASSERT_NE(qtest::DialogCapture::Open(), nullptr);
        // ConfirmInput returns true for refused texts as well: it tells that there was a dialog to
        // confirm, not that the name was accepted.
        ASSERT_TRUE(qtest::DialogCapture::ConfirmInput(c.text));
        Step(4);
        if (c.refusal) {
            ASSERT_GT(toasts->texts().size(), toastsBefore);
            EXPECT_EQ(toasts->texts().back(), c.refusal);
            EXPECT_NE(qtest::DialogCapture::Open(), nullptr) << "the dialog stays open";
            EXPECT_EQ(s->record()->packageName, "com.old.game");
            // A refused dialog is still open, so it has to be closed before the next case taps the
            // package row again.
            qtest::DialogCapture::Cancel();
            Step(4);
        } else {
            EXPECT_EQ(toasts->texts().size(), toastsBefore);
            EXPECT_EQ(qtest::DialogCapture::Open(), nullptr);
            EXPECT_EQ(s->record()->packageName, c.text);
            EXPECT_EQ(s->view()->m_packagename->title(), c.text);
            // Put back because refused cases compare with the old name. After "a" is accepted, the
            // empty text that follows must still find "com.old.game".
            s->record()->packageName = "com.old.game";
        }
        // The static check is tried with the same text as the dialog, so the two cannot drift
        // apart. It holds a value exactly when the name is refused.
        EXPECT_EQ(S::PackageNameError(c.text).has_value(), c.refusal != nullptr);
    }
    // The loop ended with the old name back in the record, so one more accepted name is needed to
    // see it reach the file, capitals kept.
    TapOn(s->view()->m_packagename);
    ASSERT_TRUE(qtest::DialogCapture::ConfirmInput("Com.Game"));
    Step(4);
    Leave(s);
    EXPECT_EQ(OnDisk().packageName, "Com.Game");
}

TEST_F(SystemTest, VersionNameCannotBeEmpty) {
    WriteRecord(Base());
    S* s = Open();
    TapOn(s->view()->m_version);
    ASSERT_TRUE(qtest::DialogCapture::ConfirmInput(""));
    Step(4);
    EXPECT_TRUE(toasts->Shown(S::kVersionEmpty));
    EXPECT_NE(qtest::DialogCapture::Open(), nullptr);
    // Typed into the dialog that the refusal left open, without tapping the version row again.
    ASSERT_TRUE(qtest::DialogCapture::ConfirmInput("2.1.0"));
    Step(4);
    EXPECT_EQ(s->view()->m_version->title(), "2.1.0");
    Leave(s);
    EXPECT_EQ(OnDisk().vn, "2.1.0");
}

// The code starts at 7. Two cancelled requests make it 9, and the two refused ones make it 11. No
// screen is left in between, so each request has to write the record itself.
TEST_F(SystemTest, EveryPublishRequestRaisesTheVersionCode) {
    WriteRecord(Base());
    S* s = Open();
    // Two cancelled confirms.
    for (int i = 0; i < 2; ++i) {
        TapOn(s->view()->m_releaseBtn);
        EXPECT_EQ(qtest::DialogCapture::OpenMessage(), S::kConfirmUsed);
        qtest::DialogCapture::Cancel();
        Step(4);
    }
    EXPECT_EQ(OnDisk().vc, 9);
    // Refused for an empty name, then for an empty package name: still raised and written.
    s->view()->m_tittleName->SetText("");
    TapOn(s->view()->m_releaseBtn);
    EXPECT_EQ(toasts->texts().back(), S::kNameEmpty);
    EXPECT_EQ(qtest::DialogCapture::Open(), nullptr);
    // The name is filled in again so that the package name is the one thing left to refuse.
    s->view()->m_tittleName->SetText("测试游戏");
    // Cleared in the record directly, since the dialog does not accept an empty package name.
    s->record()->packageName.clear();
    TapOn(s->view()->m_releaseBtn);
    EXPECT_EQ(toasts->texts().back(), S::kPackageEmpty);
    EXPECT_EQ(qtest::DialogCapture::Open(), nullptr);
    EXPECT_EQ(OnDisk().vc, 11);
    EXPECT_EQ(OnDisk().GameName, "测试游戏");
    EXPECT_TRUE(Recorder::opened.empty());
}

TEST_F(SystemTest, AConfirmedPublishOpensThePublishingScreenAsAChild) {
    WriteRecord(Base());
    S* s = Open();
    s->view()->m_tittleName->SetText("测试游戏");
    // how is "button" for the publish button, otherwise the name of the entry to tap in the drop
    // list. type is the value expected in ReleaseInfo.
    struct Case {
        const char* how;
        int type;
    };
    const Case cases[] = {{"button", 2}, {"发布", 2}, {"发布资源", 3}};
    // The code expected after each pass. One screen serves all three cases, so it goes 8, 9, 10.
    int vc = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Recorder::opened.clear();
        if (std::string(c.how) == "button") {
            TapOn(s->view()->m_releaseBtn);
        } else {
            // Through the drop list: it opens above its button.
            ui::List* drop = s->view()->m_droplist;
            TapOn(s->view()->m_drop);
            ASSERT_TRUE(ui::Root::Get()->IsPopup(drop));
            // The arrow button's own controller follows the list: page 1 while it is open, page 0
            // once an entry has closed it.
            EXPECT_EQ(s->view()->m_drop->m_button->selectedIndex(), 1);
            ui::Object* entry = nullptr;
            // Entries are matched by object name, not by position. If none matches, entry stays
            // null and the assert below stops the test.
            for (int i = 0; i < drop->numChildren(); ++i)
                if (drop->GetChildAt(i)->name() == c.how) entry = drop->GetChildAt(i);
            ASSERT_NE(entry, nullptr);
            TapOn(entry);
            EXPECT_FALSE(ui::Root::Get()->IsPopup(drop));
            EXPECT_EQ(s->view()->m_drop->m_button->selectedIndex(), 0);
        }
        // The question depends on the type: the main button and 发布 share one message, while 发布资源
        // asks its own.
        EXPECT_EQ(qtest::DialogCapture::OpenMessage(), c.type == 2 ? S::kConfirmUsed : S::kConfirmWhole);
        ASSERT_TRUE(qtest::DialogCapture::Confirm());
        Step(8);
        ++vc;
        ASSERT_EQ(Recorder::opened.size(), 1u);
        EXPECT_EQ(Recorder::opened[0].first, kRelease);
        const auto* info = std::any_cast<ReleaseInfo>(&Recorder::opened[0].second);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->type, c.type);
        EXPECT_EQ(info->packname, "com.old.game");
        EXPECT_EQ(info->version, "1.0");
        EXPECT_EQ(info->appname, "测试游戏");
        // The code travels as text and must already be the raised one: the first pass sends "8",
        // not "7".
        EXPECT_EQ(info->code, std::to_string(vc));
        EXPECT_EQ(OnDisk().vc, vc);
        // A child: the system screen stays the top of the stack, entered.
        EXPECT_EQ(Top(), s);
        ASSERT_TRUE(Recorder::last);
        // Being a child rather than a pushed screen is what lets the system screen remain on top
        // while publishing is open.
        EXPECT_EQ(Recorder::last->GetParent(), s);
        Recorder::last->Answer({});
        Step(4);
    }
}

TEST_F(SystemTest, TheSkinRowCopiesTheTemplateOnceAndAlwaysToasts) {
    WriteRecord(Base());
    // The program's package assets with the template.
    const std::string tpl = eng::Paths::AssetsRoot() + "/" + S::kSkinAsset;
    ASSERT_TRUE(eng::files::WriteFileAtomic(tpl, "template skin bytes").ok);
    S* s = Open();
    // Makes sure that the skin found after the tap was put there by the tap.
    ASSERT_FALSE(fs::exists(Config::SkinPath()));
    TapOn(FileRow(s, 0));
    EXPECT_EQ(toasts->texts().back(), S::kSkinPlaced);
    ASSERT_TRUE(fs::exists(Config::SkinPath()));
    EXPECT_EQ(ReadFile(Config::SkinPath()), "template skin bytes");
    // Unlike the other file rows, the skin row opens no picker.
    EXPECT_TRUE(Recorder::opened.empty());
    // An existing skin is left alone.
    ASSERT_TRUE(eng::files::WriteFileAtomic(Config::SkinPath(), "mine").ok);
    // The second toast has the same text as the first, so only the count proves that a new one
    // appeared.
    const size_t n = toasts->texts().size();
    TapOn(FileRow(s, 0));
    EXPECT_EQ(toasts->texts().size(), n + 1);
    EXPECT_EQ(toasts->texts().back(), S::kSkinPlaced);
    EXPECT_EQ(ReadFile(Config::SkinPath()), "mine");
}

TEST_F(SystemTest, AMissingTemplateWritesNothingYetKeepsTheToast) {
    WriteRecord(Base());
    const fs::path empty = fs::path(Config::ProjectPath) / "no-assets";
    fs::create_directories(empty);
    // With the assets root on an empty folder there is no template to copy. The row must then
    // create no skin file, not even an empty one.
    eng::Paths::SetAssetsRoot(empty.string());
    S* s = Open();
    TapOn(FileRow(s, 0));
    EXPECT_EQ(toasts->texts().back(), S::kSkinPlaced);
    EXPECT_FALSE(fs::exists(Config::SkinPath()));
}

TEST_F(SystemTest, ShortcutsAreEditedOnACopyThroughThePopUp) {
    SystemModel m = Base();
    // Goods with id -1 has a type but no item, which reads as 空. The second binding is the one
    // from Base.
    m.btnsc = {ButtonBind(2, -1, 0), ButtonBind(2, 1, 1)};
    WriteRecord(m);
    S* s = Open();
    EXPECT_EQ(s->view()->m_tribtn->title(), "空");
    // An id that matches no goods reads the same as no choice. A weapon binding ignores its id,
    // and an unknown type such as 5 falls back to hidden.
    EXPECT_EQ(S::ShortcutText(ButtonBind(2, 42, 0)), "空");
    EXPECT_EQ(S::ShortcutText(ButtonBind(1, 3, 0)), "武器");
    EXPECT_EQ(S::ShortcutText(ButtonBind(5, 0, 0)), "隐藏");

    // The first button to "weapon": the pop-up is a child, the answer replaces the binding.
    TapOn(s->view()->m_tribtn);
    ASSERT_EQ(s->children().size(), 1u);
    auto* pop = dynamic_cast<ShortCutUIController*>(s->children()[0]);
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(Top(), s);
    // Row 1 of the pop-up is the weapon, the same number as the binding type it writes.
    auto* weapon = dynamic_cast<EventEditor::UI_CanEquiIten*>(pop->view()->m_list->GetRowAt(1));
    TapOn(weapon->m_title);
    pop->view()->m_freeze->SetSelected(true);
    TapOn(pop->view()->m_confirm);
    Step(4);
    EXPECT_EQ(s->record()->btnsc[0].type, 1);
    EXPECT_EQ(s->record()->btnsc[0].id, -1);
    EXPECT_EQ(s->record()->btnsc[0].freeze, 1);
    EXPECT_EQ(s->view()->m_tribtn->title(), "武器");
    EXPECT_EQ(s->view()->m_tribtn->m_c1->selectedIndex(), 1);

    // The second button, changed in the pop-up but closed by its backdrop: nothing changes.
    TapOn(s->view()->m_quabtn);
    ASSERT_FALSE(s->children().empty());
    pop = dynamic_cast<ShortCutUIController*>(s->children().back());
    ASSERT_NE(pop, nullptr);
    // Unticked on the pop-up's side only. The record must still hold freeze 1 after the backdrop
    // closes it, which would fail if the pop-up edited the record's binding in place.
    pop->view()->m_freeze->SetSelected(false);
    pop->ClickFixBG();
    Step(8);
    EXPECT_EQ(s->record()->btnsc[1].type, 2);
    EXPECT_EQ(s->record()->btnsc[1].id, 1);
    EXPECT_EQ(s->record()->btnsc[1].freeze, 1);
    EXPECT_EQ(s->view()->m_quabtn->title(), "解毒草");

    // The checks so far read the record in memory; leaving is what brings the new bindings to the
    // file.
    Leave(s);
    SystemModel d = OnDisk();
    EXPECT_EQ(d.btnsc[0].type, 1);
    EXPECT_EQ(d.btnsc[0].freeze, 1);
    EXPECT_EQ(d.btnsc[1].id, 1);
}

TEST_F(SystemTest, TheSectionListReplacesTheScreenAndTheRecordIsWritten) {
    WriteRecord(Base());
    S* s = Open();
    // The one change made before switching sections, so finding it on disk proves that this way
    // out saves too.
    s->view()->m_tittleName->SetText("换区");
    s->moreList()->ClickSection(5);
    Step(8);
    ASSERT_EQ(Recorder::opened.size(), 1u);
    EXPECT_EQ(Recorder::opened[0].first, kSection);
    EXPECT_EQ(OnDisk().GameName, "换区");
}

TEST_F(SystemTest, APauseWritesTheRecordAndAFailedWriteIsTold) {
    WriteRecord(Base());
    S* s = Open();
    s->view()->m_tittleName->SetText("暂停前");
    // Pausing is what must trigger the write. The pause is lifted straight away so that the engine
    // can step again, and the screen is never left.
    eng::Engine::Get().SetPaused(true);
    eng::Engine::Get().SetPaused(false);
    Step(1);
    EXPECT_EQ(Top(), s);
    EXPECT_EQ(OnDisk().GameName, "暂停前");
    // Checked before the failure is set up, so the toast seen at the end can only come from the
    // blocked write.
    EXPECT_FALSE(toasts->Shown(S::kSaveFailed));

    // The file's folder is a plain file now: the write fails and says so.
    const std::string blocked = Config::ProjectPath + "/blocked";
    ASSERT_TRUE(eng::files::WriteFileAtomic(blocked, "x").ok);
    // The path is changed on the open screen's data server after loading, so the next save is the
    // first one to meet it.
    DataManager::Inst().Find<SystemDataServer>()->path = blocked + "/system.json";
    Leave(s);
    EXPECT_TRUE(toasts->Shown(S::kSaveFailed));
}

}  // namespace
