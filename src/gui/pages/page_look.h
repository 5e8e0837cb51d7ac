#pragma once

#include <QColor>
#include <QPixmap>
#include <span>
#include <vector>

#include "gui/widgets/dialog_units.h"

class QLineEdit;
class QWidget;

// What the Configure and Parallel-port pages share: their control tables and the look of the
// controls drawn over the page's background.

// One row of a page's control table: the control and its place in dialog units.
struct PageControl {
    QWidget* control;
    DialogRect place;
};

void PlacePageControls(std::span<const PageControl> controls);

// The values of the Entry Info box other than Command and Info.
constexpr QColor kPageValueColour{255, 236, 160};

// White text over the page, no background of its own (radio buttons, check boxes).
void SetCaptionLook(QWidget& control);
// Green text over the page, no frame: the read-only values of the Entry Info box.
void SetGreenValueLook(QLineEdit& value);

// The square images of a strip laid side by side, magenta transparent.
std::vector<QPixmap> CutImageStrip(const QPixmap& strip);
