/*
 * Paints one line of text, ending in an ellipsis where it does not fit.
 */
#include "gui/widgets/transparent_label.h"

#include <QPainter>

TransparentLabel::TransparentLabel(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void TransparentLabel::SetText(const QString& text) {
    text_ = text;
    // Only a shortened text gets a tool tip. This is decided with the width and font at the time
    // of the call.
    setToolTip(ShownText() == text_ ? QString() : text_);
    repaint();
}

QString TransparentLabel::ShownText() const {
    return fontMetrics().elidedText(text_, Qt::ElideRight, width() - kTextIndent);
}

void TransparentLabel::SetColourFlag(int flag) {
    // Any non-zero flag is stored as 1.
    colourFlag_ = flag ? 1 : 0;
    repaint();
}

void TransparentLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(TextColour());
    painter.drawText(rect().adjusted(kTextIndent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     ShownText());
}
