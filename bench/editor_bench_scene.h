#pragma once
// The common ground of the editor screen benchmarks: a storage tree of the
// program's own under one temporary folder (package assets, private folder,
// shared storage; removed at exit) with the project at "<storage root>proj",
// a test tileset picture, and a fresh headless engine with the editor
// package bound.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/store/single_data.h"
#include "engine/backend.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/texture.h"
#include "shell/states/StateManager.h"
#include "shell/ui/Cameras.h"
#include "shell/ui/UIRoot.h"
#include "ui/package.h"
#include "ui/stage.h"
#include "ui_bindings/editor/EventEditorBinder.h"

namespace qbench {

struct BenchStorage {
    std::string root;
    BenchStorage() {
        char tmpl[] = "/tmp/quillora-bench-XXXXXX";
        const char* made = ::mkdtemp(tmpl);
        if (!made) std::abort();
        root = made;
        for (const char* d : {"/assets", "/private", "/sdcard"}) std::filesystem::create_directories(root + d);
        eng::Paths::SetAssetsRoot(root + "/assets");
        eng::Paths::SetPrivateRoot(root + "/private");
        eng::Paths::SetSharedRoot(root + "/sdcard");
        eng::Paths::SetResourcesRoot(QUILLORA_RESOURCES_DIR);
        Config::isGame = false;
        Config::ProjectPath = Config::RootPath() + "proj";
    }
    ~BenchStorage() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    BenchStorage(const BenchStorage&) = delete;
    BenchStorage& operator=(const BenchStorage&) = delete;

    // The template project copied into the project folder.
    static void CopyTemplate() {
        std::filesystem::create_directories(Config::ProjectPath);
        std::filesystem::copy(std::string(QUILLORA_RESOURCES_DIR) + "/../assets/NewProject", Config::ProjectPath,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }
    static void Write(const std::string& path, const std::string& text) {
        if (!eng::files::WriteFileAtomic(path, text)) std::abort();
    }
    // A 256 x 512 tileset picture of 32-pixel cells, each its own colour,
    // as the project's "t.png" (made on a headless engine of its own).
    static void WriteTestTileset() {
        eng::Engine::Reset();
        eng::Engine::Get().SetBackend(eng::Backend::CreateHeadless(720, 1280));
        auto tex = eng::Texture::Create(256, 512, "t");
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 256; ++x)
                tex->SetPixel(x, y,
                              eng::Color::FromRGBA8(static_cast<uint8_t>(x / 32 * 30), static_cast<uint8_t>(y / 32 * 15),
                                                    120, 255));
        tex->Apply();
        Write(Config::TilesetLibFolder() + "t.png", tex->EncodePNG().value_or(""));
        eng::Engine::Reset();
    }
};

// A fresh headless engine, the project's database loaded and the editor
// package bound; and its end.
inline void StartEditorScene() {
    eng::Engine::Reset();
    eng::Engine::Get().SetBackend(eng::Backend::CreateHeadless(720, 1280));
    eng::Log::SetEnabled(false);
    DataManager::Inst().ResetForTest();
    SingleData::ResetForTest();
    if (!SingleData::Load().ok) std::abort();
    if (!ui::Packages::Add("UI/EventEditor")) std::abort();
    EventEditor::EventEditorBinder::BindAll();
}

inline void StopEditorScene(float dt) {
    State1_0::StateManager::Instance()->Clear();
    for (int i = 0; i < 4; ++i) eng::Engine::Get().Step(dt);
    eng::Engine::Reset();
    DataManager::Inst().ResetForTest();
    SingleData::ResetForTest();
}

// A fresh headless engine for an editor screen on the UI stage: private and
// shared storage under a fixed temporary folder of `name`, the main camera,
// the cameras and the UI root, and the editor package bound.
inline void StartEditorUi(const char* name) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    const std::string home = (std::filesystem::temp_directory_path() / name).string();
    std::filesystem::create_directories(home + "/shared");
    std::filesystem::create_directories(home + "/private");
    eng::Engine::Reset();
    eng::Paths::SetPrivateRoot(home + "/private");
    eng::Paths::SetSharedRoot(home + "/shared");
    eng::Engine::Get().SetBackend(eng::Backend::CreateHeadless(720, 1280));
    ui::Stage::Get();
    eng::Node* cn = eng::Node::Create("Main Camera");
    auto* cam = cn->AddComponent<eng::Camera>();
    cam->isMain = true;
    cn->position = {0, 0, -10};
    Cameras::Inst();
    Framework2017::UIRoot::Instance();
    if (!ui::Packages::Add("UI/EventEditor")) std::abort();
    EventEditor::EventEditorBinder::BindAll();
}

}  // namespace qbench
