/*
 * Scales dialog units to pixels, rounding position and size separately, and places controls with
 * the result.
 */
#include "gui/widgets/dialog_units.h"

#include <QWidget>
#include <cmath>

namespace {

int Across(int units) {
    return int(std::lround(units * 1.5));
}

int Down(int units) {
    // Halves round away from zero: 4 units are 6.5 pixels and become 7.
    return int(std::lround(units * 1.625));
}

}  // namespace

QRect DialogRectToPixels(const DialogRect& rect) {
    return QRect(Across(rect.x), Down(rect.y), Across(rect.width), Down(rect.height));
}

void PlaceControl(QWidget& control, const DialogRect& rect) {
    QRect pixels = DialogRectToPixels(rect);
    control.move(pixels.topLeft());
    QSize size = control.size();
    if (rect.width > 0)
        size.setWidth(pixels.width());
    if (rect.height > 0)
        size.setHeight(pixels.height());
    control.resize(size);
}
