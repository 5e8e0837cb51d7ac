#include "platform/linux/kwin/answer_receiver.h"

#include <QDBusMessage>

void AnswerReceiver::Await(const QString& token, const QString& kwin) {
    awaited_ = token;
    kwin_ = kwin;
    answer_.reset();
}

void AnswerReceiver::Answer(const QString& token, const QString& answer) {
    if (token != awaited_ || message().service() != kwin_)
        return;
    if (!answer_)
        answer_ = answer;
    else if (later_)
        later_(answer);
}
