#pragma once
// The program's text face: Times New Roman where it is installed, else one of
// its metric-compatible stand-ins, else the system's serif.

#include <QFont>

namespace tolva::ui {

QFont SerifFont(int pixelSize);

}  // namespace tolva::ui
