#pragma once

#include "gui/widgets/icon_button.h"

// A push button whose words are part of its two images (buttons/NAME_normal.png and
// buttons/NAME_highlighted.png); the picture sinks by a pixel while the button is held down.
class ImageButton : public IconButton {
    Q_OBJECT
  public:
    ImageButton(const QString& name, QWidget* parent = nullptr);

  protected:
    QPoint IconOffset() const override;
};
