#pragma once
// The G14 / Enfora 1318 write: programs the modem by the fixed script from
// the default network profile and the line format chosen on the panel.

#include "devices/g14/read_conf_g14_thread.h"

namespace tolva {

inline constexpr const char* kG14WriteErrorPrefix = "При записи настроек произошла ошибка, команда: ";
inline constexpr int kG14WriteProgressMax = 53;

// What the write takes from the panel when it starts.
struct G14WriteInput {
  G14PortChoice Choice;
  int ModemState = 3;
  TReadSettingsG14 ReadSettings;
  TCharFormats CharFormats = MakeCharFormats();
};

class TWriteConfG14Thread : public TReadConfG14Thread {
 public:
  TWriteConfG14Thread(Shell& shell, G14PanelSteps& panel, const G14WriteInput& input);

 protected:
  void Execute() override;

 private:
  bool WaitForBoot();
  void ProgramNetwork(TReadSettingsG14& work, const std::string& serial);
  void SetPortFormat(TReadSettingsG14& work, const TSetModem& format);

  const G14WriteInput input_;
};

}  // namespace tolva
