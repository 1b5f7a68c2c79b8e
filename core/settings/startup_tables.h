#pragma once
// What every front end loads once at start-up: the meter preset table and the
// system's default network profile.

#include "core/settings/default_profile.h"
#include "core/settings/presets.h"

namespace tolva {

// Fills the preset table unless it is already filled (a second call leaves it
// as it is) and hands every preset name, in table order, to listener, so a
// window can fill its meter lists; returns the system's default profile.
DefaultProfileRecord LoadStartupTables(const PresetListener& listener = {});

}  // namespace tolva
