/*
 * Answers lookups by name: a material's blend kind and parameters, with the caller's default for
 * absent ones, and the process-wide table of CPU shaders.
 */
#include "engine/material.h"

#include "engine/texture.h"

namespace eng {

BlendKind Material::blend() const {
    if (shader == "Unlit/Texture") return BlendKind::Opaque;
    if (shader == "Unlit/Transparent Cutout") return BlendKind::Cutout;
    return BlendKind::Blend;
}

float Material::GetFloat(const std::string& name, float def) const {
    auto it = floats.find(name);
    return it == floats.end() ? def : it->second;
}

Color Material::GetColor(const std::string& name, Color def) const {
    auto it = colors.find(name);
    return it == colors.end() ? def : it->second;
}

namespace {
// Built on first use and never deleted, so it works during static initialisation and at exit.
std::map<std::string, CpuShader>& Registry() {
    static auto* m = new std::map<std::string, CpuShader>();
    return *m;
}
}  // namespace

void Shaders::RegisterCpu(const std::string& name, CpuShader fn) { Registry()[name] = std::move(fn); }

// The pointer stays valid as other names are added.
const CpuShader* Shaders::FindCpu(const std::string& name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : &it->second;
}

}  // namespace eng
