/*
 * Keeps shared materials in a process-wide map and fills in their textures when asked. Get and
 * SetTexture both change the texture inside the existing material, so holders of the pointer see
 * the change; an image that cannot be loaded falls back to the empty one.
 */
#include "world/tiles/TilesetMaterial.h"

#include <map>

#include "data/config.h"
#include "engine/resources.h"
#include "shell/media/PoolHandler.h"

namespace {

std::map<std::string, std::shared_ptr<eng::Material>>& Cache() {
    static std::map<std::string, std::shared_ptr<eng::Material>> cache;
    return cache;
}

// A record whose path changes gets a different material.
std::string KeyOf(const TilesetsModel& t) { return std::to_string(t.id) + "|" + t.path; }

std::shared_ptr<eng::Texture> LoadImageOf(const TilesetsModel& t) {
    if (!t.path.empty())
        if (auto file = t.ImagePath(Config::TilesetLibFolder()))
            if (auto tex = ImagePool::Inst().GetTexture(*file); tex && tex->valid()) return tex;
    return TilesetMaterial::EmptyTexture();
}

}  // namespace

std::shared_ptr<eng::Texture> TilesetMaterial::EmptyTexture() {
    // This pointer does not keep the image alive; once it is gone or invalid, the next call loads
    // it again.
    static std::weak_ptr<eng::Texture> kept;
    auto tex = kept.lock();
    if (tex && tex->valid()) return tex;
    tex = eng::Resources::LoadTexture("EmptyTileset");
    if (!tex) tex = eng::Texture::Create(256, 256, "EmptyTileset");  // transparent, as the file is
    kept = tex;
    return tex;
}

std::shared_ptr<eng::Material> TilesetMaterial::Get(const TilesetsModel& tileset) {
    auto& slot = Cache()[KeyOf(tileset)];
    if (!slot) slot = std::make_shared<eng::Material>("Unlit/Transparent");
    // A pooled texture may have been evicted (destroyed) meanwhile.
    if (!slot->mainTexture || !slot->mainTexture->valid()) slot->mainTexture = LoadImageOf(tileset);
    return slot;
}

void TilesetMaterial::SetTexture(const TilesetsModel& tileset, std::shared_ptr<eng::Texture> tex) {
    auto& slot = Cache()[KeyOf(tileset)];
    if (!slot) slot = std::make_shared<eng::Material>("Unlit/Transparent");
    slot->mainTexture = tex ? std::move(tex) : EmptyTexture();
}

// Materials still held by chunks live on, but the next Get makes a separate one.
void TilesetMaterial::Clear() { Cache().clear(); }
