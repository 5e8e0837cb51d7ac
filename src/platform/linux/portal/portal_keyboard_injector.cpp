/*
 * Passes key events from the typing threads to a session object that lives on a worker thread,
 * using Qt's queued calls. The shared state decides first what happens to an event: it is dropped
 * with a single notice before consent or after the end, and handed on while the session runs. A
 * table of held keys, guarded by the mutex, pairs each release with its press. On destruction the
 * held keys are released first, then the queue is drained and the thread joined.
 */
#include "platform/linux/portal/portal_keyboard_injector.h"

#include <QThread>
#include <cstdio>

#include "platform/linux/qt_dbus/qt_application.h"
#include "platform/linux/portal/remote_desktop_session.h"

// The session's thread: it starts the session and sends the keys in the order they came.
class PortalKeyboardInjector::Worker {
  public:
    Worker(unsigned portalVersion, const QString& tokenPath,
           std::shared_ptr<TypingSessionState> state)
        : session_(new RemoteDesktopSession(portalVersion, tokenPath, std::move(state))) {
        session_->moveToThread(&thread_);
        // Qt still carries out deferred deletes as a thread finishes, so the session's destructor,
        // with its bus calls, runs on the session's own thread.
        QObject::connect(&thread_, &QThread::finished, session_, &QObject::deleteLater);
        thread_.start();
        QMetaObject::invokeMethod(session_, &RemoteDesktopSession::Start, Qt::QueuedConnection);
    }
    ~Worker() {
        // Every key handed over before goes out first.
        QMetaObject::invokeMethod(
            session_, [] {}, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }

    void Send(PortalKey key, bool pressed) {
        RemoteDesktopSession* session = session_;
        QMetaObject::invokeMethod(
            session, [session, key, pressed] { session->SendKey(key, pressed); },
            Qt::QueuedConnection);
    }

  private:
    QThread thread_;
    RemoteDesktopSession* session_;  // deleted on its thread when the thread ends
};

PortalKeyboardInjector::PortalKeyboardInjector(unsigned portalVersion, const std::string& tokenPath,
                                               KeyLookup lookup)
    : lookup_(std::move(lookup)), state_(std::make_shared<TypingSessionState>()) {
    EnsureQtApplication();
    worker_ = std::make_unique<Worker>(portalVersion, QString::fromStdString(tokenPath), state_);
}

// Lets go of what is still held, so that no key stays down on the desktop. The worker is destroyed
// after this body and sends these releases before it stops. No other thread may be typing by now,
// as the table is read without the lock.
PortalKeyboardInjector::~PortalKeyboardInjector() {
    for (const auto& [code, key] : pressed_)
        worker_->Send(key, false);
}

void PortalKeyboardInjector::SendKeyEvent(std::uint32_t virtualKey, bool release) {
    switch (state_->Get()) {
        case TypingSessionState::Phase::Ended:
            // The exchange returns the old value, so just one of several typing threads shows the
            // message.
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
    PortalKey key;
    {
        std::lock_guard lock(mutex_);
        if (release) {
            // A release reuses the key found at the press rather than a new lookup, which might
            // give another key if the keymap changed meanwhile. A release whose press was dropped,
            // for example before consent, is dropped too.
            auto held = pressed_.find(virtualKey);
            if (held == pressed_.end())
                return;
            key = held->second;
            pressed_.erase(held);
        } else {
            key = lookup_(virtualKey);
            if (!key.Valid())
                return;
            pressed_[virtualKey] = key;
        }
    }
    worker_->Send(key, !release);
}

bool PortalKeyboardInjector::Running() const {
    return state_->Get() == TypingSessionState::Phase::Running;
}

bool PortalKeyboardInjector::Ended() const {
    return state_->Get() == TypingSessionState::Phase::Ended;
}
