#pragma once

#include <QRect>

class QWidget;

// The pages place their controls in dialog units; on screen one unit is 1.5 pixels across
// and 1.625 pixels down (the units of an 8-point sans-serif font at 96 dots per inch).

// A control's place in dialog units. A width or height of 0 keeps the control's own size (icon
// and image buttons take theirs from their images).
struct DialogRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

QRect DialogRectToPixels(const DialogRect& rect);

// Moves the control to its place and, where the rectangle gives one, to its size.
void PlaceControl(QWidget& control, const DialogRect& rect);
