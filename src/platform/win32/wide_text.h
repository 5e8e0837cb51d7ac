#pragma once

#include <string>
#include <string_view>

// The Win32 API speaks UTF-16; the engine speaks UTF-8.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

// The system's text for an error code of GetLastError(), without the line end.
std::string SystemErrorText(unsigned long error);
