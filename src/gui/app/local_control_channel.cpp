#include "gui/app/local_control_channel.h"

#include <QByteArray>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <optional>

namespace {

// A message is its length (a 32-bit number) and then that many bytes of a QDataStream.
constexpr quint32 kLongestMessage = 64 * 1024;
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;
constexpr int kCallTimeoutMs = 5000;

QByteArray Framed(const QByteArray& payload) {
    QByteArray message;
    QDataStream stream(&message, QIODevice::WriteOnly);
    stream.setVersion(kStreamVersion);
    stream << static_cast<quint32>(payload.size());
    message.append(payload);
    return message;
}

// The payload of a whole message at the front of buffer, which loses it; nothing while the
// message is not all there. A length over the limit makes the buffer unusable (bad).
std::optional<QByteArray> TakeMessage(QByteArray& buffer, bool& bad) {
    if (buffer.size() < 4)
        return std::nullopt;
    QDataStream stream(buffer);
    stream.setVersion(kStreamVersion);
    quint32 length = 0;
    stream >> length;
    if (length > kLongestMessage) {
        bad = true;
        return std::nullopt;
    }
    if (static_cast<quint32>(buffer.size()) < 4 + length)
        return std::nullopt;
    QByteArray payload = buffer.mid(4, length);
    buffer.remove(0, 4 + length);
    return payload;
}

}  // namespace

LocalControlChannel::LocalControlChannel(QObject* parent) : QObject(parent) {}

bool LocalControlChannel::Listen(const QString& name, Handler handler, QString& problem) {
    handler_ = std::move(handler);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // The one who listens holds the session's claim: a socket left by one that ended without
    // closing it is in the way only.
    QLocalServer::removeServer(name);
    if (!server_->listen(name)) {
        problem = server_->errorString();
        return false;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Answer(socket); });
        }
    });
    return true;
}

void LocalControlChannel::Answer(QLocalSocket* socket) {
    QByteArray buffer = socket->property("pending").toByteArray() + socket->readAll();
    bool bad = false;
    std::optional<QByteArray> payload = TakeMessage(buffer, bad);
    if (bad) {
        socket->abort();
        return;
    }
    socket->setProperty("pending", buffer);
    if (!payload)
        return;

    QDataStream in(*payload);
    in.setVersion(kStreamVersion);
    QString method;
    QVariantList arguments;
    in >> method >> arguments;
    bool done = false;
    QVariant answer;
    if (in.status() != QDataStream::Ok)
        answer = QString("the call could not be read");
    else if (!(done = handler_(method, arguments, answer)))
        answer = "Zorvane has no method " + method;

    QByteArray reply;
    QDataStream out(&reply, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << done << answer;
    socket->write(Framed(reply));
    socket->disconnectFromServer();  // after what was written has gone
}

bool LocalControlChannel::Call(const QString& name, const QString& method,
                               const QVariantList& arguments, QString& problem, QVariant* answer) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kCallTimeoutMs)) {
        const auto error = socket.error();
        problem = error == QLocalSocket::ServerNotFoundError ||
                          error == QLocalSocket::ConnectionRefusedError
                      ? QString("no Zorvane is running in this session")
                      : socket.errorString();
        return false;
    }
    QByteArray call;
    QDataStream out(&call, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << method << arguments;
    socket.write(Framed(call));

    QDeadlineTimer deadline(kCallTimeoutMs);
    QByteArray buffer;
    bool bad = false;
    std::optional<QByteArray> reply;
    while (!(reply = TakeMessage(buffer, bad)) && !bad) {
        if (!socket.bytesAvailable() && !socket.waitForReadyRead(deadline.remainingTime()))
            break;
        buffer += socket.readAll();
    }
    if (!reply) {
        problem = bad ? QString("the running Zorvane's answer could not be read")
                      : "the running Zorvane did not answer: " + socket.errorString();
        return false;
    }
    QDataStream in(*reply);
    in.setVersion(kStreamVersion);
    bool done = false;
    QVariant value;
    in >> done >> value;
    if (in.status() != QDataStream::Ok) {
        problem = "the running Zorvane's answer could not be read";
        return false;
    }
    if (!done) {
        problem = value.toString();
        return false;
    }
    if (answer)
        *answer = value;
    return true;
}
