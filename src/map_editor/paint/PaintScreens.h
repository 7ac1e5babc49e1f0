#pragma once
// Registers the painting tool's screen under its type name.
void RegisterPaintScreens();
