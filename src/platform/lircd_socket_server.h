#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/press_listener.h"

// Serves lircd's socket protocol (lircd/lircd_protocol.h) on a local socket: every recognised
// frame goes to every connected client as lircd sends it, and the clients' VERSION and LIST are
// answered. A thread of its own does the socket work; the recognising thread only hands each
// line over, so a client that stops reading never holds recognition: what it has not read is
// kept up to a bound, beyond which the client is dropped. Where the system has no such sockets
// (Windows), Start says so.
class LircdSocketServer : public PressListener {
  public:
    LircdSocketServer();
    ~LircdSocketServer() override;  // Stop
    LircdSocketServer(const LircdSocketServer&) = delete;
    LircdSocketServer& operator=(const LircdSocketServer&) = delete;

    // Listens on the socket at path (the user's alone), after Stop. False, with a message that
    // names the path, when it cannot: the path is something other than a socket (left alone), a
    // lircd (or another server) answers on it (left to it), or the system refused.
    bool Start(const std::string& path, std::string& problem);
    // Closes every connection and removes the socket file, if it is still the one made here.
    void Stop();
    // The path served on; empty when none.
    std::string Path() const;

    void FrameRecognised(const RecognisedFrame& frame) override;

    class Serving;

  private:
    mutable std::mutex mutex_;          // guards serving_ (Start and Stop against the frames)
    std::unique_ptr<Serving> serving_;  // set between Start and Stop
};

// The default path of the socket: $XDG_RUNTIME_DIR/lirc/lircd, its folder made (0700) when
// missing. None, with the reason, where there is no runtime folder.
std::optional<std::string> DefaultLircdSocketPath(std::string& problem);
