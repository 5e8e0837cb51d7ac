/*
 * Walks a RemoteDesktop session through its set-up, one portal request after another, and then
 * sends keys on it. Each step is started by the previous one's answer: Start, SelectDevices,
 * StartSession, Started, all by way of Ask. The outcome goes into the TypingSessionState shared
 * with the typing threads, which moves from Starting to Running or Ended and never leaves Ended.
 * Any refusal, failed request or Closed signal leads to End, after which later answers and keys
 * are ignored.
 */
#include "platform/linux/portal/remote_desktop_session.h"

#include <cstdio>

#include "platform/linux/portal/host_registry.h"
#include "platform/linux/portal/portal_names.h"
#include "platform/linux/portal/portal_request.h"

namespace {

// The portal closes a session at once; the program's end does not wait longer.
constexpr int kCloseMilliseconds = 1000;

// The portal passes a key on at once; past this the next key goes out without the reply.
constexpr int kKeyMilliseconds = 1000;

// SelectDevices' persist_mode: kept until the user revokes it.
constexpr std::uint32_t kPersistUntilRevoked = 2;

// Only 1 is the user's own refusal; any other non-zero response counts as the desktop ending the
// request.
std::string RefusalText(std::uint32_t response) {
    return response == 1 ? "typing was not allowed on the desktop (the request was refused)"
                         : "the desktop ended the request to allow typing";
}

}  // namespace

std::string TypingSessionState::Problem() const {
    std::lock_guard lock(mutex_);
    return problem_;
}

// The exchange succeeds only from Starting, so a session that has already ended is not brought
// back to life.
void TypingSessionState::SetRunning() {
    Phase starting = Phase::Starting;
    phase_.compare_exchange_strong(starting, Phase::Running);
}

void TypingSessionState::End(const std::string& why) {
    std::lock_guard lock(mutex_);
    if (phase_ == Phase::Ended)
        return;
    // The reason is stored before the phase changes, so a thread that sees Ended also finds the
    // text in Problem.
    problem_ = why;
    phase_ = Phase::Ended;
}

RemoteDesktopSession::RemoteDesktopSession(sd_bus* bus, unsigned portalVersion,
                                           std::string tokenPath,
                                           std::shared_ptr<TypingSessionState> state)
    : bus_(bus), version_(portalVersion), token_(std::move(tokenPath)), state_(std::move(state)) {}

RemoteDesktopSession::~RemoteDesktopSession() {
    // The subscriptions go first because their callbacks point to this object. With closed_ gone,
    // the Close call below is not reported as the desktop ending the session.
    closed_.reset();
    requests_.clear();
    if (!session_.empty()) {
        MessagePtr close =
            NewMethodCall(bus_, kPortalService, session_.c_str(), kSessionInterface, "Close");
        CallMethod(bus_, close.get(), kCloseMilliseconds);
    }
}

void RemoteDesktopSession::Start() {
    if (!bus_)
        return End("the desktop portal failed: the session bus cannot be reached");
    RegisterWithPortal(bus_);
    // This token names the session; PortalRequest adds a separate handle_token that names the
    // request.
    Ask("CreateSession", {}, {{"session_handle_token", NewHandleToken()}},
        [this](const VarDict& results) {
            // The handle is kept from here on: the later calls pass it as their first argument,
            // and the destructor closes the session only if it is set.
            session_ = SessionHandleOf(results);
            if (session_.empty())
                return End("the desktop portal made no session");
            sd_bus_slot* slot = nullptr;
            sd_bus_match_signal(bus_, &slot, kPortalService, session_.c_str(), kSessionInterface,
                                "Closed", OnClosed, this);
            closed_.reset(slot);
            SelectDevices();
        });
}

void RemoteDesktopSession::SelectDevices() {
    VarDict options{{"types", std::uint32_t(kKeyboardDevice)}};
    if (CanPersist()) {
        options.Set("persist_mode", kPersistUntilRevoked);
        // With a token from an earlier start the desktop can restore the consent without asking
        // again. An empty one is left out, and the user is asked.
        std::string restore = token_.Read();
        if (!restore.empty())
            options.Set("restore_token", restore);
    }
    Ask("SelectDevices", {ObjectPath{session_}}, options,
        [this](const VarDict&) { StartSession(); });
}

void RemoteDesktopSession::StartSession() {
    Ask("Start", {ObjectPath{session_}, std::string()}, {},
        [this](const VarDict& results) { Started(results); });
}

void RemoteDesktopSession::Started(const VarDict& results) {
    // An answer without "devices" is accepted. With it the keyboard bit must be set: 3 & 1 passes,
    // while 2 & 1 is 0 and ends the session.
    if (results.Contains("devices") && !(results.Number("devices").value_or(0) & kKeyboardDevice))
        return End("the desktop allowed no keyboard");
    std::string restore = results.Get<std::string>("restore_token").value_or("");
    // A restore token is good for one use, so the one returned now replaces the stored one.
    // Failing to write it costs only the next start's consent, and this session still runs.
    if (CanPersist() && !restore.empty() && !token_.Write(restore))
        std::fprintf(stderr,
                     "Typing through the desktop portal: the desktop's consent could not be "
                     "kept for the next start (the data folder is not writable)\n");
    state_->SetRunning();
}

void RemoteDesktopSession::Ask(const char* method, std::vector<DictValue> arguments,
                               VarDict options, std::function<void(const VarDict&)> granted) {
    // The next Ask runs inside the previous request's callback, so requests are added and not
    // replaced: destroying the earlier one there would destroy the function being run. They are
    // held by pointer because sd-bus keeps their addresses, which must not change when the vector
    // grows.
    requests_.push_back(std::make_unique<PortalRequest>(
        bus_, kRemoteDesktopInterface, method, arguments, std::move(options),
        [this, granted = std::move(granted)](std::uint32_t response, const VarDict& results) {
            // A granted answer continues the chain only while the phase is Starting; if the
            // session was closed in between, the next step is not asked for.
            if (response != 0)
                End(RefusalText(response));
            else if (state_->Get() == TypingSessionState::Phase::Starting)
                granted(results);
        },
        [this](const std::string& why) { End("the desktop portal failed: " + why); }));
}

void RemoteDesktopSession::SendKey(PortalKey key, bool pressed) {
    if (state_->Get() != TypingSessionState::Phase::Running)
        return;
    // The keycode wins when there is one: keycode 30 goes out as NotifyKeyboardKeycode with 30,
    // while -1 with keysym 0x20ac goes out as NotifyKeyboardKeysym. Both methods take a signed
    // number and then the state, 1 for pressed and 0 for released, so one append serves both.
    bool byCode = key.keycode >= 0;
    MessagePtr call = NewMethodCall(bus_, kPortalService, kPortalPath, kRemoteDesktopInterface,
                                    byCode ? "NotifyKeyboardKeycode" : "NotifyKeyboardKeysym");
    if (!call || AppendValue(call.get(), ObjectPath{session_}) < 0 ||
        AppendVarDict(call.get(), {}) < 0 ||
        sd_bus_message_append(call.get(), "iu",
                              byCode ? key.keycode : static_cast<std::int32_t>(key.keysym),
                              std::uint32_t(pressed ? 1 : 0)) < 0)
        return;
    // xdg-desktop-portal handles each call on a thread of its own: a key sent before the last
    // one's reply came may reach the desktop first (Ctrl+S arriving as S, Ctrl).
    CallMethod(bus_, call.get(), kKeyMilliseconds);
}

int RemoteDesktopSession::OnClosed(sd_bus_message*, void* self, sd_bus_error*) {
    static_cast<RemoteDesktopSession*>(self)->End("the desktop ended the typing session");
    return 0;
}

void RemoteDesktopSession::End(const std::string& why) {
    // Several failures can follow one another; only the first is kept and printed.
    if (state_->Get() == TypingSessionState::Phase::Ended)
        return;
    state_->End(why);
    std::fprintf(stderr, "Typing through the desktop portal: %s; nothing is typed\n", why.c_str());
}
