#pragma once
// Uploading a driver file to the console: "AT$UPLOAD=" + name, then the file
// as an XMODEM sender (checksum or CRC as the console's invitation chooses).

#include <cstdint>
#include <string>
#include <vector>

#include "devices/d246/console_worker.h"
#include "devices/d246/xmodem.h"

namespace tolva::d246 {

class TWriteDriverThread : public TReadConfD246Thread {
 public:
  // numbering: the console's unless talking to a published-XMODEM receiver.
  // shown: the panel's record; after the transfer only its driver list is
  // replaced by the console's new one, and the panel shows it.
  TWriteDriverThread(Shell& shell, ConsolePanelSteps& panel, std::string driverName, std::string filePath,
                     xmodem::Numbering numbering = xmodem::Numbering::Console, TConfigD246 shown = {});

 protected:
  void Body() override;

 private:
  // The invitation byte, or -1 when the console sent none.
  int WaitForInvitation();
  // One packet, up to 3 sends; true once acknowledged.
  bool SendBlock(std::vector<uint8_t>& packet);
  bool SendEndOfFile();
  // The program is closing: end without another byte on the line.
  void StopIfClosing() const;
  // Sends bytes and waits for one answer byte; -1 for none (or an incomplete send).
  int ExchangeByte(uint8_t* data, int length);
  // The console's driver list after the transfer, shown in the panel; "" when
  // it was, else the note for the status line (the upload itself is done).
  std::string RefreshDriverList();
  // One journal record of the uploaded driver; "" or the journal's note.
  std::string RecordUpload() const;

  std::string driverName_;
  std::string filePath_;
  std::vector<uint8_t> file_;
  xmodem::Numbering numbering_;
};

// The whole file; raises WorkerError when it cannot be read.
std::vector<uint8_t> ReadWholeFile(const std::string& path);

}  // namespace tolva::d246
