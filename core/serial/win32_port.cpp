// The Win32 back end: COM ports through CreateFile, DCB and COMMTIMEOUTS.
#ifdef _WIN32

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>

#include "core/serial/port_names.h"
#include "core/serial/deadline.h"
#include "core/serial/serial_port.h"

namespace tolva {

namespace {

std::string SystemMessage(DWORD code) {
  char* text = nullptr;
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                          FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = length && text ? std::string(text, length) : "error " + std::to_string(code);
  if (text) LocalFree(text);
  while (!message.empty() && (message.back() == '\r' || message.back() == '\n' || message.back() == ' '))
    message.pop_back();
  return message;
}

PortError LastWinError(const std::string& what) {
  const DWORD code = GetLastError();
  return {static_cast<int>(code), what + ": " + SystemMessage(code)};
}

class Win32Backend : public PortBackend {
 public:
  Win32Backend(HANDLE handle, std::string name) : handle_(handle), name_(std::move(name)) {}
  ~Win32Backend() override { CloseHandle(handle_); }

  bool Configure(const LineFormat& format, PortError& error) override {
    DCB dcb{};
    dcb.DCBlength = sizeof(dcb);
    if (!GetCommState(handle_, &dcb)) {
      error = LastWinError("Cannot read the settings of " + name_);
      return false;
    }
    dcb.BaudRate = static_cast<DWORD>(format.baud);
    dcb.ByteSize = static_cast<BYTE>(format.dataBits == 7 ? 7 : 8);
    dcb.Parity = format.parity == 'O' || format.parity == 'o'   ? ODDPARITY
                 : format.parity == 'E' || format.parity == 'e' ? EVENPARITY
                                                                : NOPARITY;
    dcb.StopBits = format.stopBits == 2 ? TWOSTOPBITS : ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = dcb.Parity != NOPARITY;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
    if (!SetCommState(handle_, &dcb)) {
      error = LastWinError("Cannot configure " + name_);
      return false;
    }
    return true;
  }

  void Purge() override { PurgeComm(handle_, PURGE_RXCLEAR | PURGE_TXCLEAR | PURGE_RXABORT | PURGE_TXABORT); }

  int Write(const uint8_t* data, int length, int timeoutMs, PortError& error) override {
    COMMTIMEOUTS timeouts{};
    timeouts.WriteTotalTimeoutConstant = static_cast<DWORD>(std::max(timeoutMs, 1));
    if (!SetCommTimeouts(handle_, &timeouts)) return Gone(error);
    DWORD written = 0;
    if (!WriteFile(handle_, data, static_cast<DWORD>(length), &written, nullptr)) return Gone(error);
    return static_cast<int>(written);
  }

  int Read(uint8_t* buffer, int max, int timeoutMs, PortError& error) override {
    // Return as soon as one byte has arrived: the interval is infinite and the
    // total time-out bounds the wait for the first byte.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
    timeouts.ReadTotalTimeoutConstant = static_cast<DWORD>(std::max(timeoutMs, 1));
    if (!SetCommTimeouts(handle_, &timeouts)) return Gone(error);
    const auto deadline = DeadlineAfter(timeoutMs);
    for (;;) {
      DWORD received = 0;
      if (!ReadFile(handle_, buffer, static_cast<DWORD>(max), &received, nullptr)) return Gone(error);
      if (received > 0 || RemainingMs(deadline) == 0) return static_cast<int>(received);
      timeouts.ReadTotalTimeoutConstant = static_cast<DWORD>(std::max(RemainingMs(deadline), 1));
      if (!SetCommTimeouts(handle_, &timeouts)) return Gone(error);
    }
  }

 private:
  int Gone(PortError& error) {
    error = LastWinError("The device on " + name_ + " stopped answering (unplugged?)");
    return -1;
  }

  HANDLE handle_;
  std::string name_;
};

}  // namespace

std::unique_ptr<PortBackend> OpenSystemPort(const std::string& name, PortError& error) {
  // The device namespace prefix is required from COM10 on and harmless below.
  const std::string path = name.rfind("\\\\.\\", 0) == 0 ? name : "\\\\.\\" + name;
  HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    const std::string reason = code == ERROR_ACCESS_DENIED ? name + " is in use by another program"
                                                          : "Cannot open " + name + ": " + SystemMessage(code);
    error = {static_cast<int>(code), reason};
    return nullptr;
  }
  SetupComm(handle, 4096, 4096);
  EscapeCommFunction(handle, SETDTR);
  EscapeCommFunction(handle, SETRTS);
  return std::make_unique<Win32Backend>(handle, name);
}

std::vector<std::string> ListSystemPorts() {
  std::vector<std::string> ports;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) != ERROR_SUCCESS)
    return ports;
  for (DWORD index = 0;; ++index) {
    char valueName[256];
    DWORD valueNameLength = sizeof(valueName);
    char data[256];
    DWORD dataLength = sizeof(data) - 1;
    DWORD type = 0;
    const LONG status = RegEnumValueA(key, index, valueName, &valueNameLength, nullptr, &type,
                                      reinterpret_cast<BYTE*>(data), &dataLength);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS || type != REG_SZ) continue;
    data[dataLength] = '\0';
    ports.emplace_back(data);
  }
  RegCloseKey(key);
  SortPortNames(ports);
  return ports;
}

}  // namespace tolva

#endif  // _WIN32
