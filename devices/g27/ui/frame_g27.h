#pragma once
// TFrameG27: the settings panel of the G27, G27Nano and H48 modems. It marks
// every value changed against the last read, refuses to write while a changed
// value is invalid, enables only what the modem's model and firmware
// understand, and saves and loads the network settings in an INI file.

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <array>
#include <functional>
#include <map>

#include "gui/modem_panel.h"
#include "gui/port_lists.h"
#include "devices/g27/commands_g27.h"
#include "devices/g27/edits_g27.h"
#include "devices/g27/panel_steps_g27.h"
#include "devices/g27/settings_file_g27.h"
#include "devices/g27/settings_g27.h"

namespace tolva {

// CurrentSettings, EditedSettings, ChangeFlags and InvalidFlags come with g27::G27Edits.
class TFrameG27 : public ModemPanel, public g27::G27PanelSteps, public g27::G27Edits {
  Q_OBJECT
 public:
  TFrameG27(PanelHost& host, QWidget* parent);
  ~TFrameG27() override;

  // Main window.
  void ResetPanel() override;
  void EnableControls() override;
  void DisableControls() override;
  void ClearChangeMarks() override;
  void AppendMeterName(const std::string& name) override;
  // Port captions, second port and the mode and active-port lists for menu code 3, 5 or 6.
  void PrepareForModel(Model model) override;

  // Buttons and popup.
  void bReadSetG27Click();
  void bReadSetAsyncClick();
  void StartReadWithoutBannerWait() override { bReadSetAsyncClick(); }
  void bWriteSetG27Click();
  void miSaveNetworkSetG27Click();
  void miLoadNetworkSetG27Click();
  void miPrevNetworkSetG27Click();

  // Field handlers.
  void eApnG27Change();
  void eServer1G27Change();
  void eTCPportG27Change();
  void eLoginG27Change();
  void ePasswordG27Change();
  void eKeepaliveG27Change();
  void eCTimeountG27Change();
  void eWpwrupG27Change();
  void eInittimeG27Change();
  void ePwrdntimeG27Change();
  void eSimpinG27Change();
  void eSmspinG27Change();
  void cbOnOffSimpinG27Change();
  void cbOnOffSmspinG27Change();
  void cbOnOffMonitorG27Change();
  void cbDevmodeG27Change();
  void cbActiveportG27Change();
  void sDevice1G27Change();
  void sDevice2G27Change();
  void advancedSettingsPort1Change();
  void advancedSettingsPort2Change();

  // Steps of the operations (user-interface thread).
  void ClearPortControls() override;
  void BeginOperation() override;
  void EndOperation() override;
  void DisableWrite() override;
  void SetCurrentSettings(const g27::TSettingsG27& settings) override;
  void LockPortLists(int port) override;
  void UnlockPortLists(int port) override;
  void ShowPortSettings(int port) override;
  void TakeReadResult(const g27::TSettingsG27& settings, int firmwareState) override;
  void DisablePortBox() override;
  void DisableNetworkBox() override;

  void FillPanel();
  void ResetSettings();
  void ApplyModelFeatures();
  void ApplyPreset(int port, int presetIndex);
  bool CanWrite() const;

  // What the write takes when it starts.
  Worker* MakeRead(bool afterSwitch);
  g27::WriteInput TakeWriteInput() const;

  int FirmwareState = 0;
  bool ShowMeter1 = true;
  bool ShowMeter2 = true;

  // Controls.
  QGroupBox* pG27;
  QFrame* pNetworkSetG27;
  QLabel* Image1;
  QLabel* Label3;
  QComboBox* cbDevmodeG27;
  QLabel* lDevmodeG27;
  QLineEdit* eApnG27;
  QLabel* lApnG27;
  QLineEdit* eServer1G27;
  QLabel* lServer1G27;
  QLineEdit* eTCPportG27;
  QLabel* lTCPportG27;
  QLineEdit* eLoginG27;
  QLabel* lLoginG27;
  QLineEdit* ePasswordG27;
  QLabel* lPasswordG27;
  QLineEdit* eKeepaliveG27;
  QLabel* lKeepaliveG27;
  QLineEdit* eCTimeountG27;
  QLabel* lCTimeoutG27;
  QLineEdit* eWpwrupG27;
  QLabel* lWpwrupG27;
  QLineEdit* eInittimeG27;
  QLabel* lInittimeG27;
  QLineEdit* ePwrdntimeG27;
  QLabel* lPwrdntimeG27;
  QComboBox* cbActiveportG27;
  QLabel* lActiveportG27;
  QCheckBox* cbOnOffSmspinG27;
  QLineEdit* eSmspinG27;
  QLabel* lSmspinG27;
  QCheckBox* cbOnOffSimpinG27;
  QLineEdit* eSimpinG27;
  QLabel* lSimpinG27;
  QCheckBox* cbOnOffMonitorG27;
  QLabel* lOnOffMonitorG27;
  QFrame* pSetAllPortsG27;
  QLabel* Label4;
  ui::PortControls port1;
  ui::PortControls port2;
  QLineEdit* eImeiG27;
  QLabel* lImei;
  QLineEdit* eVersionG27;
  QLabel* lVersion;
  QPushButton* bReadSetG27;
  QPushButton* bWriteSetG27;
  QMenu* PopupMenu1;
  QAction* miSaveNetworkSetG27;
  QAction* miLoadNetworkSetG27;
  QAction* miPrevNetworkSetG27;

 protected:
  void PrepareForRead() override;

 private:
  // The controls of one text field and the item they edit.
  struct TextField {
    QLineEdit* edit;
    QLabel* label;
    g27::ChangeFlag flag;
  };
  struct PinControls {
    QCheckBox* box;
    QLineEdit* edit;
    QLabel* label;
    g27::ChangeFlag flag;
  };

  void BuildControls();
  QWidget* BuildNetworkBox();
  QWidget* BuildPortBox();
  void ConnectHandlers();
  void TextFieldChange(const TextField& field);
  const TextField& FieldOf(const QLineEdit* edit) const;
  void PinChange(const PinControls& pin);
  void MeterChange(int port);
  void PortListsChange(int port);
  ui::PortControls& Port(int n) { return n == 1 ? port1 : port2; }
  const ui::PortControls& Port(int n) const { return n == 1 ? port1 : port2; }
  int DetectedModel() const;
  bool KeepsProfile(int port) const;
  void UpdateWriteButton();

  // Programmatic changes run the control's handler, as a user's change would.
  void SetText(QLineEdit* edit, const std::string& text);
  void SetChecked(QCheckBox* box, bool checked);
  void RunHandler(QObject* control);

  g27::NetworkFileValues NetworkValues() const;
  void LoadNetworkValues(const g27::NetworkFileValues& values);

  std::vector<TextField> textFields_;
  PinControls simPin_{};
  PinControls smsPin_{};
  std::map<QObject*, std::function<void()>> handlers_;
};

}  // namespace tolva
