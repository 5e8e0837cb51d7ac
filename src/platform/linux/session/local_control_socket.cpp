#include "platform/linux/session/local_control_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

#include "core/control_lines.h"
#include "platform/control_calls.h"
#include "platform/linux/session/serving_thread.h"
#include "platform/linux/unique_fd.h"
#include "platform/linux/unix_socket_address.h"

namespace {

constexpr auto kCallTimeout = std::chrono::seconds(5);

// One line from the socket, without its "\n"; false when it does not come whole in time.
bool ReadLine(int fd, std::string& line) {
    const auto deadline = std::chrono::steady_clock::now() + kCallTimeout;
    line.clear();
    for (;;) {
        if (std::size_t end = line.find('\n'); end != std::string::npos) {
            line.resize(end);
            return true;
        }
        if (line.size() > kLongestControlLine)
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0)
            return false;
        char buffer[4096];
        const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            return false;
        line.append(buffer, static_cast<std::size_t>(got));
    }
}

bool WriteAll(int fd, const std::string& text) {
    for (std::size_t sent = 0; sent < text.size();) {
        const ssize_t put = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        sent += static_cast<std::size_t>(put);
    }
    return true;
}

// Answers the call of one connection, when it is the user's own.
void Answer(int listener, const ControlMethods& methods) {
    UniqueFd connection(accept4(listener, nullptr, nullptr, SOCK_CLOEXEC));
    if (!connection)
        return;
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(connection.Get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
        peer.uid != getuid())
        return;
    std::string line;
    if (!ReadLine(connection.Get(), line))
        return;
    WriteAll(connection.Get(), AnswerControlCall(methods, line));
}

}  // namespace

std::unique_ptr<ControlPublication> ServeLocalControl(const std::string& path,
                                                      ControlMethods methods,
                                                      std::string& problem) {
    std::optional<sockaddr_un> address = UnixSocketAddress(path);
    if (!address) {
        problem = path + ": the name is too long for a socket";
        return nullptr;
    }
    auto listener =
        std::make_shared<UniqueFd>(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    unlink(path.c_str());
    // The folder is the user's alone; the socket's own rights say so too.
    if (!listener->Valid() ||
        bind(listener->Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        chmod(path.c_str(), 0700) != 0 || listen(listener->Get(), 8) != 0) {
        problem = path + ": " + std::strerror(errno);
        return nullptr;
    }
    const int fd = listener->Get();
    return std::make_unique<ServingThread>(
        [fd] {
            return ServingThread::Wait{fd, POLLIN, -1};
        },
        [listener, fd, methods = std::move(methods)] { Answer(fd, methods); });
}

bool CallLocalControl(const std::string& path, const std::string& method,
                      const std::vector<std::string>& arguments, std::string& answer,
                      std::string& problem) {
    std::optional<sockaddr_un> address = UnixSocketAddress(path);
    UniqueFd connection(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!address || !connection ||
        connect(connection.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) !=
            0) {
        problem = errno == ENOENT || errno == ECONNREFUSED ? "no Zorvane is running in this session"
                                                           : path + ": " + std::strerror(errno);
        return false;
    }
    std::vector<std::string> fields = {method};
    fields.insert(fields.end(), arguments.begin(), arguments.end());
    std::string line;
    if (!WriteAll(connection.Get(), ControlLine(fields)) || !ReadLine(connection.Get(), line)) {
        problem = "the running Zorvane did not answer";
        return false;
    }
    return ReadControlAnswer(line, answer, problem);
}
