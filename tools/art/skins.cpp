/*
 * Paints the two window skins in layers, from back to front. Both start as an image filled with
 * the rim colour, get their body, lines and details through a Canvas, and end with cutOutside
 * along the outermost outline. The outlines are nested: the fill lies one pixel inside the cut,
 * which leaves a ring of rim colour between them. The details of the main window sit at fixed
 * pixel positions, so they do not follow a change of its size.
 */
#include "skins.h"

#include "art_kit.h"
#include "icons.h"

namespace art {

namespace {

// The main window's outline, shrunk by inset pixels: rounded corners, and a top edge that stands up
// over the title at the left and over the window buttons at the right.
QPainterPath mainOutline(double inset) {
    // w and h are the right and bottom edges, not a width and a height. The radius shrinks with
    // the inset so that nested corners keep one centre: inset 0 gives radius 20, inset 1.5 gives
    // 18.5, and both top left arcs turn about (20, 20).
    const double w = layout::kMainSize.width() - inset;
    const double h = layout::kMainSize.height() - inset;
    const double r = 20 - inset;
    const double top = inset;
    const double dip = 12 + inset;
    QPainterPath path;
    path.moveTo(inset, top + r);
    // Qt counts angles anticlockwise, so the sweep of -90 runs clockwise, from the left edge to
    // the top. Each arc must start where the line before it ends, or arcTo would add a connecting
    // line.
    path.arcTo(QRectF(inset, top, 2 * r, 2 * r), 180, -90);
    path.lineTo(170, top);
    // Both control points share x 190, halfway between 170 and 210, so the S-curve leaves and
    // arrives level. The curve at 518 to 558 mirrors it.
    path.cubicTo(190, top, 190, dip, 210, dip);
    path.lineTo(518, dip);
    path.cubicTo(538, dip, 538, top, 558, top);
    path.lineTo(w - r, top);
    path.arcTo(QRectF(w - 2 * r, top, 2 * r, 2 * r), 90, -90);
    path.lineTo(w, h - r);
    path.arcTo(QRectF(w - 2 * r, h - 2 * r, 2 * r, 2 * r), 0, -90);
    path.lineTo(inset + r, h);
    path.arcTo(QRectF(inset, h - 2 * r, 2 * r, 2 * r), 270, -90);
    path.closeSubpath();
    return path;
}

// The page-coloured console that holds the page and the info panel.
const QRectF kConsole(11, 69, 625, 511);

void drawBody(QPainter& painter) {
    const QRectF all(QPointF(0, 0), layout::kMainSize);
    painter.fillPath(mainOutline(1),
                     verticalGradient(all, palette::kFrameTop, palette::kFrameBottom));
    // The gloss fades out at y 40 and stays transparent below that.
    QLinearGradient gloss(0, 0, 0, 40);
    gloss.setColorAt(0, QColor(255, 255, 255, 34));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillPath(mainOutline(1), gloss);
    painter.setPen(
        QPen(QBrush(verticalGradient(all, QColor(150, 157, 198), QColor(52, 56, 76))), 1));
    // A line one pixel wide, centred at inset 1.5, covers the pixels from 1 to 2, which is just
    // inside the edge of the fill.
    painter.drawPath(mainOutline(1.5));
}

void drawTitle(QPainter& painter) {
    painter.drawImage(QPointF(16, 6), programIcon(24));
    const TextFont font(true, 16);
    const QPainterPath title = font.path("Zorvane", {48, 25});
    // The shadow goes first, one pixel lower, so that the title covers all but its lower edge.
    painter.fillPath(title.translated(0, 1), QColor(0, 0, 0, 110));
    painter.fillPath(title, palette::kText);

    // The recess that holds the minimise and close buttons.
    const QRectF pill(566, 2, 73, 34);
    painter.fillPath(roundedBox(pill, 17), QColor(30, 33, 46, 200));
    painter.setPen(QPen(QColor(120, 127, 164), 1));
    painter.drawPath(roundedBox(pill.adjusted(-0.5, -0.5, 0.5, 0.5), 17.5));
}

// Two nested lines follow the fill: the rim on the outermost pixel, then one a pixel further in
// that runs from dark at the top to light at the bottom, which makes the box look sunken.
void drawRecess(QPainter& painter, const QRectF& box, double radius, const QBrush& fill) {
    painter.fillPath(roundedBox(box, radius), fill);
    painter.setPen(QPen(palette::kRim, 1));
    painter.drawPath(roundedBox(box.adjusted(0.5, 0.5, -0.5, -0.5), radius));
    painter.setPen(
        QPen(QBrush(verticalGradient(box, QColor(0, 0, 0, 70), QColor(255, 255, 255, 60))), 1));
    painter.drawPath(roundedBox(box.adjusted(1.5, 1.5, -1.5, -1.5), radius - 1));
}

void drawValuePanel(QPainter& painter, const QRectF& box) {
    painter.fillPath(roundedBox(box, 4), palette::kPanelLight);
    painter.setPen(QPen(QColor(34, 37, 51), 1));
    painter.drawPath(roundedBox(box.adjusted(0.5, 0.5, -0.5, -0.5), 4));
    painter.setPen(QPen(QColor(188, 189, 208), 1));
    // The light line runs just under the top border and stops 3 pixels short of each side to clear
    // the rounded corners.
    painter.drawLine(QPointF(box.left() + 3, box.top() + 1.5),
                     QPointF(box.right() - 3, box.top() + 1.5));
}

void drawIndicatorSocket(QPainter& painter) {
    const QPointF centre(70, 538);
    QRadialGradient shade(centre, 21);
    // The shade is flat out to 0.7 of 21, about 14.7 pixels, and lightens from there to the edge.
    shade.setColorAt(0.7, QColor(24, 26, 36));
    shade.setColorAt(1, QColor(50, 54, 72));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawEllipse(centre, 20, 20);
    // Without this reset the gradient brush would also fill the ring below and the outlines drawn
    // later with the same painter.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QBrush(verticalGradient(QRectF(50, 518, 40, 40), QColor(20, 22, 30),
                                                QColor(150, 157, 196))),
                        1.2));
    painter.drawEllipse(centre, 20.5, 20.5);
}

// A dark red window at the bottom edge, where a receiver would look out.
void drawReceiverWindow(QPainter& painter) {
    const QRectF window(263, 583, 121, 6);
    painter.fillPath(roundedBox(window, 3),
                     verticalGradient(window, QColor(60, 10, 14), QColor(130, 28, 30)));
    painter.setPen(QPen(palette::kRim, 1));
    painter.drawPath(roundedBox(window.adjusted(-0.5, -0.5, 0.5, 0.5), 3.5));
    painter.fillRect(QRectF(window.left() + 4, window.top() + 1, window.width() - 8, 1),
                     QColor(255, 150, 140, 70));
}

}  // namespace

QImage mainSkin() {
    QImage image = filledImage(layout::kMainSize, palette::kRim);
    {
        // The inner block ends the painter before cutOutside works on the image.
        Canvas painter(&image);
        drawBody(painter);
        drawTitle(painter);
        // The console must come before the value panels and the socket, which lie inside it and
        // would be painted over.
        drawRecess(painter, kConsole, 12, palette::kPage);
        drawValuePanel(painter, QRectF(175, 501, 124, 60));
        drawValuePanel(painter, QRectF(362, 501, 128, 60));
        drawIndicatorSocket(painter);
        drawReceiverWindow(painter);
    }
    cutOutside(image, mainOutline(0));
    return image;
}

QImage pageSkin() {
    const QRectF all(QPointF(0, 0), layout::kPageSize);
    QImage image = filledImage(layout::kPageSize, palette::kRim);
    {
        Canvas painter(&image);
        const QRectF inner = all.adjusted(1, 1, -1, -1);
        painter.fillPath(roundedBox(inner, 9), palette::kPage);
        painter.setPen(
            QPen(QBrush(verticalGradient(all, QColor(146, 153, 192), QColor(60, 64, 86))), 1));
        painter.drawPath(roundedBox(all.adjusted(1.5, 1.5, -1.5, -1.5), 8.5));
        // Amber corner marks.
        painter.setPen(QPen(palette::kAccent, 2, Qt::SolidLine, Qt::RoundCap));
        const double m = 5;
        const double arm = 12;
        const QRectF marks = all.adjusted(m, m, -m, -m);
        for (const QPointF corner :
             {marks.topLeft(), marks.topRight(), marks.bottomLeft(), marks.bottomRight()}) {
            // Each arm points towards the middle: from the top left mark at (5, 5) the lines run
            // to (17, 5) and (5, 17), while marks on the right or at the bottom use -12.
            const double dx = corner.x() < all.center().x() ? arm : -arm;
            const double dy = corner.y() < all.center().y() ? arm : -arm;
            painter.drawLine(corner, corner + QPointF(dx, 0));
            painter.drawLine(corner, corner + QPointF(0, dy));
        }
    }
    cutOutside(image, roundedBox(all, 10));
    return image;
}

}  // namespace art
