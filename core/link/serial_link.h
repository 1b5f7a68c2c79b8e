#pragma once
// The main window's port operations: the program's one serial port, guarded
// by PortLock so that two exchanges never interleave on the wire. Workers call
// these from their own threads.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/serial/serial_port.h"

namespace tolva {

class SerialLink {
 public:
  SerialLink();
  ~SerialLink();

  // The program-wide chosen port name (empty at start). Set only while no operation runs.
  void SetPortName(const std::string& name);
  std::string PortName() const;

  // Interrupting: wakes the exchange in progress at once and makes every
  // following port call fail at once (ECANCELED) until ResumeExchanges. Safe
  // from any thread; takes no lock an exchange holds.
  void InterruptExchanges();
  void ResumeExchanges();
  bool ExchangesInterrupted() const;

  bool OpenPort();
  void ConfigurePort(int speed, int dataBits, int stopBits, char parity);
  void ConfigurePortByIndex(int speedIndex, int bitsIndex, int stopIndex, int parityIndex);
  bool ExchangeCommand(const std::string& command, int lineIndex, std::string& answer, int timeoutMs);
  int DetectModel();
  int ExchangeFrame(uint8_t* send, int sendLength, uint8_t* receive, int receiveMax, int timeoutMs);
  int ReceiveFrame(uint8_t* buffer, int max, int timeoutMs);
  void ClosePort();

  bool PortConnected() const;
  int DetectedModel() const;
  void SetDetectedModel(int code);
  std::vector<std::string> AnswerLines() const;
  // The error of the last failed connect or send (code 0 when none).
  PortError LastPortError() const;

 private:
  void OnPortStatus(PortStatus status);

  mutable std::mutex portLock_;  // PortLock
  BlockSerial serialPort_;
  std::string portName_;
  bool portConnected_ = false;
  int detectedModel_ = 0;
  std::vector<std::string> answerLines_;
  PortError lastError_;
  std::atomic<bool> interrupted_{false};
};

// Recognises a ready banner in received text (zero bytes already replaced).
int BannerCodeOf(const std::string& text);

// Splits an answer into lines at CR, LF or CR LF (a final line ending adds no empty line).
std::vector<std::string> SplitAnswerLines(const std::string& text);

}  // namespace tolva
