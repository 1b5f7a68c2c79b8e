// tolva-cli --support-bundle FILE: at the end of the command, whatever its
// outcome, one tar file with the exchange log of the run, the program's
// version, the model and firmware read, the port's line format and the port's
// journal records of the last day (secrets masked as they were recorded).
#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <mutex>

#include "cli/cli_families.h"
#include "cli/device_text.h"
#include "core/bundle/support_bundle.h"
#include "core/journal/journal.h"
#include "core/serial/exchange_trace.h"
#include "core/settings/input_file.h"

namespace tolva::cli {

namespace {

struct BundleRequest {
  std::mutex mutex;
  std::string path;
  SupportBundleInfo info;
};

BundleRequest& Request() {
  static BundleRequest request;
  return request;
}

std::string LocalTimeText(std::time_t time) {
  std::tm parts{};
#ifdef _WIN32
  localtime_s(&parts, &time);
#else
  localtime_r(&time, &parts);
#endif
  char text[32];
  std::strftime(text, sizeof text, "%d.%m.%Y %H:%M:%S", &parts);
  return text;
}

// The run's log as the log window saves it.
std::string LogText(std::time_t now) {
  std::string text = "Журнал обмена, сохранён " + LocalTimeText(now) + "\n";
  for (const TraceEntry& entry : ProcessTrace().Since(0)) text += TraceLine(entry) + "\n";
  return text;
}

void NoteReadResult(const nlohmann::ordered_json& value) {
  if (!value.is_object()) return;
  const auto text = [&](const char* key) {
    const auto found = value.find(key);
    return found != value.end() && found->is_string() ? found->get<std::string>() : std::string();
  };
  std::lock_guard lock(Request().mutex);
  SupportBundleInfo& info = Request().info;
  if (!text("Model").empty()) info.model = text("Model");
  if (!text("Version").empty()) info.firmware = text("Version");
  if (!text("Imei").empty()) info.serial = text("Imei");
}

}  // namespace

void AddSupportBundleOption(CLI::App& app) {
  OnPrintedJson(NoteReadResult);
  app.add_option_function<std::string>(
         "--support-bundle",
         [](const std::string& path) {
           // Refused now, before the device is touched, if it cannot be written.
           std::ofstream probe(path, std::ios::binary | std::ios::trunc);
           if (!probe) throw CLI::ValidationError("--support-bundle", PrintableText(path) + ": " + std::strerror(errno));
           std::lock_guard lock(Request().mutex);
           Request().path = path;
         },
         "at the end write FILE (a tar): the exchange log, the program's version, the model and firmware read, "
         "the port's line format and the port's journal records of the last day, secrets masked; "
         "tolva-devsim --replay FILE replays it")
      ->type_name("FILE")
      ->trigger_on_parse();
}

bool FinishSupportBundle() {
  SupportBundleInfo info;
  std::string path;
  {
    std::lock_guard lock(Request().mutex);
    path = Request().path;
    info = Request().info;
  }
  if (path.empty()) return true;
  const std::time_t now = std::time(nullptr);
  const InputFile journal = ReadInputFile(JournalPath(), kExchangeLogFileLimit);
  const std::string bundle = SupportBundle(LogText(now), info, journal.bytes.value_or(""), now);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bundle.data(), static_cast<std::streamsize>(bundle.size()));
  out.flush();
  if (!out) {
    std::cerr << "tolva-cli: " << PrintableText(path) << ": " << std::strerror(errno) << std::endl;
    return false;
  }
  return true;
}

}  // namespace tolva::cli
