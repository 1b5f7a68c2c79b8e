/*
 * Reads a T75's settings on a worker. BeginSteps, on the user-interface thread, resets the edited
 * record and locks the panel. CheckModel lets only a T75 go on and hands G27-family and G27X
 * modems to their own panel. Execute asks for the ID, version and port and passes the port to the
 * panel through Sync. It then asks for the mode, band, power and key, and hands the full record to
 * the panel through FinishRead. The panel gets copies, so record_ stays the worker's own.
 */
#include "devices/t75/read_t75.h"

#include "core/link/model_codes.h"
#include "core/ops/time_seam.h"
#include "core/settings/presets.h"
#include "devices/t75/commands_t75.h"

namespace tolva::t75 {

namespace {
// One progress step per query, seven in all.
constexpr int kReadSteps = 7;
}  // namespace

TReadConfT75Thread::TReadConfT75Thread(Shell& shell, T75PanelSteps& panel, ReadOptions options)
    : ModemOperation(shell, panel, Variant::ForcedStop, kReadErrorPrefix, options), panel_(panel) {}

TReadConfT75Thread::TReadConfT75Thread(Shell& shell, T75PanelSteps& panel, std::string errorPrefix)
    : ModemOperation(shell, panel, Variant::ForcedStop, std::move(errorPrefix)), panel_(panel) {}

// Both run on the user-interface thread (the framework Syncs them).
void TReadConfT75Thread::BeginSteps() {
  panel_.ResetEditedSettings();
  panel_.BeginOperation();
}

Worker::ModelCheck TReadConfT75Thread::CheckModel(int detected) {
  switch (detected) {
    case banner::kT75:
      return ModelCheck::Accept;
    // A G27-family or G27X modem is handed over to its own panel.
    case banner::kG27:
    case banner::kG27Nano:
    case banner::kG27NanoShort:
    case banner::kH48:
    case banner::kG27X:
      return ModelCheck::SwitchModel;
    default:
      // Only a T75 is read here, whichever menu item started the read.
      return ModelCheck::WrongDevice;
  }
}

std::string TReadConfT75Thread::Query(const std::string& command, const std::string& key) {
  std::string answer;
  SendAndWait(command, 1, answer);
  // An answer without key reads as "", and the caller then leaves that field at its default.
  return answer.find(key) != std::string::npos ? answer : std::string();
}

std::string TReadConfT75Thread::ValueOf(const std::string& command, const std::string& line) {
  try {
    return SecondField(line);
  } catch (const MissingFieldError& error) {
    // The query's command is added so the failure names the query whose answer lacked a value.
    throw WorkerError(command + " (" + error.what() + ")");
  }
}

void TReadConfT75Thread::Execute() {
  record_ = TSettingsT75{};
  if (!StandardOpening()) return;

  ShowStatus("Чтение конфигурации...");
  ShowProgress(kReadSteps, 0);
  std::string line = Query("AT$MDMID?", "MDMID:");
  if (!line.empty()) record_.Imei = ValueOf("AT$MDMID?", line);
  const std::string versionKey = "VERSION: ";
  line = Query("AT$VERSION?", versionKey);
  // The version is everything after the key, blanks included; SecondField would stop at a blank.
  if (!line.empty()) record_.Version = line.substr(line.find(versionKey) + versionKey.size());
  line = Query("AT$PORT1?", "PORT1: ");
  if (!line.empty()) ParsePortValue(ValueOf("AT$PORT1?", line), record_);
  Pause(100);

  // The port is shown as set by hand, with the values the modem gave.
  if (Stopped) return;
  record_.DeviceIndex = options_.lastMeterIndex;
  // A copy is captured, since the worker goes on filling record_ while the panel takes the port.
  const TSettingsT75 port = record_;
  Sync([this, port] { panel_.TakePortSettings(port); });

  line = Query("AT$MODE?", "MODE: ");
  if (!line.empty()) record_.Mode = ValueOf("AT$MODE?", line);
  line = Query("AT$BAND?", "BAND: ");
  if (!line.empty()) record_.Band = NumberOr(ValueOf("AT$BAND?", line), -1);
  line = Query("AT$POWER?", "POWER: ");
  if (!line.empty()) record_.Power = NumberOr(ValueOf("AT$POWER?", line), 0);
  line = Query("AT$NETKEY?", "NETKEY: ");
  if (!line.empty()) record_.NetKey = ValueOf("AT$NETKEY?", line);

  const TSettingsT75 result = record_;
  FinishRead([this, result] { panel_.TakeReadResult(result); }, LossOrder::StatusFirst);
}


}  // namespace tolva::t75
