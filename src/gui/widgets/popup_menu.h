#pragma once

#include <QMenu>

// A pop-up menu in the skins' colours: white words on the page colour, the item under the
// pointer lit.
class PopupMenu : public QMenu {
    Q_OBJECT
  public:
    explicit PopupMenu(QWidget* parent = nullptr);
};
