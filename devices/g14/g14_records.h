#pragma once
// The records of the G14 / Enfora 1318 operations: what a read found, the
// modem's character formats (V.250 +ICF) and one signal-test result.

#include <array>
#include <string>

namespace tolva {

// Port format and network values of one modem, as read or as last written.
struct TReadSettingsG14 {
  int SpeedIndex = 0;
  int DataBitsIndex = 0;
  int ParityIndex = 0;
  int StopBitsIndex = 0;
  std::string Apn;
  std::string Server1;
  std::string Server2;
  std::string TcpPort;
  std::string Login;
  std::string Password;
  std::string PppAuth;
  // Flow control learnt off (+IFC: 0,0); false when not asked or not known.
  bool FlowControlOff = false;
  bool operator==(const TReadSettingsG14&) const = default;
};

// One serial character format of the modem.
struct TSetModem {
  std::string FormatCode;
  int DataBitsIndex = 0;
  int StopBitsIndex = 0;
  bool HasParity = false;
  bool operator==(const TSetModem&) const = default;
};

struct TTestSignalData {
  std::string OperatorName;
  int SignalLevel = 0;
  int ErrorRate = 0;
  std::string IpAddress;
  bool operator==(const TTestSignalData&) const = default;
};

// The item indices of the panel's four port lists (-1: no selection).
struct G14PortChoice {
  int SpeedIndex = -1;
  int DataBitsIndex = -1;
  int ParityIndex = -1;
  int StopBitsIndex = -1;
};

// Codes 1..6 at positions 0..5.
using TCharFormats = std::array<TSetModem, 6>;
TCharFormats MakeCharFormats();

// Entry n (1..6); entry 1 for any other n.
TSetModem GetCharFormat(const TCharFormats& formats, int n);

// The first format (codes 1..6 in order) that carries the chosen data bits,
// stop bits and parity; false when none does.
bool FindCharFormat(const TCharFormats& formats, const G14PortChoice& choice, TSetModem& found);

// The parity argument of AT+ICF: "0" for odd, "1" for none or even.
std::string IcfParityCode(int parityIndex);

// The factory line format: 115200 bit/s, 8 data bits, no parity, 1 stop bit.
void SetFactoryFormat(TReadSettingsG14& settings);

}  // namespace tolva
