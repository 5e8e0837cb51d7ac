#pragma once

// Zorvane.ini or Zorvane.receiver changed while the desktop program runs (zorvane-cli settings):
// both are read again into the values in force and the page values, on the user-interface
// thread. The receiver in force and its line stay as they are: they change at the next start, as
// after the page's Save. Returns whether the files now name another receiver or line.
bool ReadSettingsAgain();
