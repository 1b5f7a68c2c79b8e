// tolva-cli presets: the exchange-speed reference, the line settings of every
// meter the preset table names, as the help window lists them.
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

void PrintTable(const std::vector<SpeedReferenceRow>& rows) {
  std::vector<std::vector<std::string>> lines{SpeedReferenceTitles()};
  for (const SpeedReferenceRow& r : rows) lines.push_back({r.name, r.speed, r.dataBits, r.stopBits, r.parity});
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
  auto* presets = app.add_subcommand("presets", "print the exchange speeds of the meters the program knows");
  auto json = std::make_shared<bool>(false);
  presets->add_flag("--json", *json, "print JSON instead of a table");
  presets->callback([json] {
    const auto rows = SpeedReferenceRows(PresetTable, PresetCount);
    if (!*json) {
      PrintTable(rows);
      return;
    }
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const SpeedReferenceRow& r : rows) {
      nlohmann::ordered_json row;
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
