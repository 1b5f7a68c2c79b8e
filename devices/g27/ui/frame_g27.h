#pragma once
// The TFrameG27 settings panel (its contents are still to come).

#include <QGroupBox>
#include <QPushButton>

#include "app/device_panel.h"

namespace tolva {

class TFrameG27 : public DevicePanel {
  Q_OBJECT
 public:
  TFrameG27(PanelHost& host, QWidget* parent);
  void ResetPanel() override {}
  void EnableControls() override;
  void DisableControls() override;

 private:
  QGroupBox* mainBox_;
};

}  // namespace tolva
