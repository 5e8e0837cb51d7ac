#pragma once

#include <QWidget>

#include "gui/shaping/skin.h"

// A page of the main window: a child window cut to the page skin and painted with it, placed
// below the tabs. Each page sets up its controls in OnInitDialog; what the start-up reads it
// shows afterwards (capture/installation_start.h).
class CSkinnedPage : public QWidget {
    Q_OBJECT
  public:
    explicit CSkinnedPage(QWidget* parent = nullptr);

    virtual void OnInitDialog() {}
    // Enter pressed on a control of the page (it never closes the page or the window).
    virtual void OnEnterKey() {}

  protected:
    void paintEvent(QPaintEvent* event) override;
    // A press on a page stays there: the window is dragged by its own surface only.
    void mousePressEvent(QMouseEvent* event) override;

  private:
    Skin skin_;
};
