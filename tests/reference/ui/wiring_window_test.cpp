// The wiring catalogue window: its lists, the diagram they choose, the
// pointer lighting a wire, and closing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include "gui/reference/form_help_cable.h"

namespace tolva::ui {
namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

class WiringWindowTest : public ::testing::Test {
 protected:
  void Choose(QComboBox* list, const char* text) {
    const int index = list->findText(U(text));
    ASSERT_GE(index, 0) << text;
    list->setCurrentIndex(index);
  }
  QColor PixelOnPaintBox(int x, int y) { return form.PaintBox1->grab().toImage().pixelColor(x, y); }
  void MoveTo(int x, int y) {
    QMouseEvent move(QEvent::MouseMove, QPointF(x, y), form.PaintBox1->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form.PaintBox1, &move);
  }
  TfHelpCable form;
};

TEST_F(WiringWindowTest, StartsWithItsListsAndNothingElse) {
  EXPECT_EQ(form.windowTitle(), U("fHelpCable"));
  EXPECT_EQ(form.cbDevice->count(), 6);
  EXPECT_EQ(form.cbDevice->itemText(5), U("ПК"));
  EXPECT_EQ(form.cbPribor->count(), 41);
  EXPECT_EQ(form.cbPribor->itemText(40), U("\"ТОЛВА\" S52/S54"));
  EXPECT_EQ(form.Label1->text(), U("--Устройсво--"));
  for (QWidget* hidden : std::initializer_list<QWidget*>{form.Label4, form.cbDevPort, form.Label5, form.cbPriborPort, form.Label2})
    EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
  EXPECT_TRUE(form.Diagram().Empty());
  // The diagram area spans from the left list's left edge to the right list's right edge.
  EXPECT_EQ(form.PaintBox1->x(), form.cbDevice->x());
  EXPECT_EQ(form.PaintBox1->geometry().right(), form.cbPribor->geometry().right());
  EXPECT_EQ(form.PaintBox1->y(), form.cbDevice->geometry().bottom() + 1 + 60);
}

TEST_F(WiringWindowTest, G27WithSpt942) {
  Choose(form.cbDevice, "G27");
  EXPECT_FALSE(form.cbDevPort->isHidden());
  EXPECT_EQ(form.cbDevPort->count(), 2);
  EXPECT_EQ(form.cbDevPort->currentIndex(), -1);
  EXPECT_TRUE(form.Diagram().Empty());  // a device alone changes nothing drawn

  Choose(form.cbPribor, "СПТ-942");
  EXPECT_EQ(form.cbPriborPort->currentText(), U("RS232"));
  EXPECT_FALSE(form.cbPriborPort->isEnabled());
  EXPECT_TRUE(form.Diagram().Ports[wiring::kMeterSlot]);
  EXPECT_FALSE(form.Diagram().Ports[wiring::kDeviceSlot]);
  EXPECT_EQ(form.Diagram().WireCount(), 0);

  Choose(form.cbDevPort, "RS232 порт1");
  EXPECT_EQ(form.Diagram().WireCount(), 7);
  EXPECT_TRUE(form.Diagram().Ports[wiring::kAuxSlot]);
  EXPECT_TRUE(form.Label2->isHidden());
  EXPECT_EQ(form.PaintBox1->height(), form.Diagram().Height());
  EXPECT_GE(form.height(), form.PaintBox1->geometry().bottom());

  // Changing the device keeps the diagram until an interface is chosen.
  Choose(form.cbDevice, "G14");
  EXPECT_EQ(form.Diagram().WireCount(), 7);
  Choose(form.cbDevPort, "RS485 (RJ45)");
  EXPECT_TRUE(form.Diagram().Ports[wiring::kConverterInSlot]);
  EXPECT_FALSE(form.Label2->isHidden());
}

TEST_F(WiringWindowTest, MeterInterfaceFollowsTheMeter) {
  Choose(form.cbDevice, "G14");
  Choose(form.cbDevPort, "RS232 (DB9)");
  Choose(form.cbPribor, "ТЭМ-104");
  EXPECT_EQ(form.cbPriborPort->currentIndex(), -1);
  EXPECT_TRUE(form.cbPriborPort->isEnabled());
  EXPECT_FALSE(form.Diagram().Ports[wiring::kMeterSlot]);
  Choose(form.cbPriborPort, "RS485");
  EXPECT_EQ(form.Diagram().Ports[wiring::kMeterSlot]->Name, "Клемма\nприбора\nRS485");
  EXPECT_FALSE(form.Label2->isHidden());

  Choose(form.cbPribor, "КМ-5(РМ-5)");
  EXPECT_EQ(form.cbPriborPort->currentText(), U("RS485"));
  EXPECT_FALSE(form.cbPriborPort->isEnabled());
  // A meter the catalogue does not fix opens the list again and keeps its choice.
  Choose(form.cbPribor, "CV9");
  EXPECT_TRUE(form.cbPriborPort->isEnabled());
  EXPECT_EQ(form.cbPriborPort->currentText(), U("RS485"));
  EXPECT_EQ(form.Diagram().Ports[wiring::kMeterSlot]->Name, "RJ45\nRS485");

  Choose(form.cbPribor, "СКМ-2");
  EXPECT_FALSE(form.Diagram().Ports[wiring::kMeterSlot]);
  EXPECT_EQ(form.Diagram().WireCount(), 0);
}

TEST_F(WiringWindowTest, PointerLightsAWireInBrightGreen) {
  Choose(form.cbDevice, "ПК");
  Choose(form.cbDevPort, "RS232 (DB9)");
  Choose(form.cbPribor, "ВКТ-7");
  ASSERT_EQ(form.Diagram().WireCount(), 5);
  // The first wire, PC TX to the meter's RX: a point on its stub out of the PC's pin.
  const wiring::TElement& stub = form.Diagram().Wires[0]->Segments[0];
  const int x = (stub.X1 + stub.X2) / 2, y = stub.Y1;
  EXPECT_EQ(PixelOnPaintBox(x, y), QColor(0, 128, 0));

  MoveTo(x, y);
  EXPECT_EQ(stub.Color, wiring::kHighlight);
  EXPECT_EQ(PixelOnPaintBox(x, y), QColor(0, 255, 0));
  // Its two pins are lit; the meter's TX, on another wire, is not.
  EXPECT_EQ(form.Diagram().Ports[wiring::kDeviceSlot]->FindGroup("TX")->Elements[0]->Color, wiring::kHighlight);
  EXPECT_EQ(form.Diagram().Ports[wiring::kMeterSlot]->FindGroup("RX")->Elements[1]->Color, wiring::kHighlight);
  EXPECT_EQ(form.Diagram().Ports[wiring::kMeterSlot]->FindGroup("TX")->Elements[1]->Color, wiring::kBlack);

  MoveTo(2, 2);
  EXPECT_EQ(PixelOnPaintBox(x, y), QColor(0, 128, 0));
}

TEST_F(WiringWindowTest, ClosingFreesTheDiagram) {
  form.show();
  Choose(form.cbDevice, "Enfora1318");
  Choose(form.cbDevPort, "RS232 (DB9)");
  Choose(form.cbPribor, "ТеРОСС");
  EXPECT_EQ(form.Diagram().WireCount(), 3);
  form.close();
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(form.Diagram().Empty());
  // The lists keep their choices for the next showing.
  EXPECT_EQ(form.cbPribor->currentText(), U("ТеРОСС"));
  form.show();
  MoveTo(30, 30);  // nothing to light, nothing to fail
  EXPECT_TRUE(form.Diagram().Empty());
}

}  // namespace
}  // namespace tolva::ui
