/*
 * Sets the text colour through the label's own palette and sizes the label to its text.
 */
#include "gui/widgets/colour_label.h"

ColourLabel::ColourLabel(const QString& text, QWidget* parent, QColor colour)
    : QLabel(text, parent) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, colour);
    setPalette(palette);
    setAutoFillBackground(false);
    resize(sizeHint());
}
