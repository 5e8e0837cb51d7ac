#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

// A shortcut as BindShortcuts takes it: its id and a vardict with description and
// preferred_trigger.
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};
Q_DECLARE_METATYPE(PortalShortcut)

// Shortcuts the desktop binds for the whole session through the GlobalShortcuts portal:
// CreateSession, then BindShortcuts with every shortcut at once (a session binds only once; a
// program makes one session at a time, its token being fixed); the desktop decides the keys, the
// preferred triggers are a wish, and the user may change them later in the desktop's settings
// (ShortcutsChanged). Activated names the shortcut pressed.
// Lives on the thread that makes it, which must run an event loop.
class GlobalShortcuts : public QObject {
    Q_OBJECT
  public:
    struct Shortcut {
        QString id;
        QString description;       // what it does, for the desktop's settings
        QString preferredTrigger;  // "CTRL+ALT+F9", in the XDG shortcuts format
    };

    explicit GlobalShortcuts(QList<Shortcut> shortcuts, QObject* parent = nullptr);
    ~GlobalShortcuts() override;

    // The keys the desktop gave the shortcut, for people, once it said (nothing before); ""
    // while the user has given it none.
    std::optional<QString> Trigger(const QString& id) const;

  signals:
    void Activated(const QString& id);
    void Bound();
    void TriggersChanged();
    void Failed(const QString& why);

  private slots:
    void OnActivated(const QDBusObjectPath& session, const QString& id, qulonglong timestamp,
                     const QVariantMap& options);
    void OnShortcutsChanged(const QDBusMessage& message);

  private:
    static constexpr char kSessionToken[] = "zorvane_group_hot_keys";

    QList<PortalShortcut> Requested() const;
    void Bind();
    void TakeTriggers(const QDBusArgument& shortcuts);
    void Ask(const QString& method, const QVariantList& arguments,
             std::function<void(const QVariantMap&)> granted);

    QDBusConnection bus_;
    QList<Shortcut> shortcuts_;
    QString session_;
    QMap<QString, QString> triggers_;
};
