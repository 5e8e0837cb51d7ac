#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/session_control.h"

// The control interface on the session bus, through sd-bus: the name net.zorvane.Zorvane, the
// object /net/zorvane/Zorvane with the interface net.zorvane.Zorvane, its methods as the desktop
// program exports them.

// Takes the name (nobody queues for it or takes it over) and answers the methods; none when this
// session has no bus.
std::optional<ControlPublishing> PublishOnSessionBus(ControlMethods methods);

enum class BusCall { Answered, Failed, NoBus };

// Calls a method with text arguments; answer is its reply as text (a number in decimal).
BusCall CallOverSessionBus(const std::string& method, const std::vector<std::string>& arguments,
                           std::string& answer, std::string& problem);
