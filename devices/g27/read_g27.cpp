/*
 * Reads a G27, G27Nano or H48 configuration on the worker thread, one query at a time, into the
 * member record_. Execute first reads the identity, then the version. ReadVersion sets
 * firmwareState_ and may change banner_, and those two decide which later queries are sent, so it
 * must run before anything that asks NewFirmware. After each port, a copy of the record so far
 * goes to the panel through Sync. At the end, FinishRead hands a final copy and the firmware state
 * to TakeReadResult.
 */
#include "devices/g27/read_g27.h"

#include "core/link/model_codes.h"
#include "core/link/text_pattern.h"
#include "core/settings/port_codes.h"
#include "core/settings/presets.h"
#include "devices/g27/commands_g27.h"
#include "core/ops/time_seam.h"

namespace tolva::g27 {

namespace {
// Parses whole numbers only. The read passes -1 as the fallback, so an unparsable value looks
// empty in the record.
int NumberOr(const std::string& text, int fallback) { return ParseWholeNumber(text).value_or(fallback); }
}  // namespace

TReadConfG27newThread::TReadConfG27newThread(Shell& shell, G27PanelSteps& panel, ReadOptions options)
    : ModemOperation(shell, panel, Variant::ForcedStop, kReadErrorPrefix, options), panel_(panel) {}

TReadConfG27newThread::TReadConfG27newThread(Shell& shell, G27PanelSteps& panel, std::string errorPrefix)
    : ModemOperation(shell, panel, Variant::ForcedStop, std::move(errorPrefix)), panel_(panel) {}

// Both run on the user-interface thread (the framework Syncs them).
void TReadConfG27newThread::BeginSteps() {
  panel_.ClearPortControls();
  panel_.BeginOperation();
}

std::string TReadConfG27newThread::CommandForStatus(const std::string& command) const {
  // Masks first, so a password or PIN command shown on the status line, or in a failed command's
  // error, does not show its value.
  return Worker::CommandForStatus(MaskSecrets(command));
}

// There are two passes. The first asks to switch the model when the detected banner belongs to
// another model entry, or is a G27X or T75. The second reports a wrong device when the selection
// does not fit the banner. Example: selected G27Nano, detected kG27. The first test already
// returns SwitchModel.
Worker::ModelCheck TReadConfG27newThread::CheckModel(int detected) {
  const Model selected = shell.SelectedModel();
  // The full and the short Nano banners both count as the G27Nano entry.
  const bool nano = detected == banner::kG27Nano || detected == banner::kG27NanoShort;
  if ((nano && selected != Model::G27Nano) || (detected == banner::kG27 && selected != Model::G27) ||
      (detected == banner::kH48 && selected != Model::H48) || detected == banner::kG27X ||
      detected == banner::kT75) {
    return ModelCheck::SwitchModel;
  }
  // Example: selected H48 with a banner code outside these tests gives WrongDevice. Selected
  // G27Nano with a short Nano banner is accepted.
  if ((selected == Model::G27Nano && !nano) || (selected == Model::G27 && detected != banner::kG27) ||
      (selected == Model::H48 && detected != banner::kH48)) {
    return ModelCheck::WrongDevice;
  }
  return ModelCheck::Accept;
}

bool TReadConfG27newThread::NewFirmware() const { return firmwareState_ == 1; }

void TReadConfG27newThread::Query(const std::string& command, const std::string& expression,
                                  std::string& value) {
  std::string answer;
  SendAndWait(command, 1, answer);
  PickGroup(expression, answer, value);
}

bool TReadConfG27newThread::ReadVersion() {
  std::string answer;
  SendAndWait("AT$VERSION?", 1, answer);
  const std::string marker = "VERSION: ";
  // This modem's own version: one that gives none is taken for the oldest, never
  // for whichever modem was read before.
  VersionNumbers version = kUnknownVersion;
  // Without the marker, the version stays all zeros. For a model with a threshold, FirmwareState
  // then gives -1; for the H48 it gives 1.
  if (answer.find(marker) != std::string::npos) {
    // Version keeps the answer's text past the marker's length. It is empty when the answer is no
    // longer than the marker.
    record_.Version = answer.size() > marker.size() ? answer.substr(marker.size()) : std::string();
    size_t colon = answer.find(':');
    bool fewerParts = false;
    auto numbers = ParseVersionNumbers(answer.substr(colon + 1), fewerParts);
    // Fewer than four parts ends the whole read with an error. A part that is not a number only
    // shows a status, and Execute returns without FinishRead.
    if (fewerParts) throw WorkerError("AT$VERSION? (неполный номер версии ПО)");
    if (!numbers) {
      ShowStatus("Некорректная версия ПО");
      return false;
    }
    version = *numbers;
  }
  firmwareState_ = FirmwareState(version, banner_);
  // A short-banner Nano whose version equals its threshold becomes kG27NanoOldFirmware, and the
  // link is told. ReadPort then reads PROFILE1 as the TCP port, and the PIN queries are skipped.
  if (banner_ == banner::kG27NanoShort && firmwareState_ == 0) {
    // The short-banner Nano at exactly this firmware keeps the older command set.
    banner_ = banner::kG27NanoOldFirmware;
    link.SetDetectedModel(banner_);
  }
  return true;
}

void TReadConfG27newThread::ReadPort(int port) {
  const std::string n = std::to_string(port);
  // These references pick port 1's or port 2's fields once, so the rest of the method handles both
  // ports alike.
  int& profile = port == 1 ? record_.Profile1 : record_.Profile2;
  int& speed = port == 1 ? record_.Speed1 : record_.Speed2;
  int& dataBits = port == 1 ? record_.DataBits1 : record_.DataBits2;
  int& stopBits = port == 1 ? record_.StopBits1 : record_.StopBits2;
  int& interval = port == 1 ? record_.Interval1 : record_.Interval2;
  int& timeout = port == 1 ? record_.TimeOut1 : record_.TimeOut2;
  std::string& parity = port == 1 ? record_.Parity1 : record_.Parity2;
  int& device = port == 1 ? record_.Device1 : record_.Device2;

  std::string answer;
  int k = -1;  // an unreadable profile shows the port as set by hand
  if (port == 1 && banner_ == banner::kG27NanoOldFirmware) {
    // The older firmware keeps the TCP port under this command.
    k = kManualProfile;
    SendAndWait("AT$PROFILE1?", 1, answer);
    size_t colon = answer.find(':');
    if (answer.find("PROFILE1: ") != std::string::npos) {
      record_.TcpPort = TrimBlanks(answer.substr(colon + 1));
      // The profile slot takes the meter list's last item, since this answer holds no profile
      // number. k stays kManualProfile.
      profile = options_.lastMeterIndex;
    }
  } else {
    SendAndWait("AT$PROFILE" + n + "?", 1, answer);
    std::string value;
    if (PickGroup("PROFILE" + n + ": ?([0-9]+)", answer, value)) {
      k = NumberOr(value, -1);
      // A number below kManualProfile is kept as the profile. Any other number maps to the list's
      // last item.
      profile = k < kManualProfile ? k : options_.lastMeterIndex;
    }
  }

  answer.clear();
  SendAndWait("AT$PORT" + n + "?", 1, answer);
  std::vector<std::string> groups;
  const TextPattern layout("PORT" + n + ": ?([0-9]+),([0-9]+),(N|E|O),([0-9]+),([0-9]+),([0-9]+)");
  // All six groups must match before any line value is set. Otherwise speed, bits, parity,
  // interval and timeout keep their -1 or "" from the reset in Execute.
  if (!answer.empty() && layout.Find(answer, groups)) {
    speed = NumberOr(groups[0], -1);
    dataBits = NumberOr(groups[1], -1);
    parity = groups[2];
    stopBits = NumberOr(groups[3], -1);
    interval = NumberOr(groups[4], -1);
    timeout = NumberOr(groups[5], -1);
  }

  device = PresetOfPort(k, speed, dataBits, stopBits, parity, options_.lastMeterIndex).value_or(options_.lastMeterIndex);
  // Only a port whose device resolved to something other than the list's last item counts as a
  // preset. A preset locks the port's lists; a hand-set port unlocks them.
  const bool preset = device != options_.lastMeterIndex;
  // The lambda captures a copy, so the panel gets the record as it stood after this port, not the
  // worker's live member.
  const TSettingsG27 snapshot = record_;
  Sync([this, snapshot, port, preset] {
    panel_.SetCurrentSettings(snapshot);
    if (preset) {
      panel_.LockPortLists(port);
    } else {
      panel_.UnlockPortLists(port);
    }
    panel_.ShowPortSettings(port);
  });
}

void TReadConfG27newThread::Execute() {
  // The reset means fields this modem is never asked about stay at -1 or "". They do not keep the
  // previous modem's values.
  record_ = TSettingsG27{};
  if (!StandardOpening()) return;
  banner_ = link.DetectedModel();

  ShowStatus("Чтение конфигурации...");
  ShowProgress(kProgressSteps, 0);
  Query("AT$MDMID?", "MDMID: ?(.+)", record_.Imei);
  if (!ReadVersion()) return;
  const bool g27New = banner_ == banner::kG27 && NewFirmware();
  const bool h48 = banner_ == banner::kH48;
  // Only the new-firmware G27, the full Nano banner and the H48 are asked for the mode. Any other
  // modem keeps DevMode empty, and the read then queries SERVER1.
  if (g27New || banner_ == banner::kG27Nano || h48) Query("AT$DEVMODE?", "DEVMODE: ?(.+)", record_.DevMode);

  ShowProgress(kProgressSteps, 3);
  ReadPort(1);
  // A stop during a port read returns here without FinishRead, so the panel gets no final result.
  if (Stopped) return;
  if (banner_ == banner::kG27 || h48) {
    ReadPort(2);
    if (Stopped) return;
  }

  ShowProgress(kProgressSteps, 7);
  Query("AT$APN?", "APN: ?(.+)", record_.Apn);
  Query("AT$KEEPALIVE?", "KEEPALIVE: ?(.+)", record_.KeepAlive);
  const std::string& mode = record_.DevMode;
  // Mode 2 reads SERVER2. Empty, 0, 1 and 3 read SERVER1. Any other mode text reads no server, and
  // Server stays empty.
  if (mode.empty() || mode == "0" || mode == "1" || mode == "3") {
    Query("AT$SERVER1?", "SERVER1: ?(.+)", record_.Server);
  } else if (mode == "2") {
    Query("AT$SERVER2?", "SERVER2: ?(.+)", record_.Server);
  }
  if (banner_ == banner::kG27Nano || g27New || h48) {
    Query("AT$TCPPORT?", "TCPPORT: ?(.+)", record_.TcpPort);
    Query("AT$CTIMEOUT?", "CTIMEOUT: ?(.+)", record_.CTimeout);
    if (h48) {
      Query("AT$WPWRUP?", "WPWRUP: ?(.+)", record_.WPwrUp);
      Query("AT$INITTIME?", "INITTIME: ?(.+)", record_.InitTime);
      Query("AT$PWRDNTIME?", "PWRDNTIME: ?(.+)", record_.PwrDnTime);
    }
  }

  ShowProgress(kProgressSteps, 15);
  // For a full-banner Nano at state 0, the PIN queries below are skipped, so SmsPin keeps
  // "UNKNOWN" rather than "".
  if (banner_ == banner::kG27Nano && firmwareState_ == 0) record_.SmsPin = "UNKNOWN";
  const bool pinFamily =
      banner_ == banner::kG27 || banner_ == banner::kG27Nano || banner_ == banner::kG27NanoShort;
  // kG27NanoOldFirmware is not in pinFamily, so that Nano never queries its PINs. The H48 always
  // does.
  if ((NewFirmware() && pinFamily) || h48) {
    Query("AT$SMSPIN?", "SMSPIN: SMS (.+)", record_.SmsPin);
    Query("AT$SIMPIN?", "SIMPIN: PIN ?(.+)", record_.SimPin);
  }
  ShowProgress(kProgressSteps, 17);
  if (g27New || h48) Query("AT$ACTPORT?", "ACTPORT: ?(.+)", record_.ActPort);
  ShowProgress(kProgressSteps, 18);
  if (h48) Query("AT$MONITOR?", "MONITOR: ?(.+)", record_.Monitor);
  ShowProgress(kProgressSteps, 19);
  Query("AT$LOGIN?", "LOGIN: ?(.+)", record_.Login);
  Query("AT$PASSW?", "PASSW: ?(.+)", record_.Password);

  const TSettingsG27 result = record_;
  const int firmware = firmwareState_;
  // Copies of the record and the firmware state go into the closure, so TakeReadResult receives
  // this read's values.
  FinishRead([this, result, firmware] { panel_.TakeReadResult(result, firmware); }, LossOrder::BoxesFirst);
}


}  // namespace tolva::g27
