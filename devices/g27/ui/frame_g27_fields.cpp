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
// Every control change passes through a handler that records the new value in G27Edits
// (ChangeText, ChangePin, ChangeMode, ChangeActivePort…), marks the caption as changed or the edit
// as invalid from ChangeFlags and InvalidFlags, and then sets the write button from CanWrite. Qt
// emits textChanged and toggled only when a value really changes, so SetText and SetChecked run
// the handler directly when the value is already equal. In this way every call runs the handler
// once. ConnectHandlers fills textFields_ and handlers_ and wires the signals. The lists react
// only to activated, so code that changes an index calls their handlers itself. kModemMode is the
// index of "модем" in the mode lists that hold it.
constexpr int kModemMode = 3;
}  // namespace

// The model code comes from the link, and is compared with the banner constants.
int TFrameG27::DetectedModel() const { return host_.GetShell().Link().DetectedModel(); }

void TFrameG27::UpdateWriteButton() { bWriteSetG27->setEnabled(CanWrite()); }

bool TFrameG27::CanWrite() const {
  // The selected model and both meter indexes decide, together with the edit flags, whether
  // writing is allowed.
  return G27Edits::CanWrite(host_.GetShell().SelectedModel(), port1.device->currentIndex(),
                            port2.device->currentIndex());
}

void TFrameG27::RunHandler(QObject* control) {
  auto handler = handlers_.find(control);
  // A control without an entry in handlers_, such as a list, runs nothing.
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
  // An edit that is not registered falls back to the first field (APN); every caller here passes a
  // registered edit.
  return textFields_.front();
}

void TFrameG27::TextFieldChange(const TextField& f) {
  ChangeText(f.flag, S(f.edit->text()));
  MarkChanged(f.label, ChangeFlags[f.flag]);
  MarkInvalid(f.edit, InvalidFlags[f.flag]);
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
  // The box state and the text go in together, so the box's handler and the edit's handler both
  // compute the same flag.
  ChangePin(pin.flag, pin.box->isChecked(), S(pin.edit->text()));
  MarkChanged(pin.label, ChangeFlags[pin.flag]);
  MarkInvalid(pin.edit, InvalidFlags[pin.flag]);
  UpdateWriteButton();
}

void TFrameG27::eSimpinG27Change() { PinChange(simPin_); }
void TFrameG27::eSmspinG27Change() { PinChange(smsPin_); }
void TFrameG27::cbOnOffSimpinG27Change() { eSimpinG27Change(); }
void TFrameG27::cbOnOffSmspinG27Change() { eSmspinG27Change(); }

void TFrameG27::cbOnOffMonitorG27Change() {
  ChangeMonitor(cbOnOffMonitorG27->isChecked());
  MarkChanged(lOnOffMonitorG27, ChangeFlags[kFlagMonitor]);
  UpdateWriteButton();
}

void TFrameG27::cbDevmodeG27Change() {
  const QString text = cbDevmodeG27->currentText();
  const bool modem = cbDevmodeG27->currentIndex() >= 0 && text == U("модем");
  if (modem) {
    // Modem mode greys every network item, including the TCP port and the active port.
    for (QWidget* control : std::initializer_list<QWidget*>{
             eApnG27, eServer1G27, eLoginG27, ePasswordG27, eTCPportG27, eKeepaliveG27, eCTimeountG27,
             eWpwrupG27, eInittimeG27, ePwrdntimeG27, cbActiveportG27, cbOnOffSimpinG27, eSimpinG27,
             cbOnOffSmspinG27, eSmspinG27, cbOnOffMonitorG27}) {
      control->setEnabled(false);
    }
  } else {
    // Leaving modem mode enables only these five fields; ApplyModelFeatures enables the rest
    // according to the model. If the model is unknown, ApplyModelFeatures returns at once and the
    // items that modem mode disabled stay disabled.
    for (QWidget* control : {eApnG27, eServer1G27, eLoginG27, ePasswordG27, eKeepaliveG27}) {
      control->setEnabled(true);
    }
    ApplyModelFeatures();
  }

  const int detected = DetectedModel();
  // The active port is cleared and disabled for tolvaNet, for modem mode and for either Nano code.
  // The TCP port stays enabled except in modem mode.
  if ((cbDevmodeG27->currentIndex() >= 0 && text == U("tolvaNet")) || modem ||
      detected == banner::kG27Nano || detected == banner::kG27NanoShort) {
    cbActiveportG27->setCurrentIndex(-1);
    cbActiveportG27->setEnabled(false);
    eTCPportG27->setEnabled(!modem);
  } else {
    // Otherwise the first port is selected; an empty list keeps -1.
    cbActiveportG27->setCurrentIndex(cbActiveportG27->count() > 0 ? 0 : -1);
    cbActiveportG27->setEnabled(true);
    eTCPportG27->setEnabled(true);
  }

  // While no mode has been read, the mode change is neither recorded nor marked.
  if (!CurrentSettings.DevMode.empty()) {
    ChangeMode(cbDevmodeG27->currentIndex());
    MarkChanged(lDevmodeG27, ChangeFlags[kFlagDevMode]);
  }
  // The index may have changed above without any activated signal, so the active-port handler
  // always runs.
  cbActiveportG27Change();
  UpdateWriteButton();
}

void TFrameG27::cbActiveportG27Change() {
  const int index = cbActiveportG27->currentIndex();
  bool port1On = true;
  bool port2On = true;
  // Index 0 leaves only port 1 enabled and index 1 only port 2. With no selection, modem mode
  // (index 3) leaves only port 1, and any other mode leaves both ports enabled.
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

  ChangeActivePort(cbDevmodeG27->currentIndex(), index);
  MarkChanged(lActiveportG27, ChangeFlags[kFlagActPort]);
  UpdateWriteButton();
}

void TFrameG27::ApplyModelFeatures() {
  const ModelFeatures f = FeaturesOf(DetectedModel(), FirmwareState);
  // For an unknown model or firmware, the enables are left as they are.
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
  // The port captions are also cleared, because meter and line-list changes mark them.
  for (QLabel* label : {lDevmodeG27, lLoginG27, lPasswordG27, lApnG27, lKeepaliveG27, lCTimeoutG27, lTCPportG27,
                        lInittimeG27, lWpwrupG27, lPwrdntimeG27, lSimpinG27, lSmspinG27, lServer1G27,
                        lOnOffMonitorG27, lActiveportG27, port1.caption, port2.caption}) {
    MarkChanged(label, false);
  }
}

void TFrameG27::ConnectHandlers() {
  textFields_ = {
      {eApnG27, lApnG27, kFlagApn},
      {eServer1G27, lServer1G27, kFlagServer},
      {eKeepaliveG27, lKeepaliveG27, kFlagKeepAlive},
      {eCTimeountG27, lCTimeoutG27, kFlagCTimeout},
      {eTCPportG27, lTCPportG27, kFlagTcpPort},
      {eWpwrupG27, lWpwrupG27, kFlagWPwrUp},
      {eInittimeG27, lInittimeG27, kFlagInitTime},
      {ePwrdntimeG27, lPwrdntimeG27, kFlagPwrDnTime},
      {eLoginG27, lLoginG27, kFlagLogin},
      {ePasswordG27, lPasswordG27, kFlagPassword},
  };
  simPin_ = {cbOnOffSimpinG27, eSimpinG27, lSimpinG27, kFlagSimPin};
  smsPin_ = {cbOnOffSmspinG27, eSmspinG27, lSmspinG27, kFlagSmsPin};

  for (const TextField& field : textFields_) {
    QLineEdit* edit = field.edit;
    // The lambda captures the edit and looks its field up on each call.
    handlers_[edit] = [this, edit] { TextFieldChange(FieldOf(edit)); };
  }
  handlers_[eSimpinG27] = [this] { eSimpinG27Change(); };
  handlers_[eSmspinG27] = [this] { eSmspinG27Change(); };
  handlers_[cbOnOffSimpinG27] = [this] { cbOnOffSimpinG27Change(); };
  handlers_[cbOnOffSmspinG27] = [this] { cbOnOffSmspinG27Change(); };
  handlers_[cbOnOffMonitorG27] = [this] { cbOnOffMonitorG27Change(); };
  for (auto& [control, handler] : handlers_) {
    // Each connection holds its own copy of the handler.
    auto run = [run = handler] { run(); };
    if (auto* edit = qobject_cast<QLineEdit*>(control)) connect(edit, &QLineEdit::textChanged, this, run);
    if (auto* box = qobject_cast<QCheckBox*>(control)) connect(box, &QCheckBox::toggled, this, run);
  }

  // Lists run their handlers only when the user picks an item.
  connect(cbDevmodeG27, &QComboBox::activated, this, [this] { cbDevmodeG27Change(); });
  connect(cbActiveportG27, &QComboBox::activated, this, [this] { cbActiveportG27Change(); });
  connect(port1.device, &QComboBox::activated, this, [this] { sDevice1G27Change(); });
  connect(port2.device, &QComboBox::activated, this, [this] { sDevice2G27Change(); });
  // A change in any of a port's four line lists runs that port's one handler.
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
