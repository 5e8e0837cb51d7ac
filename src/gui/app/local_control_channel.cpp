#include "gui/app/local_control_channel.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>

#include "core/control_lines.h"

namespace {

constexpr int kCallTimeoutMs = 5000;

QByteArray Bytes(const std::string& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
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
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > static_cast<qint64>(kLongestControlLine))
            socket->abort();
        return;
    }
    QByteArray line = socket->readLine();
    line.chop(1);
    socket->write(Bytes(handler_(line.toStdString())));
    socket->disconnectFromServer();  // after what was written has gone
}

bool LocalControlChannel::Call(const QString& name, const std::vector<std::string>& fields,
                               std::string& answer, QString& problem) {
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
    socket.write(Bytes(ControlLine(fields)));
    QDeadlineTimer deadline(kCallTimeoutMs);
    while (!socket.canReadLine() &&
           socket.bytesAvailable() <= static_cast<qint64>(kLongestControlLine)) {
        if (!socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            problem = "the running Zorvane did not answer: " + socket.errorString();
            return false;
        }
    }
    QByteArray line = socket.readLine();
    line.chop(1);
    std::string reason;
    if (!ReadControlAnswer(line.toStdString(), answer, reason)) {
        problem = QString::fromStdString(reason);
        return false;
    }
    return true;
}
