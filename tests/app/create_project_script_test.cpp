// Creating and importing projects in the real program, driven by scripts on
// a temporary storage root: the folders and list rows made, the files
// brought in, and what the screens show on the way.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/files.h"
#include "engine/image.h"
#include "support/harness.h"
#include "support/scripted_run.h"

namespace fs = std::filesystem;

namespace {

// Where things are on the 720 x 1280 screen.
constexpr const char* kPlus = "640 1200";        // the project list's "+"
constexpr const char* kName = "360 214";         // the creation screen's name input
constexpr const char* kCreate = "360 422";       // its "创建"
constexpr const char* kImport = "480 638";       // its "导入"
constexpr const char* kAskField = "360 624";     // the input dialog the picker asks with
constexpr const char* kAskConfirm = "360 724";

std::string Template() { return std::string(QUILLORA_SOURCE_ROOT) + "/assets/NewProject"; }

// Files below a folder, relative with "/", sorted.
std::vector<std::string> Files(const std::string& root) {
    std::vector<std::string> out;
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return out;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); ++it)
        if (it->is_regular_file()) out.push_back(fs::relative(it->path(), root).generic_string());
    std::sort(out.begin(), out.end());
    return out;
}

std::string Read(const std::string& p) { return eng::files::ReadFile(p).value_or(""); }

// A zip of assets/config.txt and the template's files below assets/, the
// layout of the program's backups and packages; `extra` adds other entries.
bool MakeArchive(const std::string& path, const std::string& config,
                 const std::vector<std::pair<std::string, std::string>>& extra = {}) {
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return false;
    std::vector<std::pair<std::string, std::string>> entries{{"assets/config.txt", config}};
    for (const std::string& f : Files(Template())) entries.push_back({"assets/" + f, Read(Template() + "/" + f)});
    entries.insert(entries.end(), extra.begin(), extra.end());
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

class CreateProjectScript : public ::testing::Test {
public:
    std::string Root() const { return tmp.path() + "/sdcard/Quillora/"; }
    std::string ListFile() const { return tmp.path() + "/projectlist"; }
    int Run(std::string script) { return qtest::RunScripted(QUILLORA_BINARY, tmp, std::move(script), &err); }
    std::optional<eng::Image> Shot(const std::string& name) const { return eng::Image::Load(tmp / name); }
    // The projects of the storage root.
    std::vector<std::string> Folders() const {
        std::vector<std::string> out;
        std::error_code ec;
        for (auto& e : fs::directory_iterator(Root(), ec))
            if (e.is_directory()) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    // Taps "+", types the name and taps the button at `button`.
    static std::string Start(const std::string& name, const char* button) {
        std::ostringstream s;
        s << "20 tap " << kPlus << "\n"
          << "40 tap " << kName << "\n"
          << "42 text " << name << "\n"
          << "44 screenshot @/typed.png\n"
          << "46 tap " << button << "\n";
        return s.str();
    }

    qtest::TempDir tmp;
    std::string err;
};

bool Near(eng::Color c, int r, int g, int b, int tol = 12) {
    return std::abs(c.R8() - r) <= tol && std::abs(c.G8() - g) <= tol && std::abs(c.B8() - b) <= tol;
}
// Pixels of the toast's dark pill in the band where toasts appear.
int ToastInk(const eng::Image& img) {
    int n = 0;
    for (int y = 900; y < 1120; ++y)
        for (int x = 100; x < 620; ++x) {
            eng::Color c = img.GetPixel(x, y);
            n += c.R8() < 90 && c.G8() < 90 && c.B8() < 90;
        }
    return n;
}

TEST_F(CreateProjectScript, CreatingThroughTheScreensMakesTheProjectAndItsListRow) {
    std::string script = Start("我的游戏", kCreate) +
                         "47 screenshot @/creating.png\n"
                         "600 screenshot @/done.png\n"
                         "600 quit\n";
    ASSERT_EQ(Run(script), 0) << err;
    std::string p = Root() + "我的游戏";
    EXPECT_NE(Read(p + "/data/version.json").find("\"1.3\""), std::string::npos) << err;
    // Every file of the template arrived as it is.
    std::vector<std::string> tpl = Files(Template());
    ASSERT_FALSE(tpl.empty());
    for (const std::string& f : tpl) EXPECT_TRUE(Read(p + "/" + f) == Read(Template() + "/" + f)) << f;
    EXPECT_EQ(Files(p), tpl);
    // The list file holds the row.
    std::string list = Read(ListFile());
    EXPECT_NE(list.find("\"Name\":\"我的游戏\""), std::string::npos) << list;
    EXPECT_NE(list.find("\"Path\":\"" + p + "\""), std::string::npos) << list;
    // The typed name shows in the input and the path under it.
    auto typed = Shot("typed.png"), creating = Shot("creating.png"), done = Shot("done.png");
    ASSERT_TRUE(typed && creating && done);
    EXPECT_TRUE(Near(typed->GetPixel(360, 10), 0x2D, 0x31, 0x42));
    EXPECT_TRUE(Near(typed->GetPixel(260, 422), 0xFF, 0x8A, 0x3D));
    // The wait pop-up's dark card in the middle of the screen.
    EXPECT_TRUE(creating->GetPixel(360, 640).R8() < 90);
    // Back on the light list page (no map list yet).
    EXPECT_FALSE(Near(done->GetPixel(360, 640), 0x2D, 0x31, 0x42, 30));
}

struct BadName {
    const char* typed;
    const char* label;
};

// A refused name shows a toast and makes no folder and no row.
TEST_F(CreateProjectScript, ABadNameShowsItsToastAndMakesNoFolder) {
    const BadName cases[] = {{"a/b", "slash"}, {"..", "dots"}, {"\xE3\x80\x80\xE3\x80\x80", "ideographic spaces"}};
    for (const BadName& c : cases) {
        SCOPED_TRACE(c.label);
        std::string script = Start(c.typed, kCreate) +
                             "52 screenshot @/toast.png\n"
                             "90 screenshot @/after.png\n"
                             "90 quit\n";
        ASSERT_EQ(Run(script), 0) << err;
        EXPECT_TRUE(Folders().empty()) << err;
        EXPECT_FALSE(fs::exists(Root() + "a"));
        EXPECT_EQ(Read(ListFile()).find("\"Name\""), std::string::npos);
        auto toast = Shot("toast.png"), typed = Shot("typed.png");
        ASSERT_TRUE(toast && typed);
        EXPECT_GT(ToastInk(*toast), ToastInk(*typed) + 2000);
        // Still the creation screen.
        EXPECT_TRUE(Near(toast->GetPixel(260, 422), 0xFF, 0x8A, 0x3D));
    }
}

struct ImportCase {
    const char* label;
    const char* file;
    std::string config;
    bool package;
};

// The picker asks for the path in the input dialog here (no display): the
// backup and the type 3 package bring the project's files byte for byte.
TEST_F(CreateProjectScript, ImportingABackupOrAType3PackageBringsTheFilesByteForByte) {
    const ImportCase cases[] = {
        {"backup", "游戏_241226120000.zip", "{\"type\":4,\"version\":\"1.0.0\"}", false},
        {"package", "game_241226120000.apk", "{\"type\":3,\"version\":\"1.0.0\"}", true},
    };
    int n = 0;
    for (const ImportCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::string zip = tmp / c.file;
        std::vector<std::pair<std::string, std::string>> extra;
        if (c.package)
            extra = {{"AndroidManifest.xml", "<manifest package=\"com.game.x\"/>"},
                     {"assets/bin/Data/ab4548d6c314759489c342e9913b749f", "bin"},
                     {"res/drawable-xxxhdpi-v4/app_icon.png", "png"}};
        ASSERT_TRUE(MakeArchive(zip, c.config, extra));
        std::string name = "导入" + std::to_string(++n);
        std::ostringstream s;
        s << Start(name, kImport) << "70 screenshot @/ask.png\n"
          << "72 tap " << kAskField << "\n"
          << "74 text " << zip << "\n"
          << "76 tap " << kAskConfirm << "\n"
          << "600 screenshot @/imported.png\n"
          << "600 quit\n";
        ASSERT_EQ(Run(s.str()), 0) << err;
        std::string p = Root() + name;
        EXPECT_EQ(Files(p), Files(Template())) << err;
        for (const std::string& f : Files(Template())) EXPECT_TRUE(Read(p + "/" + f) == Read(Template() + "/" + f)) << f;
        EXPECT_NE(Read(ListFile()).find("\"Name\":\"" + name + "\""), std::string::npos);
        auto ask = Shot("ask.png");
        ASSERT_TRUE(ask);
        // The dialog's white card over the dark backdrop.
        EXPECT_TRUE(Near(ask->GetPixel(360, 520), 0xFF, 0xFF, 0xFF));
        EXPECT_TRUE(ask->GetPixel(360, 300).R8() < 110);
    }
}

TEST_F(CreateProjectScript, AType2PackageIsRefusedAndMakesNoFolder) {
    std::string zip = tmp / "editor.apk";
    ASSERT_TRUE(MakeArchive(zip, "{\"type\":2,\"version\":\"1.0.0\"}"));
    std::ostringstream s;
    s << Start("拒绝", kImport) << "72 tap " << kAskField << "\n"
      << "74 text " << zip << "\n"
      << "76 tap " << kAskConfirm << "\n"
      << "300 screenshot @/refused.png\n"
      << "300 quit\n";
    ASSERT_EQ(Run(s.str()), 0) << err;
    EXPECT_TRUE(Folders().empty());
    EXPECT_EQ(Read(ListFile()).find("\"Name\""), std::string::npos);
    auto refused = Shot("refused.png");
    ASSERT_TRUE(refused);
    // The confirm dialog with its message over the dark backdrop.
    EXPECT_TRUE(Near(refused->GetPixel(360, 560), 0xFF, 0xFF, 0xFF));
    EXPECT_TRUE(refused->GetPixel(360, 300).R8() < 110);
}

}  // namespace
