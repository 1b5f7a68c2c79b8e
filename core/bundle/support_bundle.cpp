#include "core/bundle/support_bundle.h"

#include <string_view>
#include <vector>

#include "core/bundle/tar_archive.h"
#include "core/journal/journal.h"
#include "core/journal/journal_reader.h"

namespace tolva {

namespace {

// "opened /dev/ttyUSB0 115200 8N1": the port and its format of the log's last opening.
void FromLastOpening(const std::string& log, std::string& port, std::string& format) {
  const std::string_view mark = "  --  opened ";
  const size_t at = log.rfind(mark);
  if (at == std::string::npos) return;
  const size_t start = at + mark.size();
  const size_t end = log.find('\n', start);
  std::string_view rest(log.data() + start, (end == std::string::npos ? log.size() : end) - start);
  // The window adds the time of day in brackets.
  if (const size_t bracket = rest.find("  ["); bracket != std::string_view::npos) rest = rest.substr(0, bracket);
  // The name may hold blanks (a Windows device path seldom does): the format is the last two words.
  const size_t last = rest.rfind(' ');
  if (last == std::string_view::npos || last == 0) return;
  const size_t split = rest.rfind(' ', last - 1);
  if (split == std::string_view::npos || split == 0) return;
  if (port.empty()) port = std::string(rest.substr(0, split));
  if (format.empty()) format = std::string(rest.substr(split + 1));
}

std::string OneLine(std::string text) {
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  return text;
}

}  // namespace

const char* ProgramVersion() { return TOLVA_PROGRAM_VERSION; }

std::string SupportBundle(const std::string& logText, SupportBundleInfo info, const std::string& journalText,
                          long long nowUtc) {
  FromLastOpening(logText, info.port, info.lineFormat);
  const std::string since = UtcTimeText(nowUtc - 24 * 3600);
  std::string journal;
  JournalRecord lastRecord;
  size_t start = 0;
  while (start < journalText.size()) {
    size_t end = journalText.find('\n', start);
    if (end == std::string::npos) end = journalText.size();
    const auto record = ReadJournalLine(std::string_view(journalText).substr(start, end - start));
    start = end + 1;
    // Times are UTC in ISO form: comparing the text compares the times.
    if (!record || record->port != info.port || record->time < since) continue;
    journal += JournalLine(*record) + "\n";
    // A write prints no read: the device is the one its last record names.
    if (lastRecord.time <= record->time) lastRecord = *record;
  }
  if (info.model.empty() && info.firmware.empty() && info.serial.empty()) {
    info.model = lastRecord.model;
    info.firmware = lastRecord.firmware;
    info.serial = lastRecord.serial;
  }
  const std::string about = "program: tolva-setup " + std::string(ProgramVersion()) + "\n" +
                            "saved: " + UtcTimeText(nowUtc) + "\n" +
                            "port: " + OneLine(info.port) + "\n" +
                            "line format: " + OneLine(info.lineFormat) + "\n" +
                            "model: " + OneLine(info.model) + "\n" +
                            "firmware: " + OneLine(info.firmware) + "\n" +
                            "serial: " + OneLine(info.serial) + "\n" +
                            "secrets: masked (****) in the log and the journal\n";
  return TarArchive({{kBundleAboutName, about}, {kBundleLogName, logText}, {kBundleJournalName, journal}}, nowUtc);
}

bool ExchangeLogOf(const std::string& fileBytes, std::string& log, std::string& reason) {
  const auto members = ReadTarArchive(fileBytes);
  if (!members) {
    log = fileBytes;
    return true;
  }
  for (const TarMember& member : *members) {
    if (member.name == kBundleLogName) {
      log = member.bytes;
      return true;
    }
  }
  reason = std::string("no ") + kBundleLogName + " in the bundle";
  return false;
}

}  // namespace tolva
