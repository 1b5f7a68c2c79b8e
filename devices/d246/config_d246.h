#pragma once
// What the D246 console holds: its identity, drivers, abonents and system log.

#include <string>
#include <vector>

namespace tolva::d246 {

// The console lists at most this many drivers and abonents.
inline constexpr int kListCapacity = 1024;

// One abonent (a metering device the console serves).
struct TAbonent {
  std::string Key;
  std::string Name;    // UTF-8 here; Windows-1251 on the wire
  std::string Driver;
  std::string DevId;
  std::string Port;    // "9600,8,N,1,10,1000"
  std::string Params;  // "p=...;n=...;a=t;t=30"
  bool operator==(const TAbonent&) const = default;
};

struct TConfigD246 {
  std::string ModemId;
  std::string Version;
  std::string FreeSpace;
  std::string SysLog;  // lines end with a single LF
  int DriverCount = 0;
  int AbonentCount = 0;
  std::vector<std::string> Drivers;  // DriverCount valid entries
  std::vector<int> DriverSizes;      // -1: the console's size text was not a number
  std::vector<TAbonent> Abonents;    // AbonentCount valid entries
};

}  // namespace tolva::d246
