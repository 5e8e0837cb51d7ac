#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <string>

#include "capture/edge_source.h"
#include "platform/linux/unique_fd.h"

using namespace std::chrono_literals;

// Long enough for any machine; reaching it means the source did not return.
constexpr auto kBound = 10s;

// Runs WaitForEdge on another thread, as capture does. When nothing comes within the bound the
// source is released until the wait returns, so a faulty source fails the test instead of
// hanging it.
inline std::optional<Edge> WaitBounded(EdgeSource& source) {
    auto wait = std::async(std::launch::async, [&source] { return source.WaitForEdge(); });
    if (wait.wait_for(kBound) == std::future_status::ready) {
        return wait.get();
    }
    while (wait.wait_for(20ms) != std::future_status::ready) {
        source.Release();
    }
    return std::nullopt;
}

// Starts a wait, lets it block, releases it; the wait must return within the bound.
inline std::optional<Edge> ReleaseBlockedWait(EdgeSource& source) {
    auto wait = std::async(std::launch::async, [&source] { return source.WaitForEdge(); });
    if (wait.wait_for(50ms) == std::future_status::ready) {
        return wait.get();  // it did not block: the caller's expectation shows it
    }
    source.Release();
    if (wait.wait_for(kBound) == std::future_status::ready) {
        return wait.get();
    }
    while (wait.wait_for(20ms) != std::future_status::ready) {
        source.Release();
    }
    return std::nullopt;
}

struct Pipe {
    Pipe() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) == 0) {
            readEnd.Reset(fds[0]);
            writeEnd.Reset(fds[1]);
        }
    }
    void Write(const void* data, std::size_t size) {
        [[maybe_unused]] ssize_t written = write(writeEnd.Get(), data, size);
    }
    void Write(const std::string& text) { Write(text.data(), text.size()); }
    UniqueFd readEnd;
    UniqueFd writeEnd;
};

// A file in the test's own temporary folder.
inline std::string TempPath(const std::string& name) {
    return ::testing::TempDir() + "zorvane_receivers_" + std::to_string(getpid()) + "_" + name;
}
