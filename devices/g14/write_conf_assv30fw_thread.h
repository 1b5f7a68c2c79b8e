#pragma once
// The firmware-mode ASSV030 write: sets the adapter's serial port to the
// format chosen on the G14 panel. The command takes effect by itself.

#include "devices/g14/read_conf_assv30fw_thread.h"

namespace tolva {

inline constexpr const char* kAssv30FwWriteErrorPrefix = "При записи настроек произошла ошибка, команда: ";

// What the write takes from the panel when it starts.
struct Assv30FwWriteInput {
  G14PortChoice Choice;
  TReadSettingsG14 ReadSettings;
  // The version a read found and the serial number it came with: the journal
  // names it only when the adapter written is that one.
  std::string Firmware;
  std::string FirmwareSerial;
};

class TWriteConfAssv30FwThread : public TReadConfAssv30FwThread {
 public:
  TWriteConfAssv30FwThread(Shell& shell, G14PanelSteps& panel, Assv30FwPanelSteps& fwPanel,
                           const Assv30FwWriteInput& input);

 protected:
  void Execute() override;

 private:
  const Assv30FwWriteInput input_;
};

}  // namespace tolva
