/*
 * Keeps one shared provider function and forwards Open to it.
 */
#include "world/tiles/MapPreview.h"

namespace {
MapPreview::Provider& TheProvider() {
    // Built on first use, so SetProvider also works during another file's static initialisation.
    static MapPreview::Provider p;
    return p;
}
}  // namespace

void MapPreview::SetProvider(Provider p) { TheProvider() = std::move(p); }

bool MapPreview::HasProvider() { return static_cast<bool>(TheProvider()); }

std::unique_ptr<MapPreview> MapPreview::Open(const std::string& path, Hooks hooks) {
    if (!TheProvider()) return nullptr;
    return TheProvider()(path, std::move(hooks));
}
