#pragma once

#include <QColor>
#include <QLabel>

// A caption in one colour on its parent's background (white on the skins).
class ColourLabel : public QLabel {
    Q_OBJECT
  public:
    explicit ColourLabel(const QString& text, QWidget* parent = nullptr, QColor colour = Qt::white);
};
