// TFrameT75: construction, the operations it starts and the steps they run.

#include "devices/t75/ui/frame_t75.h"

#include <QKeyEvent>

#include "core/ops/shell.h"
#include "core/settings/key_filter.h"
#include "devices/t75/read_t75.h"
#include "devices/t75/write_t75.h"
#include "gui/banner_wait_dialog.h"
#include "gui/widget_text.h"

namespace tolva {

using namespace t75;

TFrameT75::TFrameT75(PanelHost& host, QWidget* parent) : ModemPanel(host, parent) {
  BuildControls();
  ConnectHandlers();
}

TFrameT75::~TFrameT75() = default;

bool TFrameT75::RefusesKey(QObject* field, const QString& typed) const {
  for (char32_t ch : typed.toUcs4()) {
    // In the band list, printable characters other than 1..7 are swallowed; control characters
    // such as Backspace pass.
    if (field == cbChannelT75 && ch >= 32 && (ch < U'1' || ch > U'7')) return true;
    if (field == ePowerT75 && ch == U'-') {
      // A minus only in front, and only one.
      // Typed over a selection, the selection is what it replaces.
      const auto* edit = ePowerT75->findChild<QLineEdit*>();
      // Without the spin box's inner line edit the caret cannot be checked, so the minus is
      // refused.
      if (edit == nullptr) return true;
      QString kept = edit->text();
      int caret = edit->cursorPosition();
      if (edit->hasSelectedText()) {
        caret = edit->selectionStart();
        kept.remove(caret, edit->selectedText().size());
      }
      // E.g. "5" with the caret after it refuses the minus; "-5" fully selected leaves "" with the
      // caret at 0 and takes it.
      if (caret != 0 || kept.contains(QLatin1Char('-'))) return true;
      continue;
    }
    if (field == ePowerT75 && !IsAllowedKey(ch, true)) return true;
  }
  return false;
}

bool TFrameT75::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == cbChannelT75 || watched == ePowerT75) &&
      event->type() == QEvent::KeyPress) {
    if (RefusesKey(watched, static_cast<QKeyEvent*>(event)->text())) return true;  // the key is swallowed
  }
  return ModemPanel::eventFilter(watched, event);
}

void TFrameT75::ResetPanel() {
  ResetSettings();
  ClearChangeMarks();
  ClearPortControls();
  // Nothing is editable again until a read has filled the panel.
  for (QWidget* w : std::initializer_list<QWidget*>{pNetworkSetT75, pSetPortT75, Label9, Label10}) w->setEnabled(false);
  bWriteSetT75->setEnabled(false);
  pT75->setEnabled(true);
}

void TFrameT75::ResetSettings() {
  T75Edits::ResetSettings();
  // Index -1 leaves the lists blank. SetPower and SetKeyText run their handlers against the reset
  // record, where 0 and "" equal the defaults, so no flag is set.
  cbModeT75->setCurrentIndex(-1);
  cbChannelT75->setCurrentIndex(-1);
  ShowBandState();
  SetPower(0);
  SetKeyText("");
  eImeiT75->clear();
  eVersionT75->clear();
}

void TFrameT75::FillPanel() {
  const TSettingsT75& s = CurrentSettings;
  eImeiT75->setText(ui::Q(s.Imei));
  eVersionT75->setText(ui::Q(s.Version));
  cbModeT75->setCurrentIndex(ModeIndexOfText(s.Mode));
  // A band outside 1..3 leaves the list as it was.
  if (s.Band >= 1 && s.Band <= kBandCount) cbChannelT75->setCurrentIndex(s.Band - 1);
  // What was read is never invalid.
  BandInvalid = false;
  ShowBandState();
  // The handlers compare against the CurrentSettings just taken, so the read values set no flag.
  SetPower(s.Power);
  SetKeyText(s.NetKey);
  for (QWidget* w : std::initializer_list<QWidget*>{Label10, Label9, pNetworkSetT75, pSetPortT75}) w->setEnabled(true);
  UpdateWriteButton();
}

void TFrameT75::EnableControls() {
  ui::SetPortListsEnabled(Port(), true);
  bReadSetT75->setEnabled(true);
}

void TFrameT75::DisableControls() {
  ui::SetPortListsEnabled(Port(), false);
  bReadSetT75->setEnabled(false);
}

void TFrameT75::ResetEditedSettings() { EditedSettings = TSettingsT75{}; }
void TFrameT75::BeginOperation() { LockForOperation(pT75); }
void TFrameT75::EndOperation() { UnlockAfterOperation(pT75); }
void TFrameT75::DisableWrite() { bWriteSetT75->setEnabled(false); }
void TFrameT75::DisablePortBox() { pSetPortT75->setEnabled(false); }
void TFrameT75::DisableNetworkBox() { pNetworkSetT75->setEnabled(false); }

void TFrameT75::TakePortSettings(const TSettingsT75& settings) {
  // CurrentSettings comes first, because ShowPortSettings shows the port from it.
  CurrentSettings = settings;
  UnlockPortLists();
  ShowPortSettings();
}

void TFrameT75::TakeReadResult(const TSettingsT75& settings) {
  CurrentSettings = settings;
  // Flags are cleared before FillPanel so the refill starts from no change.
  ClearFlags();
  FillPanel();
}

// A read whose meter lists end with this panel's last item; after the
// automatic model switch it does not wait for the banner a second time.
Worker* TFrameT75::MakeRead(bool afterSwitch) {
  ReadOptions options;
  // The last meter item is the manual one; the read gives the port that item.
  options.lastMeterIndex = sDeviceT75->count() - 1;
  auto* read = new TReadConfT75Thread(host_.GetShell(), *this, options);
  read->SkipHandshake = afterSwitch;
  return read;
}

void TFrameT75::PrepareForRead() {
  ResetSettings();
  ClearChangeMarks();
  bWriteSetT75->setEnabled(false);
  BeginOperation();
}

void TFrameT75::bReadSetT75Click() {
  StartRead(false, [this] { bReadSetT75Click(); }, [this] { return MakeRead(false); });
}

void TFrameT75::bReadSetAsyncClick() {
  StartRead(true, [this] { bReadSetAsyncClick(); }, [this] { return MakeRead(true); });
}

WriteInput TFrameT75::TakeWriteInput() const {
  WriteInput input;
  input.current = CurrentSettings;
  input.edited = EditedSettings;
  input.flags = Flags();
  // The port lists as they show now, not as read.
  input.port = ui::ChoiceOf(Port());
  return input;
}

void TFrameT75::bWriteSetT75Click() {
  bWriteSetT75->setEnabled(false);
  BeginOperation();
  // The write input is taken when the worker is made, as a copy of the records, flags and port
  // lists.
  StartOperation(writeSlot_, false, [this] { bWriteSetT75Click(); },
                 [this] { return new TWriteConfT75Thread(host_.GetShell(), *this, TakeWriteInput()); });
}

}  // namespace tolva
