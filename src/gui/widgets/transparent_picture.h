#pragma once

#include <QPixmap>
#include <QWidget>

// A picture drawn over what lies under it, its magenta pixels left transparent. Sized to the
// picture; without one it draws nothing.
class TransparentPicture : public QWidget {
    Q_OBJECT
  public:
    explicit TransparentPicture(QWidget* parent = nullptr);

    void SetPicture(const QPixmap& picture);
    const QPixmap& Picture() const { return picture_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap picture_;
};
