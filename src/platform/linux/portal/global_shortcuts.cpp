/*
 * Runs a portal session as a chain of asynchronous requests: the constructor asks for a session,
 * the answer sets session_ and subscribes to the portal's signals, and then Bind asks for the
 * keys. Ask hands results on only when the request was granted and otherwise emits Failed.
 * TakeTriggers updates triggers_ from the answer to Bind and from later changes. While session_ is
 * empty there are no subscriptions and no session to close.
 */
#include "platform/linux/portal/global_shortcuts.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>

#include "platform/linux/portal/host_registry.h"
#include "platform/linux/portal/portal_names.h"
#include "platform/linux/portal/portal_request.h"

// The fields go out in the order the portal expects, id and then properties; the reading operator
// below must keep the same order.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

GlobalShortcuts::GlobalShortcuts(QList<Shortcut> shortcuts, QObject* parent)
    : QObject(parent), bus_(QDBusConnection::sessionBus()), shortcuts_(std::move(shortcuts)) {
    // QtDBus can only send and read these types inside a QVariant once they are registered, so
    // this comes before the first request. The list needs its own registration besides the
    // structure.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    // The portal has to learn the application id before the first request on this connection.
    RegisterWithPortal(bus_);
    // The shortcuts go with the session too: Plasma 5.27 binds them there, and its BindShortcuts
    // only opens the desktop's shortcut settings. The token names the shortcuts' component in
    // KDE's settings, so it stays the same from start to start: the keys the user gave them are
    // found again, and are not left to a component of an earlier start.
    QVariantMap options{{"session_handle_token", kSessionToken},
                        {"shortcuts", QVariant::fromValue(Requested())}};
    Ask("CreateSession", {options}, [this](const QVariantMap& results) {
        session_ = SessionHandleOf(results);
        if (session_.isEmpty()) {
            emit Failed("the desktop portal made no session");
            return;
        }
        // Activated comes from the portal's object, for every session of this program.
        bus_.connect(kPortalService, kPortalPath, kGlobalShortcutsInterface, "Activated", this,
                     SLOT(OnActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
        bus_.connect(kPortalService, kPortalPath, kGlobalShortcutsInterface, "ShortcutsChanged",
                     this, SLOT(OnShortcutsChanged(QDBusMessage)));
        // Comes after the subscriptions, so a key pressed right after binding is not missed.
        Bind();
    });
}

GlobalShortcuts::~GlobalShortcuts() {
    if (session_.isEmpty())
        return;
    bus_.disconnect(kPortalService, kPortalPath, kGlobalShortcutsInterface, "Activated", this,
                    SLOT(OnActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    bus_.disconnect(kPortalService, kPortalPath, kGlobalShortcutsInterface, "ShortcutsChanged",
                    this, SLOT(OnShortcutsChanged(QDBusMessage)));
    // Sent without waiting for a reply, so destruction does not block on the portal.
    bus_.send(QDBusMessage::createMethodCall(kPortalService, session_, kSessionInterface, "Close"));
}

// Used for both CreateSession and BindShortcuts, so the two requests name the same ids and wishes.
QList<PortalShortcut> GlobalShortcuts::Requested() const {
    QList<PortalShortcut> list;
    for (const Shortcut& shortcut : shortcuts_)
        list.append({shortcut.id,
                     {{"description", shortcut.description},
                      {"preferred_trigger", shortcut.preferredTrigger}}});
    return list;
}

void GlobalShortcuts::Bind() {
    Ask("BindShortcuts",
        {QVariant::fromValue(QDBusObjectPath(session_)), QVariant::fromValue(Requested()),
         QString(), QVariantMap()},
        [this](const QVariantMap& results) {
            // A shortcut the answer leaves out was not bound: it has no keys.
            for (const Shortcut& shortcut : shortcuts_)
                triggers_.insert(shortcut.id, "");
            // Overwrites the empty entries just made. With A and B requested and only A in the
            // answer, A gets its keys and B stays "".
            TakeTriggers(results.value("shortcuts").value<QDBusArgument>());
            emit Bound();
        });
}

std::optional<QString> GlobalShortcuts::Trigger(const QString& id) const {
    auto trigger = triggers_.find(id);
    if (trigger == triggers_.end())
        return std::nullopt;
    return *trigger;
}

void GlobalShortcuts::TakeTriggers(const QDBusArgument& shortcuts) {
    QList<PortalShortcut> list;
    // Reads the array through the operator>> above, one structure at a time.
    shortcuts >> list;
    for (const PortalShortcut& shortcut : list) {
        QVariant description = shortcut.properties.value("trigger_description");
        // An entry without a description leaves the stored text as it is: "" right after binding,
        // the previous keys after a later change.
        if (description.isValid())
            triggers_.insert(shortcut.id, description.toString());
    }
    // Emitted even when no text differs. During binding it comes before Bound, so the triggers are
    // already filled in when Bound arrives.
    emit TriggersChanged();
}

void GlobalShortcuts::Ask(const QString& method, const QVariantList& arguments,
                          std::function<void(const QVariantMap&)> granted) {
    // The request is a child of this object and so cannot outlive it.
    auto* request = new PortalRequest(bus_, kGlobalShortcutsInterface, method, arguments, this);
    // With this object as the context, Qt drops the connection when the object is destroyed, so
    // the lambda never runs on a dead object.
    connect(request, &PortalRequest::Answered, this,
            [this, granted = std::move(granted)](uint response, const QVariantMap& results) {
                // Response 0 means granted, 1 that the user cancelled, and other values that the
                // request ended in another way.
                if (response == 0)
                    granted(results);
                else
                    emit Failed(response == 1 ? "the desktop's request to bind them was refused"
                                              : "the desktop ended its request to bind them");
            });
    // Covers a request that brought no response at all, as opposed to one that was answered with a
    // refusal.
    connect(request, &PortalRequest::Failed, this,
            [this](const QString& why) { emit Failed("the desktop portal failed: " + why); });
}

void GlobalShortcuts::OnActivated(const QDBusObjectPath& session, const QString& id, qulonglong,
                                  const QVariantMap&) {
    // Two sessions may use the same shortcut ids, so the session's path decides and not the id.
    if (session.path() == session_)
        emit Activated(id);
}

void GlobalShortcuts::OnShortcutsChanged(const QDBusMessage& message) {
    QVariantList arguments = message.arguments();
    // The signal carries the session and then the shortcuts. The size is tested first, because
    // both are read by index.
    if (arguments.size() < 2 || arguments[0].value<QDBusObjectPath>().path() != session_)
        return;
    // Shortcuts that the signal does not list keep their stored text, as nothing is reset here.
    TakeTriggers(arguments[1].value<QDBusArgument>());
}
