// Publishing a game through the screens of the real program, as a user does:
// the project list, the first map, the map editor's settings, the section
// list, 系统, then 发布 (or the drop list's second entry) and the confirm. The
// wait panel names each step while the package is made; the run ends on the
// success dialog. The package in the storage root is checked with our own
// verifier and the outside ones, then started as the game it is.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "device/JarSign.h"
#include "device/ZipExtract.h"
#include "engine/files.h"
#include "engine/image.h"
#include "support/harness.h"
#include "support/pixel_probes.h"
#include "support/preview_run.h"
#include "support/scripted_run.h"
#include "support/template_project.h"
#include "support/tools.h"
#include "support/zip_names.h"

namespace fs = std::filesystem;

namespace {

using qtest::Near;

std::string EditorPackage() {
    std::string bin = QUILLORA_BINARY;
    return bin.substr(0, bin.rfind('/')) + "/quillora.apk";
}

// The system section reached from the project list (frames 20 to 150).
constexpr const char* kToSystem =
    "20 tap 360 142\n"    // the project
    "45 tap 300 142\n"    // its first map
    "75 tap 572 690\n"    // settings: the tileset section
    "105 tap 672 49\n"    // the section list
    "120 tap 360 142\n";  // 系统
constexpr const char* kConfirm = "498 730";  // the confirm dialog's 确定

// The step titles the wait panel shows, in their order.
const std::vector<std::string>& StepTitles() {
    static const std::vector<std::string> t{"读取环境", "释放环境", "放置有效资源", "生成图标", "配置资源.",
                                            "配置资源..", "配置资源...", "配置资源....", "打包中", "应用签名"};
    return t;
}

// The wait card's title area, and the white of its text.
constexpr int kTitleX0 = 244, kTitleY0 = 600, kTitleX1 = 476, kTitleY1 = 748;
bool TitleInk(eng::Color c) { return c.R8() > 170 && c.G8() > 170 && c.B8() > 170; }
std::vector<bool> TitleMask(const eng::Image& img) {
    std::vector<bool> m;
    for (int y = kTitleY0; y < kTitleY1; ++y)
        for (int x = kTitleX0; x < kTitleX1; ++x) m.push_back(TitleInk(img.GetPixel(x, y)));
    return m;
}
size_t Ink(const std::vector<bool>& m) { return static_cast<size_t>(std::count(m.begin(), m.end(), true)); }
size_t Differ(const std::vector<bool>& a, const std::vector<bool>& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}

std::string Entry(const std::string& zipPath, const std::string& name) {
    auto r = device::ReadZipEntry(zipPath, name, 8 << 20);
    return r.ok && r.found ? r.bytes : "<none>";
}

std::string LocalStamp(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    char buf[16];
    std::strftime(buf, sizeof buf, "%y%m%d%H%M%S", &local);
    return buf;
}

class PublishScript : public qtest::TemplateProjectTest {
public:
    void SetUp() override {
        TemplateProjectTest::SetUp();
        ASSERT_TRUE(fs::is_regular_file(EditorPackage())) << EditorPackage();
    }
    std::string Root() const { return tmp.path() + "/sdcard/Quillora/"; }
    // The editor started on its own installation package, as installed, or
    // (plainStart) from its assets folder, as a desktop start without --package.
    bool plainStart = false;
    int RunEditor(const std::string& script) {
        const std::string on = plainStart ? "" : " --package " + EditorPackage();
        return qtest::RunScripted(std::string(QUILLORA_BINARY) + on, tmp, script, &err);
    }
    // Publishes through the screens: `start` taps the entry (after frame
    // 150) and its confirm; `during` acts while the panel is up. Progress
    // screenshots p<frame>.png every third frame from kFirstShot to 300, the
    // success dialog in done.png.
    int Publish(const std::string& start, const std::string& during = "") {
        std::multimap<long, std::string> lines;  // by frame, in the order given
        auto add = [&lines](const std::string& text) {
            for (size_t at = 0; at < text.size();) {
                size_t end = text.find('\n', at);
                const std::string line = text.substr(at, end - at);
                lines.emplace(std::stol(line), line);
                at = end == std::string::npos ? text.size() : end + 1;
            }
        };
        add(kToSystem);
        add(start);
        add(during);
        for (int f = kFirstShot; f <= kLastShot; f += 3) add(std::to_string(f) + " screenshot @/p" + std::to_string(f) + ".png\n");
        add("1500 screenshot @/done.png\n1500 quit\n");
        std::string script;
        for (const auto& [frame, line] : lines) script += line + "\n";
        return RunEditor(script);
    }
    static constexpr int kFirstShot = 176, kLastShot = 300;
    std::vector<std::string> Files(const std::string& ext) const {
        std::vector<std::string> out;
        for (const std::string& n : eng::files::ListDirectory(Root()))
            if (fs::path(n).extension() == ext) out.push_back(n);
        return out;
    }
    // The wait panel's picture of each step title, as the preview tool draws it.
    std::map<std::string, std::vector<bool>> TitlePictures() {
        std::map<std::string, std::vector<bool>> out;
        int n = 0;
        for (const std::string& t : StepTitles()) {
            const std::string png = tmp / ("title" + std::to_string(++n) + ".png");
            EXPECT_TRUE(qtest::RunPreview(tmp, "EventEditor", "WaitPopup", "'text:title=" + t + "'", png)) << t;
            auto img = eng::Image::Load(png);
            if (img) out[t] = TitleMask(*img);
        }
        return out;
    }
    // The progress screenshots that show the wait card, each named by the
    // step title it draws ("?" when it matches none).
    std::vector<std::string> ShownTitles() {
        const auto pictures = TitlePictures();
        std::vector<std::string> shown;
        for (int f = kFirstShot; f <= kLastShot; f += 3) {
            auto img = Shot("p" + std::to_string(f) + ".png");
            if (!img) continue;
            // The dark card in the middle with its orange bar.
            if (!Near(img->GetPixel(250, 530), 0x2D, 0x31, 0x42, 40) || qtest::Count(*img, 280, 578, 440, 590, 0xFF, 0x8A, 0x3D, 30) < 100)
                continue;
            const std::vector<bool> m = TitleMask(*img);
            std::string best = "?";
            size_t bestDiff = Ink(m) / 10 + 1;  // the same glyphs, give or take the edges
            for (const auto& [title, picture] : pictures)
                if (size_t d = Differ(m, picture); d < bestDiff) {
                    bestDiff = d;
                    best = title;
                }
            shown.push_back(best);
        }
        return shown;
    }
    // The order of the step lines in the log.
    std::vector<std::string> LoggedSteps(const std::vector<std::string>& titles = StepTitles()) const {
        std::vector<std::string> out;
        const std::string mark = "publishing: ";
        for (size_t at = err.find(mark); at != std::string::npos; at = err.find(mark, at + 1)) {
            size_t end = err.find('\n', at);
            std::string t = err.substr(at + mark.size(), end - at - mark.size());
            if (std::find(titles.begin(), titles.end(), t) != titles.end()) out.push_back(t);
        }
        return out;
    }
};

TEST_F(PublishScript, PublishingAGameEndsWithOneSignedPackageThatStartsAsTheGame) {
    const std::time_t before = std::time(nullptr);
    ASSERT_EQ(Publish("155 tap 144 1176\n165 screenshot @/confirm.png\n170 tap " + std::string(kConfirm) + "\n",
                      // A second tap on 发布 while publishing runs: the panel
                      // takes it, no second confirm comes up.
                      "177 tap 144 1176\n184 screenshot @/tapped.png\n"),
              0)
        << err;
    const std::time_t after = std::time(nullptr);

    // Every step ran once, in its order, and the work folder is gone.
    EXPECT_EQ(LoggedSteps(), StepTitles()) << err;
    EXPECT_FALSE(fs::exists(tmp / "cachezip"));

    // The confirm dialog, then the wait card with readable step titles: each
    // progress picture draws one of the titles exactly as the panel's own
    // picture of it, in the order of the steps.
    auto confirm = Shot("confirm.png");
    ASSERT_TRUE(confirm);
    EXPECT_TRUE(Near(confirm->GetPixel(360, 520), qtest::kWhite));
    EXPECT_TRUE(Near(confirm->GetPixel(498, 730), qtest::kOrange, 20));
    auto tapped = Shot("tapped.png");
    ASSERT_TRUE(tapped);
    EXPECT_TRUE(Near(tapped->GetPixel(600, 1250), qtest::kPage)) << "a dialog's backdrop dims the page";
    const std::vector<std::string> shown = ShownTitles();
    ASSERT_FALSE(shown.empty()) << "no progress picture shows the wait card";
    size_t last = 0;
    for (const std::string& t : shown) {
        auto it = std::find(StepTitles().begin(), StepTitles().end(), t);
        ASSERT_NE(it, StepTitles().end()) << "a progress picture shows no step title legibly";
        const size_t index = static_cast<size_t>(it - StepTitles().begin());
        EXPECT_GE(index, last) << t;
        last = index;
    }

    // The success dialog names the one package of the storage root.
    auto done = Shot("done.png");
    ASSERT_TRUE(done);
    EXPECT_TRUE(Near(done->GetPixel(360, 500), qtest::kWhite));
    EXPECT_GT(qtest::Inked(*done, 100, 530, 620, 650), 400);  // "APK发布成功" and the path
    const std::vector<std::string> apks = Files(".apk");
    ASSERT_EQ(apks.size(), 1u) << err;
    const std::smatch m = [&] {
        std::smatch r;
        static const std::regex name("^新的冒险_([0-9]{12})\\.apk$");
        std::regex_match(apks[0], r, name);
        return r;
    }();
    ASSERT_FALSE(m.empty()) << apks[0];
    EXPECT_GE(m[1].str(), LocalStamp(before));
    EXPECT_LE(m[1].str(), LocalStamp(after));
    const std::string apk = Root() + apks[0];

    // Signed (the outside verifiers at the end).
    const device::package::Result v = device::package::VerifyJar(apk);
    EXPECT_TRUE(v) << v.error;
    const std::set<std::string> names = qtest::ZipNames(apk);
    EXPECT_EQ(Entry(apk, "assets/config.txt").rfind("{\"type\":2,", 0), 0u);
    for (const char* absent : {"assets/testkey.x509.pem", "assets/testkey.pk8", "assets/icon/icon.png"})
        EXPECT_EQ(names.count(absent), 0u) << absent;
    for (const std::string& n : names) EXPECT_NE(n.rfind("assets/NewProject/", 0), 0u) << n;
    EXPECT_NE(Entry(apk, "AndroidManifest.xml").find("package=\"com.quillora.newgame\""), std::string::npos);

    // Started on its package, with nothing of the source tree, it is the
    // game: its window title, its splash, its title screen, its start map.
    const std::string home = tmp / "player";
    const std::string play = tmp / "play.txt";
    ASSERT_TRUE(eng::files::WriteFileAtomic(play, "3 screenshot " + (tmp / "splash.png") + "\n100 screenshot " +
                                                      (tmp / "title.png") + "\n101 tap 360 896\n220 screenshot " +
                                                      (tmp / "map.png") + "\n220 quit\n"));
    std::string out;
    ASSERT_EQ(qtest::RunCaptured("QUILLORA_HOME='" + home + "' QUILLORA_ASSETS='" + (tmp / "none") + "' " + QUILLORA_BINARY +
                        " --headless --package '" + apk + "' --script '" + play + "'",
                    &out),
              0)
        << out;
    EXPECT_NE(out.find("window: 新的冒险, with the package's icon"), std::string::npos) << out;
    EXPECT_TRUE(fs::is_directory(fs::path(home) / "com.quillora.newgame"));
    auto splash = Shot("splash.png"), title = Shot("title.png");
    ASSERT_TRUE(splash && title) << out;
    EXPECT_TRUE(Near(splash->GetPixel(360, 330), 0x34, 0x78, 0xC8, 30));
    EXPECT_GT(title->GetPixel(360, 330).R8(), 170);
    EXPECT_LT(title->GetPixel(360, 330).G8(), 120);
    for (int y : {896, 992, 1088}) {  // 开始, and the other two buttons, white captions in dark frames
        const eng::Color frame = title->GetPixel(270, y);
        EXPECT_LT(frame.R8(), 90) << y;
        EXPECT_GT(frame.B8(), frame.R8() + 30) << y;
        EXPECT_GT(qtest::Lit(*title, 300, y - 18, 420, y + 18), 60) << y;
    }
    // 开始: the start map of the used files, under the hero's HP bar.
    auto map = Shot("map.png");
    ASSERT_TRUE(map) << out;
    const eng::Color grass = map->GetPixel(100, 400), hp = map->GetPixel(100, 73);
    EXPECT_GT(grass.G8(), grass.R8() + 40);
    EXPECT_GT(grass.G8(), grass.B8() + 40);
    EXPECT_TRUE(Near(hp, 0xE5, 0x48, 0x4D, 30));

    QTEST_REQUIRE_TOOL("jarsigner");
    QTEST_REQUIRE_TOOL("apksigner");
    EXPECT_EQ(qtest::RunCaptured("jarsigner -verify '" + apk + "'", &out), 0) << out;
    EXPECT_NE(out.find("jar verified."), std::string::npos) << out;
    EXPECT_EQ(qtest::RunCaptured("apksigner verify --min-sdk-version 21 --max-sdk-version 23 '" + apk + "'", &out), 0) << out;
}

TEST_F(PublishScript, TheDropListsSecondEntryPublishesTheWholeProjectAsAnImportablePackage) {
    ASSERT_EQ(Publish("152 tap 312 1176\n157 screenshot @/drop.png\n158 tap 360 1096\n172 tap " +
                      std::string(kConfirm) + "\n"), 0) << err;
    auto drop = Shot("drop.png");
    ASSERT_TRUE(drop);
    EXPECT_TRUE(Near(drop->GetPixel(600, 1096), qtest::kWhite));
    EXPECT_GT(qtest::Inked(*drop, 24, 1076, 420, 1116), 200);  // 发布资源包（可再导入为项目）

    EXPECT_EQ(LoggedSteps(), StepTitles()) << err;
    const std::vector<std::string> apks = Files(".apk");
    ASSERT_EQ(apks.size(), 1u) << err;
    const std::string apk = Root() + apks[0];
    EXPECT_TRUE(device::package::VerifyJar(apk));
    EXPECT_EQ(Entry(apk, "assets/config.txt").rfind("{\"type\":3,", 0), 0u);
    // Every file of the project is in the package, byte for byte; the
    // version code went up by the request.
    const std::set<std::string> names = qtest::ZipNames(apk);
    int files = 0;
    for (auto it = fs::recursive_directory_iterator(project); it != fs::recursive_directory_iterator(); ++it) {
        if (!it->is_regular_file()) continue;
        const std::string rel = fs::relative(it->path(), project).generic_string();
        ++files;
        if (rel == "data/system.json") continue;
        EXPECT_EQ(Entry(apk, "assets/" + rel), eng::files::ReadFile(it->path().string()).value_or("?")) << rel;
    }
    EXPECT_GT(files, 20);
    const std::string system = Entry(apk, "assets/data/system.json");
    EXPECT_NE(system.find("\"vc\":2"), std::string::npos) << system;
    EXPECT_NE(Entry(apk, "AndroidManifest.xml").find("android:versionCode=\"2\""), std::string::npos);

    // Imported again as a new project ("+", a name, 导入, the package's path
    // typed into the picker's question): the project's files come back.
    const std::string import = "20 tap 640 1200\n40 tap 360 214\n42 text 再导入\n46 tap 480 638\n72 tap 360 624\n74 text " +
                               apk + "\n76 tap 360 724\n600 quit\n";
    ASSERT_EQ(RunEditor(import), 0) << err;
    const std::string again = Root() + "再导入";
    int compared = 0;
    for (auto it = fs::recursive_directory_iterator(project); it != fs::recursive_directory_iterator(); ++it) {
        if (!it->is_regular_file()) continue;
        const std::string rel = fs::relative(it->path(), project).generic_string();
        EXPECT_EQ(eng::files::ReadFile(again + "/" + rel), eng::files::ReadFile(it->path().string())) << rel;
        ++compared;
    }
    EXPECT_EQ(compared, files);
}

}  // namespace

namespace {

// Packages of this name for every second of the next minute and a half were
// published already: the new one takes a free name beside them and none of
// them is touched.
TEST_F(PublishScript, APublishInASecondThatHasAPackageAlreadyKeepsBoth) {
    std::vector<std::string> earlier;
    const std::time_t now = std::time(nullptr);
    for (int s = -1; s < 90; ++s) {
        earlier.push_back("新的冒险_" + LocalStamp(now + s) + ".apk");
        ASSERT_TRUE(eng::files::WriteFileAtomic(Root() + earlier.back(), "earlier " + earlier.back()));
    }
    ASSERT_EQ(Publish("155 tap 144 1176\n170 tap " + std::string(kConfirm) + "\n"), 0) << err;
    for (const std::string& n : earlier) EXPECT_EQ(eng::files::ReadFile(Root() + n), "earlier " + n) << n;
    std::vector<std::string> made;
    for (const std::string& n : Files(".apk"))
        if (std::find(earlier.begin(), earlier.end(), n) == earlier.end()) made.push_back(n);
    ASSERT_EQ(made.size(), 1u) << err;
    static const std::regex name("^新的冒险_[0-9]{12}_1\\.apk$");
    EXPECT_TRUE(std::regex_match(made[0], name)) << made[0];
    EXPECT_TRUE(device::package::VerifyJar(Root() + made[0]));
}

// A start from the assets folder publishes from the package the build lays
// beside the program.
TEST_F(PublishScript, APlainStartPublishesFromThePackageBesideTheProgram) {
    plainStart = true;
    ASSERT_EQ(Publish("155 tap 144 1176\n170 tap " + std::string(kConfirm) + "\n"), 0) << err;
    EXPECT_EQ(err.find("读取失败"), std::string::npos) << err;
    const std::vector<std::string> apks = Files(".apk");
    ASSERT_EQ(apks.size(), 1u) << err;
    EXPECT_TRUE(device::package::VerifyJar(Root() + apks[0]));
}

// What an interrupted run left in the work folder is deleted first and
// reaches no package.
TEST_F(PublishScript, AWorkFolderLeftByAnInterruptedRunIsClearedFirst) {
    const std::string work = tmp / "cachezip";
    for (const char* stale : {"release/assets/image/picture/stale.png", "release/stale.txt", "cache.apk"})
        ASSERT_TRUE(eng::files::MakeDirs(fs::path(work + "/" + stale).parent_path().string()) &&
                    eng::files::WriteFileAtomic(work + "/" + stale, "stale"));
    ASSERT_EQ(Publish("155 tap 144 1176\n170 tap " + std::string(kConfirm) + "\n"), 0) << err;
    std::vector<std::string> steps{"初始化"};
    steps.insert(steps.end(), StepTitles().begin(), StepTitles().end());
    EXPECT_EQ(LoggedSteps(steps), steps) << err;
    EXPECT_FALSE(fs::exists(work));
    const std::vector<std::string> apks = Files(".apk");
    ASSERT_EQ(apks.size(), 1u) << err;
    for (const std::string& n : qtest::ZipNames(Root() + apks[0])) EXPECT_EQ(n.find("stale"), std::string::npos) << n;
}

// A project whose settings hold an empty package name: the request is
// refused with the toast before anything runs, and the version code still
// counts it.
TEST_F(PublishScript, AnEmptyPackageNameIsRefusedBeforePublishingStarts) {
    const std::string file = project + "/data/system.json";
    std::string system = eng::files::ReadFile(file).value_or("");
    const std::string from = "\"packageName\":\"com.quillora.newgame\"";
    ASSERT_NE(system.find(from), std::string::npos);
    system.replace(system.find(from), from.size(), "\"packageName\":\"\"");
    ASSERT_TRUE(eng::files::WriteFileAtomic(file, system));
    ASSERT_EQ(RunEditor(std::string(kToSystem) + "150 screenshot @/before.png\n155 tap 144 1176\n160 screenshot @/toast.png\n"
                                                 "200 screenshot @/after.png\n"),
              0)
        << err;
    EXPECT_TRUE(LoggedSteps().empty()) << err;
    EXPECT_TRUE(Files(".apk").empty());
    EXPECT_FALSE(fs::exists(tmp / "cachezip"));
    auto before = Shot("before.png"), toast = Shot("toast.png"), after = Shot("after.png");
    ASSERT_TRUE(before && toast && after);
    // The toast's dark pill, and no dialog's backdrop over the page.
    auto pill = [](const eng::Image& img) {
        return qtest::CountPixels(img, 100, 900, 620, 1120, [](eng::Color c) { return c.R8() < 90 && c.G8() < 90 && c.B8() < 90; });
    };
    EXPECT_GT(pill(*toast), pill(*before) + 2000);
    EXPECT_TRUE(Near(toast->GetPixel(600, 1250), qtest::kPage));
    EXPECT_TRUE(Near(after->GetPixel(600, 1250), qtest::kPage));
    EXPECT_NE(eng::files::ReadFile(file).value_or("").find("\"vc\":2"), std::string::npos);
}

}  // namespace

namespace {

// Each step title as the wait panel draws it: white text of 24 on one line,
// centred inside the dark card with room to spare.
TEST(PublishPanel, EveryStepTitleFitsTheWaitCardOnOneLine) {
    qtest::TempDir tmp;
    int n = 0;
    for (const std::string& t : StepTitles()) {
        SCOPED_TRACE(t);
        const std::string png = tmp / ("t" + std::to_string(++n) + ".png");
        ASSERT_TRUE(qtest::RunPreview(tmp, "EventEditor", "WaitPopup", "'text:title=" + t + "'", png));
        auto img = eng::Image::Load(png);
        ASSERT_TRUE(img);
        EXPECT_TRUE(Near(img->GetPixel(250, 530), 0x2D, 0x31, 0x42, 40));  // the card
        int x0 = 720, x1 = -1, y0 = 1280, y1 = -1;
        for (int y = 592; y < 760; ++y)
            for (int x = 240; x < 480; ++x)
                if (TitleInk(img->GetPixel(x, y))) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        ASSERT_GE(x1, 0) << "no text";
        EXPECT_GT(qtest::Lit(*img, 240, 592, 480, 760), 40 * static_cast<int>(t.size() / 3));
        EXPECT_LE(y1 - y0, 32);                 // one line of 24
        EXPECT_GE(x0, 256);                     // inside the card's margins
        EXPECT_LE(x1, 464);
        EXPECT_LE(std::abs((x0 + x1) / 2 - 360), 8);  // centred
    }
}

}  // namespace
