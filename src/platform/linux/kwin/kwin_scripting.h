#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

#include "platform/linux/kwin/answer_receiver.h"
#include "platform/linux/kwin/kwin_script_text.h"

struct KWinTimeouts {
    int callMilliseconds = 1000;    // each D-Bus call to KWin
    int answerMilliseconds = 1000;  // the script's answer after it was started
};

// Runs KWin scripts that answer one request each, over a session-bus connection of its own.
// Every wait is bounded: a KWin that does not answer makes Run return nothing, with a line on
// standard error, and never hangs. The answers arrive as calls of our AnswerReceiver, delivered
// by Run itself on the calling thread, so no event loop needs to run meanwhile; the object must be
// used on the thread that made it. Needs a QCoreApplication to exist.
class KWinScripting {
  public:
    explicit KWinScripting(KWinTimeouts timeouts = {});
    ~KWinScripting();
    KWinScripting(const KWinScripting&) = delete;
    KWinScripting& operator=(const KWinScripting&) = delete;

    // Loads the script for the request (its action and arguments), runs it, waits for its
    // answer and unloads it again, whatever happened.
    std::optional<QJsonObject> Run(QJsonObject request);

    // Like Run, but the script stays loaded, and each answer it sends after the first goes to
    // `later` (on this thread, while its event loop runs) until UnloadKept.
    std::optional<QJsonObject> RunAndKeep(QJsonObject request,
                                          std::function<void(const QJsonObject&)> later);
    void UnloadKept();

    // Plasma 5 or 6, asked of KWin once.
    PlasmaVersion Version();

  private:
    std::optional<QJsonObject> RunScript(QJsonObject request, bool keep);
    QDBusMessage Call(const QString& path, const QString& interface, const QString& method,
                      const QVariantList& arguments = {});
    // The script's answer; none, with the problem, when it was not loaded, not run or did not
    // answer in time.
    std::optional<QString> LoadAndRun(const QString& file, const QString& plugin,
                                      PlasmaVersion version, QString& problem);
    std::optional<QString> WaitForAnswer();

    KWinTimeouts timeouts_;
    QString connectionName_;
    QDBusConnection connection_;
    AnswerReceiver receiver_;
    std::optional<PlasmaVersion> version_;
    QString keptPlugin_;  // the script RunAndKeep left loaded
};
