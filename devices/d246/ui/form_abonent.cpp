/*
 * A dialog that edits one abonent. BuildLayout creates the key, name, driver and device fields,
 * the port and parameter panels, the settings menu and the buttons. Each time the dialog is shown,
 * FormShow prepares it for the current mode; in edit mode it fills the widgets from the referenced
 * abonent through an AbonentForm. The action button gathers the widgets with ReadForm and passes
 * the result to ConfirmAbonent. Only an empty warning writes the abonent back through current_ and
 * accepts the dialog.
 */
#include "devices/d246/ui/form_abonent.h"

#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QVBoxLayout>
#include "gui/widget_text.h"

namespace tolva {
namespace {

using ui::Named;
using ui::S;
using ui::U;



template <size_t N>
QComboBox* DropDown(const std::array<const char*, N>& items, const char* name, QWidget* parent) {
  auto* list = Named(new QComboBox(parent), name);
  for (const char* item : items) list->addItem(U(item));
  // Nothing is selected, so ReadForm reports index -1 until the user picks an item or ShowForm
  // sets one.
  list->setCurrentIndex(-1);
  return list;
}

QSpinBox* Spin(int minimum, int maximum, int value, const char* name, QWidget* parent) {
  auto* spin = Named(new QSpinBox(parent), name);
  // The range is set before the value. QSpinBox starts with the range 0..99, so setting the value
  // first would clamp a default outside it.
  spin->setRange(minimum, maximum);
  spin->setValue(value);
  return spin;
}

QLineEdit* Edit(int maxLength, const char* name, QWidget* parent) {
  auto* edit = Named(new QLineEdit(parent), name);
  edit->setMaxLength(maxLength);
  return edit;
}

}  // namespace

// current_ refers to the caller's abonent, which must outlive the dialog. It is written only after
// a confirmed action.
TFormAbonent::TFormAbonent(d246::TAbonent& currentAbonent, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      current_(currentAbonent) {
  setObjectName("TFormAbonent");
  setWindowTitle(U("Абонент"));
  ui::SetPanelFont(this);
  // Kept in a member, so btnActionClick reports through it rather than opening the message box
  // itself.
  ShowWarning = [this](const QString& text) { QMessageBox::warning(this, QString(), text, QMessageBox::Ok); };
  BuildLayout();
  // Called after BuildLayout, because layout() is null until BuildLayout sets the outer layout.
  // The dialog's size then follows its contents.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TFormAbonent::BuildLayout() {
  auto* outer = new QVBoxLayout(this);
  auto* top = new QFormLayout;
  edtKey_ = Spin(0, d246::kKeyMax, 0, "edtKey", this);
  // The filter turns Enter in the key field into a move to the next field (see eventFilter).
  edtKey_->installEventFilter(this);
  edtName_ = Edit(16, "edtName", this);
  selDriver_ = Named(new QComboBox(this), "selDriver");
  // Editable, so any typed driver name is taken; the listed name is only a choice. Index -1 leaves
  // the text empty.
  selDriver_->setEditable(true);
  selDriver_->addItem(U("m23x"));
  selDriver_->setCurrentIndex(-1);
  edtDevId_ = Edit(16, "edtDevId", this);
  top->addRow(Named(new QLabel(U("Ключ"), this), "lblKey"), edtKey_);
  top->addRow(Named(new QLabel(U("Название"), this), "lblName"), edtName_);
  top->addRow(Named(new QLabel(U("Драйвер"), this), "lblDriver"), selDriver_);
  top->addRow(Named(new QLabel(U("№ прибора"), this), "lblDevId"), edtDevId_);
  outer->addLayout(top);

  auto* panelPort = Named(new QFrame(this), "PanelPort");
  panelPort->setFrameShape(QFrame::StyledPanel);
  auto* port = new QFormLayout(panelPort);
  edtSpeed_ = DropDown(d246::kSpeedItems, "edtSpeed", panelPort);
  edtBit_ = DropDown(d246::kDataBitsItems, "edtBit", panelPort);
  edtStopBit_ = DropDown(d246::kStopBitsItems, "edtStopBit", panelPort);
  edtParity_ = DropDown(d246::kParityItems, "edtParity", panelPort);
  edtInterval_ = Spin(d246::kIntervalMin, d246::kIntervalMax, d246::kIntervalDefault, "edtInterval", panelPort);
  edtTimeOut_ = Spin(d246::kTimeOutMin, d246::kTimeOutMax, d246::kTimeOutDefault, "edtTimeOut", panelPort);
  port->addRow(Named(new QLabel(U("Скорость передачи"), panelPort), "lblSpeed"), edtSpeed_);
  port->addRow(Named(new QLabel(U("Биты данных"), panelPort), "lblBit"), edtBit_);
  port->addRow(Named(new QLabel(U("Стоп биты"), panelPort), "lblStopBit"), edtStopBit_);
  port->addRow(Named(new QLabel(U("Чётность"), panelPort), "lblParity"), edtParity_);
  port->addRow(Named(new QLabel(U("Интервал"), panelPort), "lblInterval"), edtInterval_);
  port->addRow(Named(new QLabel(U("Время ожидания"), panelPort), "lblTimeOut"), edtTimeOut_);
  outer->addWidget(panelPort);

  auto* panelParams = Named(new QFrame(this), "PanelParametrs");
  panelParams->setFrameShape(QFrame::StyledPanel);
  auto* params = new QGridLayout(panelParams);
  edtPassword_ = Edit(16, "edtPassword", panelParams);
  selTypePassword_ = DropDown(d246::kPasswordTypeItems, "selTypePassword", panelParams);
  // Unlike the other lists, this one is preselected, so the password type starts as kPasswordHex.
  selTypePassword_->setCurrentIndex(d246::kPasswordHex);
  edtNetworkAddress_ = Edit(15, "edtNetworkAddress", panelParams);
  edtViewValue_ = Spin(0, d246::kViewValueMax, 0, "edtViewValue", panelParams);
  flAdd_ = Named(new QCheckBox(U("Показывать дополнительные параметры"), panelParams), "flAdd");
  params->addWidget(Named(new QLabel(U("Пароль администратора"), panelParams), "lblPassword"), 0, 0);
  params->addWidget(edtPassword_, 0, 1);
  params->addWidget(selTypePassword_, 0, 2);
  params->addWidget(Named(new QLabel(U("Сетевой адрес"), panelParams), "lblPassword1"), 1, 0);
  params->addWidget(edtNetworkAddress_, 1, 1);
  params->addWidget(Named(new QLabel(U("Отображение значений"), panelParams), "lblViewValue"), 2, 0);
  params->addWidget(edtViewValue_, 2, 1);
  params->addWidget(Named(new QLabel(U("сек."), panelParams), "lblViewValueUnits"), 2, 2);
  params->addWidget(flAdd_, 3, 0, 1, 3);
  outer->addWidget(panelParams);

  auto* buttons = new QHBoxLayout;
  ImgSettings_ = Named(new QLabel(this), "ImgSettings");
  ImgSettings_->setFixedSize(20, 20);
  ImgSettings_->hide();
  // A QLabel has no click signal, so the filter opens PopupMenu3_ on a mouse press. The label
  // starts hidden, so that press cannot happen until it is shown.
  ImgSettings_->installEventFilter(this);
  PopupMenu3_ = Named(new QMenu(this), "PopupMenu3");
  auto* save = PopupMenu3_->addAction(U("Сохранить настройки в файл"));
  save->setObjectName("miSaveNetworkSetT75");
  auto* load = PopupMenu3_->addAction(U("Загрузить настройки из файла"));
  load->setObjectName("miLoadNetworkSetT75");
  auto* previous = PopupMenu3_->addAction(U("Восстановить считанные настройки"));
  previous->setObjectName("miPrevNetworkSetT75");
  // Neither visible nor enabled, so its handler cannot be reached from the menu.
  previous->setEnabled(false);
  previous->setVisible(false);
  connect(save, &QAction::triggered, this, [this] { miSaveNetworkSetT75Click(); });
  connect(load, &QAction::triggered, this, [this] { miLoadNetworkSetT75Click(); });
  connect(previous, &QAction::triggered, this, [this] { miPrevNetworkSetT75Click(); });
  btnAction_ = Named(new QPushButton(U("Добавить"), this), "btnAction");
  // With auto-default off, Enter in a field presses neither button.
  btnAction_->setAutoDefault(false);
  btnCancel_ = Named(new QPushButton(U("Отмена"), this), "btnCancel");
  btnCancel_->setAutoDefault(false);
  connect(btnAction_, &QPushButton::clicked, this, [this] { btnActionClick(); });
  connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);  // Esc rejects too
  buttons->addWidget(ImgSettings_);
  buttons->addStretch();
  buttons->addWidget(btnAction_);
  buttons->addWidget(btnCancel_);
  outer->addLayout(buttons);
}

void TFormAbonent::SetKeyEditable(bool editable) {
  // Read-only stops typing; disabling also stops the arrows and focus.
  edtKey_->setReadOnly(!editable);
  edtKey_->setEnabled(editable);
}

void TFormAbonent::ImgSettingsClick() { PopupMenu3_->popup(QCursor::pos()); }

void TFormAbonent::showEvent(QShowEvent* event) {
  // The base handler runs first. FormShow then runs on every showing, not only the first.
  QDialog::showEvent(event);
  FormShow();
}

void TFormAbonent::FormShow() {
  if (mode == kAdd) {
    // Add mode resets only the key; the other fields keep what they last held. Modes other than
    // kAdd and kEdit change nothing.
    edtKey_->setValue(0);
    btnAction_->setText(U("Добавить"));
    edtKey_->setFocus();
  } else if (mode == kEdit) {
    btnAction_->setText(U("Изменить"));
    // LoadAbonent receives the widgets' current values together with current_, and its result is
    // shown.
    d246::AbonentForm form = ReadForm();
    d246::LoadAbonent(current_, form);
    ShowForm(form);
    edtName_->setFocus();
  }
}

bool TFormAbonent::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ImgSettings_ && event->type() == QEvent::MouseButtonPress) {
    ImgSettingsClick();
    // Returning true consumes the press, so the label sees nothing more of it.
    return true;
  }
  // edtKeyKeyDown: Enter in the key field moves on like Tab.
  if (watched == edtKey_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      focusNextChild();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

d246::AbonentForm TFormAbonent::ReadForm() const {
  d246::AbonentForm form;
  form.key = edtKey_->value();
  form.name = S(edtName_->text());
  // Uses currentText, so a typed driver name counts even when it is not in the list.
  form.driver = S(selDriver_->currentText());
  form.devId = S(edtDevId_->text());
  form.speedIndex = edtSpeed_->currentIndex();
  form.dataBitsIndex = edtBit_->currentIndex();
  form.stopBitsIndex = edtStopBit_->currentIndex();
  form.parityIndex = edtParity_->currentIndex();
  form.interval = edtInterval_->value();
  form.timeOut = edtTimeOut_->value();
  form.password = S(edtPassword_->text());
  form.passwordType = selTypePassword_->currentIndex();
  form.networkAddress = S(edtNetworkAddress_->text());
  form.viewValue = edtViewValue_->value();
  form.showAdditional = flAdd_->isChecked();
  return form;
}

void TFormAbonent::ShowForm(const d246::AbonentForm& form) {
  edtKey_->setValue(form.key);
  edtName_->setText(QString::fromStdString(form.name));
  // On an editable list this sets the edit text, even for a name that is not listed.
  selDriver_->setCurrentText(QString::fromStdString(form.driver));
  edtDevId_->setText(QString::fromStdString(form.devId));
  edtSpeed_->setCurrentIndex(form.speedIndex);
  edtBit_->setCurrentIndex(form.dataBitsIndex);
  edtStopBit_->setCurrentIndex(form.stopBitsIndex);
  edtParity_->setCurrentIndex(form.parityIndex);
  edtInterval_->setValue(form.interval);
  edtTimeOut_->setValue(form.timeOut);
  edtPassword_->setText(QString::fromStdString(form.password));
  selTypePassword_->setCurrentIndex(form.passwordType);
  edtNetworkAddress_->setText(QString::fromStdString(form.networkAddress));
  edtViewValue_->setValue(form.viewValue);
  flAdd_->setChecked(form.showAdditional);
}

void TFormAbonent::btnActionClick() {
  d246::TAbonent checked;
  const std::string warning = d246::ConfirmAbonent(ReadForm(), checked);
  if (!warning.empty()) {
    // The result is cleared and the dialog stays open. current_ is untouched, so a rejected form
    // never reaches the caller.
    setResult(0);
    ShowWarning(QString::fromStdString(warning));
    return;
  }
  // Written before accept, so the confirmed abonent is in place by the time the dialog reports
  // acceptance.
  current_ = checked;
  accept();
}

}  // namespace tolva
