/*
 * Loads both pictures by the button's name and draws them one pixel right and down while the
 * button is held.
 */
#include "gui/widgets/image_button.h"

#include "gui/app/resources.h"

ImageButton::ImageButton(const QString& name, QWidget* parent) : IconButton(parent) {
    SetIcons(ResourcePixmap("buttons/" + name + "_highlighted.png"),
             ResourcePixmap("buttons/" + name + "_normal.png"));
    setCursor(Qt::PointingHandCursor);
    TakeKeyboardFocus();
}

QPoint ImageButton::IconOffset() const {
    return isDown() ? QPoint(1, 1) : QPoint();
}
