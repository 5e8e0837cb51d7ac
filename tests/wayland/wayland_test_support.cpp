/*
 * Starts the test client as a child process and returns it only after its "ready" line, so callers
 * can count on a shown window.
 */
#include "wayland_test_support.h"

#include <gtest/gtest.h>

std::unique_ptr<TestProcess> StartTestWindow(const std::string& appId, const std::string& title) {
    auto client = std::make_unique<TestProcess>(
        std::vector<std::string>{TestClientPath(), "--app-id", appId, "--title", title});
    if (!client->WaitForLine("ready")) {
        ADD_FAILURE() << "the Wayland test client did not show its window";
        return nullptr;
    }
    return client;
}
