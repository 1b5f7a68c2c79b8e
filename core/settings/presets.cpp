/*
 * Keeps the program-wide table of meter presets. FillPresetTable clears it and appends the
 * built-in list through AddPreset, which turns each entry's line values into list codes and stores
 * real timings in place of zeros. Entry 0 stays the prompt's slot, so a preset's index is its item
 * in the list MeterListItems builds. PresetOfPort maps a profile a modem reports back onto an
 * entry only when the port's line matches it. ManualPresetIndex relies on the table having been
 * filled, since it names the last entry added.
 */
#include "core/settings/presets.h"

#include <iterator>

#include "core/settings/port_codes.h"

namespace tolva {

namespace {

// Stored in place of a zero interval or time-out, so a zero from the built-in list never reaches
// the table.
constexpr int kDefaultInterval = 200;
constexpr int kDefaultTimeout = 5000;
// Entry 0 stands for the prompt item of every meter list, so presets start at 1.
constexpr int kFirstPresetIndex = 1;

// Every built-in entry takes the default interval and time-out (0).
constexpr TListSetDevice kBuiltInPresets[] = {
    {"По умолчанию", 9600, 8, 1, 'N', 0, 0},  // 1
    {"КМ-5 (РМ-5)", 9600, 8, 1, 'N', 0, 0},  // 2
    {"ТЭМ-104", 57600, 8, 1, 'N', 0, 0},  // 3
    {"ТЭМ-106", 57600, 8, 1, 'N', 0, 0},  // 4
    {"ВКТ-5", 9600, 8, 1, 'N', 0, 0},  // 5
    {"ВКТ-7", 9600, 8, 1, 'N', 0, 0},  // 6
    {"ТеРОСС", 9600, 8, 1, 'N', 0, 0},  // 7
    {"СПТ-941", 2400, 8, 1, 'N', 0, 0},  // 8
    {"СПТ-942", 2400, 8, 1, 'N', 0, 0},  // 9
    {"СПТ-943", 2400, 8, 1, 'N', 0, 0},  // 10
    {"СПТ-961", 9600, 8, 1, 'N', 0, 0},  // 11
    {"7КТ-Абакан", 2400, 8, 1, 'N', 0, 0},  // 12
    {"MT200DS", 19200, 8, 1, 'N', 0, 0},  // 13
    {"Взлет ТСР-010", 19200, 8, 1, 'N', 0, 0},  // 14
    {"Взлет ТСР-010М", 19200, 8, 1, 'N', 0, 0},  // 15
    {"Взлет ТСР-023", 19200, 8, 1, 'N', 0, 0},  // 16
    {"Взлет ТСРВ-024", 4800, 8, 1, 'N', 0, 0},  // 17
    {"Взлет ТСР-026", 4800, 8, 1, 'N', 0, 0},  // 18
    {"Взлет ТСРВ-03Х", 4800, 8, 1, 'N', 0, 0},  // 19
    {"Взлет ТСРВ-042", 9600, 8, 1, 'N', 0, 0},  // 20
    {"Взлет УСРВ-5ХХ ц", 4800, 8, 1, 'N', 0, 0},  // 21
    {"Взлет РСЛ-212", 4800, 8, 1, 'N', 0, 0},  // 22
    {"SA94/2(M)", 2400, 8, 1, 'E', 0, 0},  // 23
    {"SA94/3", 2400, 8, 1, 'E', 0, 0},  // 24
    {"МКТС", 115200, 8, 1, 'N', 0, 0},  // 25
    {"СКМ-2", 9600, 8, 1, 'N', 0, 0},  // 26
    {"Dymetic 5102", 1200, 8, 1, 'N', 0, 0},  // 27
    {"Тепловычислитель ТВ7", 9600, 8, 1, 'N', 0, 0},  // 28
    {"Эльф", 4800, 8, 1, 'N', 0, 0},  // 29
    {"СТУ-1", 9600, 8, 1, 'N', 0, 0},  // 30
    {"Turbo Flou GFG-F", 2400, 8, 1, 'N', 0, 0},  // 31
    {"ЕК260", 9600, 8, 1, 'N', 0, 0},  // 32
    {"ЕК270", 9600, 8, 1, 'N', 0, 0},  // 33
    {"ВКГ-2", 19200, 8, 1, 'N', 0, 0},  // 34
    {"СПГ-741", 2400, 8, 1, 'N', 0, 0},  // 35
    {"СПГ-742", 2400, 8, 1, 'N', 0, 0},  // 36
    {"ТС-215", 9600, 8, 1, 'N', 0, 0},  // 37
    {"Меркурий 230ART", 9600, 8, 1, 'N', 0, 0},  // 38
    {"Пульсар 2М", 9600, 8, 1, 'N', 0, 0},  // 39
    {"Пульсар 10М", 9600, 8, 1, 'N', 0, 0},  // 40
    {"«ТОЛВА» S52/S53", 115200, 8, 1, 'N', 0, 0},  // 41
    {"ИМ2300", 9600, 8, 1, 'N', 0, 0},  // 42
    {"Энергомера СЭ303", 9600, 7, 1, 'E', 0, 0},  // 43
    {"ТЭМ-116", 57600, 8, 1, 'N', 0, 0},  // 44
    {"СПТ-941", 2400, 8, 1, 'N', 0, 0},  // 45
    {"СПТ-944", 9600, 8, 1, 'N', 0, 0},  // 46
    {"Взлет ТСР-025", 19200, 8, 1, 'N', 0, 0},  // 47
    {"ПСЧ-4ТМ V23.00.00", 9600, 8, 1, 'N', 0, 0},  // 48
    {"Взлет ТСР-027", 9600, 8, 1, 'N', 0, 0},  // 49
    {"Энергомера CE102М", 9600, 8, 1, 'N', 0, 0},  // 50
    {"Меркурий 206", 9600, 8, 1, 'N', 0, 0},  // 51
    {"Меркурий 234", 9600, 8, 1, 'N', 0, 0},  // 52
    {"ЭСКО-ТЕРРА М", 19200, 8, 1, 'N', 0, 0},  // 53
    {"ТЭМ-104М", 115200, 8, 1, 'N', 0, 0},  // 54
    {"Взлет ТСР-026М", 4800, 8, 1, 'N', 0, 0},  // 55
    {"Расширенные настройки", 9600, 8, 1, 'N', 0, 0},  // 56
};

constexpr int kBuiltInPresetCount = static_cast<int>(std::size(kBuiltInPresets));

}  // namespace

// Value-initialised, and PresetCount starts at 1: before a fill the table holds only the prompt's
// slot, which is what LoadStartupTables tests with PresetCount <= 1.
TSetDevice PresetTable{};
int PresetCount = kFirstPresetIndex;

int AddPreset(const std::string& name, int speed, int dataBits, int stopBits, char parity,
              int interval, int timeout, const PresetListener& listener) {
  // A full table refuses the preset rather than write past its end; the
  // listener is not told, so the meter lists keep matching the table.
  if (PresetCount < kFirstPresetIndex || PresetCount >= kPresetCapacity) return -1;

  const int index = PresetCount;
  // The listener runs before the entry is written and PresetCount moves, so it gets only the name
  // and must not read the new entry from the table.
  if (listener) listener(name);

  TStructSetDevice& entry = PresetTable[index];
  entry.name = name;
  // A speed outside the 11 listed ones, such as 14400, gets code -1 while speed keeps the real
  // number, which is what PresetOfPort compares.
  entry.speedCode = SpeedToIndex(speed);
  entry.speed = speed;
  entry.dataBitsCode = BitsToIndex(dataBits);
  entry.stopBitsCode = StopToIndex(stopBits);
  // The parity letter goes through the same parser as a read's text, in any case: 'N' gives 0, 'E'
  // gives 2.
  entry.parityCode = ParityToIndex(std::string(1, parity));
  entry.interval = interval == 0 ? kDefaultInterval : interval;
  entry.timeout = timeout == 0 ? kDefaultTimeout : timeout;

  PresetCount = index + 1;
  return index;
}

void FillPresetTable(const PresetListener& listener) {
  // Resets every entry, including presets appended after an earlier fill, so each call ends with
  // the same 56 entries at 1..56 and PresetCount 57.
  PresetTable.fill(TStructSetDevice{});
  PresetCount = kFirstPresetIndex;
  for (const TListSetDevice& preset : kBuiltInPresets) {
    AddPreset(preset.name, preset.speed, preset.dataBits, preset.stopBits, preset.parity,
              preset.interval, preset.timeout, listener);
  }
}

const TListSetDevice* BuiltInPresets(int& count) {
  count = kBuiltInPresetCount;
  return kBuiltInPresets;
}

// 56 after a fill, the built-in list's last entry; 0, the prompt's slot, before any fill.
int ManualPresetIndex() { return PresetCount - 1; }

std::vector<std::string> MeterListItems(const std::string& prompt) {
  std::vector<std::string> items;
  // The prompt plus PresetCount - 1 names, so item i of the list is preset i.
  items.reserve(static_cast<std::size_t>(PresetCount));
  items.push_back(prompt);
  for (int index = kFirstPresetIndex; index < PresetCount; ++index) {
    items.push_back(PresetTable[index].name);
  }
  return items;
}

std::optional<int> PresetOfPort(int profile, int speed, int dataBits, int stopBits, const std::string& parity,
                                int lastMeterIndex) {
  // Profile 0, the manual profile 99, anything past the list's last item or past the table gives
  // no preset. Profile 8 (2400,8,1,N) with a port at 2400,8,1,"none" gives 8; the same profile
  // with the port at 9600 gives none.
  if (profile <= 0 || profile >= kManualProfile || profile > lastMeterIndex || profile >= kPresetCapacity) {
    return std::nullopt;
  }
  const TStructSetDevice& preset = PresetTable[profile];
  // Speed is compared as a number, the other parts through their codes, so "n", "N" and "none" all
  // match a preset stored with 'N'.
  const bool same = preset.speed == speed && preset.dataBitsCode == BitsToIndex(dataBits) &&
                    preset.stopBitsCode == StopToIndex(stopBits) && preset.parityCode == ParityToIndex(parity);
  return same ? std::optional<int>(profile) : std::nullopt;
}

}  // namespace tolva
