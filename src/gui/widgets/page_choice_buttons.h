#pragma once

#include <QCheckBox>
#include <QRadioButton>

// Check boxes and radio buttons on a page: their words in white, straight on the page's own
// background.

class PageCheckBox : public QCheckBox {
    Q_OBJECT
  public:
    explicit PageCheckBox(const QString& text, QWidget* parent = nullptr);
};

class PageRadioButton : public QRadioButton {
    Q_OBJECT
  public:
    explicit PageRadioButton(const QString& text, QWidget* parent = nullptr);
};
