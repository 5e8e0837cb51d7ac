/*
 * Runs the portal mock as a child process and reads back what it was sent. The constructor passes
 * the child a log path and waits until its bus name is registered. After that, calls are read from
 * the log, while Control reaches the child over the session bus. WaitFor polls, both for this
 * start and for effects that reach a test from elsewhere.
 */
#include "portal_mock.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QThread>
#include <fstream>

#include "support/qt_application.h"

PortalMock::PortalMock(const std::filesystem::path& folder, const nlohmann::json& parameters)
    : log_(folder / "portal-calls.log") {
    EnsureQtApplication();
    nlohmann::json withLog = parameters;
    withLog["log"] = log_.string();
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.setStandardOutputFile(QProcess::nullDevice());  // its own log of every call
    process_.start(ZORVANE_DEBIAN_PYTHON,
                   {"-m", "dbusmock", "--session", "--template", ZORVANE_PORTAL_TEMPLATE, "-p",
                    QString::fromStdString(withLog.dump())});
    // A started process does not yet own its bus name, so both are waited for. If the start fails,
    // the second wait is skipped.
    started_ = process_.waitForStarted() && WaitFor([] {
                   return QDBusConnection::sessionBus()
                       .interface()
                       ->isServiceRegistered("org.freedesktop.portal.Desktop")
                       .value();
               });
}

PortalMock::~PortalMock() {
    process_.terminate();
    process_.waitForFinished();
}

std::vector<nlohmann::json> PortalMock::Calls() const {
    std::vector<nlohmann::json> calls;
    // The log is read anew each time; one that cannot be opened gives no calls.
    std::ifstream log(log_);
    for (std::string line; std::getline(log, line);)
        calls.push_back(nlohmann::json::parse(line));
    return calls;
}

std::vector<nlohmann::json> PortalMock::Calls(const std::string& method) const {
    std::vector<nlohmann::json> calls;
    for (const nlohmann::json& call : Calls()) {
        if (call["method"] == method)
            calls.push_back(call);
    }
    return calls;
}

void PortalMock::Control(const char* method, const std::vector<std::string>& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.portal.Desktop",
                                                       "/org/freedesktop/portal/desktop",
                                                       "net.zorvane.PortalMock", method);
    for (const std::string& argument : arguments)
        call << QString::fromStdString(argument);
    // Blocks for the reply, so the mock has answered before the test goes on.
    QDBusConnection::sessionBus().call(call);
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        // One last check, as the condition may have come true during the final sleep.
        if (std::chrono::steady_clock::now() > deadline)
            return condition();
        QThread::msleep(10);
    }
    return true;
}
