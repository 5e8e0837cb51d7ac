/*
 * Paints a button as one of two pixmaps, picked afresh at each paint from the mouse position, so a
 * change of state only has to ask for a repaint. New icons or a new border also resize the widget
 * to sizeHint(), replacing a size set before.
 */
#include "gui/widgets/icon_button.h"

#include <QEvent>
#include <QPainter>

namespace {

// Turns device pixels into layout units: 48x48 at ratio 2 gives 24x24. A null pixmap gives the
// invalid size (-1, -1), which loses to a real one in expandedTo().
QSize LogicalSize(const QPixmap& pixmap) {
    return pixmap.isNull() ? QSize() : pixmap.size() / pixmap.devicePixelRatio();
}

}  // namespace

IconButton::IconButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

void IconButton::SetIcons(const QPixmap& highlighted, const QPixmap& normal) {
    highlighted_ = highlighted;
    normal_ = normal;
    resize(sizeHint());
    update();
}

void IconButton::SetBorder(bool border) {
    border_ = border;
    resize(sizeHint());
    update();
}

void IconButton::TakeKeyboardFocus() {
    setFocusPolicy(Qt::TabFocus);
}

const QPixmap& IconButton::ShownIcon() const {
    if (normal_.isNull() || underMouse())
        return highlighted_;
    return normal_;
}

QSize IconButton::sizeHint() const {
    QSize size = LogicalSize(highlighted_).expandedTo(LogicalSize(normal_));
    return border_ ? size + QSize(2, 2) : size;
}

bool IconButton::event(QEvent* event) {
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave)
        update();
    return QAbstractButton::event(event);
}

void IconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    int margin = border_ ? 1 : 0;
    painter.drawPixmap(QPoint(margin, margin) + IconOffset(), ShownIcon());
    if (border_) {
        painter.setPen(QColor(255, 255, 255, 160));
        // drawRect() with a one-pixel pen covers one pixel more than the rectangle's width and
        // height, hence the -1.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (hasFocus())
        DrawFocusFrame(painter);
}

void IconButton::DrawFocusFrame(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 255, 255, 220), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // The half pixels centre the antialiased line on whole pixels.
    painter.drawRoundedRect(QRectF(rect()).adjusted(3.5, 3.5, -3.5, -3.5), 2, 2);
}

QPoint IconButton::IconOffset() const {
    return {};
}
