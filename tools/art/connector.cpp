/*
 * Draws the connector's metal front with a recessed well and one dark socket for each pin. Pin
 * positions are kept in the page's dialog units, and both the button positions and the sockets are
 * derived from them, so the two stay aligned. The picture is painted over the rim colour and cut
 * to its rounded outline last.
 */
#include "connector.h"

#include "art_kit.h"

namespace art {

namespace {

// Pin positions in dialog units; index i is pin i + 1. The top row holds pins 1 to 13 from right to
// left, the bottom row pins 14 to 25.
constexpr QPoint kPinUnits[25] = {{311, 203}, {292, 203}, {272, 203}, {253, 203}, {234, 203},
                                  {214, 203}, {194, 203}, {175, 203}, {156, 203}, {136, 203},
                                  {116, 203}, {97, 203},  {78, 203},  {301, 220}, {282, 220},
                                  {262, 220}, {243, 220}, {224, 220}, {204, 220}, {185, 220},
                                  {165, 220}, {146, 220}, {126, 221}, {107, 221}, {87, 221}};

constexpr QSize kPictureUnits{277, 55};

// 277 x 55 units come to 416 x 89 pixels.
QSize pictureSize() {
    return {pixelsX(kPictureUnits.width()), pixelsY(kPictureUnits.height())};
}

QPainterPath shellWell(const QRectF& box) {
    QPainterPath path;
    path.moveTo(box.left(), box.top());
    path.lineTo(box.right(), box.top());
    path.lineTo(box.right() - 14, box.bottom());
    path.lineTo(box.left() + 14, box.bottom());
    path.closeSubpath();
    // The 12 pixel stroke adds 6 pixels on every side and rounds the corners, so the well reaches
    // beyond the box it is given.
    QPainterPathStroker rounding;
    rounding.setWidth(12);
    rounding.setJoinStyle(Qt::RoundJoin);
    return path.united(rounding.createStroke(path));
}

}  // namespace

QPoint connectorPictureAt() {
    return pixelsAt(66, 192);
}

QList<QPoint> pinButtonPositions() {
    QList<QPoint> positions;
    for (const QPoint units : kPinUnits) {
        positions.append(pixelsAt(units.x(), units.y()));
    }
    return positions;
}

QImage connectorPicture() {
    const QSize size = pictureSize();
    const QRectF all(QPointF(0, 0), size);
    QImage image = filledImage(size, palette::kRim);
    {
        Canvas painter(&image);
        painter.fillPath(roundedBox(all.adjusted(1, 1, -1, -1), 9),
                         verticalGradient(all, QColor(92, 98, 128), QColor(50, 54, 74)));
        painter.setPen(QPen(QColor(150, 157, 196), 1));
        painter.drawPath(roundedBox(all.adjusted(1.5, 1.5, -1.5, -1.5), 8.5));

        const QPainterPath well = shellWell(QRectF(17, 17, size.width() - 34, size.height() - 34));
        painter.fillPath(well, verticalGradient(all, QColor(20, 22, 30), QColor(40, 43, 58)));
        painter.setPen(QPen(palette::kRim, 1.5));
        painter.drawPath(well);
        painter.setPen(QPen(QColor(140, 147, 186, 160), 1));
        // The well moved down and minus itself leaves a thin sliver below its lower edge, which
        // reads as a lit lip.
        painter.drawPath(well.translated(0, 1.5).subtracted(well));

        const QPoint origin = connectorPictureAt();
        const QPointF half(kPinFaceSize.width() / 2.0, kPinFaceSize.height() / 2.0);
        for (const QPoint at : pinButtonPositions()) {
            // Page position to picture position, then to the middle of the button. Pin 1 lies at
            // (467, 330) on the page and the picture at (99, 312), so its socket is centred at
            // (368, 18) + (12, 13) = (380, 31).
            const QPointF centre = QPointF(at - origin) + half;
            painter.setPen(QPen(QColor(120, 126, 160), 1.2));
            painter.setBrush(QColor(10, 11, 16));
            painter.drawEllipse(centre, 8, 8);
        }
    }
    // Runs after the painter's scope has ended. The edge has blended only with the rim colour by
    // now, so no trace of the key gets into it.
    cutOutside(image, roundedBox(all, 10));
    return image;
}

}  // namespace art
