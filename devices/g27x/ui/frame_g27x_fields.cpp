// TFrameG27X: the device-wide and SIM fields, their marks and rules. What a
// change means is decided by the family's edit rules; here it is painted.

#include <QApplication>

#include "devices/g27x/ui/frame_g27x.h"
#include "gui/change_marks.h"
#include "gui/widget_text.h"

namespace tolva {

using namespace g27x;

namespace {
using ui::S;
}  // namespace

// Takes the SIM from the control's object name, ignoring case: "eSim1Apn" gives 1, while
// "eSim2Apn" or "flSim2Pin" give 2. A name without "sim1" also gives 2, so only controls built by
// BuildSimBox belong here.
int TFrameG27X::SimOfControl(const QObject* control) {
  return control->objectName().toLower().contains(QStringLiteral("sim1")) ? 1 : 2;
}

// Looks up the lambda that ConnectHandlers stored for the control. A control with no entry, such
// as a list or a button, runs nothing.
void TFrameG27X::RunHandler(QObject* control) {
  auto handler = handlers_.find(control);
  if (handler != handlers_.end()) handler->second();
}

// Qt emits textChanged only when the text really changes. So when the text is already equal, the
// handler is run directly, and the item is still passed to the edit rules and repainted. Either
// way the handler runs once.
void TFrameG27X::SetText(QLineEdit* edit, const std::string& text) {
  const QString value = QString::fromStdString(text);
  if (edit->text() == value) {
    RunHandler(edit);
  } else {
    edit->setText(value);  // textChanged runs the handler
  }
}

// Same rule as SetText: setChecked with the current state emits no toggled, so the handler is
// called directly.
void TFrameG27X::SetChecked(QCheckBox* box, bool checked) {
  if (box->isChecked() == checked) {
    RunHandler(box);
  } else {
    box->setChecked(checked);  // toggled runs the handler
  }
}

// Same rule for valueChanged: setValue with the current value emits nothing.
void TFrameG27X::SetSpin(QSpinBox* spin, int value) {
  if (spin->value() == value) {
    RunHandler(spin);
  } else {
    spin->setValue(value);  // valueChanged runs the handler
  }
}

// The edit rules take the text first, because the change and invalid marks painted after it are
// read from ChangeFlags and InvalidFlags as that call left them. The write button is then updated
// from the new flags.
void TFrameG27X::TextItemChange(QLineEdit* edit, QLabel* label, int flag) {
  ChangeText(flag, S(edit->text()));
  MarkChanged(label, ChangeFlags[flag]);
  MarkInvalid(edit, InvalidFlags[flag]);
  UpdateWriteButton();
}

void TFrameG27X::eKeepAliveChange() { TextItemChange(eKeepAlive, lKeepAlive, kFlagKeepAlive); }
void TFrameG27X::eCtimeoutChange() { TextItemChange(eCtimeout, lCtimeout, kFlagCTimeout); }

// The spin value goes to the edit rules as decimal text, like the other text items. Only a change
// mark is painted; the spin's own range (1 to 65535, set in Spin) bounds what can be entered.
void TFrameG27X::TcpPortChange(int port) {
  QSpinBox* spin = port == 1 ? eTcpPort1 : eTcpPort2;
  const int flag = TcpPortFlag(port);
  ChangeText(flag, std::to_string(spin->value()));
  MarkChanged(port == 1 ? lTcpPort1 : lTcpPort2, ChangeFlags[flag]);
  UpdateWriteButton();
}

void TFrameG27X::eTcpPort1Change() { TcpPortChange(1); }
void TFrameG27X::eTcpPort2Change() { TcpPortChange(2); }

// Passes the list index, whose order is the one of the items given in BuildNetworkBox.
void TFrameG27X::sDevModeChange() {
  ChangeDevMode(sDevMode->currentIndex());
  MarkChanged(lDevMode, ChangeFlags[kFlagDevMode]);
  UpdateWriteButton();
}

// Index -1 (nothing picked, as BuildNetworkBox leaves it) or a row outside TimeZones() passes an
// empty zone to the edit rules.
void TFrameG27X::sTzdataChange() {
  const int row = sTzdata->currentIndex();
  ChangeTimeZone(row >= 0 && row < static_cast<int>(TimeZones().size()) ? TimeZones()[row].posix : "");
  MarkChanged(lTzdata, ChangeFlags[kFlagTzData]);
  MarkInvalid(sTzdata, InvalidFlags[kFlagTzData]);
  UpdateWriteButton();
}

// The switch state and the PIN text are handed over together, so one call covers a change to
// either control.
void TFrameG27X::eSmsPinChange() {
  ChangeSmsPin(flSmsPin->isChecked(), S(eSmsPin->text()));
  MarkChanged(lSmsPin, ChangeFlags[kFlagSmsPin]);
  MarkInvalid(eSmsPin, InvalidFlags[kFlagSmsPin]);
  UpdateWriteButton();
}

// The state rule alone decides nothing the PIN rule does not decide again.
void TFrameG27X::flSmsPinChange() { eSmsPinChange(); }

// For example, a sender named "eSim2Tnet" gives n = 2, the controls of sim2 and the flag
// SimFlag(2, kSimTnet).
void TFrameG27X::SimTextChange(QObject* sender, SimItem item) {
  const int n = SimOfControl(sender);
  G27XSimControls& sim = Sim(n);
  TextItemChange(sim.edits[item], sim.labels[item], SimFlag(n, item));
}

void TFrameG27X::eSim1ApnChange(QObject* sender) { SimTextChange(sender, kSimApn); }
void TFrameG27X::eSim1LoginChange(QObject* sender) { SimTextChange(sender, kSimLogin); }
void TFrameG27X::eSim1PasswordChange(QObject* sender) { SimTextChange(sender, kSimPassword); }
void TFrameG27X::eSim1TnetChange(QObject* sender) { SimTextChange(sender, kSimTnet); }
void TFrameG27X::eSim1SntpChange(QObject* sender) { SimTextChange(sender, kSimSntp); }
void TFrameG27X::eSim1Tcp1Change(QObject* sender) { SimTextChange(sender, kSimTcp1); }
void TFrameG27X::eSim1Tcp2Change(QObject* sender) { SimTextChange(sender, kSimTcp2); }
void TFrameG27X::eSim1Tcp3Change(QObject* sender) { SimTextChange(sender, kSimTcp3); }
void TFrameG27X::eSim1Tcp4Change(QObject* sender) { SimTextChange(sender, kSimTcp4); }

// Like eSmsPinChange, the switch and the PIN text of SIM n go to the rules together, so either
// control leads here.
void TFrameG27X::SimPinChange(int n) {
  G27XSimControls& sim = Sim(n);
  const int flag = SimFlag(n, kSimPin);
  ChangeSimPin(n, sim.pinSwitch->isChecked(), S(sim.edits[kSimPin]->text()));
  MarkChanged(sim.labels[kSimPin], ChangeFlags[flag]);
  MarkInvalid(sim.edits[kSimPin], InvalidFlags[flag]);
  UpdateWriteButton();
}

// Both controls are resolved by name: "eSim2Pin" and "flSim2Pin" both lead to SimPinChange(2).
void TFrameG27X::eSim1PinChange(QObject* sender) { SimPinChange(SimOfControl(sender)); }
void TFrameG27X::flSim1PinChange(QObject* sender) { SimPinChange(SimOfControl(sender)); }

// Clears only the change marks on the captions, including both port captions and every SIM label;
// invalid marks on the edits are left as they are.
void TFrameG27X::ClearChangeMarks() {
  for (QLabel* label : {lDevMode, lKeepAlive, lCtimeout, lTzdata, lTcpPort1, lTcpPort2, lSmsPin, port1.caption,
                        port2.caption}) {
    MarkChanged(label, false);
  }
  for (const G27XSimControls* sim : {&sim1, &sim2}) {
    for (QLabel* label : sim->labels) MarkChanged(label, false);
  }
}

// Needs the controls made by BuildControls. Each text, check and spin control gets one entry in
// handlers_, and its signal is connected to that same entry. A user's change and a call to
// SetText, SetChecked or SetSpin therefore run the same code.
void TFrameG27X::ConnectHandlers() {
  using Handler = void (TFrameG27X::*)(QObject*);
  const std::pair<SimItem, Handler> simHandlers[] = {
      {kSimApn, &TFrameG27X::eSim1ApnChange},   {kSimLogin, &TFrameG27X::eSim1LoginChange},
      {kSimPassword, &TFrameG27X::eSim1PasswordChange}, {kSimTnet, &TFrameG27X::eSim1TnetChange},
      {kSimSntp, &TFrameG27X::eSim1SntpChange}, {kSimTcp1, &TFrameG27X::eSim1Tcp1Change},
      {kSimTcp2, &TFrameG27X::eSim1Tcp2Change}, {kSimTcp3, &TFrameG27X::eSim1Tcp3Change},
      {kSimTcp4, &TFrameG27X::eSim1Tcp4Change}, {kSimPin, &TFrameG27X::eSim1PinChange}};
  for (G27XSimControls* sim : {&sim1, &sim2}) {
    for (const auto& [item, handler] : simHandlers) {
      QLineEdit* edit = sim->edits[item];
      // The lambda passes the edit itself as sender, so an edit of sim2 reaches the "Sim1" handler
      // and is then resolved to SIM 2 by its name.
      handlers_[edit] = [this, edit, handler] { (this->*handler)(edit); };
    }
    QCheckBox* box = sim->pinSwitch;
    // The PIN switch of each SIM is registered the same way; its name tells which SIM.
    handlers_[box] = [this, box] { flSim1PinChange(box); };
  }
  handlers_[eKeepAlive] = [this] { eKeepAliveChange(); };
  handlers_[eCtimeout] = [this] { eCtimeoutChange(); };
  handlers_[eSmsPin] = [this] { eSmsPinChange(); };
  handlers_[flSmsPin] = [this] { flSmsPinChange(); };
  handlers_[eTcpPort1] = [this] { eTcpPort1Change(); };
  handlers_[eTcpPort2] = [this] { eTcpPort2Change(); };
  // qobject_cast picks the signal that fits the control's type. Each lambda keeps its own copy of
  // the std::function from the map.
  for (auto& [control, handler] : handlers_) {
    auto run = [run = handler] { run(); };
    if (auto* edit = qobject_cast<QLineEdit*>(control)) connect(edit, &QLineEdit::textChanged, this, run);
    if (auto* box = qobject_cast<QCheckBox*>(control)) connect(box, &QCheckBox::toggled, this, run);
    if (auto* spin = qobject_cast<QSpinBox*>(control)) connect(spin, &QSpinBox::valueChanged, this, run);
  }

  // Lists run their handlers only when the user picks an item.
  connect(sDevMode, &QComboBox::activated, this, [this] { sDevModeChange(); });
  // setCurrentIndex does not emit activated, so code that sets these lists from a program calls
  // the handler itself, as LoadNetworkValues does.
  connect(sTzdata, &QComboBox::activated, this, [this] { sTzdataChange(); });
  connect(port1.device, &QComboBox::activated, this, [this] { sDevice1Change(); });
  connect(port2.device, &QComboBox::activated, this, [this] { sDevice2Change(); });
  // All four line lists of a port share one handler, which reads the four lists again.
  for (QComboBox* list : {port1.speed, port1.bits, port1.stop, port1.parity}) {
    connect(list, &QComboBox::activated, this, [this] { advancedSettingsPort1Change(); });
  }
  for (QComboBox* list : {port2.speed, port2.bits, port2.stop, port2.parity}) {
    connect(list, &QComboBox::activated, this, [this] { advancedSettingsPort2Change(); });
  }
  // The buttons and the popup actions go straight to their click handlers.
  connect(bReadSet, &QPushButton::clicked, this, [this] { bReadSetClick(); });
  connect(bWriteSet, &QPushButton::clicked, this, [this] { bWriteSetClick(); });
  connect(miSaveNetworkSet, &QAction::triggered, this, [this] { miSaveNetworkSetClick(); });
  connect(miLoadNetworkSet, &QAction::triggered, this, [this] { miLoadNetworkSetClick(); });
  connect(miPrevNetworkSet, &QAction::triggered, this, [this] { miPrevNetworkSetClick(); });
}

}  // namespace tolva
