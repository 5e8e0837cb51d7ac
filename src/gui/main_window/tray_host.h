#pragma once

// Whether the tray's host reports a click on the icon as an activation and never as a
// double-click (on Linux a StatusNotifierItem host on the session bus, where Qt then shows the
// icon). Each system has its own file for it.
bool StatusNotifierHostPresent();
