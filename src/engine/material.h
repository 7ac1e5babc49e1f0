#pragma once
// Materials: a named shader, a main texture, a colour and named parameters.
// SDL_Renderer has no shaders; the names map to what it can do:
//   "Unlit/Texture"             opaque (alpha ignored)
//   "Unlit/Transparent Cutout"  alpha test at 0.5 through a thresholded copy
//   anything else               straight-alpha blending
// Shaders it cannot express are computed on the CPU: register a CpuShader
// under the name, and Graphics::Blit runs it over the pixels.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/image.h"
#include "engine/math.h"

namespace eng {

class Texture;

enum class BlendKind { Blend, Opaque, Cutout };

struct Material {
    std::string shader = "Unlit/Transparent";
    std::shared_ptr<Texture> mainTexture;
    Color color{1, 1, 1, 1};
    std::map<std::string, float> floats;
    std::map<std::string, Color> colors;

    Material() = default;
    explicit Material(std::string shaderName, std::shared_ptr<Texture> tex = nullptr)
        : shader(std::move(shaderName)), mainTexture(std::move(tex)) {}

    BlendKind blend() const;
    float GetFloat(const std::string& name, float def = 0) const;
    Color GetColor(const std::string& name, Color def = {0, 0, 0, 0}) const;
    void SetFloat(const std::string& name, float v) { floats[name] = v; }
    void SetColor(const std::string& name, Color c) { colors[name] = c; }
};

// dst is the output (the size of src); it starts as a copy of src.
using CpuShader = std::function<void(Image& dst, const Image& src, const Material& m)>;

class Shaders {
public:
    static void RegisterCpu(const std::string& name, CpuShader fn);
    // Empty when no CPU shader has that name.
    static const CpuShader* FindCpu(const std::string& name);
};

}  // namespace eng
