#pragma once
// TFrameAssv030: the settings panel of the ASSV030 adapter in its core mode.
// It marks every value changed against the last read, paints invalid values
// red and refuses to write while one is; it keeps the read's link open while
// the user edits.

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "devices/assv030/commands_assv030.h"
#include "devices/assv030/edits_assv030.h"
#include "devices/assv030/panel_steps_assv030.h"
#include "devices/assv030/settings_assv030.h"
#include "gui/modem_panel.h"
#include "gui/port_lists.h"

namespace tolva {

// A masked edit that accepts incomplete input silently when it is left.
class TMaskEdit1 : public QLineEdit {
  Q_OBJECT
 public:
  using QLineEdit::QLineEdit;
  // The text with its literals and a blank for every free place ("+7(   )   -  -  ").
  QString MaskedText() const;
  // Puts the digits of a value such as "+7(916)123-45-67" into the free places.
  void SetMaskedText(const QString& text);
};

// CurrentSettings, EditedSettings, the twelve change flags and the nine
// invalid flags come with assv030::Assv030Edits.
class TFrameAssv030 : public ModemPanel, public assv030::Assv030PanelSteps, public assv030::Assv030Edits {
  Q_OBJECT
 public:
  TFrameAssv030(PanelHost& host, QWidget* parent);
  ~TFrameAssv030() override;

  // Main window.
  void ResetPanel() override;
  void PrepareForModel(Model model) override;
  void EnableControls() override;
  void DisableControls() override;
  void ClearChangeMarks() override;
  void AppendMeterName(const std::string& name) override;

  // Buttons.
  void bReadSetAssv30Click();
  void bWriteSetAssv30Click();

  // Field handlers.
  void eImeiAssv30Change();
  void eApnAssv30Change();
  void eServerAssv30Change();
  void eLoginAssv30Change();
  void ePasswordAssv30Change();
  void eKeepaliveAssv30Change();
  void eCTimeountAssv30Change();
  void eAbonentAssv30Change();
  void eAbonentServerAssv30Change();
  void eAbonentTimeAssv30Change();
  void eSimpinAssv30Change();
  void cbOnOffSimpinAssv30Change();
  void sDevice1Assv30Change();
  void advancedSettingsChange();

  // Steps of the operations (user-interface thread).
  void ResetRecords() override;
  void BeginOperation() override;
  void EndOperation() override;
  void DisableWrite() override;
  void TakePortSettings(const assv030::TSettingsASSV30& settings, bool presetMatched) override;
  void TakeReadResult(const assv030::TSettingsASSV30& settings) override;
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
  assv030::WriteInput TakeWriteInput() const;

  // ShowPortSettings sets the meter list too (off while sDevice1Assv30Change runs).
  bool ShowMeter = true;

  // Controls.
  QGroupBox* pAssv30;
  QFrame* pNetworkSetAssv30;
  QLabel* Label5;
  QLineEdit* eApnAssv30;
  QLabel* lApnAssv30;
  QLineEdit* eServerAssv30;
  QLabel* lServerAssv30;
  QLineEdit* eLoginAssv30;
  QLabel* lLoginAssv30;
  QLineEdit* ePasswordAssv30;
  QLabel* lPasswordAssv30;
  QLineEdit* eKeepaliveAssv30;
  QLabel* lKeepaliveAssv30;
  QLineEdit* eCTimeountAssv30;
  QLabel* lCTimeoutAssv30;
  TMaskEdit1* eAbonentAssv30;
  QLabel* lAbonentAssv30;
  TMaskEdit1* eAbonentServerAssv30;
  QLabel* lAbonentServerAssv30;
  QLineEdit* eAbonentTimeAssv30;
  QLabel* lAbonentTimeAssv30;
  QCheckBox* cbOnOffSimpinAssv30;
  QLineEdit* eSimpinAssv30;
  QLabel* lSimpinAssv30;
  QFrame* pSetAllPortsAssv30;
  QLabel* Label6;
  QFrame* pSetPort1Assv30;
  QComboBox* sDevice1Assv30;
  QFrame* pOtherSetPort1Assv30;
  QComboBox* sSpeed1Assv30;
  QLabel* lSpeed1Assv30;
  QComboBox* sBit1Assv30;
  QLabel* lBit1Assv30;
  QComboBox* sStopBit1Assv30;
  QLabel* lStopBit1Assv30;
  QComboBox* sParity1Assv30;
  QLabel* lParity1Assv30;
  QLabel* Label7;
  QLabel* Label8;
  QLineEdit* eImeiAssv30;
  QLabel* lImeiAssv30;
  QLineEdit* eVersionAssv30;
  QLabel* lVersionAssv30;
  QPushButton* bReadSetAssv30;
  QPushButton* bWriteSetAssv30;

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
  void ShowPortCaption();
  // Sets a field's text and runs its handler, as typed text would.
  void SetFieldText(QLineEdit* field, const std::string& text);

};

}  // namespace tolva
