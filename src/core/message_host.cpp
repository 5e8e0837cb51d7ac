#include "core/message_host.h"

#include "core/host.h"

MessageAnswer DefaultAnswer(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::YesNo:
        case MessageButtons::YesNoYesFirst:
            return MessageAnswer::No;
        case MessageButtons::YesNoCancel:
            return MessageAnswer::Cancel;
        case MessageButtons::Ok:
            break;
    }
    return MessageAnswer::Ok;
}

void InformMessage(const std::string& text, MessageIcon icon) {
    if (MessageHost* messages = GetHost().messages)
        messages->Inform(text, icon);
}

MessageAnswer ShowMessage(const std::string& text, MessageButtons buttons, MessageIcon icon) {
    if (MessageHost* messages = GetHost().messages)
        return messages->ShowMessage(text, buttons, icon);
    return DefaultAnswer(buttons);
}
