// Shared means of the skin and icon renderer: the palette, the window geometry in pixels, text
// drawn from the DejaVu font files, and the key-colour cut that gives skins their hard outline.
#pragma once

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QRectF>
#include <QString>

#include <initializer_list>

namespace art {

namespace palette {
inline const QColor kKey{255, 0, 255};           // the transparent colour of skins and bitmaps
inline const QColor kPage{84, 89, 115};          // control background of the pages
inline const QColor kRim{17, 19, 27};            // outermost line of every skin
inline const QColor kFrameTop{70, 75, 101};      // window body, top of the gradient
inline const QColor kFrameBottom{41, 44, 60};    // window body, bottom of the gradient
inline const QColor kBevelLight{132, 139, 176};  // lit edges
inline const QColor kBevelDark{28, 31, 43};      // shaded edges
inline const QColor kWell{30, 33, 46};           // recess behind the page
inline const QColor kAccent{255, 150, 60};       // infrared amber
inline const QColor kAccentDeep{222, 92, 36};
inline const QColor kText{255, 255, 255};
inline const QColor kTextDim{214, 219, 234};
inline const QColor kPanelLight{236, 235, 246};  // inset behind the blue and green values
inline const QColor kValueBlue{5, 5, 255};
inline const QColor kValueGreen{20, 217, 0};
}  // namespace palette

// Dialog units of the window layout in pixels (x * 1.5, y * 1.625), rounded to the nearest pixel.
int pixelsX(double dialogUnits);
int pixelsY(double dialogUnits);
QPoint pixelsAt(double x, double y);

// Where the main window's parts lie, in pixels.
namespace layout {
inline constexpr QSize kMainSize{647, 594};
inline constexpr QSize kPageSize{608, 425};
inline constexpr QPoint kPageAt{18, 73};
inline constexpr int kTabTop = 42;
inline constexpr int kTabHeight = 31;  // down to the page's top edge, which covers anything lower
inline constexpr QSize kWindowButtonSize{28, 28};
inline constexpr QSize kIndicatorSize{32, 32};
}  // namespace layout

// Text set from a font file, so no font configuration of the machine takes part.
class TextFont {
  public:
    TextFont(bool bold, double pixelSize);
    double width(const QString& text) const;
    double ascent() const { return raw_.ascent(); }
    double descent() const { return raw_.descent(); }
    double capHeight() const { return raw_.capHeight(); }
    QPainterPath path(const QString& text, QPointF baselineStart) const;
    // The text centred in the box, its baseline on a whole pixel.
    QPainterPath centredPath(const QString& text, const QRectF& box) const;

  private:
    QRawFont raw_;
};

QImage transparentImage(QSize size);
QImage filledImage(QSize size, const QColor& colour);

// Every pixel whose centre lies outside the outline becomes the key colour. Drawing first over a
// dark rim colour and cutting afterwards leaves no blend between the outline and the key colour.
void cutOutside(QImage& image, const QPainterPath& outline);

// A drawing made with alpha turned into a keyed bitmap: pixels at least half covered become opaque
// in their own colour, the others the key colour.
QImage keyedFromAlpha(const QImage& drawing);

// True when no pixel next to a key-colour pixel is a blend towards it (a pink fringe).
bool hasHardKeyEdge(const QImage& image);

// Lines through the points; closed makes a polygon of them.
QPainterPath polyline(std::initializer_list<QPointF> points, bool closed);
// The outline of a pen of this width along the path, with round caps and joins.
QPainterPath roundStroke(const QPainterPath& path, double width);
QPainterPath circlePath(QPointF centre, double radius);

QLinearGradient verticalGradient(const QRectF& box, const QColor& top, const QColor& bottom);
QPainterPath roundedBox(const QRectF& box, double radius);
// A box whose top corners are rounded and bottom corners square.
QPainterPath topRoundedBox(const QRectF& box, double radius);

// A painter with antialiasing on, as every drawing here wants.
class Canvas : public QPainter {
  public:
    explicit Canvas(QImage* image);
};

}  // namespace art
