#pragma once

// Whether KWin (org.kde.KWin) is on the session bus; false when there is no session bus.
bool KWinOnSessionBus();
