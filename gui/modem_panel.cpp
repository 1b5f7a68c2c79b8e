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
  ShowMessageBox = [this](QMessageBox::Icon icon, const QString& caption, const QString& text) {
    QMessageBox box(icon, caption, text, QMessageBox::Ok, this);
    box.exec();
  };
}

bool ModemPanel::StopWorker(bool force, std::function<void()> continuation) {
  if (readSlot_.Running()) return readSlot_.StopWorker(force, std::move(continuation));
  return writeSlot_.WhenEnded(std::move(continuation));
}

bool ModemPanel::HasWorker() const { return readSlot_.Running() || writeSlot_.Running(); }

ModemPanel::Frame ModemPanel::BuildFrame(const char* panelName, const char* boxName) {
  setObjectName(panelName);
  ui::SetPanelFont(this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  Frame frame;
  frame.box = ui::Named(new QGroupBox(this), boxName);
  outer->addWidget(frame.box);
  frame.columns = new QHBoxLayout(frame.box);
  return frame;
}

ModemPanel::Identity ModemPanel::BuildIdentity(QBoxLayout* column, const char* serialCaption, const char* serialName,
                                               const char* versionCaption, const char* versionName) {
  QWidget* parent = column->parentWidget();
  Identity identity;
  identity.serialCaption = ui::Caption(serialCaption, "Считаный S/N:", parent);
  identity.serial = ui::Named(new QLineEdit(parent), serialName);
  identity.versionCaption = ui::Caption(versionCaption, "Версия прошивки:", parent);
  identity.version = ui::Named(new QLineEdit(parent), versionName);
  auto* grid = new QGridLayout;
  grid->addWidget(identity.serialCaption, 0, 0);
  grid->addWidget(identity.serial, 0, 1);
  grid->addWidget(identity.versionCaption, 1, 0);
  grid->addWidget(identity.version, 1, 1);
  for (QLineEdit* shown : {identity.serial, identity.version}) shown->setReadOnly(true);
  column->addLayout(grid);
  return identity;
}

std::pair<QPushButton*, QPushButton*> ModemPanel::BuildReadWriteButtons(const char* readName, const char* writeName,
                                                                        QWidget* parent) {
  auto* read = ui::Named(new QPushButton(ui::U("Определение настроек"), parent), readName);
  auto* write = ui::Named(new QPushButton(ui::U("Запись настроек"), parent), writeName);
  read->setEnabled(false);
  write->setEnabled(false);
  return {read, write};
}

ModemPanel::FileMenu ModemPanel::BuildFileMenu(const char* menuName, const char* saveName, const char* loadName,
                                               const char* previousName) {
  FileMenu menu;
  menu.menu = ui::Named(new QMenu(this), menuName);
  menu.save = menu.menu->addAction(ui::U("Сохранить настройки в файл"));
  menu.save->setObjectName(saveName);
  menu.load = menu.menu->addAction(ui::U("Загрузить настройки из файла"));
  menu.load->setObjectName(loadName);
  menu.previous = menu.menu->addAction(ui::U("Восстановить считанные настройки"));
  menu.previous->setObjectName(previousName);
  fileMenu_ = menu.menu;
  return menu;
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
  if (watched == menuPicture_ && menuPicture_ != nullptr && event->type() == QEvent::MouseButtonPress) {
    if (fileMenu_ != nullptr) fileMenu_->popup(QCursor::pos());
    return true;
  }
  return DevicePanel::eventFilter(watched, event);
}

void ModemPanel::StartRead(bool afterSwitch, std::function<void()> handler, const std::function<Worker*()>& make) {
  if (!afterSwitch) host_.ShowEndlessProgress();
  PrepareForRead();
  StartOperation(readSlot_, afterSwitch, std::move(handler), make,
                 afterSwitch ? WaitDialog::None : WaitDialog::Shown);
}

}  // namespace tolva
