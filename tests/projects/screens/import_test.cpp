// Importing a project from a backup zip or a published package: the
// configuration check, the chosen folders, and what a refused or failed
// import leaves behind (nothing).
#include <gtest/gtest.h>
#include <zip.h>

#include <string>
#include <utility>
#include <vector>

#include "device/GetGallery.h"
#include "fixture.h"
#include "ui/button.h"
#include "ui_bindings/editor/UI_OrangeTextBtn.h"

namespace {

using namespace projtest;
using ZipEntries = std::vector<std::pair<std::string, std::string>>;

// A zip written with libzip, entries in the given order.
bool MakeZip(const std::string& path, const ZipEntries& entries) {
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return false;
    for (const auto& [name, bytes] : entries) {
        void* copy = bytes.empty() ? nullptr : malloc(bytes.size());
        if (copy) memcpy(copy, bytes.data(), bytes.size());
        zip_source_t* src = zip_source_buffer(z, copy, bytes.size(), 1);
        if (!src || zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8) < 0) {
            if (src) zip_source_free(src);
            zip_discard(z);
            return false;
        }
    }
    return zip_close(z) == 0;
}

// The project files that a backup or package carries below assets/.
const ZipEntries kProject = {
    {"data/system.json", "{\"GameName\":\"导入的游戏\"}"},
    {"data/map/map1.json", "{\"w\":20}"},
    {"audio/bgm/theme.ogg", std::string("OggS\0\0\x02", 7) + "theme"},
    {"audio/se/heavy.metal.ogg", "metal"},
    {"icon/icon.png", std::string("\x89PNG\r\n\x1a\n", 8) + "icon"},
    {"image/system/Skin.png", std::string("\x89PNG\r\n\x1a\n", 8) + "skin"},
    {"splash/splash.png", std::string("\x89PNG\r\n\x1a\n", 8) + "splash"},
};

ZipEntries Archive(const std::string& config, bool package) {
    ZipEntries e;
    if (!config.empty()) e.push_back({"assets/config.txt", config});
    for (const auto& [name, bytes] : kProject) e.push_back({"assets/" + name, bytes});
    if (package) {
        // What a published package carries besides the project.
        e.push_back({"AndroidManifest.xml", "<manifest package=\"com.game.x\"/>"});
        e.push_back({"resources.arsc", "{\"strings\":{\"app_name\":\"x\"}}"});
        e.push_back({"res/drawable-xxxhdpi-v4/app_icon.png", "png"});
        e.push_back({"assets/bin/Data/ab4548d6c314759489c342e9913b749f", "bin"});
        e.push_back({"assets/other/readme.txt", "not a project folder"});
        e.push_back({"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\n"});
    }
    return e;
}

std::vector<std::string> ProjectTree() {
    std::vector<std::string> out;
    for (const auto& [name, bytes] : kProject) {
        out.push_back(name);
        std::string dir = name;
        while (dir.find('/') != std::string::npos) {
            dir = dir.substr(0, dir.rfind('/'));
            out.push_back(dir + "/");
        }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

class ImportTest : public CreateTest {
public:
    void SetUp() override {
        CreateTest::SetUp();
        // The picker answers with the file the test names.
        GetGallery::SetPathAsker([this](const std::string&, std::function<void(const std::string&)> answer) {
            ++asked;
            answer(picked);
        });
    }
    void TearDown() override {
        GetGallery::SetPathAsker(nullptr);
        CreateTest::TearDown();
    }
    // Types the name, taps import, picks `file`, and runs until the chain ends.
    // With `backAll`, the back key is pressed in every frame of the waits.
    void Import(const std::string& name, const std::string& file, bool backAll = false) {
        picked = file;
        Type(name);
        View()->m_importBtn->FireClick(false);
        ASSERT_TRUE(RunUntil([this] { return asked > 0; }));
        if (backAll)
            RunUntil([this] {
                if (!DialogManager::isWait()) return true;
                BackKey();
                return false;
            }, 20);
        ASSERT_TRUE(Settle(20));
        Step(10);
    }
    std::string picked;
    int asked = 0;
};

struct Good {
    const char* label;
    const char* config;
    bool package;
    const char* file;
};

// A backup (type 4) and a package of type 3 bring exactly the project's
// files, byte for byte; a byte-order mark and a capital extension are fine.
TEST_F(ImportTest, ABackupOrAType3PackageBringsItsProjectFilesByteForByte) {
    const Good cases[] = {
        {"backup", "{\"type\":4,\"version\":\"1.0.0\"}", false, "b_241226120000.zip"},
        {"package", "{\"type\":3,\"version\":\"1.0.0\"}", true, "game_241226120000.apk"},
        {"mark and capitals", "\xEF\xBB\xBF{\"type\":4}", false, "BACKUP.ZIP"},
    };
    int n = 0;
    for (const Good& c : cases) {
        SCOPED_TRACE(c.label);
        std::string zip = tmp_ / c.file;
        ASSERT_TRUE(MakeZip(zip, Archive(c.config, c.package)));
        Open();
        std::string name = " 导入" + std::to_string(++n);
        // The back key never interrupts the check or the extraction.
        Import(name, zip, true);
        std::string folder = root + "导入" + std::to_string(n);
        EXPECT_EQ(Tree(folder), ProjectTree());
        for (const auto& [rel, bytes] : kProject) EXPECT_EQ(Read(folder + "/" + rel), bytes) << rel;
        EXPECT_EQ(toasts->texts().back() == ProjectCreateUIController::kImported ||
                      toasts->Shown(ProjectCreateUIController::kImported),
                  true);
        auto entries = Entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].Name, name);
        EXPECT_EQ(entries[0].Path, folder);
        home->results.clear();
        asked = 0;
    }
}

struct Refused {
    const char* label;
    std::string config;  // "" = no config.txt
    const char* dialog;
};

// A file that is not importable opens a dialog and makes no folder.
TEST_F(ImportTest, ARefusedFileShowsItsDialogAndMakesNoFolder) {
    const Refused cases[] = {
        {"type 2", "{\"type\":2,\"version\":\"1.0.0\"}", ProjectCreateUIController::kNoPermission},
        {"type 1", "{\"type\":1}", ProjectCreateUIController::kNoPermission},
        {"type as text", "{\"type\":\"3\"}", ProjectCreateUIController::kNotImportable},
        {"empty", " ", ProjectCreateUIController::kNotImportable},
        {"no config", "", ProjectCreateUIController::kNotImportable},
    };
    Open();
    auto before = Tree(root);
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.label);
        std::string zip = tmp_ / "refused.zip";
        ZipEntries e = Archive("", true);
        if (!c.config.empty()) e.insert(e.begin(), {"assets/config.txt", c.config == " " ? "" : c.config});
        ASSERT_TRUE(MakeZip(zip, e));
        Import("拒绝", zip);
        EXPECT_EQ(qtest::DialogCapture::OpenMessage(), c.dialog);
        EXPECT_TRUE(qtest::DialogCapture::Confirm());
        Step(5);
        EXPECT_EQ(Tree(root), before);
        EXPECT_TRUE(Entries().empty());
        asked = 0;
    }
}

TEST_F(ImportTest, AnUnreadableFileSaysTheCheckFailedAndAnotherExtensionIsIgnored) {
    Open();
    auto before = Tree(root);
    std::string bad = tmp_ / "broken.zip";
    ASSERT_TRUE(Write(bad, "PK\x03\x04 this is no archive"));
    Import("坏文件", bad);
    EXPECT_EQ(toasts->texts().back(), ProjectCreateUIController::kCheckFailed);
    EXPECT_EQ(Tree(root), before);

    size_t shown = toasts->texts().size();
    std::string rar = tmp_ / "backup.rar";
    ASSERT_TRUE(MakeZip(rar, Archive("{\"type\":4}", false)));
    asked = 0;
    Import("别的", rar);
    EXPECT_EQ(toasts->texts().size(), shown);
    EXPECT_EQ(qtest::DialogCapture::Open(), nullptr);
    EXPECT_EQ(Tree(root), before);
    // Nothing picked: nothing happens either.
    asked = 0;
    Import("别的", "");
    EXPECT_EQ(toasts->texts().size(), shown);
    EXPECT_EQ(Tree(root), before);
}

// A folder that appeared while the picker was open is not written into and
// not deleted.
TEST_F(ImportTest, AFolderThatAppearedMeanwhileIsLeftAlone) {
    std::string zip = tmp_ / "b.zip";
    ASSERT_TRUE(MakeZip(zip, Archive("{\"type\":4}", false)));
    Open();
    picked = zip;
    Type("同名");
    GetGallery::SetPathAsker([this](const std::string&, std::function<void(const std::string&)> answer) {
        ++asked;
        Write(root + "同名/mine.txt", "keep");
        answer(picked);
    });
    View()->m_importBtn->FireClick(false);
    ASSERT_TRUE(RunUntil([this] { return asked > 0; }));
    ASSERT_TRUE(Settle(20));
    Step(5);
    EXPECT_EQ(toasts->texts().back(), ProjectCreateUIController::kFolderExists);
    EXPECT_EQ(Tree(root + "同名"), (std::vector<std::string>{"mine.txt"}));
    EXPECT_TRUE(Entries().empty());
}

// An archive with an entry that would leave the project: the rest arrives,
// nothing lands outside, and the project opens with the damage reported.
TEST_F(ImportTest, AnEntryLeavingTheFolderIsReportedAndNothingLandsOutside) {
    ZipEntries e = Archive("{\"type\":4}", false);
    e.push_back({"assets/data/../../../escaped.txt", "evil"});
    std::string zip = tmp_ / "slip.zip";
    ASSERT_TRUE(MakeZip(zip, e));
    Open();
    Import("滑出", zip);
    EXPECT_TRUE(toasts->Shown(ProjectCreateUIController::kPartlyDamaged));
    EXPECT_FALSE(std::filesystem::exists(root + "escaped.txt"));
    EXPECT_FALSE(std::filesystem::exists(tmp_ / "escaped.txt"));
    EXPECT_EQ(Read(root + "滑出/data/system.json"), kProject[0].second);
    EXPECT_EQ(Entries().size(), 1u);
}

// An extraction that fails as a whole (here a bomb over the ratio cap):
// "导入失败", and the folder this import made is gone again.
TEST_F(ImportTest, AFailedExtractionRemovesTheNewFolder) {
    ZipEntries e = Archive("{\"type\":4}", false);
    e.push_back({"assets/data/zeros.bin", std::string(8u << 20, '\0')});
    std::string zip = tmp_ / "bomb.zip";
    ASSERT_TRUE(MakeZip(zip, e));
    Open();
    auto before = Tree(root);
    Import("炸弹", zip);
    EXPECT_EQ(toasts->texts().back(), ProjectCreateUIController::kImportFailed);
    EXPECT_FALSE(toasts->Shown(ProjectCreateUIController::kImported));
    EXPECT_FALSE(std::filesystem::exists(root + "炸弹"));
    EXPECT_EQ(Tree(root), before);
    EXPECT_TRUE(Entries().empty());
    EXPECT_EQ(State1_0::StateManager::Instance()->CurState(), screen);
}

}  // namespace
