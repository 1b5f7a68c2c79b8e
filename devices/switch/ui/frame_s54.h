#pragma once
// The S52/S54 switch panel: the four ports side by side, each with a meter
// list and its four line-parameter lists; marks the ports that differ from
// what the switch last reported and starts the read and write operations.

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <array>

#include "gui/device_panel.h"
#include "devices/switch/switch_settings.h"
#include "core/ops/worker_slot.h"

namespace tolva {

// The controls of one port and whether it is marked changed.
struct PortControls {
  QComboBox* speed = nullptr;
  QComboBox* dataBits = nullptr;
  QComboBox* parity = nullptr;
  QComboBox* stopBits = nullptr;
  QComboBox* device = nullptr;
  QFrame* parameterBox = nullptr;
  QLabel* caption = nullptr;
  bool changed = false;
};

class TFrameS54 : public DevicePanel, public s54::SwitchPanelSteps {
  Q_OBJECT
 public:
  TFrameS54(PanelHost& host, QWidget* parent);

  void ResetPanel() override;
  void EnableControls() override;
  void DisableControls() override;
  bool HasWorker() const override { return slot_.Running(); }
  void AppendMeterName(const std::string& name) override;

  void bReadSetS54Click();
  void bWriteSetS54Click();
  void sDeviceChange(QComboBox* sender);
  // Fills the port's parameter lists from preset index of the preset table.
  void EncoderIndexDevice(int index, QComboBox* list);
  void onSettingsChange();

  void BeginOperation();
  // Steps of the operations, run on the user-interface thread.
  void EndOperation() override;
  void ApplyPortSettings() override;
  void SetPortSettings(int port, const s54::SwitchPortSettings& settings) override;

  // Port n (1..4); an empty set / nullptr outside that range.
  PortControls GetPortControls(int port) const;
  QComboBox* GetDeviceList(int port) const;
  s54::SwitchPortSettings PortSettings(int port) const;

 private:
  void BuildPort(int port);
  void SetPortListsAndReadEnabled(bool enabled);
  void ShowMark(PortControls& controls, bool changed);
  bool SameAsRemembered(int port) const;
  s54::PortChoices TakeChoices() const;
  int PortOfDeviceList(const QComboBox* list) const;

  QFrame* pS54_ = nullptr;
  QPushButton* bReadSetS54_ = nullptr;
  QPushButton* bWriteSetS54_ = nullptr;
  std::array<PortControls, 4> ports_;
  std::array<s54::SwitchPortSettings, 4> remembered_;
  WorkerSlot slot_;
};

}  // namespace tolva
