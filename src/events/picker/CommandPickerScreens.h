#pragma once
// Registers the command picker for creation by name.
void RegisterCommandPicker();
