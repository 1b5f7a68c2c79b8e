#pragma once
// The main window's port operations: the program's one serial port, guarded
// by PortLock so that two exchanges never interleave on the wire. Workers call
// these from their own threads.

#include <memory>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/serial/serial_port.h"

namespace tolva {

class SerialLink {
 public:
  // The longest answer line taken; a longer one fails the exchange.
  static constexpr size_t kMaxAnswerLineBytes = 4096;

  SerialLink();
  ~SerialLink();

  // The program-wide chosen port name (empty at start). Set only while no operation runs.
  void SetPortName(const std::string& name);
  std::string PortName() const;
  // The exchange log of this link (nullptr: the process's). Set only while no operation runs.
  void SetTrace(ExchangeTrace* trace);

  // Interrupting: wakes the exchange in progress at once and makes every
  // following port call fail at once (ECANCELED) until ResumeExchanges. Safe
  // from any thread; takes no lock an exchange holds. Neither opens nor closes
  // the port, and it holds across closing and reopening it.
  void InterruptExchanges();
  void ResumeExchanges();
  bool ExchangesInterrupted() const;

  bool OpenPort();
  // False when the port refuses the format (it keeps the last one); the reason is in LastPortError.
  bool ConfigurePort(int speed, int dataBits, int stopBits, char parity);
  bool ConfigurePortByIndex(int speedIndex, int bitsIndex, int stopIndex, int parityIndex);
  // False, with nothing sent, for a command holding a control character
  // (EINVAL); false, with an empty answer, when an answer line is longer than
  // kMaxAnswerLineBytes (EMSGSIZE).
  bool ExchangeCommand(const std::string& command, int lineIndex, std::string& answer, int timeoutMs);
  int DetectModel();
  int ExchangeFrame(uint8_t* send, int sendLength, uint8_t* receive, int receiveMax, int timeoutMs);
  int ReceiveFrame(uint8_t* buffer, int max, int timeoutMs);
  void ClosePort();

  bool PortConnected() const;
  int DetectedModel() const;
  void SetDetectedModel(int code);
  std::vector<std::string> AnswerLines() const;
  // The error of the last port operation: code 0 after a success and after
  // an answer that merely ended in silence or "ERROR"; otherwise the system's
  // or the port's own code (ECANCELED once interrupted, ETIMEDOUT when a
  // device kept sending past the exchange's time limit) with a clear text.
  PortError LastPortError() const;
  // Replaces the last error with the reason a search over many port calls
  // failed, so that it, not the search's last refusal, is what is told.
  void SetLastPortError(const PortError& error);

 private:
  void OnPortStatus(PortStatus status);
  void KeepPortError();  // under portLock_

  mutable std::mutex portLock_;  // PortLock
  BlockSerial serialPort_;
  std::string portName_;
  bool portConnected_ = false;
  int detectedModel_ = 0;
  std::vector<std::string> answerLines_;
  PortError lastError_;
  // Owned here, not by the port: it outlives every open and close.
  const std::shared_ptr<CancelSignal> cancel_ = std::make_shared<CancelSignal>();
};

// Recognises a ready banner in received text (zero bytes already replaced).
int BannerCodeOf(const std::string& text);


}  // namespace tolva
