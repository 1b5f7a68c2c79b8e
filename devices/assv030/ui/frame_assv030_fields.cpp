// TFrameAssv030: the network fields, the PIN request and the port lists,
// their marks and rules.

#include "core/link/answer_text.h"
#include "core/settings/port_codes.h"
#include "core/settings/presets.h"
#include "devices/assv030/ui/frame_assv030.h"
#include "gui/change_marks.h"
#include "gui/widget_text.h"

namespace tolva {

using namespace assv030;

// Keeps the device's editable settings in step with the panel. Each field handler passes its text
// to a matching Change call, then reads that field's Changed and Invalid flags to mark its caption
// and its field, and then re-checks CanWrite, which asks Assv030Edits about the selected meter
// index. ConnectHandlers must run once the controls exist: it ties line edits to textChanged, the
// PIN check box to toggled, and the lists to activated. The port lists always travel as one
// ui::PortLists in the order device, speed, data bits, stop bits, parity.
bool TFrameAssv030::CanWrite() const { return Assv030Edits::CanWrite(sDevice1Assv30->currentIndex()); }

void TFrameAssv030::UpdateWriteButton() { bWriteSetAssv30->setEnabled(CanWrite()); }

// Qt's setText emits textChanged only when the text differs, so an equal text is announced by
// hand. Either way, a programmatic fill refreshes the marks and the write button just as typing
// does.
void TFrameAssv030::SetFieldText(QLineEdit* field, const std::string& text) {
  const QString value = ui::Q(text);
  if (field->text() == value) {
    emit field->textChanged(value);  // the handler runs as for typed text
  } else {
    field->setText(value);
  }
}

namespace {
std::string TextOf(const QLineEdit* field) { return ui::S(field->text()); }
}  // namespace

void TFrameAssv030::eImeiAssv30Change() {
  ChangeImei(TextOf(eImeiAssv30));
  MarkChanged(lImeiAssv30, ImeiChanged);
  MarkInvalid(eImeiAssv30, ImeiInvalid);
  UpdateWriteButton();
}

void TFrameAssv030::eApnAssv30Change() {
  ChangeApn(TextOf(eApnAssv30));
  MarkChanged(lApnAssv30, ApnChanged);
  MarkInvalid(eApnAssv30, ApnInvalid);
  UpdateWriteButton();
}

void TFrameAssv030::eServerAssv30Change() {
  ChangeServer(TextOf(eServerAssv30));
  MarkChanged(lServerAssv30, ServerChanged);
  MarkInvalid(eServerAssv30, ServerInvalid);
  UpdateWriteButton();
}

void TFrameAssv030::eLoginAssv30Change() {
  ChangeLogin(TextOf(eLoginAssv30));
  MarkChanged(lLoginAssv30, LoginChanged);
  UpdateWriteButton();
}

void TFrameAssv030::ePasswordAssv30Change() {
  ChangePassword(TextOf(ePasswordAssv30));
  MarkChanged(lPasswordAssv30, PasswordChanged);
  UpdateWriteButton();
}

void TFrameAssv030::eKeepaliveAssv30Change() {
  ChangeKeepAlive(TextOf(eKeepaliveAssv30));
  MarkChanged(lKeepaliveAssv30, KeepAliveChanged);
  MarkInvalid(eKeepaliveAssv30, KeepAliveInvalid);
  UpdateWriteButton();
}

void TFrameAssv030::eCTimeountAssv30Change() {
  ChangeCTimeout(TextOf(eCTimeountAssv30));
  MarkChanged(lCTimeoutAssv30, CTimeoutChanged);
  MarkInvalid(eCTimeountAssv30, CTimeoutInvalid);
  UpdateWriteButton();
}

void TFrameAssv030::eAbonentTimeAssv30Change() {
  ChangeAbonTime(TextOf(eAbonentTimeAssv30));
  MarkChanged(lAbonentTimeAssv30, AbonTimeChanged);
  MarkInvalid(eAbonentTimeAssv30, AbonTimeInvalid);
  UpdateWriteButton();
}

void TFrameAssv030::eAbonentAssv30Change() {
  // The two abonent fields are TMaskEdit1 controls with input masks, so their value comes from
  // MaskedText rather than from the text() the other handlers read.
  ChangeAbonent(ui::S(eAbonentAssv30->MaskedText()));
  MarkChanged(lAbonentAssv30, AbonentChanged);
  MarkInvalid(eAbonentAssv30, AbonentInvalid);
  UpdateWriteButton();
}

void TFrameAssv030::eAbonentServerAssv30Change() {
  ChangeAbonServer(ui::S(eAbonentServerAssv30->MaskedText()));
  MarkChanged(lAbonentServerAssv30, AbonServerChanged);
  MarkInvalid(eAbonentServerAssv30, AbonServerInvalid);
  UpdateWriteButton();
}

void TFrameAssv030::eSimpinAssv30Change() {
  // The switch state and the PIN go into one ChangeSimPin call, so the check box handler below
  // simply reruns this handler and both kinds of edit set the same flags.
  ChangeSimPin(cbOnOffSimpinAssv30->isChecked(), TextOf(eSimpinAssv30));
  MarkChanged(lSimpinAssv30, SimPinChanged);
  MarkInvalid(eSimpinAssv30, SimPinInvalid);
  UpdateWriteButton();
}

void TFrameAssv030::cbOnOffSimpinAssv30Change() { eSimpinAssv30Change(); }

// Every caption goes back to unmarked, the port caption Label6 included.
void TFrameAssv030::ClearChangeMarks() {
  for (QLabel* label : {lLoginAssv30, lPasswordAssv30, lApnAssv30, lKeepaliveAssv30, lCTimeoutAssv30, lSimpinAssv30,
                        lServerAssv30, lAbonentAssv30, lAbonentServerAssv30, lAbonentTimeAssv30, lImeiAssv30}) {
    MarkChanged(label, false);
  }
  // Each MarkChanged on Label6 is followed by ShowPortCaption, which puts back the italic
  // underline that the caption keeps in both states.
  MarkChanged(Label6, false);
  ShowPortCaption();
}

// --- The port -------------------------------------------------------------

void TFrameAssv030::ShowPortCaption() {
  // The caption stays italic and underlined whether it is marked or not.
  QFont font = Label6->font();
  font.setItalic(true);
  font.setUnderline(true);
  Label6->setFont(font);
}

// Names land after the prompt item that BuildPortColumn puts at index 0, so the first meter sits
// at index 1.
void TFrameAssv030::AppendMeterName(const std::string& name) { sDevice1Assv30->addItem(ui::Q(name)); }

ui::PortLists TFrameAssv030::Port() const {
  return {sDevice1Assv30, sSpeed1Assv30, sBit1Assv30, sStopBit1Assv30, sParity1Assv30};
}

void TFrameAssv030::ApplyPreset(int presetIndex) { ui::ShowPresetLine(Port(), presetIndex); }

// The device list's selection is set only while ShowMeter is true; sDevice1Assv30Change clears it
// so the item the user just picked is not overwritten.
void TFrameAssv030::ShowPortSettings() {
  const TSettingsASSV30& s = CurrentSettings;
  if (ShowMeter) sDevice1Assv30->setCurrentIndex(s.DeviceIndex);
  // Unparsable text becomes -1: "9600" gives 9600, while "" or "abc" gives -1.
  auto number = [](const std::string& text) { return ParseWholeNumber(text).value_or(-1); };
  ui::ShowLine(Port(), number(s.Speed), number(s.DataBits), s.Parity, number(s.StopBits));
}

void TFrameAssv030::LockPortLists() { ui::SetLineListsEnabled(Port(), false); }
void TFrameAssv030::UnlockPortLists() { ui::SetLineListsEnabled(Port(), true); }

void TFrameAssv030::ClearPortControls() {
  ui::ClearPortLists(Port());
  eVersionAssv30->clear();
  // The blocker stops textChanged until the end of the scope, so clearing the serial number does
  // not run eImeiAssv30Change or record an empty value.
  const QSignalBlocker quiet(eImeiAssv30);
  eImeiAssv30->clear();
}

void TFrameAssv030::sDevice1Assv30Change() {
  // The callback reloads the speed, bits, stop bits and parity from the settings but leaves the
  // device list alone.
  ui::TakeMeterChoice(Port(), !host_.GetShell().Link().PortName().empty(), Label6, [this] {
    ShowMeter = false;
    ShowPortSettings();
    ShowMeter = true;
  });
  // count() - 1 leaves out the prompt item: with the prompt and three names in the list, 3 is
  // passed.
  ChangeMeter(sDevice1Assv30->currentIndex(), sDevice1Assv30->count() - 1);
  MarkChanged(Label6, PortChanged);
  ShowPortCaption();
  UpdateWriteButton();
}

void TFrameAssv030::advancedSettingsChange() {
  // ChangePort takes the indexes with the device last, unlike the order used by Port().
  ChangePort(sSpeed1Assv30->currentIndex(), sBit1Assv30->currentIndex(), sStopBit1Assv30->currentIndex(),
             sParity1Assv30->currentIndex(), sDevice1Assv30->currentIndex());
  MarkChanged(Label6, PortChanged);
  ShowPortCaption();
  UpdateWriteButton();
}

void TFrameAssv030::ConnectHandlers() {
  const std::pair<QLineEdit*, void (TFrameAssv030::*)()> fields[] = {
      {eImeiAssv30, &TFrameAssv030::eImeiAssv30Change},
      {eApnAssv30, &TFrameAssv030::eApnAssv30Change},
      {eServerAssv30, &TFrameAssv030::eServerAssv30Change},
      {eLoginAssv30, &TFrameAssv030::eLoginAssv30Change},
      {ePasswordAssv30, &TFrameAssv030::ePasswordAssv30Change},
      {eKeepaliveAssv30, &TFrameAssv030::eKeepaliveAssv30Change},
      {eCTimeountAssv30, &TFrameAssv030::eCTimeountAssv30Change},
      {eAbonentAssv30, &TFrameAssv030::eAbonentAssv30Change},
      {eAbonentServerAssv30, &TFrameAssv030::eAbonentServerAssv30Change},
      {eAbonentTimeAssv30, &TFrameAssv030::eAbonentTimeAssv30Change},
      {eSimpinAssv30, &TFrameAssv030::eSimpinAssv30Change},
  };
  for (const auto& [field, handler] : fields) {
    // The init-capture copies each member pointer into its lambda, so the lambda does not depend
    // on the local array once the loop ends.
    connect(field, &QLineEdit::textChanged, this, [this, handler = handler] { (this->*handler)(); });
  }
  eAbonentAssv30->installEventFilter(this);
  // toggled fires on setChecked as well as on clicks, so loading a state into the box also reruns
  // the PIN handler.
  connect(cbOnOffSimpinAssv30, &QCheckBox::toggled, this, [this] { cbOnOffSimpinAssv30Change(); });
  // Lists run their handlers only when the user picks an item.
  connect(sDevice1Assv30, &QComboBox::activated, this, [this] { sDevice1Assv30Change(); });
  // All four line lists share one handler, which always sends all four indexes together.
  for (QComboBox* list : {sSpeed1Assv30, sBit1Assv30, sStopBit1Assv30, sParity1Assv30}) {
    connect(list, &QComboBox::activated, this, [this] { advancedSettingsChange(); });
  }
  connect(bReadSetAssv30, &QPushButton::clicked, this, [this] { bReadSetAssv30Click(); });
  connect(bWriteSetAssv30, &QPushButton::clicked, this, [this] { bWriteSetAssv30Click(); });
}

}  // namespace tolva
