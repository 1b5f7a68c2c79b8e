#include "devices/g27/ui/frame_g27.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tolva {

TFrameG27::TFrameG27(PanelHost& host, QWidget* parent) : DevicePanel(host, parent) {
  setObjectName("TFrameG27");
  auto* outer = new QVBoxLayout(this);
  mainBox_ = new QGroupBox(this);
  mainBox_->setObjectName("pG27");
  outer->addWidget(mainBox_);
  auto* layout = new QHBoxLayout(mainBox_);
  auto* bReadSetG27 = new QPushButton(QString::fromUtf8("bReadSetG27"), mainBox_);
  bReadSetG27->setObjectName("bReadSetG27");
  layout->addWidget(bReadSetG27);
  auto* bWriteSetG27 = new QPushButton(QString::fromUtf8("bWriteSetG27"), mainBox_);
  bWriteSetG27->setObjectName("bWriteSetG27");
  layout->addWidget(bWriteSetG27);
}

void TFrameG27::EnableControls() { mainBox_->setEnabled(true); }
void TFrameG27::DisableControls() { mainBox_->setEnabled(false); }

}  // namespace tolva
