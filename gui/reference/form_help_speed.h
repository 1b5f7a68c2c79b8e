#pragma once
// TfHelpSpeed: the exchange-speed reference, the serial-line settings of
// every meter the preset table names.

#include <QTableWidget>
#include <QWidget>

#include "core/reference/speed_reference.h"

namespace tolva::ui {

class TfHelpSpeed : public QWidget {
  Q_OBJECT
 public:
  explicit TfHelpSpeed(QWidget* owner = nullptr);

  // Adds a row for every named meter of the preset table not listed yet.
  void FillFromPresets();
  // The row step: adds row at the end unless its meter is listed already.
  void AddRow(const SpeedReferenceRow& row);
  // Shows the window without blocking, centred on window.
  void ShowCentredOn(QWidget* window);

  QTableWidget* sgHelpSpeed = nullptr;
};

// Places window's centre on the centre of over (or of its screen when over is null).
void CentreOn(QWidget* window, QWidget* over);

}  // namespace tolva::ui
