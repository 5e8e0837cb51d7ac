#pragma once

#include <memory>
#include <string>

#include "test_client.h"

// Starts the Wayland test client with a window of this app id and title and waits until it is
// shown; null (with a test failure) when it did not come up.
std::unique_ptr<TestProcess> StartTestWindow(const std::string& appId, const std::string& title);
