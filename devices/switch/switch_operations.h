#pragma once
// The switch's read and write operations: one frame exchange each, at 115200
// 8N1 whatever the switch's own ports are set to. No banner, no model check.

#include <array>

#include "devices/switch/switch_frame.h"
#include "devices/switch/switch_settings.h"
#include "core/ops/worker.h"

namespace tolva::s54 {

inline constexpr const char* kReadErrorPrefix = "При чтении настроек произошла ошибка: ";
// The write has no handler of its own; unexpected errors still get a readable line.
inline constexpr const char* kWriteErrorPrefix = "При записи настроек произошла ошибка: ";

class TReadConfS54Thread : public Worker {
 public:
  // manualDevice: index of "Расширенные настройки" in the meter lists, shown
  // for every port after a read.
  TReadConfS54Thread(Shell& shell, SwitchPanelSteps& panel, int manualDevice);

 protected:
  TReadConfS54Thread(Shell& shell, SwitchPanelSteps& panel, int manualDevice, const char* errorPrefix);
  void Execute() override;
  void EndSteps() override;

  // Checksum, exchange with a 64-byte receive maximum; the answer replaces the request.
  int Transact(int length);
  // Opens the port at 115200 8N1 with the shared opening messages; false after the failure line.
  bool OpenSwitchPort();

  SwitchPanelSteps& panel_;
  const int manualDevice_;
  FrameBuffer buffer_{};
};

class TWriteConfS54Thread : public TReadConfS54Thread {
 public:
  // choices: each port's list selections and changed mark, taken as the write starts.
  TWriteConfS54Thread(Shell& shell, SwitchPanelSteps& panel, const PortChoices& choices);

 protected:
  void Execute() override;

 private:
  // Builds the request from the changed ports; returns how many were put in.
  int BuildRequest();
  // Walks the (port, status) pairs; false when a status ended the operation.
  bool ReportStatuses(int length);

  const PortChoices choices_;
};

}  // namespace tolva::s54
