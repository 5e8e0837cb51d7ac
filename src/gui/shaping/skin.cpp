/*
 * Loads a skin picture and derives two things from it: the outline used as a widget's mask and the
 * pixmap painted inside it. Both treat the same key colour as a hole, so mask and picture agree.
 */
#include "gui/shaping/skin.h"

#include <QPainter>
#include <QWidget>
#include <vector>

#include "gui/shaping/region_from_bitmap.h"

std::optional<QRegion> RegionFromImage(const QImage& image, QRgb keyColour, int flag) {
    if (image.isNull())
        return std::nullopt;
    // Four bytes per pixel here, which makes bytesPerLine() / 4 the stride; the buffer only points
    // into this image, so the image must outlive the walk.
    QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    PixelBuffer buffer{pixels.width(), pixels.height(), int(pixels.bytesPerLine() / 4),
                       reinterpret_cast<const std::uint32_t*>(pixels.constBits())};
    QRegion result;
    std::vector<QRect> rects;
    for (const RegionDescription& description : RegionFromBitmap(buffer, keyColour, flag)) {
        rects.clear();
        for (const RegionRect& r : description.rects)
            rects.emplace_back(r.left, r.top, r.right - r.left, r.bottom - r.top);
        QRegion part;
        // setRects needs rectangles sorted by top, then left, without overlap; the row-by-row walk
        // delivers them so.
        part.setRects(rects.data(), int(rects.size()));
        result = result.united(part);
    }
    return result;
}

QImage WithKeyColourTransparent(const QImage& image, QRgb keyColour) {
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = keyColour & 0xFFFFFF;
    for (int y = 0; y < result.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            if ((row[x] & 0xFFFFFF) == key)
                row[x] = 0;
    }
    return result;
}

Skin::Skin(const QString& resourcePath) {
    QImage image(resourcePath);
    // An unreadable image leaves picture_ null, and ApplyTo then leaves the widget alone.
    if (image.isNull())
        return;
    region_ = RegionFromImage(image).value_or(QRegion());
    picture_ = QPixmap::fromImage(WithKeyColourTransparent(image));
}

void Skin::ApplyTo(QWidget& widget) const {
    if (IsNull())
        return;
    widget.setFixedSize(Size());
    widget.setMask(region_);
}

void Skin::Paint(QPainter& painter) const {
    painter.drawPixmap(0, 0, picture_);
}
