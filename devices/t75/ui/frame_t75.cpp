#include "devices/t75/ui/frame_t75.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tolva {

TFrameT75::TFrameT75(PanelHost& host, QWidget* parent) : DevicePanel(host, parent) {
  setObjectName("TFrameT75");
  auto* outer = new QVBoxLayout(this);
  mainBox_ = new QGroupBox(this);
  mainBox_->setObjectName("pT75");
  outer->addWidget(mainBox_);
  auto* layout = new QHBoxLayout(mainBox_);
  auto* bReadSetT75 = new QPushButton(QString::fromUtf8("bReadSetT75"), mainBox_);
  bReadSetT75->setObjectName("bReadSetT75");
  layout->addWidget(bReadSetT75);
  auto* bWriteSetT75 = new QPushButton(QString::fromUtf8("bWriteSetT75"), mainBox_);
  bWriteSetT75->setObjectName("bWriteSetT75");
  layout->addWidget(bWriteSetT75);
}

void TFrameT75::EnableControls() { mainBox_->setEnabled(true); }
void TFrameT75::DisableControls() { mainBox_->setEnabled(false); }

}  // namespace tolva
