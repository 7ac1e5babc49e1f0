// The bridges on the editor's real installation package, as the build makes it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "device/BridgePlugins.h"
#include "device/FileOperate.h"
#include "device/PackageTools.h"
#include "device/ZipExtract.h"
#include "engine/assets.h"
#include "engine/files.h"
#include "engine/paths.h"
#include "support/harness.h"

namespace fs = std::filesystem;

namespace {

// Runs the bridges against the apk lying beside the built binary. The fixture points the assets
// root inside that archive before each test, then joins the file workers before the base teardown.
// One test edits entries extracted to temporary files; the other copies a folder out of the
// package, stepping the engine until a callback reports, and compares the copy with the source
// tree.
std::string PackageFile() {
    std::string bin = QUILLORA_BINARY;
    return bin.substr(0, bin.rfind('/')) + "/quillora.apk";
}

class RealPackageTest : public qtest::EngineTest {
public:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(fs::is_regular_file(PackageFile())) << PackageFile();
        eng::Paths::SetAssetsRoot("jar:file://" + PackageFile() + "!/assets");
        eng::Assets::Close();
    }
    void TearDown() override {
        // A copy that outlasts its test still holds callbacks into that test's locals, so the
        // workers finish before the rest is torn down.
        FileOperate::JoinWorkers();
        EngineTest::TearDown();
    }
    // ASSERT cannot be used in a function returning a value, so a failed read is recorded here and
    // the test goes on with whatever bytes came back.
    std::string Entry(const std::string& name) {
        auto r = device::ReadZipEntry(PackageFile(), name, 1 << 20);
        EXPECT_TRUE(r.ok && r.found) << name << ": " << r.error;
        return r.bytes;
    }
};

TEST_F(RealPackageTest, ShippedManifestAndResourceTableTakeTheEdits) {
    std::string manifest = tmp_ / "AndroidManifest.xml";
    std::string arsc = tmp_ / "resources.arsc";
    ASSERT_TRUE(eng::files::WriteFileAtomic(manifest, Entry("AndroidManifest.xml")));
    ASSERT_TRUE(eng::files::WriteFileAtomic(arsc, Entry("resources.arsc")));
    auto m = device::package::ModifyManifest("com.my.game", "1.2", "3", manifest, manifest);
    EXPECT_TRUE(m) << m.error;
    auto a = device::package::ModifyAppName("Quillora", "我的游戏", arsc, arsc);
    EXPECT_TRUE(a) << a.error;
    EXPECT_EQ(eng::files::ReadFile(arsc).value_or(""), R"({"strings":{"app_name":"我的游戏"}})");
}

TEST_F(RealPackageTest, TemplateCopiedOutOfThePackageEqualsTheSourceTree) {
    const std::string dest = shared_ + "/Quillora/新项目";
    std::string result;
    FileOperate::CopyAsset({eng::Paths::AssetsRoot() + "/NewProject", dest, [&] { result = "ok"; },
                            [&] { result = "fail"; }});
    // An empty result means neither callback has run; the wait gives up after 3000 steps.
    for (int i = 0; i < 3000 && result.empty(); ++i) {
        Step(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(result, "ok");
    const fs::path src = fs::path(QUILLORA_SOURCE_ROOT) / "assets/NewProject";
    size_t files = 0;
    for (auto& e : fs::recursive_directory_iterator(src)) {
        if (!e.is_regular_file()) continue;
        std::string rel = fs::relative(e.path(), src).generic_string();
        EXPECT_EQ(eng::files::ReadFile(dest + "/" + rel), eng::files::ReadFile(e.path().string())) << rel;
        ++files;
    }
    size_t copied = 0;
    for (auto& e : fs::recursive_directory_iterator(dest))
        if (e.is_regular_file()) ++copied;
    // Without this, an empty source tree would pass; the equal counts below also catch extra files
    // in the copy.
    EXPECT_GT(files, 0u);
    EXPECT_EQ(copied, files);
}

}  // namespace
