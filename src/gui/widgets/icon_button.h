#pragma once

#include <QAbstractButton>
#include <QPixmap>

// A button that is only a picture: the normal icon, and the highlighted one while the mouse is
// over it. Without a normal icon it shows the highlighted one all the time (the tab of the page
// on show). Sized to its icon; an optional one-pixel border around it.
class IconButton : public QAbstractButton {
    Q_OBJECT
  public:
    explicit IconButton(QWidget* parent = nullptr);

    void SetIcons(const QPixmap& highlighted, const QPixmap& normal);
    void SetBorder(bool border);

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
    QPixmap highlighted_;
    QPixmap normal_;
    bool border_ = false;
};
