#pragma once

#include <QPoint>

#include "gui/widgets/dialog_units.h"

// Where the main window places its own parts: the tab buttons (in page order), the minimise and
// close buttons and the signal indicator in dialog units, the pages' top-left corner in pixels,
// all from the window's top-left corner. Named here because the end-to-end tests reach them too.
constexpr DialogRect kTabPlaces[] = {{12, 26}, {125, 26}, {223, 26}, {304, 26}, {369, 26}};
constexpr DialogRect kMinimisePlace{381, 3};
constexpr DialogRect kClosePlace{403, 3};
constexpr DialogRect kIndicatorPlace{36, 321};
constexpr QPoint kPagePlace{18, 73};
