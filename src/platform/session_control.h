#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The control interface of the session's one Zorvane, as the headless program speaks it: on
// Linux the session bus (net.zorvane.Zorvane at /net/zorvane/Zorvane), or the session's local
// channel (core/control_lines.h) where there is no bus, as the desktop program does.

// What the methods do in this process. Each is called on the interface's own thread.
struct ControlMethods {
    std::function<void()> nextGroup;
    std::function<void()> previousGroup;
    std::function<int()> activeGroup;
    // Why the group cannot be selected; empty when it is the active group now.
    std::function<std::string(const std::string& name)> selectGroup;
    std::function<std::string()> dataFolder;
    // A desktop program that starts while this one holds the interface hands over its command
    // line and run options; the answer says why it cannot run (empty: it was taken).
    std::function<std::string(const std::vector<std::string>& arguments,
                              const std::vector<std::string>& runOptions)>
        commandLine;
};

// Answers the methods while it lives; its end takes the name back.
class ControlPublication {
  public:
    virtual ~ControlPublication() = default;
};

struct ControlPublishing {
    std::unique_ptr<ControlPublication> publication;  // none when not published
    bool takenByAnother = false;  // another program of the session holds the name
    std::string problem;          // why it could not be published otherwise
};

// Takes the session's name of the control interface and answers its methods on a thread of its
// own.
ControlPublishing PublishSessionControl(ControlMethods methods);

// Calls a method of the program that holds the session's control interface, with text
// arguments; answer is its reply as text (empty for a method without one). False, with the
// reason, when none answers or the call fails.
bool CallSessionControl(const std::string& method, const std::vector<std::string>& arguments,
                        std::string& answer, std::string& problem);
