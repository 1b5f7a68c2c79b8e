#pragma once
// TFrameG27X: the settings panel of the G27X dual-SIM modem. It shows the
// device-wide settings, the network settings of each SIM card and the line
// settings of the two meter ports, marks every value changed against the last
// read, refuses to write while a changed value is invalid, and saves and
// loads the network settings in an INI file.

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <array>
#include <functional>
#include <map>

#include "devices/g27x/commands_g27x.h"
#include "devices/g27x/edits_g27x.h"
#include "devices/g27x/panel_steps_g27x.h"
#include "devices/g27x/settings_file_g27x.h"
#include "devices/g27x/settings_g27x.h"
#include "gui/modem_panel.h"
#include "gui/port_lists.h"

namespace tolva {

// The controls of one meter port.
using G27XPortControls = ui::PortControls;

// The controls of one SIM card (eSimNApn, lSimNApn, ..., flSimNPin).
struct G27XSimControls {
  QFrame* box = nullptr;    // pSimN
  QLabel* title = nullptr;  // lPanelSimN
  std::array<QLineEdit*, g27x::kSimItemCount> edits{};  // by SimItem; kSimPin is the PIN edit
  std::array<QLabel*, g27x::kSimItemCount> labels{};
  QCheckBox* pinSwitch = nullptr;  // flSimNPin
};

// CurrentSettings, EditedSettings, ChangeFlags and InvalidFlags come with g27x::G27XEdits.
class TFrameG27X : public ModemPanel, public g27x::G27XPanelSteps, public g27x::G27XEdits {
  Q_OBJECT
 public:
  TFrameG27X(PanelHost& host, QWidget* parent);
  ~TFrameG27X() override;

  // Main window.
  void ResetPanel() override;
  void EnableControls() override;
  void DisableControls() override;
  void ClearChangeMarks() override;
  void AppendMeterName(const std::string& name) override;
  void StartReadWithoutBannerWait() override { bReadSetAsyncClick(); }

  // Buttons and popup.
  void bReadSetClick();
  void bReadSetAsyncClick();
  void bWriteSetClick();
  void miSaveNetworkSetClick();
  void miLoadNetworkSetClick();
  void miPrevNetworkSetClick();

  // Field handlers; the SIM handlers serve both SIMs and tell them by the control's name.
  void sDevModeChange();
  void sTzdataChange();
  void eKeepAliveChange();
  void eCtimeoutChange();
  void eTcpPort1Change();
  void eTcpPort2Change();
  void eSmsPinChange();
  void flSmsPinChange();
  void eSim1ApnChange(QObject* sender);
  void eSim1LoginChange(QObject* sender);
  void eSim1PasswordChange(QObject* sender);
  void eSim1TnetChange(QObject* sender);
  void eSim1SntpChange(QObject* sender);
  void eSim1Tcp1Change(QObject* sender);
  void eSim1Tcp2Change(QObject* sender);
  void eSim1Tcp3Change(QObject* sender);
  void eSim1Tcp4Change(QObject* sender);
  void eSim1PinChange(QObject* sender);
  void flSim1PinChange(QObject* sender);
  void sDevice1Change();
  void sDevice2Change();
  void advancedSettingsPort1Change();
  void advancedSettingsPort2Change();

  // Steps of the operations (user-interface thread).
  void ClearPortControls() override;
  void BeginOperation() override;
  void EndOperation() override;
  void DisableWrite() override;
  void EnableWrite() override;
  void SetCurrentSettings(const g27x::TSettingsG27X& settings) override;
  void LockPortLists(int port) override;
  void UnlockPortLists(int port) override;
  void ShowPortSettings(int port) override;
  void TakeReadResult(const g27x::TSettingsG27X& settings, const g27x::VersionNumbers& firmware) override;
  void DisablePortBox() override;
  void DisableNetworkBox() override;

  void FillPanel();
  void ResetSettings();
  void ApplyPreset(int port, int presetIndex);

  // What the write takes when it starts.
  Worker* MakeRead(bool afterSwitch);
  g27x::WriteInput TakeWriteInput() const;

  // The firmware the last read's password masking went by: the next read
  // keeps it when its modem's version answer has no well-formed numbers.
  g27x::VersionNumbers LastFirmware = g27x::kUnknownFirmware;

  // Controls.
  QGroupBox* pMain;
  QFrame* pNetworkSet;
  QLabel* lPanelMain;
  QLabel* Image1;
  QComboBox* sDevMode;
  QLabel* lDevMode;
  QCheckBox* flSmsPin;
  QLineEdit* eSmsPin;
  QLabel* lSmsPin;
  QLineEdit* eKeepAlive;
  QLabel* lKeepAlive;
  QLineEdit* eCtimeout;
  QLabel* lCtimeout;
  QComboBox* sTzdata;
  QLabel* lTzdata;
  QSpinBox* eTcpPort1;
  QLabel* lTcpPort1;
  QSpinBox* eTcpPort2;
  QLabel* lTcpPort2;
  G27XSimControls sim1;
  G27XSimControls sim2;
  QFrame* pSetAllPorts;
  QLabel* lPanelPorts;
  ui::PortControls port1;
  ui::PortControls port2;
  QLineEdit* eSerialNum;
  QLabel* lSerialNum;
  QLineEdit* eVersion;
  QLabel* lVersion;
  QPushButton* bReadSet;
  QPushButton* bWriteSet;
  QMenu* PopupMenu1;
  QAction* miSaveNetworkSet;
  QAction* miLoadNetworkSet;
  QAction* miPrevNetworkSet;

 protected:
  void PrepareForRead() override;

 private:
  void BuildControls();
  QWidget* BuildNetworkBox();
  QFrame* BuildSimBox(G27XSimControls& sim, int n);
  QWidget* BuildPortColumn();
  void ConnectHandlers();

  ui::PortControls& Port(int n) { return n == 1 ? port1 : port2; }
  const ui::PortControls& Port(int n) const { return n == 1 ? port1 : port2; }
  G27XSimControls& Sim(int n) { return n == 1 ? sim1 : sim2; }
  // The SIM a control belongs to: "sim1" in its name (any case) is SIM 1, any other SIM 2.
  static int SimOfControl(const QObject* control);

  // A text item's edit now reads its text: track it and paint it.
  void TextItemChange(QLineEdit* edit, QLabel* label, int flag);
  void SimTextChange(QObject* sender, g27x::SimItem item);
  void SimPinChange(int sim);
  void TcpPortChange(int port);
  void MeterChange(int port);
  void PortListsChange(int port);
  void ShowPortLists(int port, bool fromMeterList);
  void UpdateWriteButton();

  // Programmatic changes run the control's handler, as a user's change would.
  void SetText(QLineEdit* edit, const std::string& text);
  void SetChecked(QCheckBox* box, bool checked);
  void SetSpin(QSpinBox* spin, int value);
  void RunHandler(QObject* control);

  g27x::NetworkFileValues NetworkValues() const;
  void LoadNetworkValues(const g27x::FileApplication& file);

  std::map<QObject*, std::function<void()>> handlers_;
};

}  // namespace tolva
