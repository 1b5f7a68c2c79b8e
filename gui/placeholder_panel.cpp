/*
 * Builds a panel that is always disabled: a group box holding a notice and the read and write
 * buttons under the family's own names. No button signal is connected here.
 */
#include "gui/placeholder_panel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/widget_text.h"

namespace tolva {

using ui::Named;
using ui::U;

PlaceholderPanel::PlaceholderPanel(PanelHost& host, QWidget* parent, const PlaceholderNames& names)
    : DevicePanel(host, parent) {
  setObjectName(U(names.panel));
  ui::SetPanelFont(this);
  auto* outer = new QVBoxLayout(this);
  mainBox_ = Named(new QGroupBox(this), names.mainBox);
  outer->addWidget(mainBox_);
  auto* column = new QVBoxLayout(mainBox_);
  // The notice's object name is the same for every family; only the panel, box and buttons take
  // names from names.
  notice_ = Named(new QLabel(U(kNotSupportedYet), mainBox_), "lNotSupported");
  column->addWidget(notice_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Named(new QPushButton(U("Определение настроек"), mainBox_), names.readButton));
  buttons->addWidget(Named(new QPushButton(U("Запись настроек"), mainBox_), names.writeButton));
  column->addLayout(buttons);
  // The whole box stays disabled: the buttons only show where the panel's will be.
  mainBox_->setEnabled(false);
}

}  // namespace tolva
