#include "platform/linux/kwin/answer_receiver.h"

namespace {

int OnAnswer(sd_bus_message* call, void* receiver, sd_bus_error*) {
    const char* token = nullptr;
    const char* answer = nullptr;
    if (int r = sd_bus_message_read(call, "ss", &token, &answer); r < 0)
        return r;
    const char* sender = sd_bus_message_get_sender(call);
    static_cast<AnswerReceiver*>(receiver)->Answer(sender ? sender : "", token, answer);
    return sd_bus_reply_method_return(call, "");
}

const sd_bus_vtable kAnswers[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Answer", "ss", "", OnAnswer, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

}  // namespace

AnswerReceiver::AnswerReceiver(sd_bus* bus) {
    sd_bus_slot* slot = nullptr;
    if (bus && sd_bus_add_object_vtable(bus, &slot, kPath, kInterface, kAnswers, this) >= 0)
        object_.reset(slot);
}

void AnswerReceiver::Await(const std::string& token, const std::string& kwin) {
    awaited_ = token;
    kwin_ = kwin;
    answer_.reset();
}

void AnswerReceiver::Answer(const std::string& sender, const std::string& token,
                            const std::string& answer) {
    if (token != awaited_ || sender != kwin_)
        return;
    if (!answer_)
        answer_ = answer;
    else if (later_)
        later_(answer);
}
