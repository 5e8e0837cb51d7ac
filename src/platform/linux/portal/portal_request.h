#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// One call of a portal method that answers later through an org.freedesktop.portal.Request
// object. The request's path is predictable from the handle_token the call is given, so the
// Response signal is subscribed to before the call is made; when the portal names another path
// (portals older than 0.9), the subscription follows it.
class PortalRequest : public QObject {
    Q_OBJECT
  public:
    // Calls method of the interface on the portal's object. The last argument is the options
    // vardict; handle_token is added to it. The request deletes itself after answering.
    PortalRequest(const QDBusConnection& bus, const QString& interface, const QString& method,
                  QVariantList arguments, QObject* parent);

  signals:
    // response: 0 granted, 1 refused by the user, 2 ended otherwise (see the results).
    void Answered(uint response, const QVariantMap& results);
    // The call itself failed: no portal, no such method, a refused argument.
    void Failed(const QString& why);

  private slots:
    void OnResponse(uint response, const QVariantMap& results);

  private:
    void Follow(const QString& path);

    QDBusConnection bus_;
    QString path_;
    bool answered_ = false;
};

// The object path a portal gives a handle_token of this connection.
QString PortalObjectPath(const QDBusConnection& bus, const QString& kind, const QString& token);

// The session handle in a CreateSession answer ("" when there is none).
QString SessionHandleOf(const QVariantMap& results);

// A handle token of this program that nothing else on the bus uses: "zorvane" and a random number.
QString NewHandleToken();
