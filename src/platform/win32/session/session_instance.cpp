// The session's one desktop program on Windows: a mutex in the session's own namespace, named
// after the user, and a pipe name of the user and the session (pipe names are machine-wide).

#include "platform/session_instance.h"

#include <windows.h>

#include <sddl.h>

#include <vector>

#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text.h"

namespace {

// The user's security identifier as text ("S-1-5-21-…"); "user" where the token cannot tell.
std::wstring UserSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return L"user";
    UniqueHandle owned(token);
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    wchar_t* text = nullptr;
    if (size == 0 || !GetTokenInformation(token, TokenUser, buffer.data(), size, &size) ||
        !ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text))
        return L"user";
    std::wstring sid = text;
    LocalFree(text);
    return sid;
}

}  // namespace

bool ClaimSessionInstance() {
    const std::wstring name = L"Local\\Zorvane.Instance." + UserSid();
    HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    if (!mutex)
        return false;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return false;
    }
    return true;  // the handle stays open, and the claim with it, until the process ends
}

std::string SessionControlName() {
    DWORD session = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    return "Zorvane.Control." + Narrow(UserSid()) + "." + std::to_string(session);
}
