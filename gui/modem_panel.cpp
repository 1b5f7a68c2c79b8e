/*
 * Common part of the modem panels: one slot for reads and one for writes, the shared frame,
 * identity fields, read and write buttons, and a file menu that a click on a small picture opens
 * through the panel's event filter. Reads start through StartRead and StartOperation, while writes
 * are watched as RunsToEnd, so closing the program asks whether to close after the write ends.
 */
#include "gui/modem_panel.h"

#include <QCursor>
#include <QEvent>
#include <QGridLayout>
#include <QMessageBox>

#include "gui/panel_controls.h"
#include "gui/widget_text.h"

namespace tolva {

ModemPanel::ModemPanel(PanelHost& host, QWidget* parent) : DevicePanel(host, parent) {
  WatchWrites(writeSlot_, WriteOnClose::RunsToEnd);
  // Kept in a member so another function can be assigned in place of this modal box.
  ShowMessageBox = [this](QMessageBox::Icon icon, const QString& caption, const QString& text) {
    QMessageBox box(icon, caption, text, QMessageBox::Ok, this);
    box.exec();
  };
}

bool ModemPanel::StopWorker(bool force, std::function<void()> continuation) {
  // Only a read is asked to stop; with no read running, the continuation goes to the write slot's
  // WhenEnded, and its result tells the caller whether the continuation was taken.
  if (readSlot_.Running()) return readSlot_.StopWorker(force, std::move(continuation));
  return writeSlot_.WhenEnded(std::move(continuation));
}

bool ModemPanel::HasWorker() const { return readSlot_.Running() || writeSlot_.Running(); }

ModemPanel::Frame ModemPanel::BuildFrame(const char* panelName, const char* boxName) {
  setObjectName(panelName);
  ui::SetPanelFont(this);
  auto* outer = new QVBoxLayout(this);
  // Zero margins let the group box fill the whole panel.
  outer->setContentsMargins(0, 0, 0, 0);
  Frame frame;
  frame.box = ui::Named(new QGroupBox(this), boxName);
  outer->addWidget(frame.box);
  frame.columns = new QHBoxLayout(frame.box);
  return frame;
}

void ModemPanel::BuildIdentity(QBoxLayout* column, const IdentityNames& names, QLabel*& serialCaption,
                               QLineEdit*& serial, QLabel*& versionCaption, QLineEdit*& version) {
  QWidget* parent = column->parentWidget();
  serialCaption = ui::Caption(names.serialCaption, "Считаный S/N:", parent);
  serial = ui::Named(new QLineEdit(parent), names.serial);
  versionCaption = ui::Caption(names.versionCaption, "Версия прошивки:", parent);
  version = ui::Named(new QLineEdit(parent), names.version);
  auto* grid = new QGridLayout;
  grid->addWidget(serialCaption, 0, 0);
  grid->addWidget(serial, 0, 1);
  grid->addWidget(versionCaption, 1, 0);
  grid->addWidget(version, 1, 1);
  // Both only show what the device returned, so they cannot be typed into.
  for (QLineEdit* shown : {serial, version}) shown->setReadOnly(true);
  column->addLayout(grid);
}

std::pair<QPushButton*, QPushButton*> ModemPanel::BuildReadWriteButtons(const char* readName, const char* writeName,
                                                                        QWidget* parent) {
  auto* read = ui::Named(new QPushButton(ui::U("Определение настроек"), parent), readName);
  auto* write = ui::Named(new QPushButton(ui::U("Запись настроек"), parent), writeName);
  // Both start disabled; enabling them is left to the panel's other code.
  read->setEnabled(false);
  write->setEnabled(false);
  return {read, write};
}

void ModemPanel::BuildFileMenu(const FileMenuNames& names, QMenu*& menu, QAction*& save, QAction*& load,
                               QAction*& previous) {
  menu = ui::Named(new QMenu(this), names.menu);
  save = menu->addAction(ui::U("Сохранить настройки в файл"));
  save->setObjectName(names.save);
  load = menu->addAction(ui::U("Загрузить настройки из файла"));
  load->setObjectName(names.load);
  previous = menu->addAction(ui::U("Восстановить считанные настройки"));
  previous->setObjectName(names.previous);
  // Remembered so eventFilter can pop this menu up on a click on the picture.
  fileMenu_ = menu;
}

QLabel* ModemPanel::BuildMenuPicture(const char* name, QWidget* parent) {
  menuPicture_ = ui::Named(new QLabel(parent), name);
  menuPicture_->setPixmap(ui::MenuPicture());
  menuPicture_->setFixedSize(20, 20);
  menuPicture_->setCursor(Qt::PointingHandCursor);
  menuPicture_->installEventFilter(this);
  return menuPicture_;
}

bool ModemPanel::eventFilter(QObject* watched, QEvent* event) {
  // The null check keeps a click from matching before the picture exists; returning true swallows
  // the press so nothing else handles it.
  if (watched == menuPicture_ && menuPicture_ != nullptr && event->type() == QEvent::MouseButtonPress) {
    if (fileMenu_ != nullptr) fileMenu_->popup(QCursor::pos());
    return true;
  }
  return DevicePanel::eventFilter(watched, event);
}

void ModemPanel::StartRead(bool afterSwitch, std::function<void()> handler, const std::function<Worker*()>& make) {
  // After a model switch the read shows no endless bar and no wait dialog, and afterSwitch doubles
  // as force, so a living operation is stopped without waiting for its answer.
  if (!afterSwitch) host_.ShowEndlessProgress();
  PrepareForRead();
  StartOperation(readSlot_, afterSwitch, std::move(handler), make,
                 afterSwitch ? WaitDialog::None : WaitDialog::Shown);
}

}  // namespace tolva
