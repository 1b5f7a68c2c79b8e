/*
 * Builds the drawing model's geometry and its pointer behaviour. A connector's constructor makes a
 * number box and a label box for each pin, owns them in its element array, and wraps each pair in
 * a pin group that holds raw pointers to them. A wire takes pin groups from connectors and turns
 * each consecutive pair's attach points into three line segments. When the pointer lights a wire,
 * the wire disables its groups so the connector's own hover pass leaves them lit. Wires therefore
 * point into connectors, which must outlive them.
 */
#include "core/reference/wiring_elements.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace tolva::wiring {

namespace {

// How far off a slanted line's direction a point may lie, as a cross product.
constexpr long kSlantTolerance = 1000;
// A wire meets its pin this far inside the pin's outer corner.
constexpr int kAttachInset = 12;
// Length of the run straight out of a pin before a wire turns; the wire's lane is added, so wires
// with different lanes get their middle runs at different x.
constexpr int kStub = 25;

// Inclusive, and the bounds may come in either order.
bool Within(int value, int a, int b) { return std::min(a, b) <= value && value <= std::max(a, b); }

// Always yields at least one line: text with no '\n' is one line, and a trailing '\n' adds a final
// empty line, e.g. "A\nB\n" gives "A", "B", "".
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace

// Only boxes set Width and Height; lines keep -1.
TElement TElement::Box(Rgb color, int x, int y, int width, int height, std::string text,
                       TextOrientation orientation, PenStyle style) {
  TElement e;
  e.Color = e.NormalColor = color;
  e.X1 = x;
  e.Y1 = y;
  e.X2 = x + width;
  e.Y2 = y + height;
  e.Width = width;
  e.Height = height;
  e.Kind = ElementKind::Box;
  e.Text = std::move(text);
  e.Orientation = orientation;
  e.Style = style;
  return e;
}

TElement TElement::Line(Rgb color, int x1, int y1, int x2, int y2, PenStyle style) {
  TElement e;
  e.Color = e.NormalColor = color;
  e.X1 = x1;
  e.Y1 = y1;
  e.X2 = x2;
  e.Y2 = y2;
  e.Kind = ElementKind::Line;
  e.Style = style;
  return e;
}

// Boxes hit on their edges too; straight lines within PenWidth of the line. A slanted line needs
// the point in its bounding box and a small cross product: for (0,0)-(100,50) and point (50,30)
// the cross product is 100*30 - 50*50 = 500, within 1000, a hit.
bool TElement::Hit(int x, int y) const {
  if (Kind == ElementKind::Box) return X1 <= x && x <= X2 && Y1 <= y && y <= Y2;
  if (Y1 == Y2) return std::abs(y - Y1) <= PenWidth && Within(x, X1, X2);
  if (X1 == X2) return std::abs(x - X1) <= PenWidth && Within(y, Y1, Y2);
  if (!Within(x, X1, X2) || !Within(y, Y1, Y2)) return false;
  const long cross = static_cast<long>(X2 - X1) * (y - Y1) - static_cast<long>(Y2 - Y1) * (x - X1);
  return std::labs(cross) <= kSlantTolerance;
}

std::vector<PlacedText> LayOutText(const TElement& element, int lineHeight,
                                   const std::function<int(const std::string&)>& widthOf) {
  std::vector<PlacedText> placed;
  if (element.Text.empty()) return placed;
  const std::vector<std::string> lines = SplitLines(element.Text);
  const int n = static_cast<int>(lines.size());
  const int spanX = element.X2 - element.X1;
  const int spanY = element.Y2 - element.Y1;
  for (int i = 0; i < n; ++i) {
    const int width = widthOf(lines[i]);
    PlacedText line;
    line.text = lines[i];
    if (element.Orientation == TextOrientation::Horizontal) {
      line.x = element.X1 + (spanX - width) / 2;
      // Horizontal text centres the block of n lines vertically, e.g. spanY 24, one line of height
      // 12: y = Y1 + 6.
      line.y = element.Y1 + (spanY - n * lineHeight) / 2 + lineHeight * i;
    } else {
      line.x = element.X1 + (spanX - n * lineHeight) / 2 + lineHeight * i;
      // Upward text starts at the bottom and lines stack left to right, each one lineHeight
      // further right.
      line.y = element.Y2 - (spanY - width) / 2;
    }
    placed.push_back(std::move(line));
  }
  return placed;
}

TPaintGroupElements::TPaintGroupElements(Point topLeft, Point bottomRight, std::vector<TElement*> elements,
                                         std::string name, Side side)
    : Name(std::move(name)), Elements(std::move(elements)), TopLeft(topLeft), BottomRight(bottomRight),
      PinSide(side) {}

bool TPaintGroupElements::Hit(int x, int y) const {
  return std::any_of(Elements.begin(), Elements.end(), [&](const TElement* e) { return e->Hit(x, y); });
}

void TPaintGroupElements::Hover(int x, int y) {
  if (Hit(x, y)) {
    HighlightAll();
  } else {
    NormalAll();
  }
}

void TPaintGroupElements::HighlightAll() {
  for (TElement* e : Elements) e->Highlight();
}

void TPaintGroupElements::NormalAll() {
  for (TElement* e : Elements) e->Normal();
}

Point TPaintGroupElements::AttachPoint() const {
  if (PinSide == Side::Device) return {BottomRight.x, BottomRight.y - kAttachInset};
  return {TopLeft.x, TopLeft.y + kAttachInset};
}

// PinCount is clamped to 1..kMaxPins before Height uses it (declaration order makes PinCount
// initialise first), so 12 pins at pitch 24 give 10 rows and Height 240.
TPaintPort::TPaintPort(int pinCount, const std::vector<TTextPin>& pins, int x, int y, Side side, std::string name,
                       Rgb color, int nameWidth, int pinWidth, int pitch)
    : X(x), Y(y), PortSide(side), Name(std::move(name)), Color(color),
      PinCount(std::clamp(pinCount, 1, kMaxPins)), Height(PinCount * pitch) {
  const bool deviceSide = side == Side::Device;
  // Device-side name boxes grow right from x, meter-side ones left from x.
  NameElement = std::make_unique<TElement>(TElement::Box(color, deviceSide ? x : x - nameWidth, y, nameWidth, Height,
                                                         Name, TextOrientation::Upwards));
  NameElement->PenWidth = 2;
  // The pins hang off the name box's inner edge.
  const int inner = deviceSide ? x + nameWidth - 1 : x - nameWidth + 1;
  for (int i = 0; i < PinCount; ++i) {
    const int top = y + i * pitch;
    // Odd rows step one box further out, so neighbouring numbers do not touch.
    const int numberLeft = deviceSide ? (i % 2 == 0 ? inner : inner + pinWidth)
                                      : (i % 2 == 0 ? inner - pinWidth : inner - 2 * pinWidth);
    auto number = std::make_unique<TElement>(TElement::Box(color, numberLeft, top, pinWidth, pitch, std::to_string(i + 1)));
    number->PenWidth = 2;
    std::string label;
    // The first pin entry with this number names the row; rows with no entry get an empty label,
    // and entries numbered past PinCount are ignored.
    for (const TTextPin& pin : pins) {
      if (pin.Number == i + 1) {
        label = pin.Name;
        break;
      }
    }
    // Places the label clear of the outermost number position, 10 px beyond it on the device side
    // and 15 px on the meter side.
    const int labelLeft = deviceSide ? inner + 2 * pinWidth + 10 : inner - 4 * pinWidth - 15;
    auto labelBox = std::make_unique<TElement>(TElement::Box(color, labelLeft, top, 2 * pinWidth + 5, pitch - 1, label));
    // The group spans from the number box to the label box on the device side, and the reverse on
    // the meter side; AttachPoint uses these corners.
    const Point topLeft = deviceSide ? Point{number->X1, number->Y1} : Point{labelBox->X1, labelBox->Y1};
    const Point bottomRight = deviceSide ? Point{labelBox->X2, labelBox->Y2} : Point{number->X2, number->Y2};
    // The group keeps raw pointers taken before ownership moves into Elements; moving the
    // unique_ptr leaves the boxes where they are.
    Groups[i] = std::make_unique<TPaintGroupElements>(topLeft, bottomRight,
                                                      std::vector<TElement*>{number.get(), labelBox.get()}, label, side);
    Elements[i] = std::move(number);
    Elements[PinCount + i] = std::move(labelBox);
  }
}

void TPaintPort::Hover(int x, int y) {
  for (auto& group : Groups) {
    // Disabled groups are held lit by a wire, so the connector must not reset them.
    if (group && group->Enabled) group->Hover(x, y);
  }
}

TPaintGroupElements* TPaintPort::FindGroup(const std::string& text) const {
  for (const auto& group : Groups) {
    if (group && group->Name == text) return group.get();
  }
  return nullptr;
}

std::vector<const TElement*> TPaintPort::DrawOrder() const {
  std::vector<const TElement*> order{NameElement.get()};
  for (const auto& e : Elements) {
    if (e) order.push_back(e.get());
  }
  return order;
}

TPaintConnectGroups::TPaintConnectGroups(std::vector<TPaintGroupElements*> groups, Rgb color, int lane,
                                         PenStyle style)
    : Color(color), Lane(lane), Style(style), Groups(std::move(groups)) {
  // Per pair a→b leaves the pin, b→c crosses, and c→d enters. For example, attach points (100,112)
  // device and (300,40) meter with lane 0 give b (125,112) and c (275,40). Fewer than two groups
  // make no segments.
  const int stub = kStub + lane;
  auto outward = [stub](Side side) { return side == Side::Device ? stub : -stub; };
  for (std::size_t i = 0; i + 1 < Groups.size(); ++i) {
    const TPaintGroupElements& from = *Groups[i];
    const TPaintGroupElements& to = *Groups[i + 1];
    const Point a = from.AttachPoint();
    const Point d = to.AttachPoint();
    // Each end leaves its pin on the side the pin opens to.
    const Point b{a.x + outward(from.PinSide), a.y};
    const Point c{d.x + outward(to.PinSide), d.y};
    for (const auto& [p, q] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, d}}) {
      TElement segment = TElement::Line(color, p.x, p.y, q.x, q.y, style);
      segment.PenWidth = kPenWidth;
      Segments.push_back(segment);
    }
  }
}

bool TPaintConnectGroups::Hit(int x, int y) const {
  // The pin boxes count as part of the wire.
  if (std::any_of(Groups.begin(), Groups.end(), [&](const TPaintGroupElements* g) { return g->Hit(x, y); })) return true;
  return std::any_of(Segments.begin(), Segments.end(), [&](const TElement& s) { return s.Hit(x, y); });
}

void TPaintConnectGroups::Light() {
  for (TPaintGroupElements* g : Groups) {
    // Disabling keeps TPaintPort::Hover from darkening the pin while this wire holds it lit;
    // Unlight re-enables it.
    g->Enabled = false;
    g->HighlightAll();
  }
  for (TElement& s : Segments) s.Highlight();
}

void TPaintConnectGroups::Unlight() {
  for (TPaintGroupElements* g : Groups) {
    g->Enabled = true;
    g->NormalAll();
  }
  for (TElement& s : Segments) s.Normal();
}

void TPaintConnectGroups::Hover(int x, int y) {
  if (Hit(x, y)) {
    Light();
  } else {
    Unlight();
  }
}

}  // namespace tolva::wiring
