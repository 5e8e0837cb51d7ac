/*
 * Draws a pixmap whose key-coloured pixels are made transparent once, when it is set, so that
 * painting only copies the stored result.
 */
#include "gui/widgets/transparent_picture.h"

#include <QPainter>

#include "gui/shaping/skin.h"

TransparentPicture::TransparentPicture(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void TransparentPicture::SetPicture(const QPixmap& picture) {
    picture_ = picture.isNull() ? QPixmap()
                                : QPixmap::fromImage(WithKeyColourTransparent(picture.toImage()));
    // The picture's size in device-independent pixels; an empty picture keeps the former widget
    // size.
    if (!picture_.isNull())
        resize(picture_.size() / picture_.devicePixelRatio());
    update();
}

void TransparentPicture::paintEvent(QPaintEvent*) {
    if (picture_.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_);
}
