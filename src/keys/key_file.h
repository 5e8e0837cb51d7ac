#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The key library file (Remote.dat): a text file with CR LF line ends whose key block runs from
// REMOTE_BEGINS to REMOTE_ENDS, one KEY_NAME line and one line of durations per key.

// Whether the reader takes the token as structure (a keyword or the end token), never as a name.
bool IsKeyFileKeyword(std::string_view token);

// This text inside a file ends reading there.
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

// What the reader takes: a file that holds more is not read, so that no key file costs more
// than a few megabytes. Far above what any remote needs: 100 keys carry commands, and a key
// keeps at most the RecognitionWindow::kCapacity durations the matcher compares; all keys
// together hold at most as many durations as 100 keys of that length.
inline constexpr std::size_t kMaxKeyFileKeys = 1000;
inline constexpr std::size_t kMaxKeyNameBytes = 255;
inline constexpr std::size_t kMaxKeyFileDurations = 500000;

// The tokens of a key file's bytes: runs of characters other than space and line feed (CR LF
// counts as a line feed).
class KeyFileTokens {
  public:
    explicit KeyFileTokens(std::string_view bytes) : rest_(bytes) {}

    // The next token; none at the end of the bytes.
    std::optional<std::string_view> Next();
    // The line (from 1) of the token Next returned last.
    int Line() const { return line_; }

  private:
    std::string_view rest_;
    int line_ = 1;
};

enum class KeyFileRead {
    Read,        // the file holds a key block (perhaps with no key)
    Missing,     // no file: the library is empty
    Unreadable,  // it exists but could not be read, or holds more than the reader takes: the
                 // library is empty
    NoKeyBlock,  // read, but it holds no key block: the library is empty
};

// Replaces the key library with the keys of the file's bytes and refills the key views. Read
// when the bytes hold a key block (REMOTE_BEGINS), NoKeyBlock when they do not; Unreadable when
// they hold more than the reader takes: the library is emptied then and `problem`, when given,
// says which bound and where ("key 1001, line 3012: more than 1000 keys").
// Does not touch g_bModified, the command table or learning.
KeyFileRead LoadKeyFileBytes(std::string_view bytes, std::string* problem = nullptr);

// A key as a key file holds it.
struct KeyInFile {
    std::string name;
    std::vector<std::uint32_t> durations;
    bool operator==(const KeyInFile&) const = default;
};

// The keys of a key file's bytes as LoadKeyFileBytes reads them, without touching the library;
// none when the bytes hold more than the reader takes.
std::optional<std::vector<KeyInFile>> KeysOfFileBytes(std::string_view bytes);

// Load From File: replaces the key library with the keys of the file and refills the key views,
// as ReadKeyFile does, when the file can be read and holds a key block. Otherwise nothing changes
// and the answer says why ("it could not be read (Permission denied)", "it holds no key block",
// "it could not be read (key 1001, line 3012: more than 1000 keys)").
std::optional<std::string> ImportKeyFile(const std::string& path);

// Reads the file (a regular file of at most 16 MiB) into the key library as LoadKeyFileBytes
// does, without a message, and remembers what the file was found to be for later saves (a file
// past the reader's bounds as one that could not be read, with the bound and where).
KeyFileRead ReadKeyFile(const std::string& path);
