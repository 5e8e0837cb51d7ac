/*
 * Paints the normal and highlighted faces of tabs, worded buttons and window buttons on
 * transparent images. Worded faces first fit their text, choosing font size and line count from
 * the room left beside the glyph, then paint the body, and then set glyph and words as one centred
 * group. The fit does not depend on the highlight, so the wording keeps its size and line breaks
 * when a face changes state. Window buttons carry a glyph alone and skip the fitting.
 */
#include "faces.h"

#include "art_kit.h"

#include <QStringList>

#include <cmath>

namespace art {

namespace {

// The words of a face in one or two lines, and the font size they fit at.
struct Label {
    QStringList lines;
    double fontSize;
};

constexpr double kLargestText = 12.5;
constexpr double kGap = 5;  // between glyph and words

// The largest font from the given size down that fits the words on one line, else on two lines.
Label fitLabel(const QString& words, double room, double lineRoom, double largest) {
    // Tries one line in half-point steps, from 12.5 through 12, 11.5 and 11 to 10.5 for the usual
    // start. A start below 10.5 skips this loop and goes straight to two lines.
    for (double size = largest; size >= 10.5; size -= 0.5) {
        if (TextFont(true, size).width(words) <= room) {
            return {{words}, size};
        }
    }
    // Breaks at the last space, so "one two three" becomes "one two" and "three".
    const qsizetype split = words.lastIndexOf(' ');
    const QStringList two = {words.left(split), words.mid(split + 1)};
    for (double size = std::min(largest, 12.0); size >= 10; size -= 0.5) {
        const TextFont font(true, size);
        // Both lines must fit the width, and their height is taken as 1.1 times the size each. A
        // button 28 pixels high leaves 24 for the lines: size 11 needs 24.2 and fails, 10.5 needs
        // 23.1 and passes.
        if (std::max(font.width(two[0]), font.width(two[1])) <= room &&
            2 * size * 1.1 <= lineRoom) {
            return {two, size};
        }
    }
    // Nothing fitted: one line at size 10, whatever its width.
    return {{words}, 10};
}

Label fitLabel(const QString& words, const QRectF& box, double glyphSize, double largest) {
    // The words get what the glyph and the gap leave of the width, but the full height.
    return fitLabel(words, box.width() - glyphSize - kGap, box.height(), largest);
}

void drawGlyphAndWords(QPainter& painter, const Label& label, Glyph glyph, const QRectF& box,
                       double glyphSize, const QColor& glyphColour, const QColor& textColour) {
    const double gap = kGap;
    const TextFont font(true, label.fontSize);
    double textWidth = 0;
    for (const QString& line : label.lines) {
        textWidth = std::max(textWidth, font.width(line));
    }
    // Glyph, gap and the widest line are centred together, and the left edge is rounded so the
    // glyph starts on a whole pixel.
    const double left = std::round(box.center().x() - (glyphSize + gap + textWidth) / 2);
    const QRectF glyphBox(left, std::round(box.center().y() - glyphSize / 2), glyphSize, glyphSize);
    drawGlyph(painter, glyph, glyphBox, glyphColour);

    const double lineHeight = std::round(label.fontSize * 1.2);
    // Spreads the line centres evenly around the box centre. At size 12 the line height is 14, so
    // two lines sit 7 pixels above and below it; a single line sits right on it.
    const double firstCentre = box.center().y() - lineHeight * (label.lines.size() - 1) / 2;
    for (qsizetype i = 0; i < label.lines.size(); ++i) {
        // Each box is exactly as wide as its own line and starts at the same left edge, so
        // centring within it leaves the lines left-aligned.
        const QRectF lineBox(left + glyphSize + gap, firstCentre + i * lineHeight - lineHeight / 2,
                             font.width(label.lines[i]), lineHeight);
        // A soft dark line under the words keeps them crisp on the lighter faces.
        painter.fillPath(font.centredPath(label.lines[i], lineBox.translated(0, 1)),
                         QColor(0, 0, 0, 90));
        painter.fillPath(font.centredPath(label.lines[i], lineBox), textColour);
    }
}

constexpr double kTabGlyph = 17;

QRectF buttonContent(QSize size) {
    return QRectF(QPointF(0, 0), size).adjusted(5, 2, -5, -2);
}
// Buttons at least 36 pixels high get the larger glyph. Fitting and drawing both rely on this
// value, so they reserve and use the same space.
double buttonGlyphSize(QSize size) {
    return size.height() >= 36 ? 18 : 14;
}

}  // namespace

QImage tabFace(const QString& word, Glyph glyph, int width, bool highlighted) {
    QImage image = transparentImage({width, layout::kTabHeight});
    Canvas painter(&image);
    // The shape is 4 pixels taller than the image, so its bottom line falls outside and the tab
    // stays open towards the page. The half-pixel offset puts the one-pixel pen squarely on pixel
    // rows and columns.
    const QRectF outer(0.5, 0.5, width - 1, layout::kTabHeight + 4);
    const QPainterPath shape = topRoundedBox(outer, 8);
    const QRectF content(4, 4, width - 8, layout::kTabHeight - 4);
    const Label label = fitLabel(word, content, kTabGlyph, kLargestText);
    if (highlighted) {
        painter.fillPath(shape, verticalGradient(outer, QColor(118, 125, 160), palette::kPage));
        painter.setPen(QPen(palette::kBevelDark, 1));
        painter.drawPath(shape);
        const QPainterPath inner = topRoundedBox(outer.adjusted(1, 1, -1, 0), 7);
        painter.setPen(QPen(QColor(160, 167, 205), 1));
        painter.drawPath(inner);
        // The clip makes the accent strip follow the rounded corners. It is lifted again before
        // the glyph and words are drawn.
        painter.setClipPath(inner);
        painter.fillRect(QRectF(0, 0, width, 3.5), palette::kAccent);
        painter.setClipping(false);
        drawGlyphAndWords(painter, label, glyph, content, kTabGlyph, palette::kAccent,
                          palette::kText);
    } else {
        painter.fillPath(shape, verticalGradient(outer, QColor(66, 71, 96), QColor(50, 54, 74)));
        painter.setPen(QPen(palette::kBevelDark, 1));
        painter.drawPath(shape);
        painter.setPen(QPen(QColor(104, 110, 142), 1));
        painter.drawPath(topRoundedBox(outer.adjusted(1, 1, -1, 0), 7));
        // Words and glyph of a tab that is not highlighted sit one pixel lower.
        drawGlyphAndWords(painter, label, glyph, content.translated(0, 1), kTabGlyph,
                          QColor(176, 184, 214), palette::kTextDim);
    }
    return image;
}

// Handing this size back to buttonFace reproduces the same fit. A smaller one, such as the minimum
// over a group of buttons, gives them matching text.
double buttonTextSize(const QString& words, QSize size) {
    return fitLabel(words, buttonContent(size), buttonGlyphSize(size), kLargestText).fontSize;
}

QImage buttonFace(const QString& words, Glyph glyph, QSize size, double textSize,
                  bool highlighted) {
    QImage image = transparentImage(size);
    Canvas painter(&image);
    const QRectF outer = QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = roundedBox(outer, 6);
    const QColor top = highlighted ? QColor(122, 129, 166) : QColor(104, 110, 142);
    const QColor bottom = highlighted ? QColor(88, 94, 125) : QColor(70, 75, 100);
    painter.fillPath(shape, verticalGradient(outer, top, bottom));
    painter.setPen(QPen(palette::kBevelDark, 1));
    painter.drawPath(shape);
    if (highlighted) {
        painter.setPen(QPen(palette::kAccent, 2));
        painter.drawPath(roundedBox(outer.adjusted(1.5, 1.5, -1.5, -1.5), 4.5));
    } else {
        painter.setPen(QPen(QColor(150, 157, 194), 1));
        painter.drawPath(roundedBox(outer.adjusted(1, 1, -1, -1), 5));
    }
    const double glyphSize = buttonGlyphSize(size);
    // textSize is an upper limit, not a fixed size: words that do not fit at it are shrunk or
    // split again.
    const Label label = fitLabel(words, buttonContent(size), glyphSize, textSize);
    drawGlyphAndWords(painter, label, glyph, buttonContent(size), glyphSize,
                      highlighted ? palette::kAccent : QColor(226, 230, 242), palette::kText);
    return image;
}

namespace {

// The disc is inset by 2 pixels and the glyph by 5 more, which leaves a 14 x 14 glyph box in the
// 28 x 28 button. The hot colour shows only in the highlighted state, in the fill and the inner
// ring.
QImage windowButtonFace(bool highlighted, const QColor& hot, Glyph glyph) {
    QImage image = transparentImage(layout::kWindowButtonSize);
    Canvas painter(&image);
    const QRectF disc = QRectF(image.rect()).adjusted(2, 2, -2, -2);
    QPainterPath circle;
    circle.addEllipse(disc);
    if (highlighted) {
        painter.fillPath(circle, verticalGradient(disc, hot.lighter(115), hot.darker(115)));
    } else {
        painter.fillPath(circle, verticalGradient(disc, QColor(84, 90, 120), QColor(52, 56, 77)));
    }
    painter.setPen(QPen(palette::kBevelDark, 1.2));
    painter.drawEllipse(disc);
    painter.setPen(QPen(highlighted ? hot.lighter(140) : QColor(128, 135, 172), 1));
    painter.drawEllipse(disc.adjusted(1.2, 1.2, -1.2, -1.2));
    drawGlyph(painter, glyph, disc.adjusted(5, 5, -5, -5), palette::kText);
    return image;
}

}  // namespace

QImage minimiseFace(bool highlighted) {
    return windowButtonFace(highlighted, palette::kAccentDeep, Glyph::Minimise);
}

QImage closeFace(bool highlighted) {
    return windowButtonFace(highlighted, QColor(212, 58, 58), Glyph::Cross);
}

}  // namespace art
