#pragma once

#include "gui/widgets/icon_button.h"

// The TARGET icon of the target-window dialog: a crosshair in a frame. Pressing the mouse button
// on it starts a drag: the frame shows empty, the pointer becomes a target over the whole screen
// and the mouse stays with the button until the release, wherever that happens. The release ends
// the drag and reports Dropped; the owner then looks at the window under the pointer. Where the
// drag cannot see other windows (Wayland), the button offers a list instead: a press reports
// ListRequested and starts no drag.
class TargetPickerButton : public IconButton {
    Q_OBJECT
  public:
    explicit TargetPickerButton(QWidget* parent = nullptr);
    ~TargetPickerButton() override;

    bool IsPicking() const { return pickingTarget_; }
    void SetOffersList(bool offersList) { offersList_ = offersList; }

  signals:
    void Dropped();
    void ListRequested();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // A dialog closed by the keyboard during a drag ends the drag without a drop.
    void hideEvent(QHideEvent* event) override;

  private:
    void EndDrag();

    bool pickingTarget_ = false;
    bool offersList_ = false;
};
