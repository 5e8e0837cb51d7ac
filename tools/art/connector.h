// The front of the 25-pin parallel-port connector on the Parallel-port page. The pin buttons of the
// page lie over its sockets, so the sockets are drawn where those buttons sit.
#pragma once

#include <QImage>
#include <QList>
#include <QPoint>

namespace art {

inline constexpr QSize kPinFaceSize{24, 26};  // a pin button, 16 x 16 dialog units

QPoint connectorPictureAt();         // in the page, pixels
QList<QPoint> pinButtonPositions();  // in the page, pixels; index i is pin i + 1
QImage connectorPicture();

}  // namespace art
