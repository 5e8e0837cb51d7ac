#pragma once

#include <QAbstractButton>
#include <QPixmap>

class QPainter;

// A button that is only a picture: the normal icon, and the highlighted one while the mouse is
// over it. Without a normal icon it shows the highlighted one all the time (the tab of the page
// on show). Sized to its icon; an optional one-pixel border around it. With the keyboard focus
// (buttons that take it: TakeKeyboardFocus) a light frame runs just inside its edge.
class IconButton : public QAbstractButton {
    Q_OBJECT
  public:
    explicit IconButton(QWidget* parent = nullptr);

    void SetIcons(const QPixmap& highlighted, const QPixmap& normal);
    void SetBorder(bool border);
    // Tab reaches the button (a click leaves the focus where it is), Space and Enter press it.
    void TakeKeyboardFocus();

    const QPixmap& HighlightedIcon() const { return highlighted_; }
    const QPixmap& NormalIcon() const { return normal_; }
    // The icon drawn now.
    const QPixmap& ShownIcon() const;

    QSize sizeHint() const override;

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // Where the icon is drawn; image buttons move it while pressed.
    virtual QPoint IconOffset() const;

  private:
    void DrawFocusFrame(QPainter& painter) const;

    QPixmap highlighted_;
    QPixmap normal_;
    bool border_ = false;
};
