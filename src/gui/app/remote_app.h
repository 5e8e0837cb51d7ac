#pragma once

#include <QApplication>

#include "gui/app/program_options.h"

// The desktop program: sets up the hosts the engine works through, runs the main window until it
// is gone and ends cleanly, also on SIGTERM and SIGINT.
class CRemoteApp : public QApplication {
    Q_OBJECT
  public:
    CRemoteApp(int& argc, char** argv, ProgramOptions options);

    // Runs the main window; returns the exit code.
    int InitInstance();

  private:
    ProgramOptions options_;
};
