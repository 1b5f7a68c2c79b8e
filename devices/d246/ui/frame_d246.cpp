#include "devices/d246/ui/frame_d246.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tolva {

TFrameD246::TFrameD246(PanelHost& host, QWidget* parent) : DevicePanel(host, parent) {
  setObjectName("TFrameD246");
  auto* outer = new QVBoxLayout(this);
  mainBox_ = new QGroupBox(this);
  mainBox_->setObjectName("pPultD246");
  outer->addWidget(mainBox_);
  auto* layout = new QHBoxLayout(mainBox_);
  auto* btnReadConfig = new QPushButton(QString::fromUtf8("btnReadConfig"), mainBox_);
  btnReadConfig->setObjectName("btnReadConfig");
  layout->addWidget(btnReadConfig);
  auto* btnSysLog = new QPushButton(QString::fromUtf8("btnSysLog"), mainBox_);
  btnSysLog->setObjectName("btnSysLog");
  layout->addWidget(btnSysLog);
  auto* btnAddAbonent = new QPushButton(QString::fromUtf8("btnAddAbonent"), mainBox_);
  btnAddAbonent->setObjectName("btnAddAbonent");
  layout->addWidget(btnAddAbonent);
  auto* btnEditAbonent = new QPushButton(QString::fromUtf8("btnEditAbonent"), mainBox_);
  btnEditAbonent->setObjectName("btnEditAbonent");
  layout->addWidget(btnEditAbonent);
  auto* btnDelAbonent = new QPushButton(QString::fromUtf8("btnDelAbonent"), mainBox_);
  btnDelAbonent->setObjectName("btnDelAbonent");
  layout->addWidget(btnDelAbonent);
  auto* btnDeleteDriver = new QPushButton(QString::fromUtf8("btnDeleteDriver"), mainBox_);
  btnDeleteDriver->setObjectName("btnDeleteDriver");
  layout->addWidget(btnDeleteDriver);
  auto* btnWriteDriver = new QPushButton(QString::fromUtf8("btnWriteDriver"), mainBox_);
  btnWriteDriver->setObjectName("btnWriteDriver");
  layout->addWidget(btnWriteDriver);
}

void TFrameD246::EnableControls() { mainBox_->setEnabled(true); }
void TFrameD246::DisableControls() { mainBox_->setEnabled(false); }

}  // namespace tolva
