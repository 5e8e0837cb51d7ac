/*
 * Converts text between UTF-8 and UTF-16 and turns system error codes into readable UTF-8. Both
 * converters call their Win32 function twice, first without a buffer to learn the length, then to
 * fill a string of that length. SystemErrorText sends the system's wide text through Narrow.
 */
#include "platform/win32/wide_text.h"

#include <windows.h>

std::wstring Widen(std::string_view utf8) {
    if (utf8.empty())
        return {};
    // With an explicit size the API neither needs nor counts a terminating null, so `length`
    // covers the text alone.
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

std::string Narrow(std::wstring_view utf16) {
    if (utf16.empty())
        return {};
    const int size = static_cast<int>(utf16.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

std::string SystemErrorText(unsigned long error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string result = length ? Narrow(std::wstring_view(text, length)) : std::string();
    // FormatMessageW allocated this buffer; it may go only now that Narrow has copied it.
    LocalFree(text);
    // "Access is denied.\r\n" ends up as "Access is denied".
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r' ||
                               result.back() == ' ' || result.back() == '.'))
        result.pop_back();
    return result.empty() ? "error " + std::to_string(error) : result;
}
