#pragma once
// What a G14 / Enfora 1318 or a firmware-mode ASSV030 write changed, for the
// provisioning journal: these writes send a script, not one command per
// setting, so the changes come from the record before and after.

#include <string>
#include <vector>

#include "core/journal/journal.h"
#include "devices/g14/g14_records.h"

namespace tolva {

// "9600,8,N,1" from the record's list indices; "" when one of them names no
// item of its list (nothing read, or a value the lists do not hold).
std::string G14PortText(const TReadSettingsG14& settings);

// The fields whose value differs, with the value before and after; the
// network fields only when the write programmed them. The password is masked.
std::vector<JournalChange> G14JournalChanges(const TReadSettingsG14& before, const TReadSettingsG14& after,
                                             bool networkSent);

}  // namespace tolva
