#pragma once

#include <X11/Xlib.h>

// Xlib has one error handler for the whole process, and its default handler ends the process.
// Every connection this layer opens is registered here: an error on it (a window that vanished
// between two requests, a key grab another client holds) is recorded and never fatal. Errors on
// connections that are not registered go to the handler that was installed before.
//
// A registered connection whose server went away (the session ended, the X server died) is
// marked lost instead of ending the process from whichever thread noticed it first: the
// program ends in its own order, and later calls on the connection fail quietly.
void RegisterX11Connection(Display* display);
void UnregisterX11Connection(Display* display);
bool X11ConnectionLost(Display* display);

// Catches the first error caused by the requests made on a registered connection while the
// trap lives. One trap at a time per connection.
class X11ErrorTrap {
  public:
    explicit X11ErrorTrap(Display* display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Waits until the server has handled every request made so far; returns the error code of
    // the first one that failed since the trap was set, or 0 (Success).
    int Sync();

  private:
    Display* display_;
};
