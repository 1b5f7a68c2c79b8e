// TFrameAssv030: construction, the operations it starts and the steps they run.

#include "devices/assv030/ui/frame_assv030.h"

#include <QApplication>
#include <QKeyEvent>

#include "core/ops/shell.h"
#include "core/settings/key_filter.h"
#include "devices/assv030/read_assv030.h"
#include "devices/assv030/write_assv030.h"
#include "gui/banner_wait_dialog.h"
#include "gui/change_marks.h"
#include "gui/widget_text.h"

namespace tolva {

using namespace assv030;

// Each free place then reads as a blank, the form kAbonentUntouched and kAbonServerUntouched spell
// out for a field with nothing typed.
QString TMaskEdit1::MaskedText() const {
  QString text = displayText();
  // displayText shows the mask's blank character in each free place.
  text.replace(QLatin1Char('_'), QLatin1Char(' '));
  return text;
}

void TMaskEdit1::SetMaskedText(const QString& text) {
  // The mask's own literals come with it; only the digits fill the free places.
  QString digits;
  const QString shown = text.startsWith(QLatin1String("+7")) ? text.mid(2) : text;
  for (QChar c : shown) {
    if (c.isDigit()) digits += c;
  }
  setText(digits);
}

TFrameAssv030::TFrameAssv030(PanelHost& host, QWidget* parent) : ModemPanel(host, parent) {
  BuildControls();
  ConnectHandlers();
}

TFrameAssv030::~TFrameAssv030() = default;

bool TFrameAssv030::eventFilter(QObject* watched, QEvent* event) {
  if (watched == eAbonentAssv30 && event->type() == QEvent::KeyPress) {
    // eAbonentAssv30KeyPress: digits only (editing keys carry no text).
    for (char32_t ch : static_cast<QKeyEvent*>(event)->text().toUcs4()) {
      // Characters below 32 come from editing keys and pass; returning true swallows any other key
      // that IsAllowedKey refuses.
      if (ch >= 32 && !IsAllowedKey(ch, true)) return true;
    }
  }
  return ModemPanel::eventFilter(watched, event);
}

void TFrameAssv030::ResetPanel() {
  ResetSettings();
  ClearChangeMarks();
  ClearPortControls();
  bWriteSetAssv30->setEnabled(false);
  pAssv30->setEnabled(true);
}

void TFrameAssv030::PrepareForModel(Model) {
  // Nothing is editable until a read has filled the panel.
  LockPortLists();
  pNetworkSetAssv30->setEnabled(false);
  pSetAllPortsAssv30->setEnabled(false);
}

void TFrameAssv030::ResetSettings() {
  Assv030Edits::ResetSettings();
  for (QLineEdit* field : {eApnAssv30, eKeepaliveAssv30, eServerAssv30, eLoginAssv30, ePasswordAssv30,
                           eCTimeountAssv30, eSimpinAssv30, eAbonentTimeAssv30, eImeiAssv30, eVersionAssv30}) {
    // Signals are blocked so clearing runs no change handler, which would set change or invalid
    // flags against the defaults just restored.
    const QSignalBlocker quiet(field);
    field->clear();
  }
  for (TMaskEdit1* field : {eAbonentAssv30, eAbonentServerAssv30}) {
    const QSignalBlocker quiet(field);
    field->clear();
  }
  for (QLineEdit* field : {eImeiAssv30, eApnAssv30, eServerAssv30, eKeepaliveAssv30, eCTimeountAssv30,
                           eSimpinAssv30, static_cast<QLineEdit*>(eAbonentAssv30),
                           static_cast<QLineEdit*>(eAbonentServerAssv30), eAbonentTimeAssv30}) {
    MarkInvalid(field, false);
  }
}

void TFrameAssv030::FillPanel() {
  const TSettingsASSV30& s = CurrentSettings;
  SetFieldText(eApnAssv30, s.Apn);
  SetFieldText(eImeiAssv30, s.Imei);
  eVersionAssv30->setText(ui::Q(s.Version));
  SetFieldText(eKeepaliveAssv30, s.KeepAlive);
  SetFieldText(eServerAssv30, s.Server);
  SetFieldText(eLoginAssv30, s.Login);
  SetFieldText(eCTimeountAssv30, s.CTimeout);
  SetFieldText(ePasswordAssv30, s.Password);
  SetFieldText(eAbonentTimeAssv30, s.AbonTime);
  {
    // The masked fields are set with signals blocked and their handler is run once afterwards, so
    // it sees the finished text.
    const QSignalBlocker quiet(eAbonentServerAssv30);
    eAbonentServerAssv30->SetMaskedText(ui::Q(s.AbonServer));
  }
  eAbonentServerAssv30Change();
  {
    const QSignalBlocker quiet(eAbonentAssv30);
    eAbonentAssv30->SetMaskedText(ui::Q(s.Abonent));
  }
  eAbonentAssv30Change();
  {
    const QSignalBlocker quiet(cbOnOffSimpinAssv30);
    // Only "ENABLED" ticks the box; "DISABLED" and any other text leave it clear.
    cbOnOffSimpinAssv30->setChecked(s.SimPin == "ENABLED");
  }
  cbOnOffSimpinAssv30Change();
  // The boxes PrepareForModel disabled open only now that a read has filled them.
  pSetAllPortsAssv30->setEnabled(true);
  pNetworkSetAssv30->setEnabled(true);
}

void TFrameAssv030::EnableControls() {
  ui::SetPortListsEnabled(Port(), true);
  bReadSetAssv30->setEnabled(true);
}

void TFrameAssv030::DisableControls() {
  ui::SetPortListsEnabled(Port(), false);
  bReadSetAssv30->setEnabled(false);
}

void TFrameAssv030::ResetRecords() {
  CurrentSettings = TSettingsASSV30{};
  EditedSettings = TSettingsASSV30{};
}
void TFrameAssv030::BeginOperation() { LockForOperation(pAssv30); }
void TFrameAssv030::EndOperation() { UnlockAfterOperation(pAssv30); }
void TFrameAssv030::DisableWrite() { bWriteSetAssv30->setEnabled(false); }
void TFrameAssv030::DisablePortBox() { pSetAllPortsAssv30->setEnabled(false); }
void TFrameAssv030::DisableNetworkBox() { pNetworkSetAssv30->setEnabled(false); }

void TFrameAssv030::TakePortSettings(const TSettingsASSV30& settings, bool presetMatched) {
  // Set before ShowPortSettings so the lists show the port just read; a matched preset keeps them
  // locked.
  CurrentSettings = settings;
  if (presetMatched) {
    LockPortLists();
  } else {
    UnlockPortLists();
  }
  ShowPortSettings();
}

void TFrameAssv030::TakeReadResult(const TSettingsASSV30& settings) {
  // The order matters: the handlers FillPanel runs work against CurrentSettings, so the new record
  // must be in place and the old flags cleared before they run.
  CurrentSettings = settings;
  ClearFlags();
  FillPanel();
}

// A read whose meter lists end with this panel's last item; after the
// automatic model switch it does not wait for the banner a second time.
Worker* TFrameAssv030::MakeRead(bool afterSwitch) {
  ReadOptions options;
  // The last meter item, which the read's ChooseMeter takes as lastMeterIndex.
  options.lastMeterIndex = sDevice1Assv30->count() - 1;
  auto* read = new TReadConfAssv30Thread(host_.GetShell(), *this, options);
  // After the automatic model switch the banner was already seen, so the handshake is skipped.
  read->SkipHandshake = afterSwitch;
  return read;
}

void TFrameAssv030::PrepareForRead() {
  // Fields and flags are cleared and the write button is switched off, so nothing left from before
  // the read can be written.
  ResetSettings();
  ClearChangeMarks();
  bWriteSetAssv30->setEnabled(false);
  BeginOperation();
}

void TFrameAssv030::bReadSetAssv30Click() {
  StartRead(false, [this] { bReadSetAssv30Click(); }, [this] { return MakeRead(false); });
}

WriteInput TFrameAssv030::TakeWriteInput() const {
  // Copies the records and flags as they stand when the write is built, so edits made during the
  // write do not reach it; the meter lists' choice fills the port part.
  WriteInput input;
  input.edited = EditedSettings;
  input.current = CurrentSettings;
  input.flags = Flags();
  static_cast<PortListChoice&>(input.port) = ui::ChoiceOf(Port());
  input.port.lastMeterIndex = sDevice1Assv30->count() - 1;
  return input;
}

void TFrameAssv030::bWriteSetAssv30Click() {
  // The panel is locked before the operation starts, so no field changes while the write's input
  // is taken.
  BeginOperation();
  StartOperation(writeSlot_, false, [this] { bWriteSetAssv30Click(); },
                 [this] { return new TWriteConfAssv30Thread(host_.GetShell(), *this, TakeWriteInput()); });
}

}  // namespace tolva
