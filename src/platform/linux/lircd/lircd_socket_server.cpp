// The lircd socket on Linux: a Unix stream socket, a poll loop on a thread of its own, an eventfd
// that wakes it when the recognising thread handed over a line.

#include "platform/lircd_socket_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <thread>
#include <vector>

#include "core/library_lock.h"
#include "keys/key_library.h"
#include "lircd/lircd_protocol.h"
#include "platform/linux/unique_fd.h"
#include "platform/linux/unix_socket_address.h"

namespace {

// A client that stopped reading is dropped, so that it costs nothing more: once what it has not
// read fills the system's buffer for it, when it takes nothing for this long while lines wait,
// or when they grow past the bound (room for a client that reads a fast replay behind it).
using SteadyClock = std::chrono::steady_clock;
constexpr std::chrono::seconds kLongestStall{5};
constexpr std::size_t kMaxUnread = 8 * 1024 * 1024;
// A command line longer than this is no command of lircd's: the client is dropped.
constexpr std::size_t kMaxCommandLine = 4096;
constexpr std::size_t kMaxClients = 64;
// Lines handed over that the loop has not taken yet; more are dropped (the loop never blocks, so
// only a stalled process gets here).
constexpr std::size_t kMaxPending = 4 * 1024 * 1024;
// At the end: how long the clients may take to read what is left, and how long one may pause.
constexpr std::chrono::seconds kLongestDrain{5};
constexpr int kDrainPatienceMs = 200;

struct Client {
    UniqueFd socket;
    std::string unread;                 // what is still to be sent
    SteadyClock::time_point lastTaken;  // when it last took what waited, or lines began to wait
    std::string received;               // the beginning of a command line
};

std::string Reason() {
    return std::strerror(errno);
}

// What a connection to the socket at the address comes to: 0 when a program accepts connections
// there (or will: its queue is full), ECONNREFUSED when nobody listens any more, else the reason.
int ConnectionError(const sockaddr_un& address) {
    UniqueFd probe(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!probe)
        return errno;
    if (connect(probe.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ||
        errno == EAGAIN || errno == EINPROGRESS)
        return 0;
    return errno;
}

std::vector<std::string> KeyNamesNow() {
    std::shared_lock lock(g_libraryLock);
    return g_keyNames;
}

}  // namespace

class LircdSocketServer::Serving {
  public:
    Serving(std::string path, UniqueFd listener, UniqueFd wake, struct stat made)
        : path_(std::move(path)),
          listener_(std::move(listener)),
          wake_(std::move(wake)),
          made_(made),
          thread_([this] { Loop(); }) {}

    ~Serving() {
        stopping_ = true;
        Wake();
        thread_.join();
        struct stat now {};
        if (lstat(path_.c_str(), &now) == 0 && now.st_dev == made_.st_dev &&
            now.st_ino == made_.st_ino)
            unlink(path_.c_str());
    }

    const std::string& Path() const { return path_; }

    // On the recognising thread: hands the line over and returns.
    void Broadcast(const std::string& line) {
        {
            std::lock_guard lock(pendingMutex_);
            if (pending_.size() + line.size() > kMaxPending)
                return;
            pending_ += line;
        }
        Wake();
    }

  private:
    void Wake() {
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t written = write(wake_.Get(), &one, sizeof one);
    }

    void Loop() {
        std::vector<pollfd> polled;
        while (!stopping_) {
            polled.assign({{wake_.Get(), POLLIN, 0}, {listener_.Get(), POLLIN, 0}});
            for (const Client& client : clients_)
                polled.push_back(
                    {client.socket.Get(),
                     static_cast<short>(POLLIN | (client.unread.empty() ? 0 : POLLOUT)), 0});
            if (poll(polled.data(), polled.size(), -1) < 0 && errno != EINTR)
                break;
            if (polled[0].revents & POLLIN)
                TakePending();
            for (std::size_t i = 0; i < clients_.size(); ++i)
                Serve(clients_[i], polled[i + 2].revents);
            std::erase_if(clients_, [](const Client& client) { return !client.socket; });
            if (polled[1].revents & POLLIN)
                Accept();
        }
        TakePending();
        Drain();
    }

    // At the end, what was handed over still reaches the clients that read: until all is sent,
    // no client took anything for a while, or the end may wait no longer.
    void Drain() {
        const SteadyClock::time_point limit = SteadyClock::now() + kLongestDrain;
        std::vector<pollfd> polled;
        for (;;) {
            std::erase_if(clients_, [](const Client& client) {
                return !client.socket || client.unread.empty();
            });
            if (clients_.empty() || SteadyClock::now() >= limit)
                return;
            polled.clear();
            for (const Client& client : clients_)
                polled.push_back({client.socket.Get(), POLLOUT, 0});
            if (poll(polled.data(), polled.size(), kDrainPatienceMs) <= 0)
                return;
            for (std::size_t i = 0; i < clients_.size(); ++i)
                if (polled[i].revents != 0)
                    Send(clients_[i]);
        }
    }

    void TakePending() {
        std::uint64_t count = 0;
        [[maybe_unused]] ssize_t read = ::read(wake_.Get(), &count, sizeof count);
        std::string lines;
        {
            std::lock_guard lock(pendingMutex_);
            lines.swap(pending_);
        }
        for (Client& client : clients_)
            Queue(client, lines);
    }

    static void Queue(Client& client, const std::string& text) {
        const SteadyClock::time_point now = SteadyClock::now();
        if ((!client.unread.empty() && now - client.lastTaken > kLongestStall) ||
            client.unread.size() + text.size() > kMaxUnread) {
            client.socket.Reset();  // it stopped reading
            return;
        }
        if (client.unread.empty())
            client.lastTaken = now;
        client.unread += text;
    }

    void Accept() {
        for (;;) {
            UniqueFd socket(
                accept4(listener_.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
            if (!socket)
                return;
            if (clients_.size() < kMaxClients)
                clients_.push_back({std::move(socket), {}, {}, {}});
        }
    }

    void Serve(Client& client, short events) {
        if (!client.socket)
            return;
        if (events & (POLLIN | POLLHUP | POLLERR))
            Receive(client);
        if (client.socket && !client.unread.empty())
            Send(client);
    }

    void Receive(Client& client) {
        char buffer[4096];
        const ssize_t got = recv(client.socket.Get(), buffer, sizeof buffer, 0);
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (got <= 0) {
            client.socket.Reset();  // gone
            return;
        }
        client.received.append(buffer, static_cast<std::size_t>(got));
        std::size_t end;
        while (client.socket && (end = client.received.find('\n')) != std::string::npos) {
            Queue(client,
                  LircdReply(std::string_view(client.received).substr(0, end), KeyNamesNow()));
            client.received.erase(0, end + 1);
        }
        if (client.received.size() > kMaxCommandLine)
            client.socket.Reset();
    }

    static void Send(Client& client) {
        const ssize_t sent = send(client.socket.Get(), client.unread.data(), client.unread.size(),
                                  MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent > 0) {
            client.unread.erase(0, static_cast<std::size_t>(sent));
            client.lastTaken = SteadyClock::now();
        } else if (sent < 0 && errno != EAGAIN && errno != EINTR) {
            client.socket.Reset();
        }
    }

    const std::string path_;
    UniqueFd listener_;
    UniqueFd wake_;
    const struct stat made_;  // the socket file as bound, removed at the end only if still there
    std::atomic<bool> stopping_{false};
    std::mutex pendingMutex_;
    std::string pending_;          // guarded by pendingMutex_: lines not yet taken by the loop
    std::vector<Client> clients_;  // the loop's alone
    std::thread thread_;           // last: starts once everything above is made
};

LircdSocketServer::LircdSocketServer() = default;

LircdSocketServer::~LircdSocketServer() {
    Stop();
}

bool LircdSocketServer::Start(const std::string& path, std::string& problem) {
    Stop();
    const std::optional<sockaddr_un> named = UnixSocketAddress(path);
    if (!named) {
        problem = "\"" + path + "\" cannot name a socket: a socket's path has 1 to " +
                  std::to_string(sizeof named->sun_path - 1) + " bytes";
        return false;
    }
    const sockaddr_un& address = *named;
    struct stat facts {};
    if (lstat(path.c_str(), &facts) == 0) {
        if (!S_ISSOCK(facts.st_mode)) {
            problem = path + " is not a socket: it is left alone";
            return false;
        }
        const int error = ConnectionError(address);
        if (error == 0) {
            problem = "a program (lircd?) already serves " + path + ": the socket is left to it";
            return false;
        }
        if (error != ECONNREFUSED) {
            problem = path + " is a socket that cannot be tried (" + std::strerror(error) +
                      "): it is left alone";
            return false;
        }
        unlink(path.c_str());  // left behind by a program that ended
    }
    UniqueFd listener(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    UniqueFd wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!listener || !wake) {
        problem = "keys cannot be served on " + path + ": " + Reason();
        return false;
    }
    // Nobody can connect before listen: the permissions are the user's alone by then.
    if (bind(listener.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        problem = "keys cannot be served on " + path + ": " + Reason();
        return false;
    }
    if (chmod(path.c_str(), 0600) != 0 || lstat(path.c_str(), &facts) != 0 ||
        listen(listener.Get(), 16) != 0) {
        problem = "keys cannot be served on " + path + ": " + Reason();
        unlink(path.c_str());
        return false;
    }
    auto serving = std::make_unique<Serving>(path, std::move(listener), std::move(wake), facts);
    std::lock_guard lock(mutex_);
    serving_ = std::move(serving);
    return true;
}

void LircdSocketServer::Stop() {
    std::unique_ptr<Serving> serving;
    {
        std::lock_guard lock(mutex_);
        serving = std::move(serving_);
    }
}

std::string LircdSocketServer::Path() const {
    std::lock_guard lock(mutex_);
    return serving_ ? serving_->Path() : std::string();
}

void LircdSocketServer::FrameRecognised(const RecognisedFrame& frame) {
    const std::string line = LircdPressLine(frame.keyName, frame.repeat);
    std::lock_guard lock(mutex_);
    if (serving_)
        serving_->Broadcast(line);
}

std::optional<std::string> DefaultLircdSocketPath(std::string& problem) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || *runtime != '/') {
        problem = "XDG_RUNTIME_DIR names no folder: give the socket's path";
        return std::nullopt;
    }
    const std::string folder = std::string(runtime) + "/lirc";
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        problem = folder + " cannot be made: " + Reason();
        return std::nullopt;
    }
    return folder + "/lircd";
}
