#pragma once
// The program's serial port: one object that opens a system port (termios on
// POSIX, Win32 elsewhere) or an in-process virtual port by name, and offers the
// handful of operations the rest of the program relies on.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tolva {

// Line format of a serial port. Parity is 'N', 'O' or 'E' (upper case).
struct LineFormat {
  int baud = 115200;
  int dataBits = 8;
  char parity = 'N';
  int stopBits = 1;
  bool operator==(const LineFormat&) const = default;
};

// An operating-system error: its code (errno or GetLastError) and a clear text.
struct PortError {
  int code = 0;
  std::string text;
};

enum class PortStatus { Connected, Closed, Error };

// One open device. Implemented by the termios, Win32 and virtual back ends.
class PortBackend {
 public:
  virtual ~PortBackend() = default;
  virtual bool Configure(const LineFormat& format, PortError& error) = 0;
  // Discards all pending input and output.
  virtual void Purge() = 0;
  // Writes all bytes (waiting for room up to timeoutMs). Returns the count written, -1 on error.
  virtual int Write(const uint8_t* data, int length, int timeoutMs, PortError& error) = 0;
  // Waits up to timeoutMs for at least one byte, then returns what is available (at most max).
  // Returns 0 on time-out and -1 on error (the device went away).
  virtual int Read(uint8_t* buffer, int max, int timeoutMs, PortError& error) = 0;
};

// Opens a back end for a port name. Virtual port names (see virtual_port.h) are
// served in-process; every other name goes to the system.
std::unique_ptr<PortBackend> OpenPortBackend(const std::string& name, PortError& error);
// The system back end alone (termios or Win32).
std::unique_ptr<PortBackend> OpenSystemPort(const std::string& name, PortError& error);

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

  void SetAtTimeout(int ms) { atTimeoutMs_ = ms; }
  int AtTimeout() const { return atTimeoutMs_; }

  // Opens the port (closing any open one first); raises DTR and RTS. 0 in LastError on success.
  void Connect(const std::string& name);
  bool IsOpen() const { return backend_ != nullptr; }
  int LastError() const { return lastError_.code; }
  const std::string& LastErrorText() const { return lastError_.text; }

  void Configure(int baud, int dataBits, char parity, int stopBits);
  const LineFormat& Format() const { return format_; }
  void Purge();

  // Sends command + CR, then collects answer lines until "OK" (atResult true),
  // "ERROR" or a silent AT time-out (atResult false). The echo line is dropped;
  // every other line is appended followed by CR LF.
  std::string ATCommand(const std::string& command, bool& atResult);

  int SendBuffer(const uint8_t* data, int length);
  // Receives up to max bytes; returns when max have arrived or when no further
  // byte arrives within timeoutMs (the wait restarts with every piece of data).
  int RecvBuffer(uint8_t* buffer, int max, int timeoutMs);

  void Close();

 private:
  // Reads one line (ending at CR, LF or CR LF). False when a wait timed out or failed.
  bool ReadLine(std::string& line, int timeoutMs);
  int ReadByte(int timeoutMs);  // -1 on time-out or error

  std::unique_ptr<PortBackend> backend_;
  LineFormat format_;
  PortError lastError_;
  int atTimeoutMs_ = 1000;
  std::vector<uint8_t> pending_;  // bytes read but not consumed yet
  size_t pendingPos_ = 0;
  bool skipLf_ = false;           // a CR ended the last line; drop a following LF
};

}  // namespace tolva
