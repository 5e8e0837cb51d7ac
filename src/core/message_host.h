#pragma once

#include <string>

// YesNoYesFirst: Yes and No with Yes on Return, for a question whose likely answer is Yes; nobody
// answering still gives No.
enum class MessageButtons { Ok, YesNo, YesNoCancel, YesNoYesFirst };
enum class MessageIcon { None, Information, Question, Warning, Error };
enum class MessageAnswer { Ok, Yes, No, Cancel };

class MessageHost {
  public:
    virtual ~MessageHost() = default;
    // Shows a modal message and returns the user's answer. May be called from any thread; it
    // blocks the calling thread until the message is answered.
    virtual MessageAnswer ShowMessage(const std::string& text, MessageButtons buttons,
                                      MessageIcon icon) = 0;
    // Shows a message that only informs and returns at once, without waiting for anybody: what
    // a press of the remote raises (a launch that failed, a window not found), so that the next
    // press is recognised while the message is shown. By default, an Ok message.
    virtual void Inform(const std::string& text, MessageIcon icon) {
        ShowMessage(text, MessageButtons::Ok, icon);
    }
};

// The cautious answer to a message nobody answers: Ok, No or Cancel.
MessageAnswer DefaultAnswer(MessageButtons buttons);

// Shows a message through the host. Without a message host the text goes nowhere and the answer
// is the cautious one: Ok, No or Cancel.
MessageAnswer ShowMessage(const std::string& text, MessageButtons buttons = MessageButtons::Ok,
                          MessageIcon icon = MessageIcon::None);

// Informs through the host without waiting (MessageHost::Inform); the way for every message
// raised on the recognition path. No question is ever asked there.
void InformMessage(const std::string& text, MessageIcon icon = MessageIcon::None);
