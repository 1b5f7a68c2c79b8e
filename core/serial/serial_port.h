#pragma once
// The program's serial port: one object that opens a system port (termios on
// POSIX, Win32 elsewhere) or an in-process virtual port by name, and offers the
// handful of operations the rest of the program relies on.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/serial/cancel_signal.h"
#include "core/serial/deadline.h"
#include "core/serial/exchange_trace.h"
#include "core/serial/secret_rules.h"

namespace tolva {

// Line format of a serial port. Parity is 'N', 'O' or 'E' (upper case).
struct LineFormat {
  int baud = 115200;
  int dataBits = 8;
  char parity = 'N';
  int stopBits = 1;
  bool operator==(const LineFormat&) const = default;
};

// The refusal of a driver that quietly kept its own frame: "<name> cannot
// carry 9600 bit/s, 7 data bits, even parity, 1 stop bit".
std::string CannotCarryText(const std::string& name, const LineFormat& format);

// An operating-system error: its code (errno or GetLastError) and a clear text.
struct PortError {
  int code = 0;
  std::string text;
};

enum class PortStatus { Connected, Closed, Error };

// The error of a port call ended by a raised CancelSignal.
PortError CancelledError();

// One open device. Implemented by the termios, Win32 and virtual back ends.
// Every blocking call also ends, with CancelledError, as soon as the cancel
// signal the back end was opened with is raised (and fails at once while it is).
class PortBackend {
 public:
  virtual ~PortBackend() = default;
  // False (and error) when the port refuses the format or cannot carry it exactly.
  virtual bool Configure(const LineFormat& format, PortError& error) = 0;
  // Discards all pending input and output; false (and error) when the system refused.
  virtual bool Purge(PortError& error) = 0;
  // Writes all bytes (waiting for room until deadline). Returns the count written, -1 on error.
  virtual int Write(const uint8_t* data, int length, Deadline deadline, PortError& error) = 0;
  // Waits until deadline for at least one byte, then returns what is available (at most max).
  // Returns 0 on time-out and -1 on error (the device went away, or cancelled).
  virtual int Read(uint8_t* buffer, int max, Deadline deadline, PortError& error) = 0;
};

// Opens a back end for a port name. Virtual port names (see virtual_port.h) are
// served in-process; every other name goes to the system. cancel may not be null.
std::unique_ptr<PortBackend> OpenPortBackend(const std::string& name, std::shared_ptr<CancelSignal> cancel,
                                             PortError& error);
// The system back end alone (termios or Win32).
std::unique_ptr<PortBackend> OpenSystemPort(const std::string& name, std::shared_ptr<CancelSignal> cancel,
                                            PortError& error);

// The serial ports the system has, in a stable order
// (Linux: /dev/ttyS*, ttyUSB*, ttyACM* ... that really exist; Windows: the registry's SERIALCOMM map).
std::vector<std::string> ListSystemPorts();
// The same list joined with commas.
std::string ListSystemPortsText();

class BlockSerial {
 public:
  BlockSerial();
  ~BlockSerial();
  BlockSerial(const BlockSerial&) = delete;
  BlockSerial& operator=(const BlockSerial&) = delete;

  // Called with PortStatus::Connected before Connect returns successfully.
  std::function<void(PortStatus)> onStatus;

  // Calls fail with ECANCELED while this signal is raised (the object starts with one of its own).
  void SetCancelSignal(std::shared_ptr<CancelSignal> cancel);
  const std::shared_ptr<CancelSignal>& Cancel() const { return cancel_; }

  // The exchange log this port records into (nullptr: the process's). Set
  // before the port is used: several ports at once each keep their own.
  void SetTrace(ExchangeTrace* trace) { trace_ = trace; }
  ExchangeTrace& Trace() const { return trace_ != nullptr ? *trace_ : ProcessTrace(); }

  void SetAtTimeout(int ms) { atTimeoutMs_ = ms; }
  int AtTimeout() const { return atTimeoutMs_; }

  // Opens the port (closing any open one first); raises DTR and RTS. 0 in LastError on success.
  void Connect(const std::string& name);
  bool IsOpen() const { return backend_ != nullptr; }
  // The error of the last call: 0 after a success, and after an answer that
  // merely ended in silence (that is the device's doing, not the port's).
  int LastError() const { return lastError_.code; }
  const std::string& LastErrorText() const { return lastError_.text; }
  const PortError& LastPortError() const { return lastError_; }

  // False when the port refuses the format; the last good format stays in force.
  bool Configure(int baud, int dataBits, char parity, int stopBits);
  const LineFormat& Format() const { return format_; }
  // False (LastPortError tells why) when the port refused to discard.
  bool Purge();

  // Sends command + CR, then collects answer lines until "OK" (atResult true),
  // "ERROR" or another final result code (FinalFailureLine), a silent AT
  // time-out or the overall deadline (atResult false). The echo line is
  // dropped; every other line is appended followed by CR LF.
  std::string ATCommand(const std::string& command, bool& atResult);

  int SendBuffer(const uint8_t* data, int length);
  // Receives up to max bytes; returns when max have arrived or when no further
  // byte arrives within timeoutMs (the wait restarts with every piece of data),
  // and at the latest at ReceiveCapMs.
  int RecvBuffer(uint8_t* buffer, int max, int timeoutMs);

  // Overall bounds of one exchange at a line speed (see block_serial.cpp).
  static int AnswerDeadlineMs(int atTimeoutMs, int baud);
  static int ReceiveCapMs(int max, int timeoutMs, int baud);
  // The final result codes besides "OK" and "ERROR" that end an answer as a failure.
  static bool FinalFailureLine(const std::string& line);

  void Close();

 private:
  // False (with lastError_) while the cancel signal is raised or no port is open.
  bool Ready();
  // Reads one line (ending at CR, LF or CR LF). False when a wait timed out,
  // failed or reached overall. Each wait for data lasts up to silenceMs.
  bool ReadLine(std::string& line, int silenceMs, Deadline overall);
  int ReadByte(int silenceMs, Deadline overall);  // -1 on time-out or error
  // The exchange log's tap: every chunk that crossed the port, secrets masked
  // per line as the chunk is recorded, and the port's events.
  void TraceChunk(TraceDirection direction, const uint8_t* data, int length);
  void TraceEvent(const std::string& text);
  void TraceError();

  std::shared_ptr<CancelSignal> cancel_;
  ExchangeTrace* trace_ = nullptr;
  std::unique_ptr<PortBackend> backend_;
  LineFormat format_;
  PortError lastError_;
  int atTimeoutMs_ = 1000;
  std::vector<uint8_t> pending_;  // bytes read but not consumed yet
  size_t pendingPos_ = 0;
  bool skipLf_ = false;           // a CR ended the last line; drop a following LF
  std::string portName_;
  StreamSecretMask sentMask_;
  StreamSecretMask receivedMask_;
};

}  // namespace tolva
