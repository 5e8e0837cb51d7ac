/*
 * Turns the portal's two-step answers into one callback. The constructor subscribes to the
 * Response signal and then sends the call; OnReply handles the immediate reply and OnResponse the
 * later result. Both run from the bus's dispatching, and done_ makes sure that at most one of
 * answered_ and failed_ is called, and only once.
 */
#include "platform/linux/portal/portal_request.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <random>

#include "platform/linux/portal/portal_names.h"

// The portal builds the path from the caller's unique name without its colon and with dots as
// underscores: ":1.42", kind "request" and token "t" give
// "/org/freedesktop/portal/desktop/request/1_42/t".
std::string PortalObjectPath(sd_bus* bus, const std::string& kind, const std::string& token) {
    const char* unique = nullptr;
    std::string sender;
    if (sd_bus_get_unique_name(bus, &unique) >= 0 && unique[0] == ':')
        sender = unique + 1;
    std::replace(sender.begin(), sender.end(), '.', '_');
    return std::string(kPortalPath) + "/" + kind + "/" + sender + "/" + token;
}

// The generator is shared by all threads and changes with each number drawn, hence the lock.
std::string NewHandleToken() {
    static std::mt19937 numbers{std::random_device{}()};
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    return "zorvane" + std::to_string(numbers());
}

std::string SessionHandleOf(const VarDict& results) {
    // Described as an object path; portals have long sent it as a string.
    if (auto path = results.Get<ObjectPath>("session_handle"))
        return path->path;
    return results.Get<std::string>("session_handle").value_or("");
}

PortalRequest::PortalRequest(sd_bus* bus, const char* interface, const char* method,
                             const std::vector<DictValue>& arguments, VarDict options,
                             Answered answered, Failed failed)
    : bus_(bus), answered_(std::move(answered)), failed_(std::move(failed)) {
    const std::string token = NewHandleToken();
    options.Set("handle_token", token);
    Follow(PortalObjectPath(bus_, "request", token));

    MessagePtr call = NewMethodCall(bus_, kPortalService, kPortalPath, interface, method);
    // r holds the first error and every later step is skipped once it is negative, so a message
    // that could not be built is not sent. failed_ may therefore run before the constructor
    // returns, when the owner does not hold the object yet.
    int r = call ? 0 : -ENOMEM;
    for (const DictValue& argument : arguments)
        if (r >= 0)
            r = AppendValue(call.get(), argument);
    if (r >= 0)
        r = AppendVarDict(call.get(), options);
    sd_bus_slot* slot = nullptr;
    if (r >= 0)
        r = sd_bus_call_async(bus_, &slot, call.get(), OnReply, this, 0);
    // The slot ties the pending reply to this object: releasing it cancels the callback, which
    // would otherwise be left with a dangling pointer.
    call_.reset(slot);
    if (r < 0)
        Fail(std::strerror(-r));
}

void PortalRequest::Follow(const std::string& path) {
    path_ = path;
    sd_bus_slot* slot = nullptr;
    int r = sd_bus_match_signal(bus_, &slot, kPortalService, path_.c_str(), kRequestInterface,
                                "Response", OnResponse, this);
    // Storing the new slot drops the subscription to the former path.
    response_.reset(slot);
    if (r < 0)
        Fail(std::strerror(-r));
}

void PortalRequest::Fail(const std::string& why) {
    if (done_)
        return;
    // Set before the callback runs, so that nothing arriving later can report a second outcome.
    done_ = true;
    response_.reset();
    failed_(why);
}

int PortalRequest::OnReply(sd_bus_message* reply, void* self, sd_bus_error*) {
    auto* request = static_cast<PortalRequest*>(self);
    if (const sd_bus_error* error = sd_bus_message_get_error(reply)) {
        request->Fail(error->message ? error->message : error->name);
        return 0;
    }
    // A successful reply only names the request object; the user's decision comes with the signal.
    // If that signal was handled first, done_ is set and the path no longer matters.
    const char* path = nullptr;
    if (!request->done_ && sd_bus_message_read_basic(reply, 'o', &path) > 0 &&
        path != request->path_)
        request->Follow(path);
    return 0;
}

int PortalRequest::OnResponse(sd_bus_message* signal, void* self, sd_bus_error*) {
    auto* request = static_cast<PortalRequest*>(self);
    // Starts as 2, "ended otherwise", so a signal without a number is not taken for consent.
    std::uint32_t response = 2;
    VarDict results;
    if (request->done_ || sd_bus_message_read_basic(signal, 'u', &response) < 0)
        return 0;
    ReadVarDict(signal, results);
    request->done_ = true;
    request->answered_(response, results);
    return 0;
}
