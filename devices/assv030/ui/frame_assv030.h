#pragma once
// The TFrameAssv030 settings panel (its contents are still to come).

#include <QGroupBox>
#include <QPushButton>

#include "gui/device_panel.h"

namespace tolva {

class TFrameAssv030 : public DevicePanel {
  Q_OBJECT
 public:
  TFrameAssv030(PanelHost& host, QWidget* parent);
  void ResetPanel() override {}
  void EnableControls() override;
  void DisableControls() override;

 private:
  QGroupBox* mainBox_;
};

}  // namespace tolva
