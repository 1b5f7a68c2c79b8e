/*
 * Reads a G27X configuration into record_ by sending query commands in a fixed order and pulling
 * each value out of its answer with a pattern. The steps run: standard opening, IMEI, version,
 * mode, timers, time zone, SMS PIN, both SIMs, then both ports. ReadVersion must run before
 * ReadSims, because the firmware numbers it parses decide how ShownPassword treats password
 * answers. ReadPort pushes a copy of the partial record to the panel through Sync while the read
 * goes on. The finished record and firmware reach the panel through FinishRead.
 */
#include "devices/g27x/read_g27x.h"

#include "core/link/text_pattern.h"


#include "core/link/answer_text.h"
#include "core/link/model_codes.h"
#include "core/ops/time_seam.h"
#include "core/settings/port_codes.h"
#include "core/settings/presets.h"
#include "devices/g27x/commands_g27x.h"

namespace tolva::g27x {

namespace {
// Three capture groups: the version text, the hardware number, and the note in parentheses.
constexpr const char* kVersionLayout = "VERSION: *(.+) *HW: *([0-9]+) *\\((.+)\\)";

// Callers pass -1 as the fallback, which matches the "not read" defaults of TSettingsPort.
int NumberOr(const std::string& text, int fallback) { return ParseWholeNumber(text).value_or(fallback); }

// These are banners of related models; CheckModel answers them with a model switch.
bool IsG27FamilyBanner(int code) {
  return code == banner::kG27 || code == banner::kG27Nano || code == banner::kG27NanoShort || code == banner::kH48;
}
}  // namespace

// For firmware older than kMaskingFirmware, the answer "DISABLED" means no password and shows as
// empty. The unparsed kUnknownFirmware {0,0,0,0} also counts as older.
std::string ShownPassword(const std::string& answer, const VersionNumbers& firmware) {
  if (OlderThan(firmware, kMaskingFirmware)) return answer == "DISABLED" ? std::string() : answer;
  // Newer firmware never tells a set password: it shows asterisks instead.
  return answer.find('*') != std::string::npos ? std::string() : answer;
}

// The firmware argument seeds firmware_, so a version answer without four well-formed numbers
// keeps the previous read's value.
TReadConfG27XThread::TReadConfG27XThread(Shell& shell, G27XPanelSteps& panel, ReadOptions options,
                                         VersionNumbers firmware)
    : ModemOperation(shell, panel, Variant::ForcedStop, kReadErrorPrefix, options),
      panel_(panel),
      firmware_(firmware) {}

// This constructor takes a caller's error prefix and default options, and firmware_ starts as
// kUnknownFirmware.
TReadConfG27XThread::TReadConfG27XThread(Shell& shell, G27XPanelSteps& panel, std::string errorPrefix)
    : ModemOperation(shell, panel, Variant::ForcedStop, std::move(errorPrefix)), panel_(panel) {}

// Both run on the user-interface thread (the framework Syncs them).
void TReadConfG27XThread::BeginSteps() {
  panel_.ClearPortControls();
  panel_.BeginOperation();
}

// Secrets are masked before the base class formats the command, so a PIN or password never reaches
// a status line.
std::string TReadConfG27XThread::CommandForStatus(const std::string& command) const {
  return Worker::CommandForStatus(MaskSecrets(command));
}

Worker::ModelCheck TReadConfG27XThread::CheckModel(int detected) {
  // Only a banner heard now tells of another modem; the selected menu item plays no part.
  if (!SkipHandshake && IsG27FamilyBanner(detected)) return ModelCheck::SwitchModel;
  // With SkipHandshake set, a family banner falls through to here and counts as a wrong device
  // unless it is the G27X banner, so the read does not switch models a second time.
  return detected == banner::kG27X ? ModelCheck::Accept : ModelCheck::WrongDevice;
}

// PickGroup's result is ignored here, so an answer that does not match raises no error.
void TReadConfG27XThread::Query(const std::string& command, const std::string& expression, std::string& value) {
  std::string answer;
  SendAndWait(command, 1, answer);
  PickGroup(expression, answer, value);
}

void TReadConfG27XThread::ReadVersion() {
  std::string answer;
  SendAndWait("AT$VERSION?", 1, answer);
  static const TextPattern layout(kVersionLayout);
  std::vector<std::string> parts;
  // An empty or non-matching answer leaves the version fields and firmware_ as they were.
  if (answer.empty() || !layout.Find(answer, parts)) return;
  record_.Version = TrimBlanks(parts[0]);
  record_.Hw = TrimBlanks(parts[1]);
  record_.VersionNote = TrimBlanks(parts[2]);
  // Four dot-separated numbers, for example "7.2.6.6435", give {7, 2, 6, 6435}.
  static const TextPattern numbers("(\\d+)\\.(\\d+)\\.(\\d+)\\.(\\d+)");
  std::vector<std::string> groups;
  if (!numbers.Find(record_.Version, groups)) return;
  for (int i = 0; i < 4; ++i) firmware_[i] = NumberOr(groups[i], -1);
}

bool TReadConfG27XThread::ReadSim(int sim) {
  TSettingsSim& card = record_.Sims[sim - 1];
  for (const SimKey& key : SimKeysInReadOrder()) {
    const SimItem item = key.item;
    // The PIN is stored in SimPin, which TextFieldOf does not map, so it needs its own query
    // instead of Query.
    if (item == kSimPin) {
      std::string answer;
      if (sim == 2) {
        // A modem with one SIM refuses the second's PIN query (or does not answer it).
        try {
          SendAndWait(SimQuery(sim, item), 1, answer);
        } catch (const WorkerError&) {
          // A stop or termination request is rethrown, so a user's stop is not taken for a missing
          // second SIM.
          if (Stopped || TerminateRequested()) throw;
          // Returning here leaves the card partly filled; ReadSims clears it.
          return false;
        }
      } else {
        SendAndWait(SimQuery(sim, item), 1, answer);
      }
      PickGroup(SimExpression(sim, item), answer, card.SimPin);
      continue;
    }
    // The pointer is dereferenced without a check, so every non-PIN item in SimKeysInReadOrder
    // must map to a text field.
    Query(SimQuery(sim, item), SimExpression(sim, item), *TextFieldOf(record_, SimFlag(sim, item)));
    if (item == kSimPassword) card.Password = ShownPassword(card.Password, firmware_);
  }
  return true;
}

// A failure on SIM 1 propagates as an exception. Only a failed PIN query on SIM 2 turns the record
// into a one-SIM record.
void TReadConfG27XThread::ReadSims() {
  ReadSim(1);
  if (!ReadSim(2)) {
    record_.SimCount = 1;
    record_.Sims[1] = TSettingsSim{};
  }
}

void TReadConfG27XThread::ReadPort(int port) {
  TSettingsPort& p = record_.Ports[port - 1];
  const std::string name = "PROFILE" + std::to_string(port);
  std::string answer;
  SendAndWait(ProfileQuery(port), 1, answer);
  std::string value;
  std::optional<int> profile;
  if (PickGroup(ProfileExpression(port), answer, value)) profile = ParseWholeNumber(value);
  // Unlike the other queries, a missing or non-numeric profile aborts the read with
  // WorkerError("PROFILE1") or WorkerError("PROFILE2").
  if (!profile) throw WorkerError(name);
  p.Profile = *profile;

  answer.clear();
  SendAndWait(PortQuery(port), 1, answer);
  const TextPattern layout(PortExpression(port));
  std::vector<std::string> parts;
  // A line answer that does not match leaves speed, bits, parity, interval and timeout at their
  // reset values of -1 or empty.
  if (!answer.empty() && layout.Find(answer, parts)) {
    p.Speed = NumberOr(parts[0], -1);
    p.DataBits = NumberOr(parts[1], -1);
    p.Parity = parts[2];
    p.StopBits = NumberOr(parts[3], -1);
    p.Interval = NumberOr(parts[4], -1);
    p.TimeOut = NumberOr(parts[5], -1);
  }

  // If no preset fits the profile and line parameters, the device becomes the meter list's last
  // item.
  p.Device = PresetOfPort(p.Profile, p.Speed, p.DataBits, p.StopBits, p.Parity, options_.lastMeterIndex)
                 .value_or(options_.lastMeterIndex);
  const bool preset = p.Device != options_.lastMeterIndex;
  // The record is copied by value, so the user-interface lambda never reads record_ while this
  // thread goes on changing it.
  const TSettingsG27X snapshot = record_;
  Sync([this, snapshot, port, preset] {
    panel_.SetCurrentSettings(snapshot);
    if (preset) {
      panel_.LockPortLists(port);
    } else {
      panel_.UnlockPortLists(port);
    }
    panel_.ShowPortSettings(port);
  });
  // Checked after Sync, so a stop raised during the panel update ends the read before the TCP port
  // query.
  if (Stopped) throw WorkerError(kForcedStopMessage);

  // The snapshot sent above does not yet hold this port's TCP port.
  Query(TcpPortQuery(port), TcpPortExpression(port), p.TcpPort);
}

void TReadConfG27XThread::Execute() {
  // The reset keeps values from an earlier read out of this one; if StandardOpening fails, nothing
  // reaches the panel.
  record_ = TSettingsG27X{};
  if (!StandardOpening()) return;

  ShowStatus("Чтение конфигурации...");
  ShowProgress(kReadProgressSteps, 0);
  Query("AT$MDMID?", "MDMID: *(.+)", record_.Imei);
  ReadVersion();
  Query("AT$DEVMODE?", "DEVMODE: *(.+)", record_.DevMode);
  record_.DevModeIndex = ModeIndexOf(record_.DevMode);
  Query("AT$KEEPALIVE?", "KEEPALIVE: ?(.+)", record_.KeepAlive);
  Query("AT$CTIMEOUT?", "CTIMEOUT: ?(.+)", record_.CTimeout);
  Query("AT$TZDATA?", "TZDATA: ?(.+)", record_.TzData);
  Query("AT$SMSPIN?", "SMSPIN: ?(.+)", record_.SmsPin);
  ReadSims();
  ReadPort(1);
  ReadPort(2);

  // Copies are captured so the user-interface step does not touch the worker's members.
  const TSettingsG27X result = record_;
  const VersionNumbers firmware = firmware_;
  FinishRead([this, result, firmware] { panel_.TakeReadResult(result, firmware); }, LossOrder::BoxesFirst);
}


}  // namespace tolva::g27x
