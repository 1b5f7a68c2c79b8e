/*
 * Reads the ASSV030's settings by sending fourteen queries in a fixed order, filling record_ from
 * each answer line that holds its key and leaving the value empty when none does. After the
 * profile and port queries it picks the meter entry and hands a copy of the record to the panel
 * through Sync, so the port lists show before the network values arrive. At the end FinishRead
 * passes the full record to TakeReadResult. A field missing from a line, or a profile or port
 * value that is no whole number, ends the read with a WorkerError.
 */
#include "devices/assv030/read_assv030.h"

#include "core/link/model_codes.h"
#include "core/ops/time_seam.h"
#include "core/settings/presets.h"
#include "devices/assv030/commands_assv030.h"

namespace tolva::assv030 {

namespace {
// Equals the number of queries Execute sends, the progress bar's full length.
constexpr int kReadSteps = 14;
}  // namespace

TReadConfAssv30Thread::TReadConfAssv30Thread(Shell& shell, Assv030PanelSteps& panel, ReadOptions options)
    : ModemOperation(shell, panel, Variant::Plain, kReadErrorPrefix, options), panel_(panel) {}

TReadConfAssv30Thread::TReadConfAssv30Thread(Shell& shell, Assv030PanelSteps& panel, std::string errorPrefix)
    : ModemOperation(shell, panel, Variant::Plain, std::move(errorPrefix)), panel_(panel) {}

// Both run on the user-interface thread (the framework Syncs them).
void TReadConfAssv30Thread::BeginSteps() { panel_.ResetRecords(); }


// Accepts the ASSV030 banner, and any banner while another model is chosen; it refuses only a
// foreign banner with the ASSV030 item selected.
Worker::ModelCheck TReadConfAssv30Thread::CheckModel(int detected) {
  // No automatic switch: any other banner is refused while the ASSV030 item is chosen.
  if (detected == banner::kAssv030 || shell.SelectedModel() != Model::Assv030) return ModelCheck::Accept;
  return ModelCheck::WrongDevice;
}

std::string TReadConfAssv30Thread::Query(const std::string& command, const std::string& key) {
  std::string answer;
  SendAndWait(command, 1, answer);
  return answer.find(key) != std::string::npos ? answer : std::string();
}

std::string TReadConfAssv30Thread::FieldOf(const std::string& command, const std::string& line, size_t index) {
  try {
    // Turns a missing field into a WorkerError that names the query, as in "AT$APN? (...)".
    return AnswerField(line, index);
  } catch (const AnswerError& error) {
    throw WorkerError(command + " (" + error.what() + ")");
  }
}

void TReadConfAssv30Thread::Execute() {
  // Cleared first, so after a failed opening Result gives defaults rather than an earlier read.
  record_ = TSettingsASSV30{};
  if (!StandardOpening()) return;

  ShowStatus("Чтение конфигурации...");
  ShowProgress(kReadSteps, 0);
  try {
    std::string line = Query("AT$MDMID?", "MDMID: ");
    if (!line.empty()) record_.Imei = FieldOf("AT$MDMID?", line);
    line = Query("AT$VERSION?", "VERSION: ");
    if (!line.empty()) record_.Version = VersionOfAnswer(line);
    line = Query("AT$PROFILE1?", "PROFILE1: ");
    if (!line.empty()) {
      record_.Profile = FieldOf("AT$PROFILE1?", line);
      // Only a check: a profile that is no whole number throws AnswerError, which the catch below
      // turns into the read's error.
      NumberOf("AT$PROFILE1?", record_.Profile);
    }
    line = Query("AT$PORT1?", "PORT1: ");
    if (!line.empty()) ParsePortValue(FieldOf("AT$PORT1?", line), record_);
    Pause(100);

    // The meter entry: the kept profile when the port still has its values.
    const MeterChoice meter = ChooseMeter(record_, options_.lastMeterIndex);
    record_.DeviceIndex = meter.index;
    // The lists show the port read as numbers: one that is none ends the read here.
    for (const std::string* value : {&record_.Speed, &record_.DataBits, &record_.StopBits}) {
      NumberOf("AT$PORT1?", *value);
    }
    // A copy, so the panel step sees the record as it stands here, without the network values
    // queried later.
    const TSettingsASSV30 port = record_;
    Sync([this, port, meter] { panel_.TakePortSettings(port, meter.preset); });

    line = Query("AT$APN?", "APN: ");
    if (!line.empty()) record_.Apn = FieldOf("AT$APN?", line);
    line = Query("AT$KEEPALIVE?", "KEEPALIVE: ");
    if (!line.empty()) record_.KeepAlive = FieldOf("AT$KEEPALIVE?", line);
    line = Query("AT$SERVER1?", "SERVER1: ");
    if (!line.empty()) record_.Server = FieldOf("AT$SERVER1?", line);
    line = Query("AT$CTIMEOUT?", "CTIMEOUT: ");
    if (!line.empty()) record_.CTimeout = FieldOf("AT$CTIMEOUT?", line);
    line = Query("AT$SIMPIN?", "SIMPIN: ");
    // The SIMPIN answer carries its state in field 2, not in field 1 as the other answers do.
    if (!line.empty()) record_.SimPin = FieldOf("AT$SIMPIN?", line, 2);
    line = Query("AT$LOGIN?", "LOGIN: ");
    if (!line.empty()) record_.Login = FieldOf("AT$LOGIN?", line);
    line = Query("AT$PASSW?", "PASSW: ");
    if (!line.empty()) record_.Password = FieldOf("AT$PASSW?", line);
    line = Query("AT$ABONENT?", "ABONENT: ");
    if (!line.empty()) record_.Abonent = AbonentOfAnswer(FieldOf("AT$ABONENT?", line));
    line = Query("AT$ABONSERVER?", "ABONSERVER: ");
    if (!line.empty()) record_.AbonServer = AbonServerOfAnswer(FieldOf("AT$ABONSERVER?", line));
    line = Query("AT$ABONTIME?", "ABONTIME: ");
    if (!line.empty()) record_.AbonTime = FieldOf("AT$ABONTIME?", line);
  } catch (const AnswerError& error) {
    throw WorkerError(error.what());
  }

  const TSettingsASSV30 result = record_;
  FinishRead([this, result] { panel_.TakeReadResult(result); }, LossOrder::StatusFirst);
}


}  // namespace tolva::assv030
