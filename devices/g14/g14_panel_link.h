#pragma once
// What the G14 operations reach on their panel. Every call comes on the
// user-interface thread through the worker's Sync; the panel (a window panel
// or a plain recorder for the console) implements it.

#include <string>

#include "devices/g14/g14_records.h"

namespace tolva {

// ModemState values.
namespace g14state {
inline constexpr int kHoldsProfile = 0;
inline constexpr int kFactory = 1;  // also: a read under way or failed
inline constexpr int kNeedsProgramming = 2;
inline constexpr int kNothingRead = 3;
}  // namespace g14state

struct G14PanelState {
  int ModemState = g14state::kNothingRead;
  TReadSettingsG14 ReadSettings;
  std::string Imei;
  TTestSignalData SignalData;
  // The firmware version a firmware-mode read found and the serial number it
  // came with, for the journal of a later write; "" when none was read.
  std::string Firmware;
  std::string FirmwareSerial;
};

class G14PanelSteps {
 public:
  virtual ~G14PanelSteps() = default;
  virtual G14PanelState& State() = 0;
  virtual void ShowImei() = 0;
  virtual void ShowReadResult() = 0;
  virtual void ShowNotConfigured() = 0;
  virtual void ShowSignal() = 0;
  virtual void AfterSignalTest() = 0;
  virtual void EndOperation() = 0;
};

}  // namespace tolva
