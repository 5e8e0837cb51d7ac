#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Clients of a local (Unix) stream socket, and what its server has accepted.

inline sockaddr_un SocketAddressOf(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

// A connected client of the socket; -1 when nobody accepts connections there.
inline int ConnectToSocket(const std::filesystem::path& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address = SocketAddressOf(path);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return fd;
    close(fd);
    return -1;
}

// The connections the server at path has accepted and not closed, as the kernel lists them.
inline int AcceptedConnections(const std::filesystem::path& path) {
    std::ifstream table("/proc/net/unix");
    int count = 0;
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        std::string num, refs, protocol, flags, type, state, inode, name;
        fields >> num >> refs >> protocol >> flags >> type >> state >> inode >> name;
        count += name == path.string() && state == "03" ? 1 : 0;
    }
    return count;
}
