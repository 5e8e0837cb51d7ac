#include "core/host.h"

namespace {
Host g_host;
}

MainWindowHost* g_pMainDialog = nullptr;

void SetHost(const Host& host) {
    g_host = host;
}

const Host& GetHost() {
    return g_host;
}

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
    if (g_host.messages)
        g_host.messages->Inform(text, icon);
}

MessageAnswer ShowMessage(const std::string& text, MessageButtons buttons, MessageIcon icon) {
    if (g_host.messages)
        return g_host.messages->ShowMessage(text, buttons, icon);
    return DefaultAnswer(buttons);
}

bool FileStore::ReplaceWhole(const std::string& path, std::string_view bytes, std::string& reason,
                             const std::string& permissionsOf) {
    StagedFile staged;
    if (!StageFile(path, bytes, staged, reason, permissionsOf))
        return false;
    if (RenameOver(staged.temporary, staged.target, reason))
        return true;
    std::string ignored;
    RemoveFile(staged.temporary, ignored);
    return false;
}

std::FILE* FileStore::OpenForWriting(const std::string& /*path*/, std::string& reason) {
    reason = "this file store writes the data files only";
    return nullptr;
}
