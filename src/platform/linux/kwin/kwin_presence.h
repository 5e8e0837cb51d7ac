#pragma once

// Whether KWin (org.kde.KWin) is on the session bus; false when the environment names no
// session bus.
bool KWinOnSessionBus();
