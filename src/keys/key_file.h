#pragma once

#include <istream>
#include <string>
#include <string_view>

// The key library file (Remote.dat): a text file with CR LF line ends whose key block runs from
// REMOTE_BEGINS to REMOTE_ENDS, one KEY_NAME line and one line of durations per key.

// Returned by NextKeyFileToken when the stream was already at its end; the same text inside a
// file ends reading there.
// Whether the reader takes the token as structure (a keyword or the end token), never as a name.
bool IsKeyFileKeyword(std::string_view token);

inline constexpr std::string_view kKeyFileEndToken =
    "END_OF_FILE_ENCOUNTERED_PLEASE_TERMINATE_READ";

// The whole file for the library as it stands; takes g_libraryLock shared while it reads.
std::string KeyFileText();

// Writes KeyFileText() to the file, creating or replacing it. When the file cannot be opened or
// written completely, shows "Unable to write " + path and returns false.
bool WriteKeyFile(const std::string& path);

// The next token: a run of characters other than space and line feed (CR LF counts as a line
// feed). The empty token when the stream ends among separators; kKeyFileEndToken when the stream
// is already at its end or in error.
std::string NextKeyFileToken(std::istream& in);

// Replaces the key library with the keys of the file and refills the key views. A file that
// cannot be opened leaves the library and the views empty, without a message; returns whether
// the file opened. Does not touch g_bModified, the command table or learning.
bool ReadKeyFile(const std::string& path);

// The same read from the file's bytes.
void LoadKeyFileBytes(std::string_view bytes);
