#pragma once
// The drawing model of a cable diagram: boxes and lines with text, connectors
// made of numbered pins with labels, and wires of three-segment polylines
// between pins. Only geometry and colours live here; a painting layer draws
// the elements it is handed, so the layout can be checked without a display.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tolva::wiring {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kGreen{0, 128, 0};
inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kRed{255, 0, 0};
// Whatever the pointer is on is drawn in this colour.
inline constexpr Rgb kHighlight{0, 255, 0};

enum class ElementKind { Line = 0, Box = 1 };
enum class TextOrientation { Horizontal = 0, Upwards = 1 };
enum class PenStyle { Solid = 0, Dashed = 1 };

struct Point {
  int x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// One line or one box, with optional text (lines separated by '\n').
class TElement {
 public:
  // A box: X2 = x + width, Y2 = y + height.
  static TElement Box(Rgb color, int x, int y, int width, int height, std::string text,
                      TextOrientation orientation = TextOrientation::Horizontal, PenStyle style = PenStyle::Solid);
  static TElement Line(Rgb color, int x1, int y1, int x2, int y2, PenStyle style = PenStyle::Solid);

  bool Hit(int x, int y) const;
  void Highlight() { Color = HighlightColor; }
  void Normal() { Color = NormalColor; }

  Rgb Color;
  Rgb NormalColor;
  Rgb HighlightColor = kHighlight;
  int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  int Width = -1, Height = -1;  // -1 for lines
  ElementKind Kind = ElementKind::Line;
  std::string Text;
  int PenWidth = 1;
  TextOrientation Orientation = TextOrientation::Horizontal;
  PenStyle Style = PenStyle::Solid;
};

// Where one line of an element's text goes: for horizontal text the top-left
// corner of the line; for upward text the start of the line (its bottom end,
// the glyphs' top edge to the left).
struct PlacedText {
  int x = 0, y = 0;
  std::string text;
};
// Centres the element's text lines in its rectangle; widthOf measures one
// line, lineHeight is the font's line height.
std::vector<PlacedText> LayOutText(const TElement& element, int lineHeight,
                                   const std::function<int(const std::string&)>& widthOf);

// One labelled pin of a connector (Number counts from 1).
struct TTextPin {
  int Number = 0;
  std::string Name;
};

enum class Side : std::uint8_t {
  Device = 0,  // pins open to the right
  Meter = 1,   // pins open to the left
};

// The boxes of one pin, lit together when the pointer is on any of them.
class TPaintGroupElements {
 public:
  TPaintGroupElements(Point topLeft, Point bottomRight, std::vector<TElement*> elements, std::string name, Side side);

  bool Hit(int x, int y) const;
  void Hover(int x, int y);
  void HighlightAll();
  void NormalAll();
  // Where a wire meets the pin.
  Point AttachPoint() const;

  std::string Name;
  std::vector<TElement*> Elements;  // owned by the connector
  Point TopLeft, BottomRight;
  bool Enabled = true;  // false while a lit wire holds the pin lit
  Side PinSide;
};

// One connector: a name box (caption turned upwards) and a row per pin with
// its number box and label box.
class TPaintPort {
 public:
  static constexpr int kMaxPins = 10;

  // x is the name box's left edge on the device side, its right edge on the meter side.
  TPaintPort(int pinCount, const std::vector<TTextPin>& pins, int x, int y, Side side, std::string name, Rgb color,
             int nameWidth, int pinWidth, int pitch);

  void Hover(int x, int y);
  // The first pin whose label is exactly text; nullptr when none is.
  TPaintGroupElements* FindGroup(const std::string& text) const;
  // Name box, pin-number boxes, label boxes: the order they are drawn in.
  std::vector<const TElement*> DrawOrder() const;

  int X, Y;
  Side PortSide;
  std::string Name;
  Rgb Color;
  int PinCount;
  int Height;
  std::unique_ptr<TElement> NameElement;
  // Pin-number boxes at 0 .. n-1, label boxes at n .. 2n-1.
  std::array<std::unique_ptr<TElement>, 2 * kMaxPins> Elements;
  std::array<std::unique_ptr<TPaintGroupElements>, kMaxPins> Groups;
};

// One wire through two to four pins, three segments between each pair.
class TPaintConnectGroups {
 public:
  static constexpr int kPenWidth = 5;

  TPaintConnectGroups(std::vector<TPaintGroupElements*> groups, Rgb color, int lane, PenStyle style);

  bool Hit(int x, int y) const;
  // Lit with its pins while the pointer is on it or on one of its pins.
  void Light();
  void Unlight();
  void Hover(int x, int y);

  Rgb Color;
  int Lane;
  PenStyle Style;
  std::vector<TPaintGroupElements*> Groups;  // owned by their connectors
  std::vector<TElement> Segments;
};

}  // namespace tolva::wiring
