// Faces of the clickable images: the five tabs, the worded image buttons of the pages and the
// minimise and close buttons. Each comes as a normal and a highlighted face.
#pragma once

#include "glyphs.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace art {

QImage tabFace(const QString& word, Glyph glyph, int width, bool highlighted);
// The largest text size at which the words fit a button of this size.
double buttonTextSize(const QString& words, QSize size);
QImage buttonFace(const QString& words, Glyph glyph, QSize size, double textSize, bool highlighted);
QImage minimiseFace(bool highlighted);
QImage closeFace(bool highlighted);

}  // namespace art
