#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Text rules shared by the file readers and the pages.

// Removes leading and trailing space characters (character 32 only).
std::string TrimSpaces(std::string_view text);

// ASCII-only comparison without regard to case.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// Upper-cases ASCII letters.
std::string ToUpperAscii(std::string_view text);

// A decimal integer from the start of the text: optional sign, digits up to the first other
// character; no digits give 0. Values outside 32 bits saturate.
std::int32_t ParseDecimalInt(std::string_view text);

// A hexadecimal number from the start of the text: optional sign, optional 0x or 0X, hex digits
// of either case up to the first other character; no digits give 0. Saturates at 64 bits.
std::int64_t ParseHexNumber(std::string_view text);

// Whether ParseHexNumber finds at least one hexadecimal digit (after the sign and the prefix).
bool HasHexDigits(std::string_view text);

// The value printed as "0x%X".
std::string FormatHexByte(unsigned value);

// Whether the text is well-formed UTF-8.
bool IsUtf8(std::string_view text);

// Text of a data file as UTF-8: UTF-8 stays as it is; other text is read as Windows-1252, the
// single-byte code page of files written on Windows ("K\xFCche" is "Küche"), the five bytes that
// stand for nothing there (0x81, 0x8D, 0x8F, 0x90, 0x9D) becoming U+FFFD. ASCII stays as it is,
// NUL and the other control characters included.
std::string FileTextAsUtf8(std::string_view text);

// A name the user typed (UTF-8) as the data files keep names: the bytes of an existing name that
// reads the same (so it is found, whatever the code page it was written in), else Windows-1252,
// the code page of files written on Windows; none when Windows-1252 has no place for one of its
// characters. Text that is no UTF-8 is single-byte text already and stays as it is.
std::optional<std::string> NameForFiles(std::string_view typed,
                                        const std::vector<std::string>& existing);

// Text from the data files and the user, made safe for a terminal, in UTF-8: control
// characters, DEL and the C1 controls (U+0080..U+009F in UTF-8) become \n, \r, \t or \xNN;
// text that is no UTF-8 is read as Windows-1252 (FileTextAsUtf8), its bytes that stand for
// nothing there as \xNN; everything else stays as it is.
std::string EscapeControls(std::string_view text);

// A message of several lines for a terminal: each line as EscapeControls makes it, the line
// breaks kept.
std::string EscapeControlsKeepingLines(std::string_view text);
