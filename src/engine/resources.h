#pragma once
// Built-in resources (Paths::ResourcesRoot): UI packages, sounds and
// pictures, named by their path without extension ("Audio/click0").
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class Texture;
class AudioClip;

class Resources {
public:
    // The file of a resource: the name itself, or the name with one of the
    // extensions, in order. Nothing for unsafe names.
    static std::optional<std::string> FindFile(std::string_view name, std::initializer_list<const char*> exts);
    static std::shared_ptr<Texture> LoadTexture(std::string_view name);
    // The clip is named after the last part of the name.
    static std::shared_ptr<AudioClip> LoadAudioClip(std::string_view name);
};

}  // namespace eng
