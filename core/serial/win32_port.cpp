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
#include "core/serial/win32_errors.h"

namespace tolva {

namespace {

std::wstring WideFromUtf8(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (size <= 0) return {};
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}

std::string Utf8FromWide(const wchar_t* wide, int length) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string utf8(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, length, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

// The system's text for an error code, in UTF-8 like every other text of the
// program (the ANSI variant would give the local code page, e.g. CP1251).
std::string SystemMessage(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                          FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = length && text ? Utf8FromWide(text, static_cast<int>(length)) : std::string();
  if (text) LocalFree(text);
  while (!message.empty() && (message.back() == '\r' || message.back() == '\n' || message.back() == ' ' ||
                              message.back() == '.'))
    message.pop_back();
  return message.empty() ? "error " + std::to_string(code) : message;
}

PortError LastWinError(const std::string& what) {
  const DWORD code = GetLastError();
  return {static_cast<int>(code), what + ": " + SystemMessage(code)};
}

// The port is opened for overlapped I/O so that a read or write can be waited
// for beside the cancel signal's event, and abandoned (CancelIoEx) when it is raised.
class Win32Backend : public PortBackend {
 public:
  // Silence after a byte that ends a read: short against any answer's own pauses.
  static constexpr DWORD kReadPauseMs = 10;

  Win32Backend(HANDLE handle, std::string name, std::shared_ptr<CancelSignal> cancel)
      : handle_(handle), name_(std::move(name)), cancel_(std::move(cancel)),
        ioEvent_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
  ~Win32Backend() override {
    CancelIoEx(handle_, nullptr);
    CloseHandle(handle_);
    if (ioEvent_) CloseHandle(ioEvent_);
  }

  bool Configure(const LineFormat& format, PortError& error) override {
    DCB dcb{};
    dcb.DCBlength = sizeof(dcb);
    if (!GetCommState(handle_, &dcb)) {
      error = LastWinError("Cannot read the settings of " + name_);
      return false;
    }
    const DCB old = dcb;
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
    // As on POSIX: a driver may take the call and keep a frame of its own.
    DCB now{};
    now.DCBlength = sizeof(now);
    if (!GetCommState(handle_, &now)) {
      error = LastWinError("Cannot read the settings of " + name_);
      return false;
    }
    if (now.BaudRate != dcb.BaudRate || now.ByteSize != dcb.ByteSize || now.Parity != dcb.Parity ||
        now.StopBits != dcb.StopBits) {
      DCB restore = old;
      (void)SetCommState(handle_, &restore);
      error = {ERROR_INVALID_PARAMETER, CannotCarryText(name_, format)};
      return false;
    }
    return true;
  }

  bool Purge(PortError& error) override {
    if (PurgeComm(handle_, PURGE_RXCLEAR | PURGE_TXCLEAR | PURGE_RXABORT | PURGE_TXABORT)) return true;
    error = LastWinError("Cannot discard the pending data of " + name_);
    return false;
  }

  int Write(const uint8_t* data, int length, Deadline deadline, PortError& error) override {
    if (cancel_->Raised()) return Cancelled(error);
    COMMTIMEOUTS timeouts{};
    timeouts.WriteTotalTimeoutConstant = static_cast<DWORD>(std::max(RemainingMs(deadline), 1));
    if (!SetCommTimeouts(handle_, &timeouts)) return Gone(error);
    // A write the driver ends early (its time-out) is continued until the deadline.
    int written = 0;
    while (written < length) {
      const int moved = Transfer(false, const_cast<uint8_t*>(data) + written, length - written, deadline, error);
      if (moved < 0) return -1;
      written += moved;
      if (written < length && Expired(deadline)) break;
    }
    return written;
  }

  int Read(uint8_t* buffer, int max, Deadline deadline, PortError& error) override {
    // The total time-out bounds the wait for the first byte; once bytes come,
    // a short pause ends the read with what has arrived. (The documented
    // "return at the first byte" setting, both intervals MAXDWORD, is not
    // honoured by Wine: its overlapped read never completes.)
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = kReadPauseMs;
    for (;;) {
      if (cancel_->Raised()) return Cancelled(error);
      timeouts.ReadTotalTimeoutConstant = static_cast<DWORD>(std::max(RemainingMs(deadline), 1));
      if (!SetCommTimeouts(handle_, &timeouts)) return Gone(error);
      const int received = Transfer(true, buffer, max, deadline, error);
      if (received != 0 || Expired(deadline)) return received;
    }
  }

 private:
  // One overlapped ReadFile or WriteFile, waited for beside the cancel event.
  // The driver's own time-out ends it; the extra second only guards against a
  // driver that never completes. Returns the count moved or -1.
  int Transfer(bool reading, uint8_t* data, int length, Deadline deadline, PortError& error) {
    if (!ioEvent_) return Gone(error);
    OVERLAPPED overlapped{};
    overlapped.hEvent = ioEvent_;
    ResetEvent(ioEvent_);
    // The count comes from GetOverlappedResult: with overlapped I/O the one
    // ReadFile and WriteFile return may be wrong.
    const BOOL done = reading ? ReadFile(handle_, data, static_cast<DWORD>(length), nullptr, &overlapped)
                              : WriteFile(handle_, data, static_cast<DWORD>(length), nullptr, &overlapped);
    bool cancelled = false;
    if (!done) {
      if (GetLastError() != ERROR_IO_PENDING) return Gone(error);
      HANDLE waits[2] = {ioEvent_, static_cast<HANDLE>(cancel_->Event())};
      const DWORD count = waits[1] ? 2 : 1;
      const DWORD woke = WaitForMultipleObjects(count, waits, FALSE, static_cast<DWORD>(RemainingMs(deadline)) + 1000);
      cancelled = woke == WAIT_OBJECT_0 + 1;
      if (woke != WAIT_OBJECT_0) CancelIoEx(handle_, &overlapped);
    }
    // Always collect the result: the OVERLAPPED must outlive the operation.
    DWORD moved = 0;
    if (!GetOverlappedResult(handle_, &overlapped, &moved, TRUE)) {
      // Wine ends a read that timed out with ERROR_TIMEOUT; Windows with success and no bytes.
      if (GetLastError() == ERROR_TIMEOUT && !cancelled) return static_cast<int>(moved);
      if (GetLastError() != ERROR_OPERATION_ABORTED) return Gone(error);
      return cancelled || cancel_->Raised() ? Cancelled(error) : 0;
    }
    if (cancelled) return Cancelled(error);
    return static_cast<int>(moved);
  }

  int Gone(PortError& error) {
    error = LastWinError("The device on " + name_ + " stopped answering (unplugged?)");
    return -1;
  }

  static int Cancelled(PortError& error) {
    error = CancelledError();
    return -1;
  }

  HANDLE handle_;
  std::string name_;
  std::shared_ptr<CancelSignal> cancel_;
  HANDLE ioEvent_;
};

}  // namespace

// Opening a port fails in three ways a technician meets; each is told as the
// POSIX back end tells it, with the system's code kept.
PortError Win32OpenError(const std::string& name, unsigned long code) {
  switch (code) {
    case ERROR_ACCESS_DENIED:       // Windows opens a COM port for one program at a time
    case ERROR_SHARING_VIOLATION:
      return {static_cast<int>(code), name + " is in use by another program; close it and try again"};
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return {static_cast<int>(code), "Cannot open " + name + ": there is no such port (" + SystemMessage(code) + ")"};
    default:
      return {static_cast<int>(code), "Cannot open " + name + ": " + SystemMessage(code)};
  }
}

std::unique_ptr<PortBackend> OpenSystemPort(const std::string& name, std::shared_ptr<CancelSignal> cancel,
                                            PortError& error) {
  // The device namespace prefix is required from COM10 on and harmless below.
  const std::string path = name.rfind("\\\\.\\", 0) == 0 ? name : "\\\\.\\" + name;
  HANDLE handle = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = Win32OpenError(name, GetLastError());
    return nullptr;
  }
  if (GetFileType(handle) != FILE_TYPE_CHAR) {
    CloseHandle(handle);
    error = {ERROR_INVALID_HANDLE, name + " is not a serial port"};
    return nullptr;
  }
  SetupComm(handle, 4096, 4096);
  EscapeCommFunction(handle, SETDTR);
  EscapeCommFunction(handle, SETRTS);
  return std::make_unique<Win32Backend>(handle, name, std::move(cancel));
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
