// tolva-cli presets: every preset a write can name, by the number that
// ProfileN=, Profile= and Device= take, with its line settings. Unlike the help
// window's reference, "По умолчанию" is listed and a name the table holds twice
// keeps both numbers: a script picks a preset by its number.
#include <algorithm>
#include <iostream>
#include <nlohmann/json.hpp>

#include "cli/cli_families.h"
#include "core/reference/speed_reference.h"

namespace tolva::cli {

namespace {

// Characters, not bytes: the names are Cyrillic.
std::size_t Columns(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

struct NumberedPreset {
  int number;
  SpeedReferenceRow row;
};

// Presets 1 .. count-2: the last entry, "Расширенные настройки", is the line
// set by hand, not a preset.
std::vector<NumberedPreset> NumberedPresets() {
  std::vector<NumberedPreset> presets;
  const int last = std::min(PresetCount - 2, static_cast<int>(PresetTable.size()) - 1);
  for (int number = 1; number <= last; ++number) presets.push_back({number, SpeedReferenceRowOf(PresetTable[number])});
  return presets;
}

void PrintTable(const std::vector<NumberedPreset>& presets) {
  std::vector<std::string> titles{"№"};
  for (const std::string& title : SpeedReferenceTitles()) titles.push_back(title);
  std::vector<std::vector<std::string>> lines{titles};
  for (const auto& [number, r] : presets) {
    lines.push_back({std::to_string(number), r.name, r.speed, r.dataBits, r.stopBits, r.parity});
  }
  std::vector<std::size_t> widths(lines.front().size(), 0);
  for (const auto& line : lines) {
    for (std::size_t i = 0; i < line.size(); ++i) widths[i] = std::max(widths[i], Columns(line[i]));
  }
  for (const auto& line : lines) {
    std::string text;
    for (std::size_t i = 0; i < line.size(); ++i) {
      text += line[i];
      if (i + 1 < line.size()) text += std::string(widths[i] - Columns(line[i]) + 2, ' ');
    }
    std::cout << text << '\n';
  }
}

}  // namespace

void AddPresetsCommand(CLI::App& app) {
  auto* presets = app.add_subcommand(
      "presets", "print the meter presets by the number ProfileN=, Profile= and Device= take, with their line settings");
  auto json = std::make_shared<bool>(false);
  presets->add_flag("--json", *json, "print JSON instead of a table");
  presets->callback([json] {
    const auto presets = NumberedPresets();
    if (!*json) {
      PrintTable(presets);
      return;
    }
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& [number, r] : presets) {
      nlohmann::ordered_json row;
      row["Number"] = number;
      row["Name"] = r.name;
      row["Speed"] = std::stoi(r.speed);
      row["DataBits"] = std::stoi(r.dataBits);
      row["StopBits"] = std::stoi(r.stopBits);
      row["Parity"] = r.parity;
      list.push_back(row);
    }
    std::cout << list.dump(2) << std::endl;
  });
}

}  // namespace tolva::cli
