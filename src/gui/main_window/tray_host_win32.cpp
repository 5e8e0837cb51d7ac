// The tray's host on Windows: the taskbar's notification area, which reports a click and a
// double-click apart.

#include "gui/main_window/tray_host.h"

bool StatusNotifierHostPresent() {
    return false;
}
