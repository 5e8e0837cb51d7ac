#pragma once

#include <istream>
#include <optional>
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

// "Unable to write " and the path, with the system's reason on the second line.
std::string KeyFileWriteFailed(const std::string& path, const std::string& reason);

// Replaces the file atomically with KeyFileText(). None when it was written; otherwise the
// message of the failure, the file left as it was.
std::optional<std::string> ReplaceKeyFile(const std::string& path);

// ReplaceKeyFile, its failure shown. Returns whether the file was written.
bool WriteKeyFile(const std::string& path);

// The next token: a run of characters other than space and line feed (CR LF counts as a line
// feed). The empty token when the stream ends among separators; kKeyFileEndToken when the stream
// is already at its end or in error.
std::string NextKeyFileToken(std::istream& in);

// Replaces the key library with the keys of the file's bytes and refills the key views; returns
// whether the bytes hold a key block (REMOTE_BEGINS). Does not touch g_bModified, the command
// table or learning.
bool LoadKeyFileBytes(std::string_view bytes);

// Load From File: replaces the key library with the keys of the file and refills the key views,
// as ReadKeyFile does, when the file can be read and holds a key block. Otherwise nothing changes
// and the answer says why ("it could not be read (Permission denied)", "it holds no key block").
std::optional<std::string> ImportKeyFile(const std::string& path);

enum class KeyFileRead {
    Read,        // the file holds a key block (perhaps with no key)
    Missing,     // no file: the library is empty
    Unreadable,  // it exists but could not be read: the library is empty
    NoKeyBlock,  // read, but it holds no key block: the library is empty
};

// Reads the file (a regular file of at most 16 MiB) into the key library as LoadKeyFileBytes
// does, without a message, and remembers what the file was found to be for later saves.
KeyFileRead ReadKeyFile(const std::string& path);
