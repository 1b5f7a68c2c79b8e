#pragma once
// Draws a cable diagram's elements with QPainter: the thin layer over the
// plain geometry of core/reference.

#include <QColor>
#include <QFont>
#include <QPainter>

#include "core/reference/wiring_diagram.h"

namespace tolva::ui {

// Width of the diagram area of the catalogue window and of a diagram file.
inline constexpr int kDiagramWidth = 980;

// The elements' font: Times New Roman (or its metric stand-in), 12 points, bold.
QFont ElementFont();
QColor ToQColor(wiring::Rgb color);

// Boxes are filled white; text is black whatever the pen's colour.
void DrawElement(QPainter& painter, const wiring::TElement& element);
// Connectors first, wires over them.
void DrawDiagram(QPainter& painter, const wiring::WiringDiagram& diagram);

}  // namespace tolva::ui
