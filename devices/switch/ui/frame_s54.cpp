#include "devices/switch/ui/frame_s54.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tolva {

TFrameS54::TFrameS54(PanelHost& host, QWidget* parent) : DevicePanel(host, parent) {
  setObjectName("TFrameS54");
  auto* outer = new QVBoxLayout(this);
  mainBox_ = new QGroupBox(this);
  mainBox_->setObjectName("pS54");
  outer->addWidget(mainBox_);
  auto* layout = new QHBoxLayout(mainBox_);
  auto* bReadSetS54 = new QPushButton(QString::fromUtf8("bReadSetS54"), mainBox_);
  bReadSetS54->setObjectName("bReadSetS54");
  layout->addWidget(bReadSetS54);
  auto* bWriteSetS54 = new QPushButton(QString::fromUtf8("bWriteSetS54"), mainBox_);
  bWriteSetS54->setObjectName("bWriteSetS54");
  layout->addWidget(bWriteSetS54);
}

void TFrameS54::EnableControls() { mainBox_->setEnabled(true); }
void TFrameS54::DisableControls() { mainBox_->setEnabled(false); }

}  // namespace tolva
