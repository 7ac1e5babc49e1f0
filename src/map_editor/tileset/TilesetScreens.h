#pragma once
// Registers the tileset editor under its class name ("TilesetUIController"),
// which the map list and the map editor push.
void RegisterTilesetScreen();
