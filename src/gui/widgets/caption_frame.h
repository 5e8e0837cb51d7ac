#pragma once

#include <QGroupBox>

// A group box whose caption is white on the page's background, drawn over the skin.
class CaptionFrame : public QGroupBox {
    Q_OBJECT
  public:
    explicit CaptionFrame(const QString& caption, QWidget* parent = nullptr);
};
