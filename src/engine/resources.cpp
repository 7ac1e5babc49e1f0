/*
 * Finds built-in resource files by name and hands them to the texture and audio loaders. FindFile
 * decides which file is meant; both loaders return nullptr when it finds none.
 */
#include "engine/resources.h"

#include "engine/audio.h"
#include "engine/files.h"
#include "engine/paths.h"
#include "engine/texture.h"

namespace eng {

std::optional<std::string> Resources::FindFile(std::string_view name, std::initializer_list<const char*> exts) {
    // An empty name would point at the resources folder itself.
    if (name.empty() || !files::IsSafeRelative(name)) return std::nullopt;
    std::string base = Paths::ResourcesRoot() + "/" + std::string(name);
    // Order decides: with both logo.png and logo.jpg present, LoadTexture("logo") takes the .png.
    for (const char* e : exts) {
        std::string p = base + e;
        if (files::Exists(p) && !files::IsDirectory(p)) return p;
    }
    // Tried last, so "logo.png" also works once "logo.png.png" and the rest are not found.
    if (files::Exists(base) && !files::IsDirectory(base)) return base;
    return std::nullopt;
}

std::shared_ptr<Texture> Resources::LoadTexture(std::string_view name) {
    auto path = FindFile(name, {".png", ".jpg", ".jpeg"});
    if (!path) return nullptr;
    auto bytes = files::ReadFile(*path);
    if (!bytes) return nullptr;
    // "Audio/click0" has its last slash at 5, so the name becomes "click0".
    size_t slash = name.rfind('/');
    return Texture::Decode(*bytes, std::string(slash == std::string_view::npos ? name : name.substr(slash + 1)));
}

std::shared_ptr<AudioClip> Resources::LoadAudioClip(std::string_view name) {
    auto path = FindFile(name, {".wav", ".ogg", ".mp3"});
    if (!path) return nullptr;
    size_t slash = name.rfind('/');
    return AudioClip::Load(*path, std::string(slash == std::string_view::npos ? name : name.substr(slash + 1)));
}

}  // namespace eng
