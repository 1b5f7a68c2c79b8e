/*
 * Marks every change flag usable, then clears all SIM 2 flags when the read record has fewer than
 * two SIMs.
 */
#include "devices/g27x/usable_items_g27x.h"

namespace tolva::g27x {

UsableItems UsableItemsOf(const TSettingsG27X& read) {
  UsableItems usable;
  usable.byFlag.fill(true);
  if (read.SimCount < 2) {
    for (int item = 0; item < kSimItemCount; ++item) usable.byFlag[SimFlag(2, static_cast<SimItem>(item))] = false;
  }
  return usable;
}

}  // namespace tolva::g27x
