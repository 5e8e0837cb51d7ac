/*
 * Passes key events from the typing threads to a portal session that lives on its own bus thread.
 * SendKeyEvent first looks at the shared session state, then turns the virtual key into a portal
 * key and queues it for the Worker. The session reports back only through that state object, so a
 * refusal shows up at the next key and not as a return value.
 */
#include "platform/linux/portal/portal_keyboard_injector.h"

#include <cstdio>

#include "core/message_host.h"
#include "platform/linux/portal/remote_desktop_session.h"
#include "platform/linux/sd_bus/bus_thread.h"

// The session's thread: it starts the session and sends the keys in the order they came.
class PortalKeyboardInjector::Worker {
  public:
    Worker(unsigned portalVersion, const std::string& tokenPath,
           std::shared_ptr<TypingSessionState> state) {
        // The session is made here and not in an initializer list because it needs the bus of
        // thread_, which is declared, and so constructed, after session_.
        session_ = std::make_unique<RemoteDesktopSession>(thread_.Bus(), portalVersion, tokenPath,
                                                          std::move(state));
        if (thread_.Connected())
            thread_.Post([this] { session_->Start(); });
        else
            session_->Start();  // ends it at once, saying why
    }
    ~Worker() {
        // Every key handed over before goes out first; the session is closed on its thread.
        thread_.Post([this] { session_.reset(); });
    }

    // The key is copied into the task, so the caller may go on at once; the phase is checked again
    // in SendKey, as the session may have ended meanwhile.
    void Send(PortalKey key, bool pressed) {
        thread_.Post([this, key, pressed] { session_->SendKey(key, pressed); });
    }

  private:
    std::unique_ptr<RemoteDesktopSession> session_;  // used on the thread only once it runs
    BusThread thread_;                               // ends, running what is queued, first
};

PortalKeyboardInjector::PortalKeyboardInjector(unsigned portalVersion, const std::string& tokenPath,
                                               KeyLookup lookup)
    : lookup_(std::move(lookup)), state_(std::make_shared<TypingSessionState>()) {
    worker_ = std::make_unique<Worker>(portalVersion, tokenPath, state_);
}

PortalKeyboardInjector::~PortalKeyboardInjector() {
    // Keys still down are released, or they would stay pressed on the desktop. The releases are
    // queued before worker_ is destroyed, and so ahead of the task that closes the session.
    for (const auto& [code, key] : pressed_.Held())
        worker_->Send(key, false);
}

void PortalKeyboardInjector::SendKeyEvent(std::uint32_t virtualKey, bool release) {
    switch (state_->Get()) {
        case TypingSessionState::Phase::Ended:
            // The exchange lets one thread alone see false, so the message appears once even when
            // several threads type.
            if (!endTold_.exchange(true))
                InformMessage("Keys cannot be typed in this session: " + state_->Problem(),
                              MessageIcon::Warning);
            return;
        case TypingSessionState::Phase::Starting:
            if (!waitTold_.exchange(true))
                std::fprintf(stderr,
                             "Typing through the desktop portal: the desktop has not allowed "
                             "typing yet; keys are left out until it does\n");
            return;
        case TypingSessionState::Phase::Running:
            break;
    }
    std::optional<PortalKey> key;
    {
        std::lock_guard lock(mutex_);
        // The lookup runs with mutex_ held, so it must not call SendKeyEvent itself. A key without
        // a keycode or keysym becomes nullopt here, so it is never offered as a key to send.
        key = pressed_.Take(virtualKey, release, [this](std::uint32_t code) {
            PortalKey found = lookup_(code);
            return found.Valid() ? std::optional(found) : std::nullopt;
        });
    }
    if (key)
        worker_->Send(*key, !release);
}

bool PortalKeyboardInjector::Running() const {
    return state_->Get() == TypingSessionState::Phase::Running;
}

bool PortalKeyboardInjector::Ended() const {
    return state_->Get() == TypingSessionState::Phase::Ended;
}
