// The diagram model's geometry: connectors, wires, hit tests, text placement
// and what the pointer lights.
#include <gtest/gtest.h>

#include "core/reference/wiring_diagram.h"

namespace tolva::wiring {
namespace {

// The anchor is at y 10. The port is built with a 70-wide name box, 24-high rows and pin-number
// boxes staggered 24 apart, as the next test measures.
std::unique_ptr<TPaintPort> MakePort(int pins, std::vector<TTextPin> labels, int x, Side side) {
  return std::make_unique<TPaintPort>(pins, labels, x, 10, side, "DB9\nRS232", kBlack, 70, 24, 24);
}

// Elements holds the n number boxes first, then the n label boxes, then a null entry at 2n. Labels
// are matched to rows by pin number, so pins 3, 6, 7 and 8 get empty labels.
TEST(WiringPort, NinePinsFiveLabelledShowNineNumbersAndFourEmptyLabels) {
  auto port = MakePort(9, {{1, "A"}, {2, "B"}, {4, "VCC"}, {5, "GND"}, {9, "X"}}, 10, Side::Device);
  EXPECT_EQ(port->Height, 9 * 24);
  int empty = 0;
  for (int i = 0; i < 9; ++i) {
    ASSERT_TRUE(port->Elements[i]);
    EXPECT_EQ(port->Elements[i]->Text, std::to_string(i + 1));
    if (port->Elements[9 + i]->Text.empty()) ++empty;
  }
  EXPECT_EQ(empty, 4);
  EXPECT_FALSE(port->Elements[18]);
  EXPECT_EQ(port->Elements[9 + 3]->Text, "VCC");
  // Groups are indexed by pin - 1, so "VCC" on pin 4 is Groups[3]. FindGroup is case-sensitive.
  EXPECT_EQ(port->FindGroup("VCC"), port->Groups[3].get());
  EXPECT_EQ(port->FindGroup("vcc"), nullptr);
  // Name box first, then the numbers, then the labels.
  const auto order = port->DrawOrder();
  // 19 = the name box + 9 numbers + 9 labels. The null element is not drawn.
  ASSERT_EQ(order.size(), 19u);
  EXPECT_EQ(order[0], port->NameElement.get());
  EXPECT_EQ(order[1]->Text, "1");
  EXPECT_EQ(order[10]->Text, "A");
}

TEST(WiringPort, BoxesStandWhereEachSideWantsThem) {
  // Device side, anchored at x 10: inner edge 79.
  auto left = MakePort(3, {{1, "RX"}}, 10, Side::Device);
  EXPECT_EQ(left->NameElement->X1, 10);
  EXPECT_EQ(left->NameElement->X2, 80);
  EXPECT_EQ(left->NameElement->PenWidth, 2);
  EXPECT_EQ(left->NameElement->Orientation, TextOrientation::Upwards);
  // On the device side the number boxes start at the name box's right edge less one (80 - 1 = 79).
  EXPECT_EQ(left->Elements[0]->X1, 79);    // even rows at the inner edge
  EXPECT_EQ(left->Elements[1]->X1, 103);   // odd rows one box further out
  EXPECT_EQ(left->Elements[2]->X1, 79);
  EXPECT_EQ(left->Elements[1]->Y1, 34);
  // With three pins, Elements[3] is pin 1's label box.
  EXPECT_EQ(left->Elements[3]->X1, 137);   // label box
  EXPECT_EQ(left->Elements[3]->X2, 190);
  EXPECT_EQ(left->Elements[3]->Y2, 33);
  EXPECT_EQ(left->Groups[0]->TopLeft, (Point{79, 10}));
  EXPECT_EQ(left->Groups[0]->BottomRight, (Point{190, 33}));
  // A pin's attach point is on the group's open side at mid-height: x 190 on the device side, y
  // (10 + 33) / 2 = 21.
  EXPECT_EQ(left->Groups[0]->AttachPoint(), (Point{190, 21}));

  // Meter side, anchored at x 500: inner edge 431.
  auto right = MakePort(2, {{2, "TX"}}, 500, Side::Meter);
  // A meter-side box mirrors leftwards from its anchor, 500 - 70 = 430. The number boxes then step
  // left by 24: 407, 383.
  EXPECT_EQ(right->NameElement->X1, 430);
  EXPECT_EQ(right->NameElement->X2, 500);
  EXPECT_EQ(right->Elements[0]->X1, 407);
  EXPECT_EQ(right->Elements[1]->X1, 383);
  EXPECT_EQ(right->Elements[3]->X1, 320);
  EXPECT_EQ(right->Groups[1]->TopLeft, (Point{320, 34}));
  EXPECT_EQ(right->Groups[1]->BottomRight, (Point{407, 58}));
  // On the meter side the attach point is on the left edge: x 320, y (34 + 58) / 2 = 46.
  EXPECT_EQ(right->Groups[1]->AttachPoint(), (Point{320, 46}));
}

TEST(WiringWire, RunsOutOfEachPinOnItsOpenSide) {
  auto left = MakePort(2, {{1, "TX"}}, 10, Side::Device);
  auto right = MakePort(3, {{1, "RX"}, {3, "GND"}}, 500, Side::Meter);
  TPaintConnectGroups across({left->Groups[0].get(), right->Groups[0].get()}, kGreen, 10, PenStyle::Solid);
  ASSERT_EQ(across.Segments.size(), 3u);
  const TElement& stub = across.Segments[0];
  EXPECT_EQ((Point{stub.X1, stub.Y1}), (Point{190, 21}));
  // With lane 10 each stub is 35 long, from 190 to 225 and from 285 to 320. The loop below, with
  // lane 0, has 25-long stubs.
  EXPECT_EQ((Point{stub.X2, stub.Y2}), (Point{225, 21}));
  const TElement& last = across.Segments[2];
  EXPECT_EQ((Point{last.X1, last.Y1}), (Point{285, 22}));
  EXPECT_EQ((Point{last.X2, last.Y2}), (Point{320, 22}));
  // The middle run is drawn at pen width 5.
  EXPECT_EQ(across.Segments[1].PenWidth, 5);

  // Two pins of the right-hand connector: a loop out to its left.
  TPaintConnectGroups loop({right->Groups[0].get(), right->Groups[2].get()}, kRed, 0, PenStyle::Dashed);
  ASSERT_EQ(loop.Segments.size(), 3u);
  // Both ends face left, so the loop goes out to 320 - 25 = 295, runs vertically there, and comes
  // back to pin 3's attach at y 70.
  EXPECT_EQ(loop.Segments[0].X2, 295);
  EXPECT_EQ(loop.Segments[1].X1, 295);
  EXPECT_EQ(loop.Segments[1].X2, 295);
  EXPECT_EQ(loop.Segments[2].X2, 320);
  EXPECT_EQ(loop.Segments[2].Y2, 70);
  EXPECT_EQ(loop.Segments[1].Style, PenStyle::Dashed);

  // Through three pins: three segments per pair.
  TPaintConnectGroups chain({left->Groups[0].get(), right->Groups[0].get(), right->Groups[2].get()}, kBlue, 0,
                            PenStyle::Solid);
  // Three segments are drawn for each consecutive pair: 2 pairs give 6.
  EXPECT_EQ(chain.Segments.size(), 6u);
}

TEST(WiringElement, HitTests) {
  TElement slanted = TElement::Line(kBlack, 0, 0, 100, 50);
  slanted.PenWidth = 5;
  // Cross product (100·y − 50·x): exactly 1000 off still counts, 1100 does not.
  EXPECT_TRUE(slanted.Hit(40, 30));   // 3000 - 2000 = 1000
  EXPECT_FALSE(slanted.Hit(40, 31));  // 1100
  EXPECT_FALSE(slanted.Hit(101, 50)); // outside the bounding rectangle

  TElement flat = TElement::Line(kBlack, 10, 20, 60, 20);
  flat.PenWidth = 5;
  // A horizontal line with pen 5 accepts up to 5 pixels off (y 25 hits, y 26 misses) and nothing
  // past its end (x 61).
  EXPECT_TRUE(flat.Hit(30, 25));
  EXPECT_FALSE(flat.Hit(30, 26));
  EXPECT_FALSE(flat.Hit(61, 20));
  TElement upright = TElement::Line(kBlack, 10, 60, 10, 20);
  upright.PenWidth = 5;
  EXPECT_TRUE(upright.Hit(5, 40));
  EXPECT_FALSE(upright.Hit(4, 40));

  // The box spans x 10..30 and y 10..40 with the edges included. (10, 40) is on the bottom edge
  // and hits; x 31 misses.
  const TElement box = TElement::Box(kBlack, 10, 10, 20, 30, "");
  EXPECT_TRUE(box.Hit(10, 40));
  EXPECT_FALSE(box.Hit(31, 20));
}

TEST(WiringElement, TextIsCentredInItsBox) {
  const auto widthOf = [](const std::string& s) { return static_cast<int>(s.size()) * 10; };
  TElement box = TElement::Box(kBlack, 100, 200, 70, 96, "ab\nabcd");
  auto lines = LayOutText(box, 16, widthOf);
  ASSERT_EQ(lines.size(), 2u);
  // Each line is centred on its own width: "ab" is 20 wide, so it starts at 100 + 25.
  EXPECT_EQ(lines[0].x, 100 + (70 - 20) / 2);
  EXPECT_EQ(lines[0].y, 200 + (96 - 32) / 2);
  EXPECT_EQ(lines[1].x, 100 + (70 - 40) / 2);
  EXPECT_EQ(lines[1].y, 200 + (96 - 32) / 2 + 16);

  // Upwards text puts its lines in columns 16 apart, centred across the width. Each line is
  // centred along the height, measured up from the bottom edge at 296.
  box.Orientation = TextOrientation::Upwards;
  lines = LayOutText(box, 16, widthOf);
  EXPECT_EQ(lines[0].x, 100 + (70 - 32) / 2);
  EXPECT_EQ(lines[1].x, 100 + (70 - 32) / 2 + 16);
  EXPECT_EQ(lines[0].y, 296 - (96 - 20) / 2);
  EXPECT_EQ(lines[1].y, 296 - (96 - 40) / 2);

  // Empty text gives no lines.
  EXPECT_TRUE(LayOutText(TElement::Box(kBlack, 0, 0, 5, 5, ""), 16, widthOf).empty());
}

// Two 3-pin ports in slots 0 and 3 with three wires. The meter's GND carries wires 1 and 2, and
// the meter's TX carries none.
class WiringHover : public ::testing::Test {
 protected:
  void SetUp() override {
    diagram.Ports[0] = MakePort(3, {{1, "TX"}, {2, "RX"}, {3, "GND"}}, 10, Side::Device);
    diagram.Ports[3] = MakePort(3, {{1, "RX"}, {2, "TX"}, {3, "GND"}}, 500, Side::Meter);
    auto pin = [&](int slot, int i) { return diagram.Ports[slot]->Groups[i].get(); };
    diagram.Wires[0] = std::make_unique<TPaintConnectGroups>(std::vector{pin(0, 0), pin(3, 0)}, kGreen, 0, PenStyle::Solid);
    diagram.Wires[1] = std::make_unique<TPaintConnectGroups>(std::vector{pin(0, 2), pin(3, 2)}, kBlack, 0, PenStyle::Solid);
    // Shares the meter's GND with wire 1.
    diagram.Wires[2] = std::make_unique<TPaintConnectGroups>(std::vector{pin(0, 1), pin(3, 2)}, kBlue, 20, PenStyle::Solid);
  }
  // Every element drawn in the highlight colour.
  std::vector<const TElement*> Lit() const {
    std::vector<const TElement*> lit;
    for (const TElement* e : diagram.DrawOrder()) {
      if (e->Color == kHighlight) lit.push_back(e);
    }
    return lit;
  }
  // These are the number box and label box of a pin. The label offset of 3 holds only for these
  // 3-pin ports.
  std::vector<const TElement*> PinBoxes(int slot, int i) const {
    return {diagram.Ports[slot]->Elements[i].get(), diagram.Ports[slot]->Elements[3 + i].get()};
  }
  std::vector<const TElement*> Segments(int wire) const {
    std::vector<const TElement*> s;
    for (const TElement& e : diagram.Wires[wire]->Segments) s.push_back(&e);
    return s;
  }
  // Sorting by pointer makes the comparisons order-free, as set comparisons.
  static std::vector<const TElement*> Join(std::initializer_list<std::vector<const TElement*>> parts) {
    std::vector<const TElement*> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    std::sort(all.begin(), all.end());
    return all;
  }
  std::vector<const TElement*> SortedLit() const {
    auto lit = Lit();
    std::sort(lit.begin(), lit.end());
    return lit;
  }
  WiringDiagram diagram;
};

TEST_F(WiringHover, AWireLightsWithBothItsPinsAndGoesBack) {
  const TElement& middle = diagram.Wires[0]->Segments[1];
  // The pointer is set on the midpoint of the middle run.
  diagram.PointerMove((middle.X1 + middle.X2) / 2, (middle.Y1 + middle.Y2) / 2);
  EXPECT_EQ(SortedLit(), Join({Segments(0), PinBoxes(0, 0), PinBoxes(3, 0)}));
  EXPECT_EQ(diagram.Wires[0]->Segments[0].Color, kHighlight);

  // Moving off everything restores every original colour: green for the wire, black for the boxes.
  diagram.PointerMove(300, 400);
  EXPECT_TRUE(Lit().empty());
  EXPECT_EQ(diagram.Wires[0]->Segments[0].Color, kGreen);
  EXPECT_EQ(diagram.Ports[0]->Elements[0]->Color, kBlack);
}

TEST_F(WiringHover, APinWithoutAWireLightsAlone) {
  // The meter's TX has no wire: the pointer on its label lights its two boxes only.
  const TElement* label = diagram.Ports[3]->Elements[3 + 1].get();
  diagram.PointerMove(label->X1 + 2, label->Y1 + 2);
  EXPECT_EQ(SortedLit(), Join({PinBoxes(3, 1)}));
}

TEST_F(WiringHover, APinLightsEveryWireOnIt) {
  const TElement* gnd = diagram.Ports[3]->Elements[3 + 2].get();
  diagram.PointerMove(gnd->X1 + 2, gnd->Y1 + 2);
  // The pointer on a label lights every wire through that pin and each wire's far pin too.
  EXPECT_EQ(SortedLit(), Join({Segments(1), Segments(2), PinBoxes(0, 2), PinBoxes(0, 1), PinBoxes(3, 2)}));
}

TEST_F(WiringHover, ASharedPinStaysLitWithTheWireUnderThePointer) {
  // Wire 1 is under the pointer, wire 2 (later in slot order) shares its meter pin.
  const TElement& stub = diagram.Wires[1]->Segments[0];
  diagram.PointerMove(stub.X1 + 5, stub.Y1);
  // Wire 2 stays unlit even though it shares the meter pin with the lit wire 1.
  EXPECT_EQ(SortedLit(), Join({Segments(1), PinBoxes(0, 2), PinBoxes(3, 2)}));
}

TEST(WiringDiagramHeight, TallestStackOfConnectors) {
  WiringDiagram diagram;
  // An empty diagram is just its two 10 margins.
  EXPECT_EQ(diagram.Height(), 20);
  diagram.Ports[0] = MakePort(4, {}, 10, Side::Device);   // 96
  diagram.Ports[4] = MakePort(3, {}, 10, Side::Device);   // 72
  diagram.Ports[3] = MakePort(9, {}, 500, Side::Meter);   // 216
  // So far the right column is the taller one: 236 against 10 + 96 + 10 + 72 + 10 = 198.
  EXPECT_EQ(diagram.Height(), 10 + 216 + 10);
  diagram.Ports[8] = MakePort(2, {}, 10, Side::Device);   // 48
  // Slot 8 stacks under slots 0 and 4, and that column, 256, now exceeds 236.
  EXPECT_EQ(diagram.Height(), 10 + 96 + 10 + 72 + 10 + 48 + 10);
  diagram.Clear();
  EXPECT_TRUE(diagram.Empty());
  EXPECT_EQ(diagram.Height(), 20);
}

}  // namespace
}  // namespace tolva::wiring
