#pragma once
// The two registration pictures of the signal test (100 x 50 pixels).

#include <QPixmap>

namespace tolva {

QPixmap DrawRegistrationPicture(bool registered);

}  // namespace tolva
