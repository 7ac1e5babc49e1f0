#pragma once
// The map editor's tile view behind the map preview seam.

// Makes MapPreview::Open build a read-only TileMapManager of the file.
void RegisterTileMapPreview();
