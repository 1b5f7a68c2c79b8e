#pragma once
// TfHelpCable: the wiring catalogue. The user picks a device and its
// interface on the left, a meter and its interface on the right, and the
// window draws the connectors, any converter and power source, and the wires.

#include <QComboBox>
#include <QLabel>
#include <QWidget>
#include <functional>

#include "core/reference/wiring_catalogue.h"

namespace tolva::ui {

// A plain drawing surface that hands its painting and pointer moves to its owner.
class TPaintBox : public QWidget {
  Q_OBJECT
 public:
  explicit TPaintBox(QWidget* parent);
  std::function<void(QPainter&)> onPaint;
  std::function<void(int x, int y)> onMouseMove;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
};

class TfHelpCable : public QWidget {
  Q_OBJECT
 public:
  explicit TfHelpCable(QWidget* owner = nullptr);

  // Shows the window without blocking, centred on window.
  void ShowCentredOn(QWidget* window);

  void cbDeviceChange();
  void cbPriborChange();
  // Builds the diagram for the four lists' choices and repaints.
  void paintShem();
  void PaintBox1Paint(QPainter& painter);
  void PaintBox1MouseMove(int x, int y);
  void FormClose();

  const wiring::WiringDiagram& Diagram() const { return diagram_; }
  wiring::WiringChoice Choice() const;

  QLabel* Label1 = nullptr;
  QComboBox* cbDevice = nullptr;
  QLabel* Label4 = nullptr;
  QComboBox* cbDevPort = nullptr;
  QLabel* Label3 = nullptr;
  QComboBox* cbPribor = nullptr;
  QLabel* Label5 = nullptr;
  QComboBox* cbPriborPort = nullptr;
  QLabel* Label2 = nullptr;
  TPaintBox* PaintBox1 = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void FitToDiagram();

  wiring::WiringDiagram diagram_;
  // Drawing and the pointer act only once a diagram has been built.
  bool paintHook_ = false;
  int pointerX_ = 0;
  int pointerY_ = 0;
};

}  // namespace tolva::ui
