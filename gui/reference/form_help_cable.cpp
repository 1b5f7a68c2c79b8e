/*
 * Builds the cable catalogue window: device and meter combo boxes, each with an interface list,
 * sit above a TPaintBox whose paint and mouse-move callbacks route back into the form. Choosing a
 * device silently refills its interface list. Choosing a meter sets or unlocks the meter's
 * interface list by the meter's rule, then rebuilds the diagram; a change in either interface list
 * also rebuilds it. paintShem hands the four selections to wiring::BuildWiringDiagram, shows the
 * converter caption when that call returns true, resizes the box and the window to the diagram's
 * height and repaints. Painting and pointer tracking stay inert until the first build, and closing
 * clears the diagram.
 */
#include "gui/reference/form_help_cable.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>

#include "gui/reference/diagram_painter.h"
#include "gui/reference/form_help_speed.h"
#include "gui/widget_text.h"

namespace tolva::ui {

namespace {

constexpr int kMargin = 10;
constexpr int kListWidth = 220;
constexpr int kRowHeight = 24;
constexpr int kLabelTop = 8;
constexpr int kListTop = 26;
constexpr int kPortLabelTop = 56;
constexpr int kPortListTop = 74;
// The diagram starts this far below the device and meter lists.
constexpr int kDiagramGap = 60;
// With these values the diagram starts at 26 + 24 + 60 = 110 pixels from the window's top.
constexpr int kDiagramTop = kListTop + kRowHeight + kDiagramGap;

// Index -1 yields "" even if the box still shows text, so an unchosen list never feeds stale text
// into the diagram choice.
std::string Selected(const QComboBox* list) { return list->currentIndex() < 0 ? std::string() : S(list->currentText()); }

QComboBox* List(QWidget* parent, const char* name, int x, int y) {
  auto* list = Named(new QComboBox(parent), name);
  list->setGeometry(x, y, kListWidth, kRowHeight);
  return list;
}

QLabel* Caption(QWidget* parent, const char* name, const char* text, int x, int y) {
  auto* label = Named(new QLabel(U(text), parent), name);
  label->adjustSize();
  label->move(x, y);
  return label;
}

}  // namespace

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

void TPaintBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (onPaint) onPaint(painter);
}

void TPaintBox::mouseMoveEvent(QMouseEvent* event) {
  // The event position is fractional; it is rounded to whole pixels before reaching the owner.
  if (onMouseMove) onMouseMove(event->position().toPoint().x(), event->position().toPoint().y());
}

TfHelpCable::TfHelpCable(QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName("fHelpCable");
  setWindowTitle(U("fHelpCable"));
  SetPanelFont(this);

  // 10 + 980 - 220 = 770, so the right-hand lists end flush with the diagram's right edge.
  const int right = kMargin + kDiagramWidth - kListWidth;
  Label1 = Caption(this, "Label1", "--Устройсво--", kMargin, kLabelTop);
  cbDevice = List(this, "cbDevice", kMargin, kListTop);
  for (const std::string& device : wiring::DeviceNames()) cbDevice->addItem(Q(device));
  // All lists are filled and cleared before the connects below, so none of this construction
  // triggers a handler.
  cbDevice->setCurrentIndex(-1);
  Label4 = Caption(this, "Label4", "Интерфейс", kMargin, kPortLabelTop);
  cbDevPort = List(this, "cbDevPort", kMargin, kPortListTop);
  Label4->hide();
  cbDevPort->hide();

  Label3 = Caption(this, "Label3", "--Прибор учета--", right, kLabelTop);
  cbPribor = List(this, "cbPribor", right, kListTop);
  for (const std::string& meter : wiring::MeterNames()) cbPribor->addItem(Q(meter));
  cbPribor->setCurrentIndex(-1);
  Label5 = Caption(this, "Label5", "Интерфейс", right, kPortLabelTop);
  cbPriborPort = List(this, "cbPriborPort", right, kPortListTop);
  for (const std::string& port : wiring::MeterInterfaces()) cbPriborPort->addItem(Q(port));
  cbPriborPort->setCurrentIndex(-1);
  Label5->hide();
  cbPriborPort->hide();

  Label2 = Caption(this, "Label2", "Преобразователь CV9", 0, kPortListTop + 4);
  // The caption is centred over the diagram area: x = 10 + (980 - width) / 2.
  Label2->move(kMargin + (kDiagramWidth - Label2->width()) / 2, Label2->y());
  Label2->hide();

  PaintBox1 = Named(new TPaintBox(this), "PaintBox1");
  // At construction diagram_ is still empty; the height is refitted after each build.
  PaintBox1->setGeometry(kMargin, kDiagramTop, kDiagramWidth, diagram_.Height());
  PaintBox1->onPaint = [this](QPainter& painter) { PaintBox1Paint(painter); };
  PaintBox1->onMouseMove = [this](int x, int y) { PaintBox1MouseMove(x, y); };

  connect(cbDevice, &QComboBox::currentIndexChanged, this, [this] { cbDeviceChange(); });
  connect(cbPribor, &QComboBox::currentIndexChanged, this, [this] { cbPriborChange(); });
  connect(cbDevPort, &QComboBox::currentIndexChanged, this, [this] { paintShem(); });
  connect(cbPriborPort, &QComboBox::currentIndexChanged, this, [this] { paintShem(); });
  FitToDiagram();
}

void TfHelpCable::ShowCentredOn(QWidget* window) {
  if (!isVisible()) {
    show();
    // Centring only happens when the window was hidden, so a window the user moved stays where it
    // is when it is requested again.
    CentreOn(this, window);
  }
  raise();
  activateWindow();
}

wiring::WiringChoice TfHelpCable::Choice() const {
  // The order is device, device interface, meter, meter interface, matching WiringChoice's
  // aggregate initialisation.
  return {Selected(cbDevice), Selected(cbDevPort), Selected(cbPribor), Selected(cbPriborPort)};
}

void TfHelpCable::cbDeviceChange() {
  Label4->show();
  cbDevPort->show();
  // A new device offers its own interfaces, none chosen; the old diagram stays.
  const QSignalBlocker quiet(cbDevPort);
  // The blocker lasts to the end of the function, so clearing, refilling and deselecting emit no
  // currentIndexChanged and paintShem does not run.
  cbDevPort->clear();
  for (const std::string& port : wiring::DeviceInterfaces(Selected(cbDevice))) cbDevPort->addItem(Q(port));
  cbDevPort->setCurrentIndex(-1);
}

void TfHelpCable::cbPriborChange() {
  Label5->show();
  cbPriborPort->show();
  {
    // Blocking here keeps setCurrentText from triggering its own paintShem; the single rebuild
    // happens after this block ends.
    const QSignalBlocker quiet(cbPriborPort);
    const std::string meter = Selected(cbPribor);
    switch (wiring::InterfaceRuleOf(meter)) {
      case wiring::MeterInterfaceRule::Rs232Fixed:
      case wiring::MeterInterfaceRule::Rs485Fixed:
        // The result is dereferenced, so for both fixed rules FixedInterfaceOf must name an
        // interface; setCurrentText then selects the matching list item.
        cbPriborPort->setCurrentText(Q(*wiring::FixedInterfaceOf(meter)));
        cbPriborPort->setEnabled(false);
        break;
      case wiring::MeterInterfaceRule::UserChooses:
        cbPriborPort->setCurrentIndex(-1);
        cbPriborPort->setEnabled(true);
        break;
      case wiring::MeterInterfaceRule::Free:
        // The choice stays, but a list a previous meter locked opens again.
        cbPriborPort->setEnabled(true);
        break;
    }
  }
  paintShem();
}

void TfHelpCable::paintShem() {
  // The diagram is rebuilt in place; the return value says whether a converter is part of the
  // wiring.
  const bool converter = wiring::BuildWiringDiagram(Choice(), kDiagramWidth, diagram_);
  Label2->setVisible(converter);
  paintHook_ = true;
  // A new choice can change the diagram's height, so the box and the fixed window size follow it
  // before the repaint.
  FitToDiagram();
  PaintBox1->update();
}

void TfHelpCable::PaintBox1Paint(QPainter& painter) {
  if (paintHook_) DrawDiagram(painter, diagram_);
}

void TfHelpCable::PaintBox1MouseMove(int x, int y) {
  pointerX_ = x;
  pointerY_ = y;
  // The pointer position is recorded even before the first build, but the diagram only sees it
  // afterwards.
  if (!paintHook_) return;
  diagram_.PointerMove(x, y);
  PaintBox1->update();
}

void TfHelpCable::FormClose() { diagram_.Clear(); }

void TfHelpCable::closeEvent(QCloseEvent* event) {
  FormClose();
  event->accept();
}

void TfHelpCable::FitToDiagram() {
  PaintBox1->resize(kDiagramWidth, diagram_.Height());
  // With margins of 10 the window is 1000 pixels wide and 110 + diagram height + 10 tall, and the
  // user cannot resize it.
  setFixedSize(kDiagramWidth + 2 * kMargin, kDiagramTop + diagram_.Height() + kMargin);
}

}  // namespace tolva::ui
