/*
 * Gives the renderer its drawing primitives: unit conversion, text as outlines, simple shapes, and
 * the step from antialiased drawing to key-colour bitmap. Text and shapes come back as painter
 * paths, which callers fill, stroke or combine before they touch an image. A finished image gets
 * its hard edge by one of two routes, a cut along a known outline or a threshold on its alpha. A
 * separate check then looks for pixels that have blended with the key colour.
 */
#include "art_kit.h"

#include <cmath>
#include <stdexcept>

namespace art {

namespace {

const char* const kRegularFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kBoldFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Throws instead of letting Qt carry on with an unusable font, so a TextFont that has been
// constructed holds a loaded one. Hinting is off, which keeps outlines and advances true to scale
// at fractional sizes.
QRawFont loadFont(bool bold, double pixelSize) {
    const QString file = bold ? kBoldFontFile : kRegularFontFile;
    QRawFont font(file, pixelSize, QFont::PreferNoHinting);
    if (!font.isValid()) {
        throw std::runtime_error("cannot load the font " + file.toStdString() +
                                 " (package fonts-dejavu-core)");
    }
    return font;
}

// Alpha is ignored; only the three colour channels decide.
bool isKey(QRgb pixel) {
    return qRed(pixel) == 255 && qGreen(pixel) == 0 && qBlue(pixel) == 255;
}

// Red and blue must each exceed green by more than 60. An even blend of the key with kRim is about
// (136, 10, 141) and counts, while kPage (84, 89, 115) does not. The pure key colour passes as
// well, so callers test isKey first.
bool leansToKey(QRgb pixel) {
    return qRed(pixel) - qGreen(pixel) > 60 && qBlue(pixel) - qGreen(pixel) > 60;
}

}  // namespace

// Halves round away from zero: 311 units are 466.5 pixels and become 467.
int pixelsX(double dialogUnits) {
    return static_cast<int>(std::lround(dialogUnits * 1.5));
}
int pixelsY(double dialogUnits) {
    return static_cast<int>(std::lround(dialogUnits * 1.625));
}
QPoint pixelsAt(double x, double y) {
    return {pixelsX(x), pixelsY(y)};
}

TextFont::TextFont(bool bold, double pixelSize) : raw_(loadFont(bold, pixelSize)) {}

// Adds up the same kerned advances that path() steps by, so measured and drawn text agree.
double TextFont::width(const QString& text) const {
    double total = 0;
    const QList<quint32> glyphs = raw_.glyphIndexesForString(text);
    for (const QPointF& advance : raw_.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances)) {
        total += advance.x();
    }
    return total;
}

QPainterPath TextFont::path(const QString& text, QPointF baselineStart) const {
    QPainterPath result;
    const QList<quint32> glyphs = raw_.glyphIndexesForString(text);
    const QList<QPointF> advances = raw_.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
    QPointF pen = baselineStart;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        // Glyph outlines are relative to their own origin on the baseline, hence the shift to the
        // pen.
        result.addPath(raw_.pathForGlyph(glyphs[i]).translated(pen));
        pen += advances[i];
    }
    return result;
}

QPainterPath TextFont::centredPath(const QString& text, const QRectF& box) const {
    const double x = std::round(box.center().x() - width(text) / 2);
    // Centres the capitals, not the whole line height, so descenders hang below the middle. With y
    // growing downwards, a box centre at 20 and a cap height of 9 give 24.5, rounded to 25.
    const double baseline = std::round(box.center().y() + capHeight() / 2);
    return path(text, {x, baseline});
}

QImage transparentImage(QSize size) {
    return filledImage(size, Qt::transparent);
}

QImage filledImage(QSize size, const QColor& colour) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// The image must have 32 bits per pixel, because its rows are accessed as QRgb.
void cutOutside(QImage& image, const QPainterPath& outline) {
    QImage mask(image.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter painter(&mask);
        // Without antialiasing a mask pixel is either fully in or fully out, which is what makes
        // the cut hard.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillPath(outline, Qt::white);
    }
    const QRgb key = palette::kKey.rgba();
    for (int y = 0; y < image.height(); ++y) {
        const auto* inside = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Kept pixels are forced opaque, so the result holds no partial alpha.
            row[x] = qAlpha(inside[x]) == 0 ? key : (row[x] | 0xff000000u);
        }
    }
}

QImage keyedFromAlpha(const QImage& drawing) {
    // The unpremultiplied format gives back each pixel's own colour; premultiplied values would
    // turn darker once alpha is forced to 255. Alpha 128 is kept, 127 becomes the key.
    QImage keyed = drawing.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = palette::kKey.rgba();
    for (int y = 0; y < keyed.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x) {
            row[x] = qAlpha(row[x]) >= 128 ? (row[x] | 0xff000000u) : key;
        }
    }
    return keyed;
}

bool hasHardKeyEdge(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb pixel = rgb.pixel(x, y);
            if (isKey(pixel) || !leansToKey(pixel)) {
                continue;
            }
            // Diagonal neighbours are not looked at. The bounds test lets pixels on the image
            // border pass through here, and an image without key pixels yields true.
            for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                const QPoint next = QPoint(x, y) + step;
                if (rgb.rect().contains(next) && isKey(rgb.pixel(next))) {
                    return false;
                }
            }
        }
    }
    return true;
}

QPainterPath polyline(std::initializer_list<QPointF> points, bool closed) {
    QPainterPath path;
    // The first point is read unconditionally, so the list must not be empty.
    path.moveTo(*points.begin());
    for (auto point = points.begin() + 1; point != points.end(); ++point) {
        path.lineTo(*point);
    }
    if (closed) {
        path.closeSubpath();
    }
    return path;
}

QPainterPath roundStroke(const QPainterPath& path, double width) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    // The result is an area to be filled, which lets callers unite it with other shapes.
    return stroker.createStroke(path);
}

QPainterPath circlePath(QPointF centre, double radius) {
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

QLinearGradient verticalGradient(const QRectF& box, const QColor& top, const QColor& bottom) {
    QLinearGradient gradient(box.topLeft(), box.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

QPainterPath roundedBox(const QRectF& box, double radius) {
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    return path;
}

QPainterPath topRoundedBox(const QRectF& box, double radius) {
    QPainterPath path;
    path.moveTo(box.left(), box.bottom());
    path.lineTo(box.left(), box.top() + radius);
    // Qt measures angles counterclockwise from three o'clock, so 180 with a sweep of -90 runs
    // clockwise from the left side to the top. The box must be at least two radii wide for the two
    // arcs not to cross.
    path.arcTo(QRectF(box.left(), box.top(), 2 * radius, 2 * radius), 180, -90);
    path.lineTo(box.right() - radius, box.top());
    path.arcTo(QRectF(box.right() - 2 * radius, box.top(), 2 * radius, 2 * radius), 90, -90);
    path.lineTo(box.right(), box.bottom());
    path.closeSubpath();
    return path;
}

Canvas::Canvas(QImage* image) : QPainter(image) {
    setRenderHint(QPainter::Antialiasing);
}

}  // namespace art
