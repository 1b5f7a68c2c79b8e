#include "devices/assv030/ui/frame_assv030.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tolva {

TFrameAssv030::TFrameAssv030(PanelHost& host, QWidget* parent) : DevicePanel(host, parent) {
  setObjectName("TFrameAssv030");
  auto* outer = new QVBoxLayout(this);
  mainBox_ = new QGroupBox(this);
  mainBox_->setObjectName("pAssv30");
  outer->addWidget(mainBox_);
  auto* layout = new QHBoxLayout(mainBox_);
  auto* bReadSetAssv30 = new QPushButton(QString::fromUtf8("bReadSetAssv30"), mainBox_);
  bReadSetAssv30->setObjectName("bReadSetAssv30");
  layout->addWidget(bReadSetAssv30);
  auto* bWriteSetAssv30 = new QPushButton(QString::fromUtf8("bWriteSetAssv30"), mainBox_);
  bWriteSetAssv30->setObjectName("bWriteSetAssv30");
  layout->addWidget(bWriteSetAssv30);
}

void TFrameAssv030::EnableControls() { mainBox_->setEnabled(true); }
void TFrameAssv030::DisableControls() { mainBox_->setEnabled(false); }

}  // namespace tolva
