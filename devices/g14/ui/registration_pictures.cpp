#include "devices/g14/ui/registration_pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace tolva {

namespace {
constexpr int kWidth = 100;
constexpr int kHeight = 50;
}  // namespace

// An antenna mast with signal bars beside it: green bars when the modem has a
// data connection, grey bars crossed out in red when it has none.
QPixmap DrawRegistrationPicture(bool registered) {
  QPixmap picture(kWidth, kHeight);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);

  const QColor mast = registered ? QColor(0, 110, 0) : QColor(110, 110, 110);
  painter.setPen(QPen(mast, 3, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(22, 44), QPointF(22, 12));
  painter.drawLine(QPointF(22, 44), QPointF(12, 46));
  painter.drawLine(QPointF(22, 44), QPointF(32, 46));
  painter.setPen(QPen(mast, 2));
  painter.drawArc(QRectF(10, 4, 24, 16), 30 * 16, 120 * 16);
  painter.drawArc(QRectF(4, 0, 36, 24), 35 * 16, 110 * 16);

  const QColor bar = registered ? QColor(0, 170, 0) : QColor(190, 190, 190);
  painter.setPen(Qt::NoPen);
  painter.setBrush(bar);
  for (int i = 0; i < 4; ++i) {
    const int height = 10 + i * 9;
    painter.drawRect(QRectF(46 + i * 13, 46 - height, 9, height));
  }
  if (!registered) {
    painter.setPen(QPen(QColor(210, 0, 0), 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(48, 8), QPointF(92, 44));
    painter.drawLine(QPointF(92, 8), QPointF(48, 44));
  }
  return picture;
}

}  // namespace tolva
