// tolva-cli --support-bundle FILE: at the end of the command, whatever its
// outcome, one tar file with the exchange log of the run, the program's
// version, the model and firmware read, the port's line format and the port's
// journal records of the last day (secrets masked as they were recorded). A
// run on many ports writes one a port, each with its own port's log.
#include <CLI/CLI.hpp>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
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
  bool perPort = false;  // a run on many ports wrote one bundle a port instead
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

// A log as the log window saves it.
std::string LogText(const ExchangeTrace& trace, std::time_t now) {
  std::string text = "Журнал обмена, сохранён " + LocalTimeText(now) + "\n";
  for (const TraceEntry& entry : trace.Since(0)) text += TraceLine(entry) + "\n";
  return text;
}

bool WriteBundle(const std::string& path, const ExchangeTrace& trace, const SupportBundleInfo& info) {
  const std::time_t now = std::time(nullptr);
  const InputFile journal = ReadInputFile(JournalPath(), kExchangeLogFileLimit);
  const std::string bundle = SupportBundle(LogText(trace, now), info, journal.bytes.value_or(""), now);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bundle.data(), static_cast<std::streamsize>(bundle.size()));
  out.flush();
  if (!out) {
    Err() << "tolva-cli: " << PrintableText(path) << ": " << std::strerror(errno) << std::endl;
    return false;
  }
  return true;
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
    if (Request().perPort) {
      // Each port's bundle is written; FILE itself was only opened to see that it could be.
      std::error_code ignored;
      std::filesystem::remove(path, ignored);
      return true;
    }
  }
  if (path.empty()) return true;
  return WriteBundle(path, ProcessTrace(), info);
}

std::string PortBundlePath(const std::string& port) {
  std::lock_guard lock(Request().mutex);
  const std::string& path = Request().path;
  if (path.empty()) return {};
  Request().perPort = true;
  // The port's name, from /dev/ on, as a file name: /dev/ttyUSB0 → ttyUSB0, /dev/pts/3 → pts_3.
  std::string name = port.rfind("/dev/", 0) == 0 ? port.substr(5) : port;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') c = '_';
  }
  const size_t slash = path.find_last_of("/\\");
  const size_t dot = path.rfind('.');
  const bool extension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  return extension ? path.substr(0, dot) + "-" + name + path.substr(dot) : path + "-" + name;
}

bool WritePortSupportBundle(const std::string& path, const ExchangeTrace& trace, const SupportBundleInfo& info) {
  return WriteBundle(path, trace, info);
}

}  // namespace tolva::cli
