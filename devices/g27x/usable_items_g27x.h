#pragma once
// Which items of the panel a modem, as read, can take. The panel opens exactly
// these after a read; a loaded settings file and tolva-cli change only these.

#include <array>

#include "devices/g27x/settings_g27x.h"

namespace tolva::g27x {

struct UsableItems {
  std::array<bool, kChangeFlagCount> byFlag{};  // by change flag

  bool Has(int flag) const { return flag >= 0 && flag < kChangeFlagCount && byFlag[flag]; }
  // All of SIM n's items (access point ... TCP4 and the PIN) go together.
  bool HasSim(int sim) const { return Has(SimFlag(sim, kSimApn)); }
};

// Before any read (the empty record) every item is usable: there is nothing
// yet to tell otherwise. A modem that did not answer for its second SIM has
// no SIM 2 items: its values cannot be shown again, edited or written.
UsableItems UsableItemsOf(const TSettingsG27X& read);

}  // namespace tolva::g27x
