#pragma once

#include <systemd/sd-bus.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/linux/sd_bus/bus_message.h"

// The D-Bus object KWin scripts send their answers to: one call of Answer per script, with the
// token of the request it answers and the answer as JSON text. Only answers to the request
// awaited, sent by KWin, are taken; a late answer to an earlier request is dropped, and so is one
// from any other program on the bus.
class AnswerReceiver {
  public:
    static constexpr const char* kPath = "/net/zorvane/KWinAnswers";
    static constexpr const char* kInterface = "net.zorvane.KWinAnswers";

    // Exports the object on the bus, for the receiver's lifetime.
    explicit AnswerReceiver(sd_bus* bus);

    // kwin: KWin's unique name on the bus.
    void Await(const std::string& token, const std::string& kwin);
    // The awaited answer, once it came.
    const std::optional<std::string>& Received() const { return answer_; }
    // Further answers to the awaited request (of a script that keeps answering) go to `later`.
    void AlsoLater(std::function<void(const std::string&)> later) { later_ = std::move(later); }

    // A call of Answer: taken only when it answers the awaited request and comes from KWin.
    void Answer(const std::string& sender, const std::string& token, const std::string& answer);

  private:
    SlotPtr object_;
    std::string awaited_;
    std::string kwin_;
    std::optional<std::string> answer_;
    std::function<void(const std::string&)> later_;
};
