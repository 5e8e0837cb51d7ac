/*
 * Runs a drag on a mouse grab, with pickingTarget_ true for as long as the grab is held. A left
 * press takes the grab and empties the frame; the left release, hiding or destruction gives the
 * grab back. In list mode a left press only emits ListRequested.
 */
#include "gui/widgets/target_picker_button.h"

#include <QCursor>
#include <QMouseEvent>

#include "gui/app/resources.h"

namespace {

QPixmap Crosshair() {
    return ResourcePixmap("icons/target.png");
}

QPixmap EmptyFrame() {
    return ResourcePixmap("icons/target_empty.png");
}

QCursor TargetCursor() {
    QPixmap cursor = ResourcePixmap("icons/target_cursor.png");
    // The hot spot is the middle of the picture.
    return QCursor(cursor, cursor.width() / 2, cursor.height() / 2);
}

}  // namespace

TargetPickerButton::TargetPickerButton(QWidget* parent) : IconButton(parent) {
    SetIcons(Crosshair(), QPixmap());
}

TargetPickerButton::~TargetPickerButton() {
    if (pickingTarget_)
        releaseMouse();
}

void TargetPickerButton::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // Other buttons pressed during a drag neither restart nor end it.
    if (pickingTarget_ || event->button() != Qt::LeftButton)
        return;
    if (offersList_) {
        emit ListRequested();
        return;
    }
    pickingTarget_ = true;
    // The grab shows the target cursor over every window until it is released.
    grabMouse(TargetCursor());
    SetIcons(EmptyFrame(), QPixmap());
}

void TargetPickerButton::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
}

void TargetPickerButton::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (!pickingTarget_ || event->button() != Qt::LeftButton)
        return;
    // The grab ends before Dropped is emitted, so a directly connected slot finds the mouse free
    // and IsPicking false; the crosshair returns after it has run.
    EndDrag();
    emit Dropped();
    SetIcons(Crosshair(), QPixmap());
}

void TargetPickerButton::hideEvent(QHideEvent* event) {
    if (pickingTarget_) {
        EndDrag();
        SetIcons(Crosshair(), QPixmap());
    }
    IconButton::hideEvent(event);
}

void TargetPickerButton::EndDrag() {
    releaseMouse();
    pickingTarget_ = false;
}
