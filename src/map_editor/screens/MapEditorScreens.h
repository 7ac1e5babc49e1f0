#pragma once
// Registers the map editor screen under its class name.
void RegisterMapEditorScreen();
