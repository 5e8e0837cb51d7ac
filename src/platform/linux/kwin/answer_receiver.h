#pragma once

#include <QDBusContext>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

// The D-Bus object KWin scripts send their answers to: one call of Answer per script, with the
// token of the request it answers and the answer as JSON text. Only answers to the request
// awaited, sent by KWin, are taken; a late answer to an earlier request is dropped, and so is one
// from any other program on the bus.
class AnswerReceiver : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "net.zorvane.KWinAnswers")

  public:
    static constexpr const char* kPath = "/net/zorvane/KWinAnswers";
    static constexpr const char* kInterface = "net.zorvane.KWinAnswers";

    // kwin: KWin's unique name on the bus.
    void Await(const QString& token, const QString& kwin);
    // The awaited answer, once it came.
    const std::optional<QString>& Received() const { return answer_; }
    // Further answers to the awaited request (of a script that keeps answering) go to `later`.
    void AlsoLater(std::function<void(const QString&)> later) { later_ = std::move(later); }

  public Q_SLOTS:
    Q_SCRIPTABLE void Answer(const QString& token, const QString& answer);

  private:
    QString awaited_;
    QString kwin_;
    std::optional<QString> answer_;
    std::function<void(const QString&)> later_;
};
