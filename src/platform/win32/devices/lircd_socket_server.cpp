// lircd's clients live on Unix systems: Windows has no lircd socket to serve.

#include "platform/lircd_socket_server.h"

namespace {
const char* const kNotHere = "serving keys to LIRC programs is not available on this system";
}

// Empty, yet defined before the constructor and destructor: unique_ptr<Serving> needs a complete
// type there.
class LircdSocketServer::Serving {};

LircdSocketServer::LircdSocketServer() = default;

LircdSocketServer::~LircdSocketServer() = default;

bool LircdSocketServer::Start(const std::string&, std::string& problem) {
    problem = kNotHere;
    return false;
}

// Start leaves serving_ null whatever the path, so there is no connection to close and no socket
// file to remove.
void LircdSocketServer::Stop() {}

std::string LircdSocketServer::Path() const {
    return {};
}

void LircdSocketServer::FrameRecognised(const RecognisedFrame&) {}

std::optional<std::string> DefaultLircdSocketPath(std::string& problem) {
    problem = kNotHere;
    return std::nullopt;
}
