#pragma once

#include <string>

// The RemoteDesktop portal's restore token, kept in a file only its owner may read: the token
// lets its holder type without asking. Never logged or shown.
class RestoreTokenFile {
  public:
    explicit RestoreTokenFile(std::string path) : path_(std::move(path)) {}

    // The token, or "" when there is none (or the file holds no usable token).
    std::string Read() const;
    // Replaces the file atomically, mode 0600; false when it could not be written.
    bool Write(const std::string& token) const;

  private:
    std::string path_;
};
