// TFrameG27: the network fields, their marks and rules, the PIN and monitor
// boxes, the mode and active-port lists, and what the model allows.

#include "core/link/model_codes.h"
#include "devices/g27/edits_g27.h"
#include "devices/g27/features_g27.h"
#include "gui/change_marks.h"
#include "devices/g27/ui/frame_g27.h"

#include <vector>
#include <utility>
#include "gui/widget_text.h"

namespace tolva {

using namespace g27;

namespace {
using ui::U;
using ui::S;
int NumberOr(const std::string& text, int fallback) { return ParseWholeNumber(text).value_or(fallback); }

constexpr int kModemMode = 3;
}  // namespace

int TFrameG27::DetectedModel() const { return host_.GetShell().Link().DetectedModel(); }

void TFrameG27::UpdateWriteButton() { bWriteSetG27->setEnabled(CanWrite()); }

bool TFrameG27::CanWrite() const {
  if (!MetersChosen(host_.GetShell().SelectedModel(), port1.device->currentIndex(), port2.device->currentIndex()))
    return false;
  bool changed = false;
  for (bool flag : ChangeFlags) changed = changed || flag;
  for (bool invalid : InvalidFlags) {
    if (invalid) return false;
  }
  return changed;
}

void TFrameG27::RunHandler(QObject* control) {
  auto handler = handlers_.find(control);
  if (handler != handlers_.end()) handler->second();
}

void TFrameG27::SetText(QLineEdit* edit, const std::string& text) {
  const QString value = QString::fromStdString(text);
  if (edit->text() == value) {
    RunHandler(edit);
  } else {
    edit->setText(value);  // textChanged runs the handler
  }
}

void TFrameG27::SetChecked(QCheckBox* box, bool checked) {
  if (box->isChecked() == checked) {
    RunHandler(box);
  } else {
    box->setChecked(checked);  // toggled runs the handler
  }
}

const TFrameG27::TextField& TFrameG27::FieldOf(const QLineEdit* edit) const {
  for (const TextField& field : textFields_) {
    if (field.edit == edit) return field;
  }
  return textFields_.front();
}

void TFrameG27::TextFieldChange(const TextField& f) {
  const std::string text = S(f.edit->text());
  const bool changed = text != CurrentSettings.*(f.field);
  MarkChanged(f.label, changed);
  ChangeFlags[f.flag] = changed;
  EditedSettings.*(f.field) = changed ? text : std::string();
  if (f.invalidIndex >= 0) {
    const bool invalid = changed && !f.rule(text);
    MarkInvalid(f.edit, invalid);
    InvalidFlags[f.invalidIndex] = invalid;
  }
  UpdateWriteButton();
}

void TFrameG27::eApnG27Change() { TextFieldChange(FieldOf(eApnG27)); }
void TFrameG27::eServer1G27Change() { TextFieldChange(FieldOf(eServer1G27)); }
void TFrameG27::eTCPportG27Change() { TextFieldChange(FieldOf(eTCPportG27)); }
void TFrameG27::eLoginG27Change() { TextFieldChange(FieldOf(eLoginG27)); }
void TFrameG27::ePasswordG27Change() { TextFieldChange(FieldOf(ePasswordG27)); }
void TFrameG27::eKeepaliveG27Change() { TextFieldChange(FieldOf(eKeepaliveG27)); }
void TFrameG27::eCTimeountG27Change() { TextFieldChange(FieldOf(eCTimeountG27)); }
void TFrameG27::eWpwrupG27Change() { TextFieldChange(FieldOf(eWpwrupG27)); }
void TFrameG27::eInittimeG27Change() { TextFieldChange(FieldOf(eInittimeG27)); }
void TFrameG27::ePwrdntimeG27Change() { TextFieldChange(FieldOf(ePwrdntimeG27)); }

void TFrameG27::PinChange(const PinControls& pin) {
  const std::string& state = CurrentSettings.*(pin.state);
  const bool checked = pin.box->isChecked();
  const std::string text = S(pin.edit->text());
  const PinEdit edit = DecidePin(state, checked, text, pin.unknownCountsAsOff);
  const bool flag = edit.changed;
  EditedSettings.*(pin.out) = edit.send;
  MarkChanged(pin.label, flag);
  ChangeFlags[pin.flag] = flag;
  const bool invalid = edit.invalid;
  MarkInvalid(pin.edit, invalid);
  InvalidFlags[pin.invalidIndex] = invalid;
  UpdateWriteButton();
}

void TFrameG27::eSimpinG27Change() { PinChange(simPin_); }
void TFrameG27::eSmspinG27Change() { PinChange(smsPin_); }
void TFrameG27::cbOnOffSimpinG27Change() { eSimpinG27Change(); }
void TFrameG27::cbOnOffSmspinG27Change() { eSmspinG27Change(); }

void TFrameG27::cbOnOffMonitorG27Change() {
  const bool checked = cbOnOffMonitorG27->isChecked();
  const std::string& read = CurrentSettings.Monitor;
  const bool changed = MonitorChanged(read, checked);
  MarkChanged(lOnOffMonitorG27, changed);
  ChangeFlags[kFlagMonitor] = changed;
  EditedSettings.Monitor = changed ? (checked ? "1" : "0") : "";
  UpdateWriteButton();
}

void TFrameG27::cbDevmodeG27Change() {
  const QString text = cbDevmodeG27->currentText();
  const bool modem = cbDevmodeG27->currentIndex() >= 0 && text == U("модем");
  if (modem) {
    for (QWidget* control : std::initializer_list<QWidget*>{
             eApnG27, eServer1G27, eLoginG27, ePasswordG27, eTCPportG27, eKeepaliveG27, eCTimeountG27,
             eWpwrupG27, eInittimeG27, ePwrdntimeG27, cbActiveportG27, cbOnOffSimpinG27, eSimpinG27,
             cbOnOffSmspinG27, eSmspinG27, cbOnOffMonitorG27}) {
      control->setEnabled(false);
    }
  } else {
    for (QWidget* control : {eApnG27, eServer1G27, eLoginG27, ePasswordG27, eKeepaliveG27}) {
      control->setEnabled(true);
    }
    ApplyModelFeatures();
  }

  const int detected = DetectedModel();
  if ((cbDevmodeG27->currentIndex() >= 0 && text == U("tolvaNet")) || modem ||
      detected == banner::kG27Nano || detected == banner::kG27NanoShort) {
    cbActiveportG27->setCurrentIndex(-1);
    cbActiveportG27->setEnabled(false);
    eTCPportG27->setEnabled(!modem);
  } else {
    cbActiveportG27->setCurrentIndex(cbActiveportG27->count() > 0 ? 0 : -1);
    cbActiveportG27->setEnabled(true);
    eTCPportG27->setEnabled(true);
  }

  if (!CurrentSettings.DevMode.empty()) {
    const int index = cbDevmodeG27->currentIndex();
    const bool unchanged = index == NumberOr(CurrentSettings.DevMode, -1);
    MarkChanged(lDevmodeG27, !unchanged);
    ChangeFlags[kFlagDevMode] = !unchanged;
    EditedSettings.DevMode = unchanged ? "" : std::to_string(index);
  }
  cbActiveportG27Change();
  UpdateWriteButton();
}

void TFrameG27::cbActiveportG27Change() {
  const int index = cbActiveportG27->currentIndex();
  bool port1On = true;
  bool port2On = true;
  if (index == 0) {
    port2On = false;
  } else if (index == 1) {
    port1On = false;
  } else if (cbDevmodeG27->currentIndex() == kModemMode) {
    port2On = false;
  }
  port1.box->setEnabled(port1On);
  port1.caption->setEnabled(port1On);
  port2.box->setEnabled(port2On);
  port2.caption->setEnabled(port2On);

  const int mode = cbDevmodeG27->currentIndex();
  bool changed = false;
  if ((mode == 1 || mode == 2) && !CurrentSettings.ActPort.empty()) {
    changed = NumberOr(CurrentSettings.ActPort, -1) != index + 1;
  }
  MarkChanged(lActiveportG27, changed);
  ChangeFlags[kFlagActPort] = changed;
  EditedSettings.ActPort = changed ? std::to_string(index + 1) : "";
  UpdateWriteButton();
}

void TFrameG27::ApplyModelFeatures() {
  const ModelFeatures f = FeaturesOf(DetectedModel(), FirmwareState);
  if (!f.known) return;
  // A caption looks as its control does: greyed where the model lacks the item.
  const std::pair<std::vector<QWidget*>, bool> items[] = {
      {{cbDevmodeG27, lDevmodeG27}, f.mode},
      {{eCTimeountG27, lCTimeoutG27}, f.timeout},
      {{eTCPportG27, lTCPportG27}, f.tcpPort},
      {{eWpwrupG27, lWpwrupG27, eInittimeG27, lInittimeG27, ePwrdntimeG27, lPwrdntimeG27}, f.powerTimes},
      {{cbActiveportG27, lActiveportG27}, f.activePort},
      {{cbOnOffSimpinG27, eSimpinG27, lSimpinG27}, f.simPin},
      {{cbOnOffSmspinG27, eSmspinG27, lSmspinG27}, f.smsPin},
      {{cbOnOffMonitorG27, lOnOffMonitorG27}, f.monitor},
  };
  for (const auto& [widgets, enabled] : items) {
    for (QWidget* widget : widgets) widget->setEnabled(enabled);
  }
}

void TFrameG27::ClearChangeMarks() {
  for (QLabel* label : {lDevmodeG27, lLoginG27, lPasswordG27, lApnG27, lKeepaliveG27, lCTimeoutG27, lTCPportG27,
                        lInittimeG27, lWpwrupG27, lPwrdntimeG27, lSimpinG27, lSmspinG27, lServer1G27,
                        lOnOffMonitorG27, lActiveportG27, port1.caption, port2.caption}) {
    MarkChanged(label, false);
  }
}

void TFrameG27::ConnectHandlers() {
  textFields_ = {
      {eApnG27, lApnG27, &TSettingsG27::Apn, kFlagApn, 0, RuleOfField(kFlagApn)},
      {eServer1G27, lServer1G27, &TSettingsG27::Server, kFlagServer, 1, RuleOfField(kFlagServer)},
      {eKeepaliveG27, lKeepaliveG27, &TSettingsG27::KeepAlive, kFlagKeepAlive, 2, RuleOfField(kFlagKeepAlive)},
      {eCTimeountG27, lCTimeoutG27, &TSettingsG27::CTimeout, kFlagCTimeout, 3, RuleOfField(kFlagCTimeout)},
      {eTCPportG27, lTCPportG27, &TSettingsG27::TcpPort, kFlagTcpPort, 4, RuleOfField(kFlagTcpPort)},
      {eWpwrupG27, lWpwrupG27, &TSettingsG27::WPwrUp, kFlagWPwrUp, 6, RuleOfField(kFlagWPwrUp)},
      {eInittimeG27, lInittimeG27, &TSettingsG27::InitTime, kFlagInitTime, 7, RuleOfField(kFlagInitTime)},
      {ePwrdntimeG27, lPwrdntimeG27, &TSettingsG27::PwrDnTime, kFlagPwrDnTime, 8, RuleOfField(kFlagPwrDnTime)},
      {eLoginG27, lLoginG27, &TSettingsG27::Login, kFlagLogin, 5, RuleOfField(kFlagLogin)},
      {ePasswordG27, lPasswordG27, &TSettingsG27::Password, kFlagPassword, 11, RuleOfField(kFlagPassword)},
  };
  simPin_ = {cbOnOffSimpinG27, eSimpinG27, lSimpinG27, kFlagSimPin, 10, &TSettingsG27::SimPin,
             &TSettingsG27::SimPinOut, false};
  smsPin_ = {cbOnOffSmspinG27, eSmspinG27, lSmspinG27, kFlagSmsPin, 9, &TSettingsG27::SmsPin,
             &TSettingsG27::SmsPinOut, true};

  for (const TextField& field : textFields_) {
    QLineEdit* edit = field.edit;
    handlers_[edit] = [this, edit] { TextFieldChange(FieldOf(edit)); };
  }
  handlers_[eSimpinG27] = [this] { eSimpinG27Change(); };
  handlers_[eSmspinG27] = [this] { eSmspinG27Change(); };
  handlers_[cbOnOffSimpinG27] = [this] { cbOnOffSimpinG27Change(); };
  handlers_[cbOnOffSmspinG27] = [this] { cbOnOffSmspinG27Change(); };
  handlers_[cbOnOffMonitorG27] = [this] { cbOnOffMonitorG27Change(); };
  for (auto& [control, handler] : handlers_) {
    auto run = [run = handler] { run(); };
    if (auto* edit = qobject_cast<QLineEdit*>(control)) connect(edit, &QLineEdit::textChanged, this, run);
    if (auto* box = qobject_cast<QCheckBox*>(control)) connect(box, &QCheckBox::toggled, this, run);
  }

  // Lists run their handlers only when the user picks an item.
  connect(cbDevmodeG27, &QComboBox::activated, this, [this] { cbDevmodeG27Change(); });
  connect(cbActiveportG27, &QComboBox::activated, this, [this] { cbActiveportG27Change(); });
  connect(port1.device, &QComboBox::activated, this, [this] { sDevice1G27Change(); });
  connect(port2.device, &QComboBox::activated, this, [this] { sDevice2G27Change(); });
  for (QComboBox* list : {port1.speed, port1.bits, port1.stop, port1.parity}) {
    connect(list, &QComboBox::activated, this, [this] { advancedSettingsPort1Change(); });
  }
  for (QComboBox* list : {port2.speed, port2.bits, port2.stop, port2.parity}) {
    connect(list, &QComboBox::activated, this, [this] { advancedSettingsPort2Change(); });
  }
  connect(bReadSetG27, &QPushButton::clicked, this, [this] { bReadSetG27Click(); });
  connect(bWriteSetG27, &QPushButton::clicked, this, [this] { bWriteSetG27Click(); });
  connect(miSaveNetworkSetG27, &QAction::triggered, this, [this] { miSaveNetworkSetG27Click(); });
  connect(miLoadNetworkSetG27, &QAction::triggered, this, [this] { miLoadNetworkSetG27Click(); });
  connect(miPrevNetworkSetG27, &QAction::triggered, this, [this] { miPrevNetworkSetG27Click(); });
}

}  // namespace tolva
