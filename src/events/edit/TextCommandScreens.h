#pragma once
// Registers the text, choice, audio, system and more-command edit screens
// under their type names, for the command picker and the list's "编辑".
void RegisterTextCommandScreens();
