/*
 * Serves a set of control callbacks as a D-Bus object and, for the other side, calls such an
 * object and turns its reply into text. PublishOnSessionBus registers the method table, claims the
 * bus name and hands connection and callbacks to a BusPublication, whose thread answers calls from
 * then on. The handlers get the callbacks back through the userdata pointer registered with the
 * table, so that pointer must stay valid as long as the connection can dispatch.
 * CallOverSessionBus opens a connection of its own for one blocking call.
 */
#include "platform/linux/sd_bus/control_bus.h"

#include <systemd/sd-bus.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/linux/sd_bus/bus_thread.h"
#include "platform/linux/session/serving_thread.h"

namespace {

constexpr char kService[] = "net.zorvane.Zorvane";
constexpr char kPath[] = "/net/zorvane/Zorvane";
constexpr char kInterface[] = "net.zorvane.Zorvane";

// userdata is the pointer PublishOnSessionBus gave to sd_bus_add_object_vtable; the cast holds
// only while both name the same type.
ControlMethods& MethodsOf(void* userdata) {
    return *static_cast<ControlMethods*>(userdata);
}

int OnNextGroup(sd_bus_message* call, void* userdata, sd_bus_error*) {
    MethodsOf(userdata).nextGroup();
    return sd_bus_reply_method_return(call, "");
}

int OnPreviousGroup(sd_bus_message* call, void* userdata, sd_bus_error*) {
    MethodsOf(userdata).previousGroup();
    return sd_bus_reply_method_return(call, "");
}

int OnActiveGroup(sd_bus_message* call, void* userdata, sd_bus_error*) {
    return sd_bus_reply_method_return(call, "i", MethodsOf(userdata).activeGroup());
}

int OnSelectGroup(sd_bus_message* call, void* userdata, sd_bus_error*) {
    // sd-bus lends this string out of the message: it is not freed here and must not be kept after
    // the call is answered.
    const char* name = nullptr;
    if (int r = sd_bus_message_read(call, "s", &name); r < 0)
        return r;
    // The result goes back as an ordinary string reply, not as a D-Bus error, so the caller sees
    // an answered call whatever the text says.
    const std::string problem = MethodsOf(userdata).selectGroup(name);
    return sd_bus_reply_method_return(call, "s", problem.c_str());
}

int OnDataFolder(sd_bus_message* call, void* userdata, sd_bus_error*) {
    return sd_bus_reply_method_return(call, "s", MethodsOf(userdata).dataFolder().c_str());
}

// A list of texts read from the call; none when it holds none there.
std::optional<std::vector<std::string>> ReadTexts(sd_bus_message* call) {
    char** texts = nullptr;
    // sd-bus allocates the array and each string in it, and both are ours to free: the strings in
    // the loop, the array after it. An empty array gives an empty list, with or without an
    // allocated array, hence the null check in the loop.
    if (sd_bus_message_read_strv(call, &texts) < 0)
        return std::nullopt;
    std::vector<std::string> list;
    for (char** text = texts; text && *text; ++text) {
        list.emplace_back(*text);
        free(*text);
    }
    free(texts);
    return list;
}

int OnCommandLine(sd_bus_message* call, void* userdata, sd_bus_error*) {
    // Each read moves on in the message, so the order of these two follows the "asas" signature:
    // arguments first, then run options. A negative return makes sd-bus answer the caller with an
    // error.
    std::optional<std::vector<std::string>> arguments = ReadTexts(call);
    std::optional<std::vector<std::string>> runOptions = ReadTexts(call);
    if (!arguments || !runOptions)
        return -EINVAL;
    const std::string answer = MethodsOf(userdata).commandLine(*arguments, *runOptions);
    return sd_bus_reply_method_return(call, "s", answer.c_str());
}

// The signatures are a contract with the handlers: the first lists what a handler reads, the
// second what it replies. "asas" stands for the two ReadTexts calls in OnCommandLine; changing one
// side alone makes reads or replies fail.
const sd_bus_vtable kMethods[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("NextGroup", "", "", OnNextGroup, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("PreviousGroup", "", "", OnPreviousGroup, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("ActiveGroup", "", "i", OnActiveGroup, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("SelectGroup", "s", "s", OnSelectGroup, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("DataFolder", "", "s", OnDataFolder, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("CommandLine", "asas", "s", OnCommandLine, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

// The name held and the methods answered on the bus's own thread; the bus and the methods are
// that thread's alone once it runs.
class BusPublication : public ControlPublication {
  public:
    // thread_ is declared last, so bus_ and methods_ are in place before it is constructed with
    // callbacks that use them.
    BusPublication(BusPtr bus, std::unique_ptr<ControlMethods> methods)
        : bus_(std::move(bus)),
          methods_(std::move(methods)),
          thread_([this] { return NextWait(); }, [this] { ProcessAll(); }) {}

  private:
    ServingThread::Wait NextWait() { return NextBusWait(bus_.get()); }
    void ProcessAll() { ProcessPending(bus_.get()); }

    BusPtr bus_;
    std::unique_ptr<ControlMethods> methods_;
    ServingThread thread_;  // ends before the bus is closed
};

}  // namespace

std::optional<ControlPublishing> PublishOnSessionBus(ControlMethods methods) {
    BusPtr bus = OpenSessionBus();
    if (!bus)
        return std::nullopt;
    // On the heap the methods keep their address when owned is moved into the publication, so the
    // pointer registered below stays right.
    auto owned = std::make_unique<ControlMethods>(std::move(methods));
    ControlPublishing publishing;
    // The object is registered before the name is requested, so the first call sent to the name
    // already finds its methods.
    int r = sd_bus_add_object_vtable(bus.get(), nullptr, kPath, kInterface, kMethods, owned.get());
    if (r >= 0)
        r = sd_bus_request_name(bus.get(), kService, 0);
    // A name owned by another connection is told apart from real failures: only the flag is set,
    // and there is no publication.
    if (r == -EEXIST) {
        publishing.takenByAnother = true;
    } else if (r < 0) {
        publishing.problem = std::string("the session bus: ") + std::strerror(-r);
    } else {
        // Calls that came while the name was taken are answered before the thread waits.
        ProcessPending(bus.get());
        publishing.publication = std::make_unique<BusPublication>(std::move(bus), std::move(owned));
    }
    return publishing;
}

BusCall CallOverSessionBus(const std::string& method, const std::vector<std::string>& arguments,
                           std::string& answer, std::string& problem) {
    BusPtr bus = OpenSessionBus();
    if (!bus)
        return BusCall::NoBus;
    sd_bus_message* made = nullptr;
    int r = sd_bus_message_new_method_call(bus.get(), &made, kService, kPath, kInterface,
                                           method.c_str());
    MessagePtr call(made);
    // r keeps the first failure: once it is negative, the remaining appends and the call itself
    // are skipped, and that error is the one reported below.
    for (const std::string& argument : arguments)
        if (r >= 0)
            r = sd_bus_message_append(call.get(), "s", argument.c_str());
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* received = nullptr;
    if (r >= 0)
        r = sd_bus_call(bus.get(), call.get(), 0, &error, &received);
    MessagePtr reply(received);
    if (r < 0) {
        // The text comes from the most telling source: nobody owning the name, then the message in
        // the error reply, then the errno. A failed append never fills error, so it ends at
        // strerror. The message must be copied before sd_bus_error_free releases it.
        problem = sd_bus_error_has_name(&error, SD_BUS_ERROR_SERVICE_UNKNOWN)
                      ? "no Zorvane is running in this session"
                  : error.message ? error.message
                                  : std::string("the session bus: ") + std::strerror(-r);
        sd_bus_error_free(&error);
        return BusCall::Failed;
    }
    char type = 0;
    answer.clear();
    // A reply without content, as NextGroup gives, peeks as 0 and leaves answer empty. An int32 of
    // 3 becomes "3"; a reply of another type also counts as answered, with empty text.
    if (sd_bus_message_peek_type(reply.get(), &type, nullptr) > 0) {
        if (type == SD_BUS_TYPE_INT32) {
            std::int32_t value = 0;
            sd_bus_message_read(reply.get(), "i", &value);
            answer = std::to_string(value);
        } else if (type == SD_BUS_TYPE_STRING) {
            const char* text = "";
            sd_bus_message_read(reply.get(), "s", &text);
            answer = text;
        }
    }
    return BusCall::Answered;
}
