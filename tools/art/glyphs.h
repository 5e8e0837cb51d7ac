// Small pictograms on tabs and buttons, drawn in one colour into a square box.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>

namespace art {

enum class Glyph {
    Gear,
    Connector,
    Remote,
    Sliders,
    Info,
    Plus,
    Cross,
    Spark,
    Open,
    Export,
    Tick,
    Minimise
};

void drawGlyph(QPainter& painter, Glyph glyph, const QRectF& box, const QColor& colour);

}  // namespace art
