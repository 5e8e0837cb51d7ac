// The two window skins: the main window and the page that all five pages share. Outside their
// outlines they hold the key colour, with a hard edge.
#pragma once

#include <QImage>

namespace art {

QImage mainSkin();
QImage pageSkin();

}  // namespace art
