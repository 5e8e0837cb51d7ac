#include "gui/widgets/transparent_label.h"

#include <QPainter>

TransparentLabel::TransparentLabel(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void TransparentLabel::SetText(const QString& text) {
    text_ = text;
    QString shown = fontMetrics().elidedText(text_, Qt::ElideRight, width());
    setToolTip(shown == text_ ? QString() : text_);
    repaint();
}

void TransparentLabel::SetColourFlag(int flag) {
    colourFlag_ = flag ? 1 : 0;
    repaint();
}

void TransparentLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(TextColour());
    QString shown = fontMetrics().elidedText(text_, Qt::ElideRight, width());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
}
