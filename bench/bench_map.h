#pragma once
// The tile map the drawing benchmarks share: a random 256x512 tileset and
// 32x32-cell chunks built the way the map view builds them.
#include <memory>
#include <random>

#include "engine/material.h"
#include "engine/mesh.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "engine/texture.h"

namespace benchmap {

inline constexpr int kMap = 96, kChunk = 32, kLayers = 3;

inline std::shared_ptr<eng::Texture> Tileset(std::mt19937& rng) {
    auto t = eng::Texture::Create(256, 512, "tileset");
    std::uniform_int_distribution<int> c(0, 255);
    for (int ty = 0; ty < 16; ++ty)
        for (int tx = 0; tx < 8; ++tx) {
            eng::Color col = eng::Color::FromRGBA8(c(rng), c(rng), c(rng), 255);
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) t->SetPixel(tx * 32 + x, ty * 32 + y, col);
        }
    t->Apply();
    return t;
}

// A chunk of 32x32 tiles as the map view builds them: one quad per cell,
// z by layer, depth class and row (far rows first).
inline std::shared_ptr<eng::Mesh> Chunk(int cx, int cy, int layer, std::mt19937& rng) {
    auto m = std::make_shared<eng::Mesh>();
    std::uniform_int_distribution<int> tile(0, 127), cls(0, 2);
    const float classZ[3] = {0, -1, -2};
    for (int r = 0; r < kChunk; ++r)
        for (int c = 0; c < kChunk; ++c) {
            int row = cy * kChunk + r, col = cx * kChunk + c;
            float z = -0.01f * layer + classZ[cls(rng)] - 0.1f * row;
            float x0 = static_cast<float>(col), y0 = static_cast<float>(-row - 1);
            int id = tile(rng);
            float u0 = (id % 8) * 32 / 256.f, v0 = 1 - (id / 8 + 1) * 32 / 512.f;
            float u1 = u0 + 32 / 256.f, v1 = v0 + 32 / 512.f;
            int base = static_cast<int>(m->vertices.size());
            m->vertices.insert(m->vertices.end(), {{x0, y0, z}, {x0, y0 + 1, z}, {x0 + 1, y0 + 1, z}, {x0 + 1, y0, z}});
            m->uv.insert(m->uv.end(), {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}});
            m->triangles.insert(m->triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    m->MarkChanged();
    return m;
}

// The whole 96x96 map in three layers of chunks and 300 cut-out actors on it,
// the same every run.
inline void BuildWorld() {
    std::mt19937 rng(7);
    auto tiles = Tileset(rng);
    auto mat = std::make_shared<eng::Material>("Unlit/Transparent", tiles);
    for (int l = 0; l < kLayers; ++l)
        for (int cy = 0; cy < kMap / kChunk; ++cy)
            for (int cx = 0; cx < kMap / kChunk; ++cx) {
                auto* n = eng::Node::Create("chunk");
                auto* r = n->AddComponent<eng::MeshRenderer>();
                r->material = mat;
                r->mesh = Chunk(cx, cy, l, rng);
            }
    auto sheet = eng::Texture::Create(128, 192, "sheet");
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 128; ++x)
            sheet->SetPixel(x, y, (x % 32 > 4 && x % 32 < 28) ? eng::Color{0.8f, 0.3f, 0.2f, 1} : eng::Color{0, 0, 0, 0});
    sheet->Apply();
    auto cutout = std::make_shared<eng::Material>("Unlit/Transparent Cutout");
    std::uniform_real_distribution<float> pos(0, kMap);
    for (int i = 0; i < 300; ++i) {
        auto* n = eng::Node::Create("actor");
        float y = -pos(rng);
        n->position = {pos(rng), y, y * 0.1f - 0.9f};
        auto* s = n->AddComponent<eng::SpriteRenderer>();
        s->sprite = eng::Sprite::Create(sheet, {32.f * (i % 4), 48.f * (i % 4), 32, 48}, {0.5f, 0.2f}, 32);
        s->material = cutout;
        if (i % 3 == 0) n->scale.x = -1;  // mirrored walkers
    }
}

}  // namespace benchmap
