#pragma once
// Registers the system settings section under its type name.
void RegisterSystemScreens();
