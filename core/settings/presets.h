#pragma once
// The table of meter presets: named meters with the line parameters of their
// serial port. The preset index equals the item index of every meter list
// (item 0 is the prompt, the last item is "Расширенные настройки").

#include <array>
#include <functional>
#include <vector>
#include <optional>
#include <string>

namespace tolva {

// One entry of the built-in list.
struct TListSetDevice {
  const char* name;
  int speed;
  int dataBits;
  int stopBits;
  char parity;  // 'N', 'E' or 'O'
  int interval; // 0 means the default, 200
  int timeout;  // 0 means the default, 5000
};

// One entry of the table.
struct TStructSetDevice {
  std::string name;
  int speedCode = 0;  // -1 when the speed has no code
  int speed = 0;
  int dataBitsCode = 0;
  int stopBitsCode = 0;
  int parityCode = 0;
  int interval = 0;
  int timeout = 0;
};

inline constexpr int kPresetCapacity = 101;
using TSetDevice = std::array<TStructSetDevice, kPresetCapacity>;

// The program-wide table and the index of its first free entry (57 once filled).
extern TSetDevice PresetTable;
extern int PresetCount;

// Receives each name as it is added, so the panels' meter lists can grow with the table.
using PresetListener = std::function<void(const std::string& name)>;

// Appends one preset (and its name to the listener's lists). Returns its index.
int AddPreset(const std::string& name, int speed, int dataBits, int stopBits, char parity,
              int interval, int timeout, const PresetListener& listener = {});

// Clears the table and adds the 56 built-in presets in order.
void FillPresetTable(const PresetListener& listener = {});

// The built-in list (56 entries).
const TListSetDevice* BuiltInPresets(int& count);

// Index of the last item of every meter list, "Расширенные настройки".
int ManualPresetIndex();

// The profile number a modem keeps for a port whose line was set by hand.
inline constexpr int kManualProfile = 99;

// The preset a port read names: profile, when it is a preset within the meter
// list (1 .. lastMeterIndex, below kManualProfile) whose line equals the
// port's (parity as a letter or a word, in either case); none otherwise, and
// the list then shows its last item.
std::optional<int> PresetOfPort(int profile, int speed, int dataBits, int stopBits, const std::string& parity,
                                int lastMeterIndex);

// Names of all meter-list items: the given prompt, then presets 1 .. PresetCount-1.
std::vector<std::string> MeterListItems(const std::string& prompt);

inline constexpr const char* kMeterPrompt = "Нажать для выбора прибора учета:";

}  // namespace tolva
