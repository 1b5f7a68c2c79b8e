#include "devices/g14/ui/frame_g14.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tolva {

TFrameG14::TFrameG14(PanelHost& host, QWidget* parent) : DevicePanel(host, parent) {
  setObjectName("TFrameG14");
  auto* outer = new QVBoxLayout(this);
  mainBox_ = new QGroupBox(this);
  mainBox_->setObjectName("pG14");
  outer->addWidget(mainBox_);
  auto* layout = new QHBoxLayout(mainBox_);
  auto* bReadSetG14 = new QPushButton(QString::fromUtf8("bReadSetG14"), mainBox_);
  bReadSetG14->setObjectName("bReadSetG14");
  layout->addWidget(bReadSetG14);
  auto* bWriteSetG14 = new QPushButton(QString::fromUtf8("bWriteSetG14"), mainBox_);
  bWriteSetG14->setObjectName("bWriteSetG14");
  layout->addWidget(bWriteSetG14);
}

void TFrameG14::EnableControls() { mainBox_->setEnabled(true); }
void TFrameG14::DisableControls() { mainBox_->setEnabled(false); }

}  // namespace tolva
