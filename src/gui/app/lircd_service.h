#pragma once

#include <string>

#include "commands/command_additions.h"
#include "platform/lircd_socket_server.h"

// The desktop program's lircd socket: served while the setting (Zorvane.extra) says so, from the
// data files' load on and again after each change of it on the Settings page. The program makes
// one at start-up and gives it to the engine as the press listener.
class LircdService {
  public:
    LircdService();
    ~LircdService();
    LircdService(const LircdService&) = delete;
    LircdService& operator=(const LircdService&) = delete;

    PressListener* Listener() { return &server_; }

    // Serves as the setting says, saying without waiting why where it cannot.
    void Apply(const LircdSocketSetting& setting);
    // Apply with the setting in force (taking g_libraryLock to read it).
    void ApplySetting();
    // Why the socket asked for is not served; empty while it is, or none is asked for.
    const std::string& Problem() const { return problem_; }
    // The socket served on; empty when none.
    std::string Path() const { return server_.Path(); }

  private:
    LircdSocketServer server_;
    LircdSocketSetting applied_;
    std::string problem_;
};

// The program's service; null before start-up made it and after the end.
LircdService* ProgramLircdService();
