#pragma once

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

// A stand-in for the desktop's notification service on the session bus (python3-dbusmock), that
// logs every call it gets; ended with the object.
class NotificationStandIn {
  public:
    // Starts it and waits until it serves the bus; whether it does.
    bool Start() {
        QFile::remove(log_);
        daemon_.start("/usr/bin/python3", {"-m", "dbusmock", "--session", "--template",
                                           "notification_daemon", "-l", log_});
        // Python takes a while to start on a busy machine.
        QDeadlineTimer deadline(30000);
        while (!Serving() && !deadline.hasExpired())
            QTest::qWait(20);
        return Serving();
    }
    ~NotificationStandIn() {
        daemon_.terminate();
        daemon_.waitForFinished();
        QFile::remove(log_);
    }

    // Whether it was sent a notification whose text holds this.
    bool Notified(const QString& text) const {
        QFile file(log_);
        const QString logged =
            file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        return logged.contains("Notify") && logged.contains(text);
    }

    // Every call it was sent, a line each ("... Notify "Zorvane" 0 ...").
    QString Log() const {
        QFile file(log_);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

  private:
    static bool Serving() {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(
            "org.freedesktop.Notifications");
    }

    // Of this process: tests that run side by side keep apart logs.
    QString log_ = QDir::temp().filePath(
        QString("zorvane-notifications-%1.log").arg(QCoreApplication::applicationPid()));
    QProcess daemon_;
};
