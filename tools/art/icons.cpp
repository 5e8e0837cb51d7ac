/*
 * Draws the program icon and the window's small pictures with QPainter, into new transparent
 * images or, for the scalable icon, into an SVG document. The exported functions open a painter,
 * scale it where the drawing has its own grid, and leave repeated shapes to shared helpers for
 * LEDs, arcs, crosshair arms and remotes. Pen and brush are shared state which these helpers leave
 * changed, so a caller has to set its own again before its next shape. Shapes are painted from
 * back to front, so the order of the calls decides what covers what. The two list bitmaps go
 * through keyedFromAlpha once their painter is gone.
 */
#include "icons.h"

#include "art_kit.h"

#include <QBuffer>
#include <QFont>
#include <QRadialGradient>
#include <QSvgGenerator>
#include <QTransform>

#include <cmath>

namespace art {

namespace {

// Angles follow Qt: 0 degrees is at three o'clock and positive values run anticlockwise, so 90 is
// at the top.
QPainterPath arcPath(QPointF centre, double radius, double startDegrees, double spanDegrees) {
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    QPainterPath path;
    // Without this move the path would begin at (0, 0), and arcTo would join that point to the arc
    // with a straight line.
    path.arcMoveTo(box, startDegrees);
    path.arcTo(box, startDegrees, spanDegrees);
    return path;
}

void strokeArc(QPainter& painter, QPointF centre, double radius, double start, double span,
               const QColor& colour, double width) {
    painter.setBrush(Qt::NoBrush);
    // Round caps lengthen the stroke by half its width at both ends, beyond the angles given.
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(arcPath(centre, radius, start, span));
}

// Paints halo, body and highlight in that order. The glow is the halo's size as a multiple of the
// radius, and 0 leaves the halo out; one of 1 or less would be hidden under the body.
void drawGlowingLed(QPainter& painter, QPointF centre, double radius, const QColor& core,
                    const QColor& rim, double glow) {
    if (glow > 0) {
        QRadialGradient halo(centre, radius * glow);
        halo.setColorAt(0, QColor(core.red(), core.green(), core.blue(), 150));
        halo.setColorAt(1, QColor(core.red(), core.green(), core.blue(), 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(halo);
        painter.drawEllipse(centre, radius * glow, radius * glow);
    }
    // The gradient starts up and left of the centre, by about 0.46 of the radius. The near edge is
    // therefore at 0.54 / 1.3 = 0.41 of the gradient, still brighter than the core, while the far
    // edge at 1.46 lies past its end and gets the full rim colour.
    QRadialGradient body(centre - QPointF(radius * 0.3, radius * 0.35), radius * 1.3);
    body.setColorAt(0, core.lighter(135));
    body.setColorAt(0.6, core);
    body.setColorAt(1, rim);
    // The outline grows with the LED but stays visible on small ones: radius 22 gives 2.75, and
    // anything below 6.4 gives 0.8.
    painter.setPen(QPen(palette::kRim, std::max(0.8, radius / 8)));
    painter.setBrush(body);
    painter.drawEllipse(centre, radius, radius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 120));
    painter.drawEllipse(centre + QPointF(-radius * 0.32, -radius * 0.38), radius * 0.34,
                        radius * 0.22);
}

// The program icon is drawn on a 256 grid: a remote whose LED sends three waves. The small sizes
// leave out the buttons and send two thicker waves.
constexpr QPointF kRemoteCentre(100, 146);
// Degrees, clockwise on screen because y runs downwards, so the top of the remote leans to the
// right.
constexpr double kRemoteTilt = 30;
constexpr QPointF kLedLocal(0, -62);

// Maps the LED from the remote's own coordinates to the icon grid. QTransform applies the last
// call first: the point is turned, then moved. (0, -62) turned by 30 degrees is about (31, -53.7),
// which ends at (131, 92.3). The waves use the same point as their centre, so they follow when the
// remote is moved or tilted.
QPointF ledPosition() {
    return QTransform()
        .translate(kRemoteCentre.x(), kRemoteCentre.y())
        .rotate(kRemoteTilt)
        .map(kLedLocal);
}

void drawRemote(QPainter& painter, bool detailed) {
    painter.save();
    painter.translate(kRemoteCentre);
    painter.rotate(kRemoteTilt);
    const QRectF body = detailed ? QRectF(-34, -80, 68, 160) : QRectF(-44, -84, 88, 168);
    painter.setPen(QPen(palette::kRim, detailed ? 4 : 8));
    painter.setBrush(verticalGradient(body, QColor(236, 238, 248), QColor(176, 181, 204)));
    painter.drawRoundedRect(body, 24, 24);
    if (detailed) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(56, 60, 82));
        // The dark panel covers x -24 to 24 and y -46 to 68, which leaves the top of the body free
        // for the LED at y -62. The buttons and the accent bar below are placed by hand to fit
        // inside it.
        painter.drawRoundedRect(body.adjusted(10, 34, -10, -12), 13, 13);
        painter.setBrush(QColor(200, 205, 226));
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 2; ++column) {
                painter.drawRoundedRect(QRectF(-20 + column * 24, -36 + row * 27, 16, 16), 4, 4);
            }
        }
        painter.setBrush(palette::kAccent);
        painter.drawRoundedRect(QRectF(-20, 46, 40, 12), 6, 6);
    }
    // Ends the tilt before the LED is drawn. ledPosition() has already applied it, so drawing the
    // LED inside the tilted system would move it twice, and its highlight would turn with the
    // remote.
    painter.restore();
    drawGlowingLed(painter, ledPosition(), detailed ? 11 : 22, QColor(255, 96, 48),
                   QColor(150, 30, 20), 0);
}

void drawWaves(QPainter& painter, bool detailed) {
    const QColor colours[] = {QColor(255, 190, 104), palette::kAccent, palette::kAccentDeep};
    if (detailed) {
        for (int i = 0; i < 3; ++i) {
            // Radii 30, 50 and 70 with a stroke of 13 leave gaps of 7 between the waves. The arcs
            // run from 8 to 84 degrees, up and to the right.
            strokeArc(painter, ledPosition(), 30 + i * 20, 8, 76, colours[i], 13);
        }
        return;
    }
    for (int i = 0; i < 2; ++i) {
        // The index i + 1 skips the palest colour. Radii 40 and 72 with a stroke of 24 leave a gap
        // of 8, and the inner edge at 28 clears the larger LED of radius 22.
        strokeArc(painter, ledPosition(), 40 + i * 32, 8, 76, colours[i + 1], 24);
    }
}

// Four arms of a crosshair, from one distance to another from the centre, with the painter's pen.
void drawCrosshairArms(QPainter& painter, QPointF centre, double from, double to) {
    for (const QPointF direction : {QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1)}) {
        painter.drawLine(centre + direction * from, centre + direction * to);
    }
}

}  // namespace

// Works in units of the 256 grid, so the caller has to set up the scale or the view box first.
void drawProgramIcon(QPainter& painter, bool small) {
    const QRectF tile(8, 8, 240, 240);
    painter.setPen(QPen(palette::kRim, small ? 12 : 4));
    painter.setBrush(verticalGradient(tile, QColor(104, 111, 148), QColor(38, 41, 57)));
    // The pen is centred on the outline. Drawn 2 units further in, the 4 unit pen ends exactly on
    // the tile's edge at 8; the 12 unit pen of the small form reaches out to 4, still inside the
    // grid.
    painter.drawRoundedRect(tile.adjusted(2, 2, -2, -2), 54, 54);
    if (!small) {
        painter.setPen(QPen(QColor(255, 255, 255, 50), 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(tile.adjusted(8, 8, -8, -8), 48, 48);
    }
    drawRemote(painter, !small);
    drawWaves(painter, !small);
}

QImage programIcon(int size) {
    QImage image = transparentImage({size, size});
    Canvas painter(&image);
    // The divisor is a double because an integer division would give 0 for sizes below 256. A size
    // of 48 scales by 0.1875.
    painter.scale(size / 256.0, size / 256.0);
    // Size 32 itself still gets the detailed drawing; 31 and below get the simple one.
    drawProgramIcon(painter, size < 32);
    return image;
}

// The check in render_art.cpp compares this result byte by byte with the stored file, so nothing
// in it may depend on the machine or the run.
QByteArray programIconSvg() {
    QBuffer svg;
    QSvgGenerator generator;
    generator.setOutputDevice(&svg);
    generator.setSize({256, 256});
    // The view box equals the size, so one grid unit is one SVG unit and no scaling is needed.
    generator.setViewBox(QRectF(0, 0, 256, 256));
    generator.setTitle("Zorvane");
    generator.setDescription("An infrared remote control whose LED sends three waves");
    QPainter painter(&generator);
    painter.setRenderHint(QPainter::Antialiasing);
    // The file states the painter's font, though no text is drawn: a fixed one, not the machine's.
    painter.setFont(QFont("DejaVu Sans", 9));
    drawProgramIcon(painter, false);
    // The generator completes the document when painting ends, so the buffer must not be read
    // before this.
    painter.end();
    return svg.data();
}

QImage indicatorIcon(IndicatorState state) {
    QImage image = transparentImage(layout::kIndicatorSize);
    Canvas painter(&image);
    // The drawing is laid out for 32 by 32 pixels and does not follow layout::kIndicatorSize if
    // that changes.
    const QPointF centre(16, 16);
    const bool blinking = state == IndicatorState::BlinkA || state == IndicatorState::BlinkB;
    if (blinking) {
        // A shows the inner pair of waves, B the outer pair, so the waves seem to travel outwards.
        const double radius = state == IndicatorState::BlinkA ? 10.5 : 14;
        // Each arc spans 80 degrees: -40 to 40 on the right, 140 to 220 on the left. The outer
        // pair reaches 14 + 1.2 = 15.2 from the centre, just inside the picture.
        for (const double start : {-40.0, 140.0}) {
            strokeArc(painter, centre, radius, start, 80, QColor(255, 190, 110), 2.4);
        }
        const QColor core =
            state == IndicatorState::BlinkA ? QColor(255, 90, 40) : QColor(255, 130, 60);
        drawGlowingLed(painter, centre, 7, core, QColor(170, 30, 16), 1.6);
    } else if (state == IndicatorState::Off) {
        // No receiver: a grey LED, struck through.
        drawGlowingLed(painter, centre, 7, QColor(96, 98, 108), QColor(38, 39, 46), 0);
        painter.setPen(QPen(QColor(220, 222, 232), 2.2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(7.5, 24.5), QPointF(24.5, 7.5));
    } else if (state == IndicatorState::Spare) {
        drawGlowingLed(painter, centre, 7, QColor(190, 80, 50), QColor(100, 30, 20), 1.3);
    } else {
        // Idle ends up here, as would a new state without a branch of its own.
        drawGlowingLed(painter, centre, 7, QColor(92, 40, 40), QColor(40, 18, 20), 0);
    }
    return image;
}

QImage targetIcon(bool withCrosshair) {
    QImage image = transparentImage({32, 32});
    Canvas painter(&image);
    // Half-pixel edges put the 1 pixel pen exactly on one row or column of pixels, so the straight
    // sides stay sharp. The inner line, moved by 1, fills the next pixel.
    const QRectF frame(1.5, 1.5, 29, 29);
    painter.setPen(QPen(palette::kRim, 1));
    painter.setBrush(verticalGradient(frame, QColor(38, 41, 57), QColor(64, 69, 92)));
    painter.drawRoundedRect(frame, 5, 5);
    painter.setPen(QPen(QColor(150, 157, 196), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(frame.adjusted(1, 1, -1, -1), 4, 4);
    if (withCrosshair) {
        const QPointF centre(16, 16);
        painter.setPen(QPen(palette::kAccent, 1.8));
        // Still uses the empty brush set for the inner frame, so the ring does not cover the tile.
        painter.drawEllipse(centre, 8, 8);
        painter.setPen(QPen(palette::kText, 1.4, Qt::SolidLine, Qt::RoundCap));
        drawCrosshairArms(painter, centre, 3.5, 11.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette::kAccent);
        painter.drawEllipse(centre, 1.6, 1.6);
    }
    return image;
}

QImage targetCursor() {
    QImage image = transparentImage({32, 32});
    Canvas painter(&image);
    const QPointF centre(16, 16);
    // Dark under light, so the cursor shows on any window.
    for (const auto& [colour, width] :
         {std::pair{QColor(0, 0, 0, 200), 3.6}, std::pair{QColor(255, 255, 255), 1.6}}) {
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, 9, 9);
        // The dark arms end at 14 + 1.8 = 15.8 with their round caps, so they just fit into the 16
        // pixels on each side of the centre.
        drawCrosshairArms(painter, centre, 4, 14);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette::kAccentDeep);
    painter.drawEllipse(centre, 1.8, 1.8);
    return image;
}

QImage pinFace(PinState state) {
    QImage image = transparentImage({24, 26});
    Canvas painter(&image);
    const QPointF centre(12, 13);
    switch (state) {
        case PinState::Lit:
            // The halo reaches 6.5 * 1.75 = 11.4, just within the 12 pixels to the left and right
            // edges. A larger glow would be cut off there.
            drawGlowingLed(painter, centre, 6.5, QColor(255, 52, 40), QColor(150, 14, 10), 1.75);
            break;
        case PinState::UnlitHighlighted:
            painter.setPen(QPen(palette::kAccent, 1.6));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(centre, 9, 9);
            drawGlowingLed(painter, centre, 6.5, QColor(86, 64, 68), QColor(36, 26, 30), 0);
            break;
        case PinState::Unlit:
            drawGlowingLed(painter, centre, 6.5, QColor(70, 56, 60), QColor(30, 24, 28), 0);
            break;
    }
    return image;
}

namespace {

// A small remote: body, red LED at the top, four buttons below it.
void drawSmallRemote(QPainter& painter, const QRectF& body, double rimWidth) {
    painter.setPen(QPen(palette::kRim, rimWidth));
    painter.setBrush(verticalGradient(body, QColor(96, 102, 136), QColor(52, 56, 77)));
    painter.drawRoundedRect(body, body.width() * 0.3, body.width() * 0.3);
    // LED and buttons are sized from the body's width, their rows from its height. A body 10 wide
    // gives a unit of 2: an LED of radius 2, and buttons 2 wide whose centres lie 1.5 to either
    // side of the middle.
    const double unit = body.width() / 5;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 84, 40));
    painter.drawEllipse(QPointF(body.center().x(), body.top() + body.height() * 0.22), unit, unit);
    painter.setBrush(QColor(206, 210, 230));
    for (const double row : {0.55, 0.77}) {
        for (const double column : {-0.75, 0.75}) {
            const QPointF centre(body.center().x() + column * unit,
                                 body.top() + body.height() * row);
            painter.drawRect(QRectF(centre - QPointF(unit / 2, unit / 2), QSizeF(unit, unit)));
        }
    }
}

// Draws into a 16 by 16 cell at the painter's origin, as drawGroupItem does; groupItemsBitmap
// moves the origin to choose the cell.
void drawEntryItem(QPainter& painter) {
    painter.setPen(QPen(QColor(40, 44, 62), 1));
    painter.setBrush(QColor(250, 250, 255));
    painter.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 2, 2);
    painter.setPen(QPen(palette::kAccentDeep, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF({QPointF(5.5, 5.5), QPointF(8, 8), QPointF(5.5, 10.5)}));
    painter.setPen(QPen(palette::kPage, 1.4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(9, 10.5), QPointF(11, 10.5));
}

void drawGroupItem(QPainter& painter) {
    painter.setPen(QPen(QColor(122, 70, 20), 1));
    painter.setBrush(
        verticalGradient(QRectF(0, 3, 16, 11), QColor(255, 206, 120), QColor(236, 150, 50)));
    painter.drawPath(
        polyline({{1.5, 3.5}, {6, 3.5}, {7.5, 5}, {14.5, 5}, {14.5, 13.5}, {1.5, 13.5}}, true));
}

}  // namespace

QImage keySignalBitmap(int size) {
    QImage drawing = transparentImage({size, size});
    {
        Canvas painter(&drawing);
        painter.scale(size / 26.0, size / 26.0);
        drawSmallRemote(painter, QRectF(4, 9, 10, 16), 1.2);
        // Both waves are centred on the remote's LED: x is 4 + 10 / 2 = 9 and y is 9 + 16 * 0.22 =
        // 12.5. When the body rectangle changes, this point has to be changed with it.
        strokeArc(painter, QPointF(9, 12.5), 7, 10, 70, palette::kAccentDeep, 2);
        strokeArc(painter, QPointF(9, 12.5), 12, 10, 70, palette::kAccentDeep, 2);
    }
    // The block above destroys the painter first, so the drawing is finished when it is read here.
    return keyedFromAlpha(drawing);
}

QImage groupItemsBitmap() {
    QImage drawing = transparentImage({48, 16});
    {
        Canvas painter(&drawing);
        drawEntryItem(painter);
        // Translations add up, so the cells start at 0, 16 and 32. The preview cuts the group
        // picture out at x 16 and relies on this order.
        painter.translate(16, 0);
        drawGroupItem(painter);
        painter.translate(16, 0);
        drawSmallRemote(painter, QRectF(4.5, 1.5, 7, 13), 1);
    }
    return keyedFromAlpha(drawing);
}

}  // namespace art
