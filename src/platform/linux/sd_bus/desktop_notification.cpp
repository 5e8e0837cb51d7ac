#include "platform/desktop_notification.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/linux/sd_bus/bus_thread.h"

namespace {

// The service answers at once; a hung one does not hold the next notification longer.
constexpr int kNotifyMilliseconds = 5000;

MessagePtr NotifyCall(sd_bus* bus, const std::string& summary, const std::string& body,
                      std::uint32_t replacesId) {
    MessagePtr notify =
        NewMethodCall(bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                      "org.freedesktop.Notifications", "Notify");
    if (notify &&
        (sd_bus_message_append(notify.get(), "susssas", "Zorvane", replacesId,
                               "net.zorvane.Zorvane", summary.c_str(), body.c_str(), 0) < 0 ||
         AppendVarDict(notify.get(), {}) < 0 || sd_bus_message_append(notify.get(), "i", -1) < 0))
        notify.reset();
    return notify;
}

}  // namespace

void SendDesktopNotification(const std::string& summary, const std::string& body) {
    BusPtr bus = OpenSessionBus();
    if (!bus)
        return;
    if (MessagePtr notify = NotifyCall(bus.get(), summary, body, 0))
        sd_bus_send(bus.get(), notify.get(), nullptr);
    // Closing the connection flushes what was sent.
}

// The id the service gave the last notification is needed to replace it: while its answer is
// awaited, the newest texts wait and go once it is there.
struct ReplacingNotification::State {
    std::uint32_t id = 0;  // the bus thread's
    std::mutex mutex;
    std::optional<std::pair<std::string, std::string>> waiting;  // under mutex
    bool sending = false;                                        // under mutex
    BusThread thread;  // ends, running what is queued, before the rest goes

    // On the bus thread: the waiting texts sent, one after the other, until none waits.
    void SendWaiting() {
        for (;;) {
            std::pair<std::string, std::string> texts;
            {
                std::lock_guard lock(mutex);
                if (!waiting) {
                    sending = false;
                    return;
                }
                texts = std::move(*std::exchange(waiting, std::nullopt));
            }
            MessagePtr notify = NotifyCall(thread.Bus(), texts.first, texts.second, id);
            BusReply reply = CallMethod(thread.Bus(), notify.get(), kNotifyMilliseconds);
            std::uint32_t given = 0;
            if (!reply.Failed() && sd_bus_message_read_basic(reply.reply.get(), 'u', &given) > 0)
                id = given;
        }
    }
};

ReplacingNotification::ReplacingNotification() : state_(std::make_shared<State>()) {}

ReplacingNotification::~ReplacingNotification() = default;

void ReplacingNotification::Send(const std::string& summary, const std::string& body) {
    {
        std::lock_guard lock(state_->mutex);
        state_->waiting.emplace(summary, body);
        if (std::exchange(state_->sending, true))
            return;
    }
    state_->thread.Post([state = state_.get()] { state->SendWaiting(); });
}
