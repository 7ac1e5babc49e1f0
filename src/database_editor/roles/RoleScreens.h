#pragma once
// Registers the role and career sections of the database and their pop-ups
// under their class names.
void RegisterRoleCareerScreens();
