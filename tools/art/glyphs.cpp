/*
 * Builds each symbol as one filled path on a common grid and paints it in a single colour. Lines
 * are turned into areas by roundStroke, parts are joined with united, and gaps are cut with
 * subtracted, so whatever lies behind the glyph shows through its holes. drawGlyph picks the path
 * and maps it from the grid to the caller's box, so a symbol's coordinates never depend on its
 * final size.
 */
#include "glyphs.h"

#include "art_kit.h"

#include <QPainterPath>
#include <QTransform>

namespace art {

namespace {

// Every glyph is drawn on a 24 x 24 grid and scaled to its box.
constexpr double kGrid = 24;

QPainterPath gear() {
    QPainterPath teeth;
    for (int i = 0; i < 8; ++i) {
        // The tooth is laid out around the origin, pointing up from radius 5 to 11. Its inner end
        // lies within the body's radius of 7.6, so no gap can open between them.
        const QPainterPath tooth = roundedBox(QRectF(-2.3, -11, 4.6, 6), 1);
        // QTransform applies the last call first: the tooth turns about the origin and only then
        // moves to the grid centre. Swapping the calls would swing the centre itself around.
        teeth.addPath(QTransform().translate(12, 12).rotate(i * 45).map(tooth));
    }
    const QPainterPath body = circlePath({12, 12}, 7.6).united(teeth);
    return body.subtracted(circlePath({12, 12}, 3.2));
}

QPainterPath connector() {
    // Only the stroked outline is used, so the trapezoid stays hollow and the pins stand free
    // inside it.
    QPainterPath result =
        roundStroke(polyline({{2, 6.5}, {22, 6.5}, {19, 17.5}, {5, 17.5}}, true), 2);
    for (int i = 0; i < 4; ++i) {
        result = result.united(circlePath({7.5 + i * 3, 10.5}, 1.1));
    }
    for (int i = 0; i < 3; ++i) {
        result = result.united(circlePath({9.0 + i * 3, 14}, 1.1));
    }
    return result;
}

QPainterPath remote() {
    // Collects all that is cut from the body: a round hole and a 2 x 2 block of square keys. The
    // dot of radius 1 added back later leaves a ring 0.9 wide inside the round hole.
    QPainterPath holes = circlePath({12, 8}, 1.9);
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            holes.addRect(QRectF(9.3 + column * 3.6, 12 + row * 3.6, 1.8, 1.8));
        }
    }
    const QPainterPath body = roundedBox(QRectF(7, 4, 10, 18), 3);
    QPainterPath wave;
    // Moves to the start of the arc first; otherwise arcTo would join it to the origin with a
    // line. The sweep from 35 to 145 degrees is symmetrical about the top.
    wave.arcMoveTo(QRectF(8, -1, 8, 8), 35);
    wave.arcTo(QRectF(8, -1, 8, 8), 35, 110);
    return body.subtracted(holes).united(circlePath({12, 8}, 1)).united(roundStroke(wave, 1.6));
}

QPainterPath sliders() {
    QPainterPath result;
    const double knobs[] = {8, 15, 11};
    for (int i = 0; i < 3; ++i) {
        const double y = 6 + i * 6;
        result = result.united(roundedBox(QRectF(3, y - 1, 18, 2), 1))
                     .united(circlePath({knobs[i], y}, 2.9));
    }
    return result;
}

QPainterPath info() {
    return roundStroke(circlePath({12, 12}, 9.5), 2)
        .united(circlePath({12, 7.4}, 1.5))
        .united(roundedBox(QRectF(10.8, 10.2, 2.4, 7.8), 0.8));
}

QPainterPath plus() {
    return roundedBox(QRectF(10.5, 4, 3, 16), 1).united(roundedBox(QRectF(4, 10.5, 16, 3), 1));
}

QPainterPath cross() {
    // Read from right to left: the centre moves to the origin, the plus turns by 45 degrees and
    // moves back. The arm end at (12, 4) lands near (17.7, 6.3).
    return QTransform().translate(12, 12).rotate(45).translate(-12, -12).map(plus());
}

QPainterPath spark() {
    QPainterPath star;
    star.moveTo(12, 2);
    // Each control point lies just one unit off the centre on both axes, which pulls the sides
    // inwards and leaves four sharp tips.
    star.quadTo(13, 11, 22, 12);
    star.quadTo(13, 13, 12, 22);
    star.quadTo(11, 13, 2, 12);
    star.quadTo(11, 11, 12, 2);
    star.closeSubpath();
    return star;
}

QPainterPath open() {
    const QPainterPath folder =
        polyline({{2, 6}, {9, 6}, {11, 8}, {20, 8}, {20, 19}, {2, 19}}, true);
    const QPainterPath arrow = polyline(
        {{11, 16.5}, {11, 12.5}, {8.5, 12.5}, {12.5, 9}, {16.5, 12.5}, {14, 12.5}, {14, 16.5}},
        true);
    // The arrow is a hole in the folder, not a second colour.
    return folder.subtracted(arrow);
}

QPainterPath exportArrow() {
    const QPainterPath tray = polyline({{4, 12}, {4, 20}, {20, 20}, {20, 12}}, false);
    const QPainterPath shaft = polyline({{12, 15}, {12, 4}}, false);
    const QPainterPath head = polyline({{7.5, 8.5}, {12, 4}, {16.5, 8.5}}, false);
    return roundStroke(tray, 2.2).united(roundStroke(shaft, 2.2)).united(roundStroke(head, 2.2));
}

QPainterPath tick() {
    return roundStroke(polyline({{4, 12.5}, {9.5, 18}, {20, 6}}, false), 3.4);
}

QPainterPath minimise() {
    return roundedBox(QRectF(4, 13, 16, 3.4), 1.2);
}

QPainterPath glyphPath(Glyph glyph) {
    switch (glyph) {
        case Glyph::Gear:
            return gear();
        case Glyph::Connector:
            return connector();
        case Glyph::Remote:
            return remote();
        case Glyph::Sliders:
            return sliders();
        case Glyph::Info:
            return info();
        case Glyph::Plus:
            return plus();
        case Glyph::Cross:
            return cross();
        case Glyph::Spark:
            return spark();
        case Glyph::Open:
            return open();
        case Glyph::Export:
            return exportArrow();
        case Glyph::Tick:
            return tick();
        case Glyph::Minimise:
            return minimise();
    }
    // Reached only by a value that is no enumerator; the empty path then draws nothing.
    return {};
}

}  // namespace

void drawGlyph(QPainter& painter, Glyph glyph, const QRectF& box, const QColor& colour) {
    // A grid point is scaled first and then moved to the box. In a 14 pixel box at (7, 7) the grid
    // centre 12 becomes 12 * 14 / 24 + 7 = 14. The axes scale separately, so a box that is not
    // square stretches the symbol.
    const QTransform toBox = QTransform()
                                 .translate(box.left(), box.top())
                                 .scale(box.width() / kGrid, box.height() / kGrid);
    painter.fillPath(toBox.map(glyphPath(glyph)), colour);
}

}  // namespace art
