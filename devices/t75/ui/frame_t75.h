#pragma once
// TFrameT75: the settings panel of the T75 and T75B radio modems. It marks
// every value changed against the last read, refuses to write while a changed
// value is invalid, and saves and loads the radio network settings in an INI file.

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <functional>

#include "devices/t75/commands_t75.h"
#include "devices/t75/edits_t75.h"
#include "devices/t75/panel_steps_t75.h"
#include "devices/t75/settings_t75.h"
#include "gui/modem_panel.h"
#include "gui/port_lists.h"

namespace tolva {

// CurrentSettings, EditedSettings, the change flags (ModeChanged ...
// PortChanged) and BandInvalid / KeyInvalid come with t75::T75Edits.
class TFrameT75 : public ModemPanel, public t75::T75PanelSteps, public t75::T75Edits {
  Q_OBJECT
 public:
  TFrameT75(PanelHost& host, QWidget* parent);
  ~TFrameT75() override;

  // Main window.
  void ResetPanel() override;
  void EnableControls() override;
  void DisableControls() override;
  void ClearChangeMarks() override;
  void AppendMeterName(const std::string& name) override;
  void StartReadWithoutBannerWait() override { bReadSetAsyncClick(); }

  // Buttons and popup.
  void bReadSetT75Click();
  void bReadSetAsyncClick();
  void bWriteSetT75Click();
  void miSaveNetworkSetT75Click();
  void miLoadNetworkSetT75Click();
  void miPrevNetworkSetT75Click();

  // Field handlers.
  void cbModeT75Change();
  void cbChannelT75Change();
  void ePowerT75Change();
  void eAccessKeyT75Change();
  void sDeviceT75Change();
  void advancedSettingsChange();

  // Steps of the operations (user-interface thread).
  void ResetEditedSettings() override;
  void BeginOperation() override;
  void EndOperation() override;
  void DisableWrite() override;
  void TakePortSettings(const t75::TSettingsT75& settings) override;
  void TakeReadResult(const t75::TSettingsT75& settings) override;
  void DisablePortBox() override;
  void DisableNetworkBox() override;

  void FillPanel();
  void ResetSettings();
  void ClearPortControls();
  void ApplyPreset(int presetIndex);
  void ShowPortSettings();
  void LockPortLists();
  void UnlockPortLists();
  bool CanWrite() const;

  // What the write takes when it starts.
  Worker* MakeRead(bool afterSwitch);
  t75::WriteInput TakeWriteInput() const;

  // ShowPortSettings sets the meter list too (off while sDeviceT75Change runs).
  bool ShowMeter = true;

  // Controls.
  QGroupBox* pT75;
  QFrame* pNetworkSetT75;
  QLabel* Label10;
  QLabel* Image3;
  QComboBox* cbModeT75;
  QLabel* lModeT75;
  QComboBox* cbChannelT75;
  QLabel* lChannelT75;
  QSpinBox* ePowerT75;
  QLabel* lPowerT75;
  QLineEdit* eAccessKeyT75;
  QLabel* lAccessKeyT75;
  QLabel* Label9;
  QFrame* pSetPortT75;
  QComboBox* sDeviceT75;
  QFrame* pOtherSetPortT75;
  QComboBox* sSpeedT75;
  QLabel* lSpeedT75;
  QComboBox* sBitT75;
  QLabel* lBitT75;
  QComboBox* sStopBitT75;
  QLabel* lStopBitT75;
  QComboBox* sParityT75;
  QLabel* lParityT75;
  QLineEdit* eImeiT75;
  QLabel* lImeiT75;
  QLineEdit* eVersionT75;
  QLabel* lVersionT75;
  QPushButton* bReadSetT75;
  QPushButton* bWriteSetT75;
  QMenu* PopupMenu3;
  QAction* miSaveNetworkSetT75;
  QAction* miLoadNetworkSetT75;
  QAction* miPrevNetworkSetT75;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void PrepareForRead() override;

 private:
  ui::PortLists Port() const;
  void BuildControls();
  QWidget* BuildNetworkBox();
  QWidget* BuildPortColumn();
  void ConnectHandlers();
  void UpdateWriteButton();
  // Typed keys the fields refuse are swallowed (true).
  bool RefusesKey(QObject* field, const QString& typed) const;
  void ShowKeyState();
  void UnmarkNetworkLabels();
  void ShowBandState();

  // Programmatic changes run the control's handler, as a user's change would.
  void SetKeyText(const std::string& text);
  void SetPower(int value);

  t75::NetworkFileValues NetworkValues() const;
  void LoadNetworkValues(const t75::NetworkFileValues& values);

};

}  // namespace tolva
