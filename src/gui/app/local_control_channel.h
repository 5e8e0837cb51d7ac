#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

class QLocalServer;
class QLocalSocket;

// The control interface over a local socket (a named pipe on Windows), where no session bus
// carries it: a call is a method's name and its arguments, the answer a value or a problem.
// Only the user who listens may connect.
class LocalControlChannel : public QObject {
    Q_OBJECT

  public:
    // Carries out a call; false when there is no such method.
    using Handler =
        std::function<bool(const QString& method, const QVariantList& arguments, QVariant& answer)>;

    explicit LocalControlChannel(QObject* parent = nullptr);

    // Answers calls on name from the event loop of this object's thread. False, with the
    // reason, when the name cannot be listened on.
    bool Listen(const QString& name, Handler handler, QString& problem);

    // Calls a method of the program that listens on name, waiting for its answer. False, with
    // the reason, when none answers or the call fails.
    static bool Call(const QString& name, const QString& method, const QVariantList& arguments,
                     QString& problem, QVariant* answer = nullptr);

  private:
    void Answer(QLocalSocket* socket);

    QLocalServer* server_ = nullptr;
    Handler handler_;
};
