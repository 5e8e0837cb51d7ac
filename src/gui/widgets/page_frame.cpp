/*
 * Paints a one-pixel outline, open at the top for a caption, and lets mouse events through to the
 * widgets beneath it.
 */
#include "gui/widgets/page_frame.h"

#include <QPainter>

namespace {

constexpr QColor kOutline{255, 255, 255, 150};
constexpr int kCaptionIndent = 8;
constexpr int kCaptionGap = 3;  // free space on each side of the caption in the top line

}  // namespace

PageFrame::PageFrame(const QString& caption, QWidget* parent) : QWidget(parent), caption_(caption) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PageFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    // The top line runs through the middle of the caption's height: at a height of 16 it lies at y
    // = 8.5.
    const int top = metrics.height() / 2;
    const int captionWidth = metrics.horizontalAdvance(caption_);
    // For a caption 40 wide the gap runs from 8 - 3 = 5 to 8 + 40 + 3 = 51.
    const int gapStart = kCaptionIndent - kCaptionGap;
    const int gapEnd = kCaptionIndent + captionWidth + kCaptionGap;
    // The half pixels put the pen on pixel centres, so the line covers whole pixels.
    const QRectF outline = QRectF(rect()).adjusted(0.5, top + 0.5, -0.5, -0.5);

    painter.setPen(QPen(kOutline, 1));
    painter.drawLine(QPointF(outline.left(), outline.top()), QPointF(gapStart, outline.top()));
    painter.drawLine(QPointF(gapEnd, outline.top()), outline.topRight());
    painter.drawLine(outline.topRight(), outline.bottomRight());
    painter.drawLine(outline.bottomRight(), outline.bottomLeft());
    painter.drawLine(outline.bottomLeft(), outline.topLeft());

    painter.setPen(Qt::white);
    painter.drawText(QRect(kCaptionIndent, 0, captionWidth, metrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, caption_);
}
