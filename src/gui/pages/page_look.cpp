/*
 * Helpers that place a page's controls, restyle them to lie over its background and cut a picture
 * strip into images.
 */
#include "gui/pages/page_look.h"

#include <QLineEdit>
#include <QWidget>

#include "gui/shaping/skin.h"

void PlacePageControls(std::span<const PageControl> controls) {
    for (const PageControl& row : controls)
        PlaceControl(*row.control, row.place);
}

void SetCaptionLook(QWidget& control) {
    QPalette palette = control.palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::ButtonText, Qt::white);
    control.setPalette(palette);
    control.setAttribute(Qt::WA_TranslucentBackground);
}

void SetGreenValueLook(QLineEdit& value) {
    value.setStyleSheet(
        "QLineEdit { background: transparent; border: none; color: rgb(20, 217, 0); }");
}

std::vector<QPixmap> CutImageStrip(const QPixmap& strip) {
    std::vector<QPixmap> images;
    if (strip.isNull())
        return images;
    QImage image = WithKeyColourTransparent(strip.toImage());
    // The height is the side of each square, and a narrower rest is dropped: 70 by 16 pixels give
    // 4 images, at 0, 16, 32 and 48.
    const int side = image.height();
    for (int x = 0; x + side <= image.width(); x += side)
        images.push_back(QPixmap::fromImage(image.copy(x, 0, side, side)));
    return images;
}
