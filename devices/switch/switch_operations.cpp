#include "devices/switch/switch_operations.h"

#include <string>

#include "core/journal/journal.h"
#include "devices/switch/switch_port_text.h"

namespace tolva::s54 {

namespace {

constexpr int kProgressSteps = 6;
constexpr int kStatusPauseMs = 100;

// The ports a write set, "PORT2" from "9600,8,N,1" to "300,7,E,2", for the
// provisioning journal; the old line is "" when no read told it.
std::vector<JournalChange> JournalChangesOf(const PortChoices& choices) {
  std::vector<JournalChange> changes;
  for (int port = 1; port <= kPortCount; ++port) {
    const PortChoice& choice = choices[port - 1];
    if (!choice.changed) continue;
    changes.push_back({"PORT" + std::to_string(port), PortLineText(choice.current), PortLineText(choice.selected)});
  }
  return changes;
}

}  // namespace

TReadConfS54Thread::TReadConfS54Thread(Shell& shell, SwitchPanelSteps& panel, int manualDevice)
    : TReadConfS54Thread(shell, panel, manualDevice, kReadErrorPrefix) {}

TReadConfS54Thread::TReadConfS54Thread(Shell& shell, SwitchPanelSteps& panel, int manualDevice,
                                       const char* errorPrefix)
    : Worker(shell, Variant::Plain, errorPrefix), panel_(panel), manualDevice_(manualDevice) {}

void TReadConfS54Thread::EndSteps() {
  // Sync runs the step directly when already on the user-interface thread.
  Sync([this] { panel_.EndOperation(); });
}

int TReadConfS54Thread::Transact(int length) {
  AppendCrc(buffer_.data(), length);
  return link.ExchangeFrame(buffer_.data(), length, buffer_.data(), kFrameBufferSize, kExchangeTimeoutMs);
}

bool TReadConfS54Thread::OpenSwitchPort() {
  ShowProgress(kProgressSteps, 0);
  ShowStatus("Ожидание соединения с com портом...");
  // The switch always talks at 115200 8N1, whatever its own ports are set to.
  return OpenAndConfigure(115200, 8, 1, 'N');
}

void TReadConfS54Thread::Execute() {
  if (!OpenSwitchPort()) return;
  ShowStatus("Чтение конфигурации...");
  buffer_[0] = kReadCommand;
  buffer_[1] = 0x00;
  const int length = Transact(kReadRequestLength);
  ShowProgress(kProgressSteps, 1);
  if (length == 0) {
    // A stop request cut the exchange short: the switch did not fail.
    if (TerminateRequested()) return;
    NotePortFailure();
    ShowFailure("нет ответа от коммутатора (считывание настроек портов)");
    return;
  }
  if (!CrcMatches(buffer_.data(), length)) {
    ShowStatus("не совпала контрольная сумма (считывание настроек портов)");
    return;
  }
  // Neither the command byte nor the length is examined: a short answer leaves
  // zeros in the cleared buffer and fails in decoding.
  for (int port = 1; port <= kPortCount; ++port) {
    SwitchPortSettings settings;
    settings.device = manualDevice_;
    settings.speed = DecodeSpeed(buffer_.data(), port);
    settings.dataBits = DecodeDataBits(buffer_.data(), port);
    settings.stopBits = DecodeStopBits(buffer_.data(), port);
    settings.parity = DecodeParity(buffer_.data(), port);
    Sync([this, port, settings] { panel_.SetPortSettings(port, settings); });
  }
  Sync([this] { panel_.ApplyPortSettings(); });
  ShowStatus("Считывание настроек портов завершено.");
  buffer_.fill(0);
  MarkSucceeded();
}

TWriteConfS54Thread::TWriteConfS54Thread(Shell& shell, SwitchPanelSteps& panel, const PortChoices& choices)
    : TReadConfS54Thread(shell, panel, 0, kWriteErrorPrefix), choices_(choices) {}

int TWriteConfS54Thread::BuildRequest() {
  buffer_[0] = kWriteCommand;
  int count = 0;
  for (int port = 1; port <= kPortCount; ++port) {
    const PortChoice& choice = choices_[port - 1];
    if (!choice.changed) continue;
    const SwitchPortSettings& s = choice.selected;
    EncodePortRecord(&buffer_[1 + kPortRecordLength * count], port, s.speed, s.dataBits, s.stopBits,
                     s.parity);
    ++count;
  }
  return count;
}

bool TWriteConfS54Thread::ReportStatuses(int length) {
  const int pairs = (length - 3) / 2;
  for (int j = 0; j < pairs; ++j) {
    const std::string port = std::to_string(buffer_[1 + 2 * j]);
    switch (buffer_[2 + 2 * j]) {
      case kStatusReconfigured:
        ShowStatus("Перенастройка " + port + " порта завершилась успешно.");
        Pause(kStatusPauseMs);
        break;
      case kStatusWrongPort:
        ShowStatus("Неверный номер порта: " + port);
        return false;
      case kStatusWrongSettings:
        ShowStatus("Неверные настройки: " + port + "-го порта");
        return false;
      default:
        break;  // statuses the switch may add later are not ours to judge
    }
  }
  return true;
}

void TWriteConfS54Thread::Execute() {
  if (!OpenSwitchPort()) return;
  ShowStatus("Запись настроек...");
  const int count = BuildRequest();
  if (count == 0) {
    ShowStatus("Не выбраны настройки для записи");
    return;
  }
  ShowProgress(kProgressSteps, 1);
  const int length = Transact(kPortRecordLength * count + 3);
  // Silence counts as a checksum mismatch too.
  if (!CrcMatches(buffer_.data(), length)) {
    if (length == 0 && TerminateRequested()) return;
    NotePortFailure();
    ShowFailure("Не совпала контрольная сумма");
    return;
  }
  if (buffer_[0] != kWriteCommand) {
    ShowStatus("Пришёл ответ не на ту команду " + std::to_string(buffer_[0]));
    return;
  }
  if (!ReportStatuses(length)) return;
  for (int port = 1; port <= kPortCount; ++port) {
    const SwitchPortSettings settings = choices_[port - 1].selected;
    Sync([this, port, settings] { panel_.SetPortSettings(port, settings); });
  }
  Sync([this] { panel_.ApplyPortSettings(); });
  ShowStatus("Настройка завершена.");
  MarkSucceeded();
  // The provisioning journal; one that cannot be kept leaves the write done and says so.
  const std::string note = RecordInJournal({"", link.PortName(), "S54", "", "", JournalChangesOf(choices_)});
  if (!note.empty()) ShowStatus(StatusText + "; " + note);
}

}  // namespace tolva::s54
