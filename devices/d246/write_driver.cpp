#include "devices/d246/write_driver.h"

#include "core/journal/journal.h"
#include "core/link/command_text.h"
#include "core/settings/input_file.h"
#include "devices/d246/console_parse.h"

namespace tolva::d246 {
namespace {

constexpr int kAnswerTimeoutMs = 2000;
constexpr int kFurtherInvitationReads = 6;
constexpr int kSendsPerBlock = 3;
constexpr int kEotSends = 4;

}  // namespace

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  // Checked before a byte is read: a folder, a device or a file past the
  // driver limit is refused instead of filling the memory.
  const InputFile input = ReadInputFile(path, kDriverFileLimit);
  if (!input.bytes) throw StepError("Не удалось открыть файл драйвера " + path + ": " + input.reason);
  return std::vector<uint8_t>(input.bytes->begin(), input.bytes->end());
}

TWriteDriverThread::TWriteDriverThread(Shell& shell, ConsolePanelSteps& panel, std::string driverName,
                                       std::string filePath, xmodem::Numbering numbering, TConfigD246 shown)
    : TReadConfD246Thread(shell, panel, "При записи настроек произошла ошибка, команда: ", std::move(shown),
                          CleanUpOrder::EndThenProgress),
      driverName_(std::move(driverName)),
      filePath_(std::move(filePath)),
      numbering_(numbering) {}

void TWriteDriverThread::Body() {
  // The file is read before the port is touched; a file that cannot be read
  // ends the operation with its prefix and the file's reason.
  file_ = ReadWholeFile(filePath_);
  const int blocks = xmodem::BlockCountOf(file_.size());
  const int barMax = blocks + 4;
  ShowProgress(barMax, 0);
  ConsoleOpen();
  ShowStatus("Запись файла...");

  const int invitation = WaitForInvitation();
  if (invitation < 0) {
    ShowStatus("Приёмник не присылает байты приглашения");
    return;
  }
  const bool crc = invitation == xmodem::kCrcInvitation;
  ShowProgress(barMax, 1);
  ShowProgress(barMax, 2);

  uint8_t blockNumber = 1;
  int blockCounter = 1;
  for (size_t offset = 0; offset < file_.size(); offset += xmodem::kBlockSize) {
    auto packet = xmodem::BuildPacket(file_, offset, blockNumber, crc);
    if (!SendBlock(packet)) {
      ShowStatus("Ошибка записи блока " + std::to_string(blockCounter) + " из " + std::to_string(blocks));
      return;
    }
    ShowProgress(barMax, blockCounter + 2);
    ++blockCounter;
    blockNumber = xmodem::NextBlockNumber(blockNumber, numbering_);
  }

  ShowProgress(barMax, blockCounter + 3);
  if (!SendEndOfFile()) {
    ShowStatus("Ошибка отправки  EOT");
    return;
  }
  // Still in the console's command mode: its list now holds the new driver.
  const std::string listNote = RefreshDriverList();
  Command("AT$EXIT", 1);
  ShowStatus(listNote.empty() ? "Запись файла завершилась успешно" : "Запись файла завершилась успешно; " + listNote);
  MarkSucceeded();
  const std::string journalNote = RecordUpload();
  if (!journalNote.empty()) ShowStatus(StatusText + "; " + journalNote);
}

std::string TWriteDriverThread::RefreshDriverList() {
  try {
    ReadDriverList();
  } catch (const WorkerError& error) {
    StopIfClosing();  // a stop is no unread list
    return std::string("список драйверов не обновлён (") + error.what() + "), его покажет чтение конфигурации";
  }
  HandBack(&ConsolePanelSteps::FillPanel);
  return {};
}

std::string TWriteDriverThread::RecordUpload() const {
  JournalRecord record;
  record.port = link.PortName();
  record.model = "D246";
  if (!config.ModemId.empty()) record.serial = SerialNumberOf(config.ModemId);
  record.firmware = config.Version;
  record.changes.push_back({"DRIVER", "", driverName_});
  return RecordInJournal(record);
}

void TWriteDriverThread::StopIfClosing() const {
  // Closing the program or a stop request: the upload ends here, quietly.
  if (Silenced() || TerminateRequested()) throw WorkerError(kForcedStopMessage);
}

int TWriteDriverThread::WaitForInvitation() {
  std::string command = "AT$UPLOAD=" + driverName_ + "\r";
  LastCommand = "AT$UPLOAD=" + driverName_;
  // Sent raw, so the link's check of text commands does not see it.
  if (HasControlCharacter(driverName_)) {
    throw WorkerError(CommandForStatus(LastCommand) + " (управляющий символ в имени драйвера, команда не отправлена)");
  }
  uint8_t byte = 0;
  // The first byte after the command counts whatever it is.
  if (link.ExchangeFrame(reinterpret_cast<uint8_t*>(command.data()), static_cast<int>(command.size()), &byte, 1,
                         kAnswerTimeoutMs) == 1) {
    return byte;
  }
  for (int read = 0; read < kFurtherInvitationReads; ++read) {
    StopIfClosing();
    if (link.ReceiveFrame(&byte, 1, kAnswerTimeoutMs) == 1 &&
        (byte == xmodem::kNak || byte == xmodem::kCrcInvitation)) {
      return byte;
    }
  }
  return -1;
}

int TWriteDriverThread::ExchangeByte(uint8_t* data, int length) {
  StopIfClosing();
  uint8_t answer = 0;
  if (link.ExchangeFrame(data, length, &answer, 1, kAnswerTimeoutMs) != 1) return -1;
  return answer;
}

bool TWriteDriverThread::SendBlock(std::vector<uint8_t>& packet) {
  for (int attempt = 0; attempt < kSendsPerBlock; ++attempt) {
    if (ExchangeByte(packet.data(), static_cast<int>(packet.size())) == xmodem::kAck) return true;
  }
  return false;
}

bool TWriteDriverThread::SendEndOfFile() {
  for (int attempt = 0; attempt < kEotSends; ++attempt) {
    uint8_t eot = xmodem::kEot;
    if (ExchangeByte(&eot, 1) == xmodem::kAck) return true;
  }
  return false;
}

}  // namespace tolva::d246
