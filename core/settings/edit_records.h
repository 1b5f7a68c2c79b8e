#pragma once
// What a settings panel keeps of one device, and the command line with it:
// the last read, the values to write (a value only while its item is marked
// changed), one change flag per writable item and one invalid flag per
// checked item. A family's edits object adds the rules that set them.

#include <algorithm>

namespace tolva {

template <class Settings, class ChangeArray, class InvalidArray = ChangeArray>
struct EditRecords {
  Settings CurrentSettings;
  Settings EditedSettings;
  ChangeArray ChangeFlags{};
  InvalidArray InvalidFlags{};

  bool AnyChanged() const { return std::ranges::find(ChangeFlags, true) != ChangeFlags.end(); }
  bool AnyInvalid() const { return std::ranges::find(InvalidFlags, true) != InvalidFlags.end(); }
};

}  // namespace tolva
