// tolva-cli journal: the provisioning journal, every write a device took.
#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "cli/cli_families.h"
#include "cli/device_text.h"
#include "core/journal/journal.h"
#include "core/journal/journal_reader.h"
#include "core/link/text_pattern.h"

namespace tolva::cli {

namespace {

struct JournalOptions {
  std::string since;
  bool json = false;
};

// "2026-12-17T01:02:03Z  /dev/ttyUSB0  G27  356938035643809  5.3.4724  APN: a -> b; PASSW: **** -> ****";
// every value escaped for the terminal.
std::string RecordLine(const JournalRecord& record) {
  std::string line = PrintableText(record.time) + "  " + PrintableText(record.port) + "  " +
                     PrintableText(record.model) + "  " + PrintableText(record.serial) + "  " +
                     PrintableText(record.firmware) + "  ";
  bool first = true;
  for (const auto& change : record.changes) {
    if (!first) line += "; ";
    first = false;
    line += PrintableText(change.field) + ": " + PrintableText(change.oldValue) + " -> " +
            PrintableText(change.newValue);
  }
  return line;
}

int ListJournal(const JournalOptions& options) {
  const std::string path = JournalPath();
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::cerr << "Журнал настройки пуст: " << PrintableText(path) << std::endl;
    return 0;
  }
  std::string line;
  int number = 0;
  while (std::getline(file, line)) {
    ++number;
    if (line.empty()) continue;
    const std::optional<JournalRecord> record = ReadJournalLine(line);
    if (!record) {
      std::cerr << PrintableText(path) << ":" << number << ": запись повреждена, пропущена" << std::endl;
      continue;
    }
    // Times are UTC in ISO form, so comparing the text compares the times.
    if (!options.since.empty() && record->time < options.since) continue;
    // --json: written anew, so that only escapes stand for controls.
    if (options.json) {
      PrintJson(nlohmann::ordered_json::parse(line), -1);
    } else {
      std::cout << RecordLine(*record) << "\n";
    }
  }
  return 0;
}

}  // namespace

void AddJournalCommand(CLI::App& app) {
  auto options = std::make_shared<JournalOptions>();
  CLI::App* journal = app.add_subcommand("journal", "list the provisioning journal: every write a device took");
  journal
      ->add_option("--since", options->since, "only the records from DATE on (YYYY-MM-DD or YYYY-MM-DDTHH:MM:SSZ, UTC)")
      ->type_name("DATE")
      ->check(CLI::Validator(
          [](std::string& value) {
            // Typed input: matched in linear time, whatever its length.
            static const TextPattern date(R"(\d{4}-\d{2}-\d{2}(T\d{2}:\d{2}(:\d{2})?Z?)?)", TextPattern::Case::Sensitive);
            std::vector<std::string> groups;
            return date.MatchWhole(value, groups) ? std::string() : "not a date: " + PrintableText(value);
          },
          "DATE"));
  journal->add_flag("--json", options->json, "one JSON object a line, as the journal keeps them");
  journal->callback([options] {
    const int code = ListJournal(*options);
    if (code != 0) throw CLI::RuntimeError(code);
  });
}

}  // namespace tolva::cli
