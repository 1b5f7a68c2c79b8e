#pragma once
// The TFrameG27X settings panel (its contents are still to come).

#include <QGroupBox>
#include <QPushButton>

#include "gui/device_panel.h"

namespace tolva {

class TFrameG27X : public DevicePanel {
  Q_OBJECT
 public:
  TFrameG27X(PanelHost& host, QWidget* parent);
  void ResetPanel() override {}
  void EnableControls() override;
  void DisableControls() override;

 private:
  QGroupBox* mainBox_;
};

}  // namespace tolva
