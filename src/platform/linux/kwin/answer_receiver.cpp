#include "platform/linux/kwin/answer_receiver.h"

void AnswerReceiver::Await(const QString& token) {
    awaited_ = token;
    answer_.reset();
}

void AnswerReceiver::Answer(const QString& token, const QString& answer) {
    if (token == awaited_ && !answer_)
        answer_ = answer;
}
