#include "glyphs.h"

#include <QPainterPath>
#include <QTransform>

namespace art {

namespace {

// Every glyph is drawn on a 24 x 24 grid and scaled to its box.
constexpr double kGrid = 24;

QPainterPath circle(QPointF centre, double radius) {
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

QPainterPath gear() {
    QPainterPath teeth;
    for (int i = 0; i < 8; ++i) {
        QPainterPath tooth;
        tooth.addRoundedRect(QRectF(-2.3, -11, 4.6, 6), 1, 1);
        teeth.addPath(QTransform().translate(12, 12).rotate(i * 45).map(tooth));
    }
    const QPainterPath body = circle({12, 12}, 7.6).united(teeth);
    return body.subtracted(circle({12, 12}, 3.2));
}

QPainterPath connector() {
    QPainterPath shell;
    shell.moveTo(2, 6.5);
    shell.lineTo(22, 6.5);
    shell.lineTo(19, 17.5);
    shell.lineTo(5, 17.5);
    shell.closeSubpath();
    QPainterPathStroker stroker;
    stroker.setWidth(2);
    stroker.setJoinStyle(Qt::RoundJoin);
    QPainterPath result = stroker.createStroke(shell);
    for (int i = 0; i < 4; ++i) {
        result = result.united(circle({7.5 + i * 3, 10.5}, 1.1));
    }
    for (int i = 0; i < 3; ++i) {
        result = result.united(circle({9.0 + i * 3, 14}, 1.1));
    }
    return result;
}

QPainterPath remote() {
    QPainterPath body;
    body.addRoundedRect(QRectF(7, 4, 10, 18), 3, 3);
    QPainterPath holes = circle({12, 8}, 1.9);
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            holes.addRect(QRectF(9.3 + column * 3.6, 12 + row * 3.6, 1.8, 1.8));
        }
    }
    QPainterPath result = body.subtracted(holes).united(circle({12, 8}, 1));
    QPainterPathStroker stroker;
    stroker.setWidth(1.6);
    stroker.setCapStyle(Qt::RoundCap);
    QPainterPath waves;
    waves.arcMoveTo(QRectF(8, -1, 8, 8), 35);
    waves.arcTo(QRectF(8, -1, 8, 8), 35, 110);
    return result.united(stroker.createStroke(waves));
}

QPainterPath sliders() {
    QPainterPath result;
    const double knobs[] = {8, 15, 11};
    for (int i = 0; i < 3; ++i) {
        const double y = 6 + i * 6;
        QPainterPath rail;
        rail.addRoundedRect(QRectF(3, y - 1, 18, 2), 1, 1);
        result = result.united(rail).united(circle({knobs[i], y}, 2.9));
    }
    return result;
}

QPainterPath info() {
    QPainterPathStroker stroker;
    stroker.setWidth(2);
    QPainterPath stem;
    stem.addRoundedRect(QRectF(10.8, 10.2, 2.4, 7.8), 0.8, 0.8);
    return stroker.createStroke(circle({12, 12}, 9.5)).united(circle({12, 7.4}, 1.5)).united(stem);
}

QPainterPath plus() {
    QPainterPath upright;
    upright.addRoundedRect(QRectF(10.5, 4, 3, 16), 1, 1);
    QPainterPath across;
    across.addRoundedRect(QRectF(4, 10.5, 16, 3), 1, 1);
    return upright.united(across);
}

QPainterPath cross() {
    return QTransform().translate(12, 12).rotate(45).translate(-12, -12).map(plus());
}

QPainterPath spark() {
    QPainterPath star;
    star.moveTo(12, 2);
    star.quadTo(13, 11, 22, 12);
    star.quadTo(13, 13, 12, 22);
    star.quadTo(11, 13, 2, 12);
    star.quadTo(11, 11, 12, 2);
    star.closeSubpath();
    return star;
}

QPainterPath open() {
    QPainterPath folder;
    folder.moveTo(2, 6);
    folder.lineTo(9, 6);
    folder.lineTo(11, 8);
    folder.lineTo(20, 8);
    folder.lineTo(20, 19);
    folder.lineTo(2, 19);
    folder.closeSubpath();
    QPainterPath arrow;
    arrow.moveTo(11, 16.5);
    arrow.lineTo(11, 12.5);
    arrow.lineTo(8.5, 12.5);
    arrow.lineTo(12.5, 9);
    arrow.lineTo(16.5, 12.5);
    arrow.lineTo(14, 12.5);
    arrow.lineTo(14, 16.5);
    arrow.closeSubpath();
    return folder.subtracted(arrow);
}

QPainterPath exportArrow() {
    QPainterPathStroker stroker;
    stroker.setWidth(2.2);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    QPainterPath tray;
    tray.moveTo(4, 12);
    tray.lineTo(4, 20);
    tray.lineTo(20, 20);
    tray.lineTo(20, 12);
    QPainterPath shaft;
    shaft.moveTo(12, 15);
    shaft.lineTo(12, 4);
    QPainterPath head;
    head.moveTo(7.5, 8.5);
    head.lineTo(12, 4);
    head.lineTo(16.5, 8.5);
    return stroker.createStroke(tray)
        .united(stroker.createStroke(shaft))
        .united(stroker.createStroke(head));
}

QPainterPath tick() {
    QPainterPathStroker stroker;
    stroker.setWidth(3.4);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    QPainterPath mark;
    mark.moveTo(4, 12.5);
    mark.lineTo(9.5, 18);
    mark.lineTo(20, 6);
    return stroker.createStroke(mark);
}

QPainterPath minimise() {
    QPainterPath bar;
    bar.addRoundedRect(QRectF(4, 13, 16, 3.4), 1.2, 1.2);
    return bar;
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
    return {};
}

}  // namespace

void drawGlyph(QPainter& painter, Glyph glyph, const QRectF& box, const QColor& colour) {
    const QTransform toBox = QTransform()
                                 .translate(box.left(), box.top())
                                 .scale(box.width() / kGrid, box.height() / kGrid);
    painter.fillPath(toBox.map(glyphPath(glyph)), colour);
}

}  // namespace art
