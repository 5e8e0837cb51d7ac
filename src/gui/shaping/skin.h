#pragma once

#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <QRgb>
#include <QString>
#include <optional>

class QPainter;
class QWidget;

// The window region of an image: the pixels other than the key colour with flag 1, the pixels of
// the key colour with flag 0. None for a null image.
std::optional<QRegion> RegionFromImage(const QImage& image, QRgb keyColour = qRgb(255, 0, 255),
                                       int flag = 1);

// The bitmap a frameless window is painted with and cut to: magenta pixels are holes, so the
// desktop or the parent shows through them.
class Skin {
  public:
    explicit Skin(const QString& resourcePath);

    bool IsNull() const { return picture_.isNull(); }
    QSize Size() const { return picture_.size() / picture_.devicePixelRatio(); }

    // Sizes the widget to the skin and cuts it to the outline.
    void ApplyTo(QWidget& widget) const;
    // Paints the whole skin at 0, 0; the holes stay fully transparent.
    void Paint(QPainter& painter) const;

  private:
    QPixmap picture_;  // the skin with its key colour made transparent
    QRegion region_;
};

// The image with every pixel of the key colour made fully transparent.
QImage WithKeyColourTransparent(const QImage& image, QRgb keyColour = qRgb(255, 0, 255));
