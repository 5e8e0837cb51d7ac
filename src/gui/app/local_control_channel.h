#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <vector>

class QLocalServer;
class QLocalSocket;

// The control interface over a local socket (a named pipe on Windows), where no session bus
// carries it: one call line and one answer line per connection (core/control_lines.h), the
// protocol the headless program speaks too. Only the user who listens may connect.
class LocalControlChannel : public QObject {
    Q_OBJECT

  public:
    // Carries out a call: the answer line to the call line (without its "\n").
    using Handler = std::function<std::string(const std::string& line)>;

    explicit LocalControlChannel(QObject* parent = nullptr);

    // Answers calls on name from the event loop of this object's thread. False, with the
    // reason, when the name cannot be listened on.
    bool Listen(const QString& name, Handler handler, QString& problem);

    // Calls a method of the program that listens on name with these fields (the method's
    // arguments), waiting for its answer: the value as text. False, with the reason, when none
    // answers or the call fails.
    static bool Call(const QString& name, const std::vector<std::string>& fields,
                     std::string& answer, QString& problem);

  private:
    void Answer(QLocalSocket* socket);

    QLocalServer* server_ = nullptr;
    Handler handler_;
};
