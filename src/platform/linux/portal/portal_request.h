#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/linux/sd_bus/bus_message.h"

// One call of a portal method that answers later through an org.freedesktop.portal.Request
// object. The request's path is predictable from the handle_token the call is given, so the
// Response signal is subscribed to before the call is made; when the portal names another path
// (portals older than 0.9), the subscription follows it. Used on the bus's thread only; its
// owner keeps it until the bus is no longer served.
class PortalRequest {
  public:
    // response: 0 granted, 1 refused by the user, 2 ended otherwise (see the results).
    using Answered = std::function<void(std::uint32_t response, const VarDict& results)>;
    // The call itself failed: no portal, no such method, a refused argument.
    using Failed = std::function<void(const std::string& why)>;

    // Calls method of the interface on the portal's object with the arguments, then the options
    // vardict, to which handle_token is added.
    PortalRequest(sd_bus* bus, const char* interface, const char* method,
                  const std::vector<DictValue>& arguments, VarDict options, Answered answered,
                  Failed failed);
    PortalRequest(const PortalRequest&) = delete;
    PortalRequest& operator=(const PortalRequest&) = delete;

  private:
    static int OnReply(sd_bus_message* reply, void* self, sd_bus_error*);
    static int OnResponse(sd_bus_message* signal, void* self, sd_bus_error*);
    void Follow(const std::string& path);
    void Fail(const std::string& why);

    sd_bus* bus_;
    Answered answered_;
    Failed failed_;
    std::string path_;
    SlotPtr response_;
    SlotPtr call_;
    bool done_ = false;
};

// The object path a portal gives a handle_token of this connection.
std::string PortalObjectPath(sd_bus* bus, const std::string& kind, const std::string& token);

// The session handle in a CreateSession answer ("" when there is none).
std::string SessionHandleOf(const VarDict& results);

// A handle token of this program that nothing else on the bus uses: "zorvane" and a random number.
std::string NewHandleToken();
