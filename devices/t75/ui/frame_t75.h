#pragma once
// The TFrameT75 settings panel (its contents are still to come).

#include <QGroupBox>
#include <QPushButton>

#include "gui/device_panel.h"

namespace tolva {

class TFrameT75 : public DevicePanel {
  Q_OBJECT
 public:
  TFrameT75(PanelHost& host, QWidget* parent);
  void ResetPanel() override {}
  void EnableControls() override;
  void DisableControls() override;

 private:
  QGroupBox* mainBox_;
};

}  // namespace tolva
