#include "devices/g27x/ui/frame_g27x.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tolva {

TFrameG27X::TFrameG27X(PanelHost& host, QWidget* parent) : DevicePanel(host, parent) {
  setObjectName("TFrameG27X");
  auto* outer = new QVBoxLayout(this);
  mainBox_ = new QGroupBox(this);
  mainBox_->setObjectName("pMain");
  outer->addWidget(mainBox_);
  auto* layout = new QHBoxLayout(mainBox_);
  auto* bReadSet = new QPushButton(QString::fromUtf8("bReadSet"), mainBox_);
  bReadSet->setObjectName("bReadSet");
  layout->addWidget(bReadSet);
  auto* bWriteSet = new QPushButton(QString::fromUtf8("bWriteSet"), mainBox_);
  bWriteSet->setObjectName("bWriteSet");
  layout->addWidget(bWriteSet);
}

void TFrameG27X::EnableControls() { mainBox_->setEnabled(true); }
void TFrameG27X::DisableControls() { mainBox_->setEnabled(false); }

}  // namespace tolva
