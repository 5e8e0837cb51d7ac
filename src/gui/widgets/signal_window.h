#pragma once

#include <QWidget>

class SignalStrip;

// A window with a large copy of a signal strip that follows every change of the strip, so a long
// pulse train can be read in detail. It goes when closed.
class SignalWindow : public QWidget {
    Q_OBJECT
  public:
    SignalWindow(SignalStrip& source, QWidget* parent);

  private:
    void Follow();
    // A size the screen holds, placed clear of the main window where the screen has room.
    void PlaceOnScreen();

    SignalStrip& source_;
    SignalStrip* strip_;
};
