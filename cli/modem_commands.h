#pragma once
// What the modem families' commands (g27, g27x, t75) share: their options,
// the read that ends without keeping the link, and the settings file a write
// is given.

#include <CLI/CLI.hpp>
#include <functional>
#include <string>
#include <vector>

#include "cli/cli_context.h"
#include "cli/pair_input.h"
#include "core/ops/modem_operation.h"
#include "core/settings/ini_section_file.h"

namespace tolva::cli {

struct ModemOptions {
  CommonOptions common;
  bool noWait = false;
  int bannerHeard = -1;  // after a handover: the banner another family's read heard
  std::string file;
  std::string json;
  std::vector<std::string> pairs;
};

void AddModemOptions(CLI::App& sub, ModemOptions& options, const ModelWords& served);

// Reads the modem without keeping the link; ends the command when the read
// fails. With --no-wait, or after a handover, the read does not wait for the
// banner and the modem counts as bannerCode(shell) tells.
void ReadModemOnce(ConsoleShell& console, const ModemOptions& options,
                   const std::function<Worker*(Shell&, const ModemReadOptions&)>& make,
                   const std::function<int(Shell&)>& bannerCode);

// The section a write is given in a settings file; a file that cannot be
// read, that lacks the section or holds a value its field refuses ends the command.
template <class Values>
Values LoadSettingsFileInput(const std::string& path, FieldTable fields, const char* section,
                             IniLoadResult<Values> (*load)(const std::string&)) {
  IniLoadResult<Values> loaded = load(path);
  if (loaded.status == IniLoadStatus::Failed) FailInput(loaded.error);
  if (loaded.status == IniLoadStatus::NoSection) FailInput("В файле конфигурации не обнаружены настройки");
  CheckSettingsFile(fields, path, section);
  return std::move(loaded.values);
}

}  // namespace tolva::cli
