#include "platform/linux/kwin/kwin_scripting.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QTemporaryFile>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr const char* kService = "org.kde.KWin";
constexpr const char* kScriptingPath = "/Scripting";
constexpr const char* kScriptingInterface = "org.kde.kwin.Scripting";
constexpr const char* kScriptInterface = "org.kde.kwin.Script";

std::atomic<int> g_serial = 0;

int NextSerial() {
    return ++g_serial;
}

void Log(const QString& text) {
    QString program = QCoreApplication::applicationName();
    std::fprintf(stderr, "%s: KWin: %s\n", qPrintable(program.isEmpty() ? "zorvane" : program),
                 qPrintable(text));
    std::fflush(stderr);
}

bool Failed(const QDBusMessage& reply) {
    return reply.type() != QDBusMessage::ReplyMessage;
}

QString WhyFailed(const QDBusMessage& reply, int timeoutMilliseconds) {
    if (reply.errorName() == "org.freedesktop.DBus.Error.NoReply")
        return QString("no reply within %1 ms").arg(timeoutMilliseconds);
    return reply.errorMessage().trimmed();
}

// KWin reads the script from a file: a private one in the user's runtime folder.
QString ScriptFolder() {
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

}  // namespace

KWinScripting::KWinScripting(KWinTimeouts timeouts)
    : timeouts_(timeouts),
      connectionName_(QString("zorvane-kwin-%1").arg(NextSerial())),
      connection_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName_)) {
    connection_.registerObject(AnswerReceiver::kPath, &receiver_,
                               QDBusConnection::ExportScriptableSlots);
}

KWinScripting::~KWinScripting() {
    connection_.unregisterObject(AnswerReceiver::kPath);
    QDBusConnection::disconnectFromBus(connectionName_);
}

QDBusMessage KWinScripting::Call(const QString& path, const QString& interface,
                                 const QString& method, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, method);
    message.setArguments(arguments);
    message.setAutoStartService(false);
    return connection_.call(message, QDBus::Block, timeouts_.callMilliseconds);
}

PlasmaVersion KWinScripting::Version() {
    if (version_)
        return *version_;
    // KWin's own report names the version of the KWin we talk to; KDE_SESSION_VERSION is only
    // what the session's start-up exported, and a service started outside it may lack it.
    QDBusMessage reply = Call("/KWin", "org.kde.KWin", "supportInformation");
    bool five = qEnvironmentVariable("KDE_SESSION_VERSION") == "5";
    PlasmaVersion fallback = five ? PlasmaVersion::Five : PlasmaVersion::Six;
    if (Failed(reply))
        return fallback;  // asked again next time; loading the script says what failed
    version_ = PlasmaVersionFrom(reply.arguments().value(0).toString());
    if (!version_) {
        version_ = fallback;
        Log(QString("its support information names no version; using Plasma %1's scripting names")
                .arg(five ? 5 : 6));
    }
    return *version_;
}

std::optional<QJsonObject> KWinScripting::Run(QJsonObject request) {
    return RunScript(std::move(request), false);
}

std::optional<QJsonObject> KWinScripting::RunAndKeep(
    QJsonObject request, std::function<void(const QJsonObject&)> later) {
    receiver_.AlsoLater([later = std::move(later)](const QString& answer) {
        later(QJsonDocument::fromJson(answer.toUtf8()).object());
    });
    return RunScript(std::move(request), true);
}

void KWinScripting::UnloadKept() {
    receiver_.AlsoLater({});
    if (!keptPlugin_.isEmpty())
        Call(kScriptingPath, kScriptingInterface, "unloadScript", {keptPlugin_});
    keptPlugin_.clear();
}

std::optional<QJsonObject> KWinScripting::RunScript(QJsonObject request, bool keep) {
    if (!connection_.isConnected()) {
        Log("the session bus cannot be reached: " + connection_.lastError().message());
        return std::nullopt;
    }
    PlasmaVersion version = Version();
    int serial = NextSerial();
    QString token = QString::number(serial);
    request["token"] = token;
    request["reply"] = QJsonObject{{"service", connection_.baseService()},
                                   {"path", AnswerReceiver::kPath},
                                   {"interface", AnswerReceiver::kInterface},
                                   {"method", "Answer"}};
    QTemporaryFile file(ScriptFolder() + "/zorvane-kwin-XXXXXX.js");
    if (!file.open() || file.write(KWinScriptText(version, request).toUtf8()) < 0 ||
        !file.flush()) {
        Log("the script cannot be written: " + file.errorString());
        return std::nullopt;
    }

    QDBusMessage owner = connection_.call(
        QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                       "org.freedesktop.DBus", "GetNameOwner")
            << QString(kService),
        QDBus::Block, timeouts_.callMilliseconds);
    if (Failed(owner)) {
        Log("KWin is not on the session bus; no window is found or activated this time");
        return std::nullopt;
    }
    QString plugin = QString("zorvane-%1-%2").arg(getpid()).arg(serial);
    receiver_.Await(token, owner.arguments().value(0).toString());
    QString problem;
    std::optional<QString> answer = LoadAndRun(file.fileName(), plugin, version, problem);
    // Also after a failed or unanswered loadScript: the script may have been loaded all the same.
    if (keep && answer)
        keptPlugin_ = plugin;
    else
        Call(kScriptingPath, kScriptingInterface, "unloadScript", {plugin});
    if (!answer) {
        Log(problem + "; no window is found or activated this time");
        return std::nullopt;
    }
    QJsonObject reply = QJsonDocument::fromJson(answer->toUtf8()).object();
    if (reply.contains("error")) {
        Log("the script failed: " + reply["error"].toString());
        return std::nullopt;
    }
    return reply;
}

std::optional<QString> KWinScripting::LoadAndRun(const QString& file, const QString& plugin,
                                                 PlasmaVersion version, QString& problem) {
    QDBusMessage loaded = Call(kScriptingPath, kScriptingInterface, "loadScript", {file, plugin});
    if (Failed(loaded)) {
        problem = "loadScript failed: " + WhyFailed(loaded, timeouts_.callMilliseconds);
        return std::nullopt;
    }
    int id = loaded.arguments().isEmpty() ? -1 : loaded.arguments().first().toInt();
    if (id < 0) {
        problem = "loadScript refused the script";
        return std::nullopt;
    }
    QDBusMessage ran = Call(ScriptObjectPath(version, id), kScriptInterface, "run");
    if (Failed(ran)) {
        problem = "run failed: " + WhyFailed(ran, timeouts_.callMilliseconds);
        return std::nullopt;
    }
    std::optional<QString> answer = WaitForAnswer();
    if (!answer)
        problem =
            QString("the script did not answer within %1 ms").arg(timeouts_.answerMilliseconds);
    return answer;
}

std::optional<QString> KWinScripting::WaitForAnswer() {
    auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(timeouts_.answerMilliseconds);
    for (;;) {
        QCoreApplication::sendPostedEvents(&receiver_);
        if (receiver_.Received() || std::chrono::steady_clock::now() >= deadline)
            return receiver_.Received();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}
