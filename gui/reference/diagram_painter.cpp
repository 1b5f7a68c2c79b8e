/*
 * Renders a wiring diagram with QPainter. DrawDiagram turns on antialiasing and walks the
 * diagram's draw order, handing each element to DrawElement. DrawElement strokes a line, or a
 * white-filled rectangle, with the element's colour, width and dash style. It then lays out the
 * element's text through wiring::LayOutText, using the metrics of the bold element font, and draws
 * each placed line either horizontally or rotated to read upwards.
 */
#include "gui/reference/diagram_painter.h"

#include <QFontMetrics>
#include <QPen>

namespace tolva::ui {

namespace {
// 12 points on a 96-dpi screen, fixed in pixels so a file looks as the window does.
constexpr int kElementFontPixels = 16;
}  // namespace

QFont ElementFont() {
  QFont font;
  font.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"), QStringLiteral("Tinos"),
                    QStringLiteral("serif")});
  font.setPixelSize(kElementFontPixels);
  font.setBold(true);
  return font;
}

QColor ToQColor(wiring::Rgb color) { return QColor(color.r, color.g, color.b); }

void DrawElement(QPainter& painter, const wiring::TElement& element) {
  QPen pen(ToQColor(element.Color), element.PenWidth,
           element.Style == wiring::PenStyle::Dashed ? Qt::DashLine : Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  painter.setPen(pen);
  if (element.Kind == wiring::ElementKind::Line) {
    painter.drawLine(element.X1, element.Y1, element.X2, element.Y2);
  } else {
    // The white brush covers whatever earlier elements drew inside the box; lines ignore the
    // brush, so it is left set.
    painter.setBrush(Qt::white);
    painter.drawRect(element.X1, element.Y1, element.X2 - element.X1, element.Y2 - element.Y1);
  }
  if (element.Text.empty()) return;

  painter.setFont(ElementFont());
  const QFontMetrics metrics(painter.font());
  painter.setPen(Qt::black);
  // Layout gets the line height and a width callback, so core code measures with exactly the
  // metrics used to draw here.
  const auto lines = wiring::LayOutText(element, metrics.height(), [&](const std::string& text) {
    return metrics.horizontalAdvance(QString::fromStdString(text));
  });
  for (const wiring::PlacedText& line : lines) {
    const QString text = QString::fromStdString(line.text);
    if (element.Orientation == wiring::TextOrientation::Horizontal) {
      // drawText takes the baseline, so adding the ascent puts the top of the line's glyphs at
      // line.y.
      painter.drawText(line.x, line.y + metrics.ascent(), text);
    } else {
      // Reading upwards: the line starts at its bottom end, glyph tops to the left.
      painter.save();
      painter.translate(line.x, line.y);
      // After a -90 degree turn the local x axis points up the screen and local y points right, so
      // text drawn at y = ascent has its baseline ascent pixels right of line.x.
      painter.rotate(-90);
      painter.drawText(0, metrics.ascent(), text);
      // Restoring keeps the rotation from reaching the next text line and the next element.
      painter.restore();
    }
  }
}

void DrawDiagram(QPainter& painter, const wiring::WiringDiagram& diagram) {
  painter.setRenderHint(QPainter::Antialiasing, true);
  for (const wiring::TElement* element : diagram.DrawOrder()) DrawElement(painter, *element);
}

}  // namespace tolva::ui
