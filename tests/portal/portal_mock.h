#pragma once

#include <QProcess>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// The desktop portal mock (portal_template.py on python3-dbusmock) on the session bus of the
// test (dbus-run-session), started with the template's parameters; the calls it got, read from
// its log, one JSON object per call: interface, method, args.
class PortalMock {
  public:
    PortalMock(const std::filesystem::path& folder, const nlohmann::json& parameters);
    ~PortalMock();
    PortalMock(const PortalMock&) = delete;
    PortalMock& operator=(const PortalMock&) = delete;

    bool Started() const { return started_; }
    std::vector<nlohmann::json> Calls() const;
    // The calls of one method, in order.
    std::vector<nlohmann::json> Calls(const std::string& method) const;
    // Calls a method of the mock's test controls (net.zorvane.PortalMock).
    void Control(const char* method, const std::vector<std::string>& arguments = {});

  private:
    std::filesystem::path log_;
    QProcess process_;
    bool started_ = false;
};

// Waits for the condition while the program's other threads work (the main thread runs no event
// loop, as in the headless program); its last value.
bool WaitFor(const std::function<bool()>& condition,
             std::chrono::milliseconds limit = std::chrono::seconds(10));
