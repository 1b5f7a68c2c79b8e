#pragma once
// The G14 / Enfora 1318 panel: the left half chooses the meter (or the line
// format by hand) and reads and programs the modem, the right half runs the
// signal test. Also the display steps the G14 operations run through Sync.

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QMessageBox>
#include <array>
#include <functional>
#include <vector>

#include "gui/device_panel.h"
#include "devices/g14/assv30fw_panel_link.h"
#include "devices/g14/g14_panel_link.h"
#include "devices/g14/g14_records.h"
#include "core/ops/worker_slot.h"

namespace tolva {

class TFrameG14 : public DevicePanel, public G14PanelSteps, public Assv30FwPanelSteps {
  Q_OBJECT
 public:
  TFrameG14(PanelHost& host, QWidget* parent);

  // For the main window.
  void ResetPanel() override;
  void EnableControls() override;
  void DisableControls() override;
  bool HasWorker() const override;
  void AppendMeterName(const std::string& name) override;

  // Event handlers.
  void bReadSetG14Click();
  void bWriteSetG14Click();
  void bSignalDiagStartG14Click();
  void bSignalDiagStopG14Click();
  void bClearIpG14Click();
  void sDeviceChange();
  void VerifyChangePort();
  void EncoderIndexDevice(int meterIndex);

  // Steps of the operations, run on the user-interface thread.
  G14PanelState& State() override { return state_; }
  void ShowImei() override;
  void ShowReadResult() override;
  void ShowNotConfigured() override;
  void ShowSignal() override;
  void AfterSignalTest() override;
  void EndOperation() override;
  void ShowWarning();
  void ShowWarning(const std::string& text) override;

  void BeginOperation();
  TSetModem GetCharFormat(int n) const { return tolva::GetCharFormat(CharFormats, n); }

  TCharFormats CharFormats = MakeCharFormats();
  QString WarningText;
  // The information box of ShowWarning (tests put a recorder here).
  std::function<void(QMessageBox::Icon, const QString& caption, const QString& text)> ShowMessageBox;
  // The picture of a modem registered or not, drawn the first time it is shown.
  const QPixmap& RegistrationPicture(bool registered);

 private:
  // Picture 0: no registration, picture 1: registered; null until first shown.
  std::array<QPixmap, 2> ImageList1;

  void BuildSetupHalf(QWidget* parent);
  void BuildSignalHalf(QWidget* parent);
  void ClearPortFields();
  void ClearSignalDisplay();
  void BeforeSignalTest();
  G14PortChoice PortChoice() const;
  std::vector<QWidget*> PortControls() const;
  std::vector<QWidget*> SignalTestClosed() const;
  bool OwnModel() const;
  bool FirmwareMode() const;
  void StartFirmwareRead();

  G14PanelState state_;
  WorkerSlot readThread_;
  WorkerSlot writeThread_;
  WorkerSlot testThread_;
  // The operations of the ASSV030 in firmware mode.
  WorkerSlot fwReadThread_;
  WorkerSlot fwWriteThread_;
  WorkerSlot fwTestThread_;

  QFrame* pG14_ = nullptr;
  QFrame* pSetPortG14_ = nullptr;
  QComboBox* sDeviceG14_ = nullptr;
  QFrame* pOtherSetPortG14_ = nullptr;
  QComboBox* sSpeedG14_ = nullptr;
  QComboBox* sBitG14_ = nullptr;
  QComboBox* sStopBitG14_ = nullptr;
  QComboBox* sParityG14_ = nullptr;
  QLineEdit* eImeiG14_ = nullptr;
  QPushButton* bReadSetG14_ = nullptr;
  QPushButton* bWriteSetG14_ = nullptr;
  QFrame* pSingalG14_ = nullptr;
  QLabel* lOperatorG14_ = nullptr;
  QLabel* iRegistrationG14_ = nullptr;
  QLabel* lSignalLevelG14_ = nullptr;
  QProgressBar* pbSignalLevelG14_ = nullptr;
  QLabel* lSignalErrorsG14_ = nullptr;
  QProgressBar* pbSignalErrorsG14_ = nullptr;
  QLineEdit* eIpAddressG14_ = nullptr;
  QPushButton* bClearIpG14_ = nullptr;
  QPushButton* bSignalDiagStartG14_ = nullptr;
  QPushButton* bSignalDiagStopG14_ = nullptr;
};

}  // namespace tolva
