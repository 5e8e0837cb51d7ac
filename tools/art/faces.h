// Faces of the clickable images: the five tabs, the worded image buttons of the pages and the
// minimise and close buttons. Each comes as a normal and a highlighted face.
#pragma once

#include "glyphs.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace art {

QImage tabFace(const QString& word, Glyph glyph, int width, bool highlighted);
QImage buttonFace(const QString& words, Glyph glyph, QSize size, bool highlighted);
QImage minimiseFace(bool highlighted);
QImage closeFace(bool highlighted);

}  // namespace art
