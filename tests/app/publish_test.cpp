// Publishing a game from the editor's real installation package, as the build
// makes it: the pipeline of the publishing screen end to end, the package it
// writes, and what an ending leaves behind.
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <any>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "data/commands/commands.h"
#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/records/map_records.h"
#include "data/servers/event_data_server.h"
#include "data/servers/map_info_data_server.h"
#include "data/store/single_data.h"
#include "device/FileOperate.h"
#include "device/JarSign.h"
#include "device/PackageTools.h"
#include "device/ZipExtract.h"
#include "engine/assets.h"
#include "engine/files.h"
#include "engine/paths.h"
#include "engine/prefs.h"
#include "engine/texture.h"
#include "projects/release/ReleaseUtil.h"
#include "projects/screens/ReleaseUIController.h"
#include "shell/states/StateManager.h"
#include "shell/states/UState.h"
#include "shell/support/shell_test.h"
#include "shell/textures/TextureLoader.h"
#include "support/input_helpers.h"
#include "support/tools.h"
#include "support/zip_names.h"
#include "support/ui_capture.h"
#include "ui/factory.h"
#include "ui/package.h"
#include "ui_bindings/editor/EventEditorBinder.h"

namespace fs = std::filesystem;
using State1_0::StateManager;
using State1_0::UState;

namespace {

// The path is cut at the last slash, so the package is expected beside the binary: /b/quillora
// gives /b/quillora.apk.
std::string PackageFile() {
    std::string bin = QUILLORA_BINARY;
    return bin.substr(0, bin.rfind('/')) + "/quillora.apk";
}

// The unpacked assets of the source tree, used for the template project and as an assets root that
// is not inside a package.
std::string SourceAssets() { return fs::path(QUILLORA_SOURCE_ROOT) / "assets"; }

std::string Entry(const std::string& zipPath, const std::string& name) {
    auto r = device::ReadZipEntry(zipPath, name, 8 << 20);
    return r.ok && r.found ? r.bytes : "<none>";
}

// Stands for the screen that opens the publishing screen as its child and receives its result.
class Starter : public shelltest::PlainScreen {};

// Frames until done holds, for at most `seconds` of real time: the steps run
// on worker threads, which a busy machine slows down.
::testing::AssertionResult StepFor(const std::function<bool()>& done, double seconds, const char* what) {
    // The steady clock keeps the limit right even if the system time is changed during the wait.
    // The condition is tested before the limit, so one that already holds succeeds without running
    // a frame.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return ::testing::AssertionFailure() << what << " did not happen within " << seconds << " s";
        // The frame lets the main thread take up what the workers have finished; the short sleep
        // below gives them processor time.
        qtest::StepFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return ::testing::AssertionSuccess();
}

// Every test gets a fresh project under root and reads assets through the built package. Much of
// the state is static (Config, Paths, the object factory), so what SetUp changes must not leak
// into the next test.
class PublishTest : public shelltest::ShellTest {
public:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(fs::is_regular_file(PackageFile())) << PackageFile();
        // The root points inside the archive, so assets are read as an installed editor reads
        // them. Assets are closed after the change, so that nothing opened under the former root
        // stays in use.
        eng::Paths::SetAssetsRoot("jar:file://" + PackageFile() + "!/assets");
        eng::Assets::Close();
        ASSERT_NE(ui::Packages::Add("UI/EventEditor"), nullptr);
        EventEditor::EventEditorBinder::BindAll();
        ui::ObjectFactory::SetLoaderClass<TextureLoader>();
        toasts = std::make_unique<qtest::ToastCapture>();
        UState::RegisterType<ReleaseUIController>();
        Config::isGame = false;  // the editor publishes
        root = Config::RootPath();
        ASSERT_TRUE(eng::files::MakeDirs(root));
        // A fatal assertion in MakeProject returns only from MakeProject. As this is the last
        // step, nothing of SetUp runs on after it, and googletest then skips the test body.
        MakeProject();
    }
    void TearDown() override {
        // Workers are joined before anything else is undone, because a thread still running could
        // use the registrations and the project path cleared below.
        ReleaseUtil::JoinWorkers();
        FileOperate::JoinWorkers();
        ui::ObjectFactory::ClearRegistrations();
        toasts.reset();
        Config::ProjectPath.clear();
        ShellTest::TearDown();
    }

    // The template project with a map whose event shows "used.png" twice and
    // names files that are missing or outside the project.
    void MakeProject() {
        // The name is appended directly, so root has to end with a slash; secret.txt below and
        // Apks() rely on the same.
        project = root + "勇者";
        std::error_code ec;
        // The overload with an error code turns a failed copy into an assertion with a message
        // instead of an exception.
        fs::copy(SourceAssets() + "/NewProject", project, fs::copy_options::recursive, ec);
        ASSERT_FALSE(ec) << ec.message();
        ASSERT_TRUE(eng::files::WriteFileAtomic(project + "/image/picture/used.png", "used"));
        ASSERT_TRUE(eng::files::WriteFileAtomic(project + "/image/picture/unused.png", "unused"));
        // Lies beside the project, not in it. From project/image/picture, "../../../secret.txt"
        // climbs over picture, image and the project folder and lands exactly here.
        ASSERT_TRUE(eng::files::WriteFileAtomic(root + "secret.txt", "private"));
        // The path has to be set before the project's data is loaded and the map's file name is
        // built.
        Config::ProjectPath = project;
        ASSERT_TRUE(SingleData::Load().ok);
        auto* maps = DataManager::Inst().Find<MapInfoDataServer>();
        ASSERT_TRUE(maps && !maps->MapList().empty());
        const std::string mapFile = Config::DataLibFolder() + maps->MapList()[0].SafeFileName();
        EventDataServer server;
        MapInfoModel map = server.GetMapInfo(mapFile);
        map.FarImg = "../../secret.txt";
        MapElementModel ev;
        ev.Id = 77;
        ev.Pos = 3;
        // The reference points into ev, so the page must be filled before ev is copied into the
        // map's list, and no second page may be added while it is in use.
        EventPageModel& page = ev.PageList.emplace_back();
        for (const char* path : {"used.png", "used.png", "missing.png", "../../../secret.txt"}) {
            auto photo = MakeCommand<PhotoModel>();
            static_cast<PhotoModel*>(photo.get())->path = path;
            // Inserting at the front puts the photos ahead of whatever the page already holds and
            // reverses them: the path outside the project comes first, the two "used.png" last.
            page.CommandList.insert(page.CommandList.begin(), std::move(photo));
        }
        map.MapEventList.push_back(ev);
        ASSERT_TRUE(DataManager::SaveDataByVerel(mapFile, map));
    }

    // Runs the publishing screen to its end; the result the starter got.
    std::string Publish(int type, const std::string& packname = "com.hero.game") {
        // Steps a few frames after the push, so that the starter is running before it gets a
        // child.
        auto* starter = BaseController::CreateK<Starter>();
        StateManager::Instance()->Push(starter);
        Step(3);
        ReleaseInfo info;
        info.type = type;
        info.appname = "勇者传说";
        info.packname = packname;
        info.version = "1.2";
        info.code = "12";
        std::string result = "<none>";
        BaseController* release = starter->AddChildScreen("ReleaseUIController", info, [&](const std::any& r) {
            const std::string* t = std::any_cast<std::string>(&r);
            result = t ? *t : "<empty>";
        });
        EXPECT_NE(release, nullptr);
        // The handle turns false once the screen is destroyed, which a raw pointer could not show.
        eng::Handle<BaseController> alive(release);
        EXPECT_TRUE(StepFor([&] { return !alive; }, 120, "the publishing screen to close"));
        // The work folder may outlive the screen, so its removal is awaited separately. Callers
        // can then inspect the disk without racing the clean-up.
        EXPECT_TRUE(StepFor([] { return !fs::exists(Config::ZipCacheFolder()); }, 60, "the clean-up"));
        return result;
    }
    // Looks only at the top level of root and returns full paths, which can be compared with the
    // path shown in the success message.
    std::vector<std::string> Apks() const {
        std::vector<std::string> out;
        for (const std::string& n : eng::files::ListDirectory(root))
            if (fs::path(n).extension() == ".apk") out.push_back(root + n);
        return out;
    }

    std::unique_ptr<qtest::ToastCapture> toasts;
    std::string root, project;
};

TEST_F(PublishTest, AGameOfUsedFilesIsASignedPackageOfWhatItsDataNames) {
    EXPECT_EQ(Publish(ReleaseInfo::kGameUsedFiles), "<empty>");
    std::string message = qtest::DialogCapture::OpenMessage();
    // rfind with position 0 tests only the start of the string, so a result of 0 means "begins
    // with". What follows this prefix is the package's path.
    ASSERT_EQ(message.rfind("APK发布成功\n", 0), 0u) << message;
    const std::string apk = message.substr(std::string("APK发布成功\n").size());
    ASSERT_EQ(Apks(), std::vector<std::string>{apk});
    const std::string stem = fs::path(apk).stem().string();
    EXPECT_EQ(stem.rfind("勇者传说_", 0), 0u) << stem;
    // Sizes are in bytes: four characters of three bytes and the underscore make 13, so the stem
    // must have 25, with 12 after the underscore.
    EXPECT_EQ(stem.size(), std::string("勇者传说_").size() + 12) << stem;

    const device::package::Result v = device::package::VerifyJar(apk);
    EXPECT_TRUE(v) << v.error;

    const std::set<std::string> names = qtest::ZipNames(apk);
    auto has = [&](const std::string& n) { return names.count(n) == 1; };
    // The start-up record of a game of used files, and what it uses.
    EXPECT_EQ(Entry(apk, "assets/config.txt"), "{\"type\":2,\"version\":\"" + Config::Version + "\"}");
    EXPECT_TRUE(has("assets/image/picture/used.png"));
    EXPECT_TRUE(has("assets/data/mapinfos.json"));
    EXPECT_TRUE(has("assets/image/system/Skin.png"));
    for (const char* absent : {"assets/image/picture/unused.png", "assets/image/picture/missing.png",
                               "assets/testkey.x509.pem", "assets/testkey.pk8", "assets/icon/icon.png",
                               "assets/bin/Data/ab4548d6c314759489c342e9913b749f"})
        EXPECT_FALSE(has(absent)) << absent;
    // The search for "secret" covers the whole entry name, so the outside file is caught under
    // whatever folder it might have been stored.
    for (const std::string& n : names) {
        EXPECT_EQ(n.rfind("assets/NewProject/", 0), std::string::npos) << n;
        EXPECT_EQ(n.find("secret"), std::string::npos) << n;
    }
    // The manifest and the name of the game, and icons at their exact sizes.
    EXPECT_EQ(Entry(apk, "AndroidManifest.xml"), device::package::ManifestText("com.hero.game", "1.2", 12));
    EXPECT_EQ(Entry(apk, "resources.arsc"), R"({"strings":{"app_name":"勇者传说"}})");
    for (const auto& [icon, size] : ReleaseUIController::kIcons) {
        std::shared_ptr<eng::Texture> t = eng::Texture::Decode(Entry(apk, icon), icon);
        ASSERT_TRUE(t && t->valid()) << icon;
        EXPECT_EQ(t->width(), size) << icon;
        EXPECT_EQ(t->height(), size) << icon;
    }
    EXPECT_EQ(Entry(apk, ReleaseUIController::kSplash), eng::files::ReadFile(project + "/splash/splash.png").value_or("?"));
}

TEST_F(PublishTest, AGameOfTheWholeProjectKeepsEveryFileAndTheIcon) {
    Publish(ReleaseInfo::kGameWholeProject);
    // Fatal, because the next line takes the first element; the other tests guard Apks()[0] the
    // same way.
    ASSERT_EQ(Apks().size(), 1u);
    const std::string apk = Apks()[0];
    EXPECT_TRUE(device::package::VerifyJar(apk));
    const std::set<std::string> names = qtest::ZipNames(apk);
    for (const char* kept : {"assets/image/picture/unused.png", "assets/icon/icon.png", "assets/data/version.json"})
        EXPECT_EQ(names.count(kept), 1u) << kept;
    // Keeping the whole project does not extend to the signing key, which is left out here too.
    EXPECT_EQ(names.count("assets/testkey.pk8"), 0u);
    EXPECT_EQ(Entry(apk, "assets/config.txt"), "{\"type\":3,\"version\":\"" + Config::Version + "\"}");
}

TEST_F(PublishTest, OutsideVerifiersAcceptThePublishedPackage) {
    QTEST_REQUIRE_TOOL("jarsigner");
    QTEST_REQUIRE_TOOL("apksigner");
    Publish(ReleaseInfo::kGameUsedFiles);
    ASSERT_EQ(Apks().size(), 1u);
    const std::string apk = Apks()[0];
    std::string out;
    EXPECT_EQ(qtest::RunCaptured("jarsigner -verify '" + apk + "'", &out), 0) << out;
    // The exit code is not enough: jarsigner also returns 0 for an unsigned archive, and only the
    // text tells the two apart.
    EXPECT_NE(out.find("jar verified."), std::string::npos) << out;
    // Android 5.0 to 6.0 (API 21 to 23) know only the JAR signature, so this range makes apksigner
    // judge that one.
    EXPECT_EQ(qtest::RunCaptured("apksigner verify --min-sdk-version 21 --max-sdk-version 23 '" + apk + "'", &out), 0) << out;
}

TEST_F(PublishTest, ThePublishedPackageStartsAsTheGameWithItsOwnFolderTitleAndIcon) {
    Publish(ReleaseInfo::kGameUsedFiles);
    ASSERT_EQ(Apks().size(), 1u);
    // The game runs as a separate process with its own home, so the folder checked below can only
    // come from that run.
    const std::string home = tmp_ / "player";
    const std::string shot = tmp_ / "title.png";
    std::string out;
    const int rc = qtest::RunCaptured("QUILLORA_HOME='" + home + "' " + QUILLORA_BINARY + " --headless --package '" + Apks()[0] +
                             "' --frames 120 --screenshot '" + shot + "'",
                         &out);
    ASSERT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("window: 勇者传说, with the package's icon"), std::string::npos) << out;
    const fs::path priv = fs::path(home) / "com.hero.game";
    ASSERT_TRUE(fs::is_directory(priv));
    // Masked to the permission bits, the mode must be 0700: the owner has full access, group and
    // others none.
    EXPECT_EQ(fs::status(priv).permissions() & fs::perms::all, fs::perms::owner_all);
    auto png = eng::files::ReadFile(shot);
    ASSERT_TRUE(png);
    std::shared_ptr<eng::Texture> t = eng::Texture::Decode(*png, "shot");
    ASSERT_TRUE(t && t->valid());
    // The probes below are fixed pixel positions, valid only at this width.
    ASSERT_EQ(t->width(), 720);
    // The game's title screen: the title picture's sky and the "开始" button.
    const eng::Color sky = t->image().GetPixel(360, 20), button = t->image().GetPixel(300, 896);
    // Margins instead of exact colours tolerate small drawing differences: a sky with blue 0.9 and
    // red 0.5 passes, since 0.9 exceeds both 0.8 and 0.7.
    EXPECT_GT(sky.b, 0.8f);
    EXPECT_GT(sky.b, sky.r + 0.2f);
    EXPECT_LT(button.r, 0.35f);
    EXPECT_GT(button.b, button.r + 0.1f);
}

TEST_F(PublishTest, AGamePackageWhoseManifestNamesNoValidPackageIsNotStarted) {
    Publish(ReleaseInfo::kGameUsedFiles);
    ASSERT_EQ(Apks().size(), 1u);
    const std::string bad = tmp_ / "bad.apk";
    fs::copy_file(Apks()[0], bad);
    int err = 0;
    zip_t* z = zip_open(bad.c_str(), 0, &err);
    ASSERT_NE(z, nullptr);
    // The last argument 0 below leaves the buffer with the caller, and libzip reads it only in
    // zip_close, so this string must live until then. As a folder name, ".." would lead out of the
    // player's home.
    const std::string manifest = "<manifest package=\"..\"></manifest>";
    zip_source_t* src = zip_source_buffer(z, manifest.data(), manifest.size(), 0);
    ASSERT_GE(zip_file_add(z, "AndroidManifest.xml", src, ZIP_FL_OVERWRITE), 0);
    ASSERT_EQ(zip_close(z), 0);
    const std::string home = tmp_ / "player";
    std::string out;
    EXPECT_EQ(qtest::RunCaptured("QUILLORA_HOME='" + home + "' " + QUILLORA_BINARY + " --headless --package '" + bad + "' --frames 5",
                    &out),
              1)
        << out;
    EXPECT_NE(out.find("names no valid package"), std::string::npos) << out;
    // The refusal has to come before any folder is made, so not even the home exists.
    EXPECT_FALSE(fs::exists(home));
}

// One way to make publishing fail: arrange spoils the set-up, and toast is the message expected.
// The default package name lets a case leave out the last field.
struct FailCase {
    const char* label;
    const char* toast;
    std::function<void(PublishTest&)> arrange;
    std::string packname = "com.hero.game";
};

// The parameter is an index into FailCases().
class PublishFailureTest : public PublishTest, public ::testing::WithParamInterface<int> {};

// A local static is built on first call, so the list is ready even when googletest asks for the
// test names before a test runs.
const std::vector<FailCase>& FailCases() {
    static const std::vector<FailCase> cases = {
        {"NoOwnPackage", "读取失败", [](PublishTest&) { eng::Paths::SetAssetsRoot(SourceAssets()); }},
        {"DamagedOwnPackage", "释放失败",
         [](PublishTest& t) {
             // One level above root, so that Apks() does not count the damaged file as a published
             // package.
             const std::string bad = t.root + "../bad.apk";
             ASSERT_TRUE(eng::files::WriteFileAtomic(bad, "PK\x03\x04 not a zip"));
             eng::Paths::SetAssetsRoot("jar:file://" + fs::weakly_canonical(bad).string() + "!/assets");
         }},
        {"IconTooLarge", "配置失败",
         [](PublishTest& t) {
             // A header that declares 5000 x 5000: refused before decoding.
             std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x13\x88\0\0\x13\x88\x08\x06\0\0\0", 29);
             // The length 29 is given because the text holds zero bytes: 8 of signature, 4 of
             // chunk length, 4 of "IHDR", 4 each for width and height, and 5 more. Each side is
             // 0x1388, which is 5000.
             ASSERT_TRUE(eng::files::WriteFileAtomic(t.project + "/icon/icon.png", png));
         }},
        {"BadPackageName", "配置失败", [](PublishTest&) {}, ".."},
        {"KeyOfAnotherCertificate", "签名失败",
         [](PublishTest& t) {
             // The shipped certificate with a key that is not its own.
             ASSERT_EQ(qtest::RunCaptured("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=x -keyout '" + t.root +
                             "../k.pem' -out '" + t.root + "../c.pem'"),
                       0);
             const std::string cert = t.root + "../shipped.pem";
             ASSERT_TRUE(eng::files::WriteFileAtomic(cert, Entry(PackageFile(), "assets/testkey.x509.pem")));
             // These preferences name the certificate and key files to sign with; the test deletes
             // them at its end.
             eng::Prefs::SetString("SignCert", cert);
             eng::Prefs::SetString("SignKey", t.root + "../k.pem");
         }},
    };
    return cases;
}

TEST_P(PublishFailureTest, EachFailingStepToastsAndLeavesNoWorkFolderAndNoPackage) {
    const FailCase& c = FailCases()[static_cast<size_t>(GetParam())];
    SCOPED_TRACE(c.label);
    c.arrange(*this);
    // Closed after arrange, because a case may have moved the assets root.
    eng::Assets::Close();
    // The starter gets the same "<empty>" as after a success, so only the toast and the absent
    // package show the failure.
    EXPECT_EQ(Publish(ReleaseInfo::kGameUsedFiles, c.packname), "<empty>");
    EXPECT_TRUE(toasts->Shown(c.toast)) << c.toast;
    EXPECT_FALSE(fs::exists(Config::ZipCacheFolder()));
    EXPECT_TRUE(Apks().empty());
    // Removed for every case, so that a later test does not sign with the mismatched pair.
    eng::Prefs::DeleteKey("SignCert");
    eng::Prefs::DeleteKey("SignKey");
}

// The range excludes its end, so it yields 0 to 4 for the five cases; a new case is run only if
// the end is raised too.
INSTANTIATE_TEST_SUITE_P(Steps, PublishFailureTest, ::testing::Range(0, 5),
                         [](const ::testing::TestParamInfo<int>& i) {
                             // The label becomes part of the test's name, so it must be unique and
                             // made of letters and digits.
                             return std::string(FailCases()[static_cast<size_t>(i.param)].label);
                         });

}  // namespace
