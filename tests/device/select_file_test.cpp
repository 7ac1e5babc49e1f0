/*
 * Checks the file listing by extension, the small records beside it and the frame rate component.
 * The listing tests build a real folder with files, subfolders and links, then compare sorted
 * names, because the order in which a directory is read is not fixed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "device/FPS.h"
#include "device/SelectFile.h"
#include "engine/engine.h"
#include "support/harness.h"

namespace fs = std::filesystem;

namespace {

using SelectFileTest = qtest::EngineTest;

std::vector<std::string> Names(const std::vector<SelectFile::Delete>& list) {
    std::vector<std::string> out;
    for (const auto& d : list) {
        // Each listed record must start out unmarked; the check is not fatal, so the remaining
        // names are still collected.
        EXPECT_FALSE(d.trash) << d.file;
        out.push_back(d.file);
    }
    // Sorting goes by byte value: "B.PNG" comes before "a.png", and the Chinese name comes last.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST_F(SelectFileTest, ListsFilesByLowerCasedExtensionUnderTheirOwnNames) {
    std::string root = tmp_ / "images";
    fs::create_directories(root + "/sub");
    fs::create_directories(root + "/folder.png");  // a folder is never listed
    // "e.png.bak" counts by its last extension, "png" has no dot, and ".png" is all extension yet
    // still listed. "sub/inner.png" shows that subfolders are not searched.
    for (const char* name : {"a.png", "B.PNG", "c.Png", "d.jpg", "e.png.bak", "png", ".png", "f.jpeg", "g.txt",
                             "人物 1.png", "sub/inner.png"})
        std::ofstream(root + "/" + name) << "x";
    ASSERT_EQ(::symlink((root + "/a.png").c_str(), (root + "/link.png").c_str()), 0);
    // The target decides for links: link.png leads to a file and is listed, while dirlink.png
    // leads to a folder and is not.
    ASSERT_EQ(::symlink((root + "/sub").c_str(), (root + "/dirlink.png").c_str()), 0);

    EXPECT_EQ(Names(SelectFile::GetFileNameList(root, {".png"})),
              (std::vector<std::string>{".png", "B.PNG", "a.png", "c.Png", "link.png", "人物 1.png"}));
    EXPECT_EQ(Names(SelectFile::GetFileNameList(root, {".png", ".jpg"})),
              (std::vector<std::string>{".png", "B.PNG", "a.png", "c.Png", "d.jpg", "link.png", "人物 1.png"}));
    // The list holds the dot and compares exactly.
    EXPECT_TRUE(SelectFile::GetFileNameList(root, {"png"}).empty());
    EXPECT_TRUE(SelectFile::GetFileNameList(root, {".PNG"}).empty());
    EXPECT_TRUE(SelectFile::GetFileNameList(root, {}).empty());
}

TEST_F(SelectFileTest, MissingFolderOrAFileGivesAnEmptyList) {
    EXPECT_TRUE(SelectFile::GetFileNameList(tmp_ / "missing", {".png"}).empty());
    std::ofstream(tmp_ / "plain.png") << "x";
    EXPECT_TRUE(SelectFile::GetFileNameList(tmp_ / "plain.png", {".png"}).empty());
    EXPECT_TRUE(SelectFile::GetFileNameList("", {".png"}).empty());
}

TEST_F(SelectFileTest, RecordsAndImage) {
    SelectFile::Info info;
    EXPECT_TRUE(info.rootpath.empty());
    EXPECT_TRUE(info.selectpath.empty());
    SelectFile::Delete d("x.png");
    EXPECT_EQ(d.file, "x.png");
    EXPECT_FALSE(d.trash);
    EXPECT_EQ(SelectFile::Image(), "");
}

TEST_F(SelectFileTest, FpsSetsThirtyFramesASecondAtCreation) {
    // Starting from 60 proves that the 30 comes from the component, and with no frame stepped it
    // must be set while the component is added.
    eng::Engine::Get().SetTargetFrameRate(60);
    eng::Node::Create("Start")->AddComponent<FPS>();
    EXPECT_EQ(eng::Engine::Get().targetFrameRate(), 30);
}
