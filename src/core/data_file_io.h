#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "core/host.h"

// Reading and replacing the data files through the host's file store, and what each data file
// was found to be when it was read. A file that could not be read, held nothing this program
// reads or loaded with a message is never replaced without the user's consent.

// Far above any real data file; a larger file is not read.
inline constexpr std::size_t kMaxDataFileBytes = 16u << 20;

// Reads a data file of at most kMaxDataFileBytes. Without a file store nothing can be read.
FileRead ReadDataFile(const std::string& path);

// Replaces the file atomically with the bytes. False when the file was left as it was; the
// reason, when asked for, says why.
bool WriteWholeFile(const std::string& path, std::string_view bytes,
                    std::string* reason = nullptr);

// What a data file was found to be when it was read.
enum class DataFileCondition {
    Missing,            // nothing was there
    Read,               // read without a message
    Unreadable,         // it exists but could not be read
    NothingRead,        // read, but it holds nothing this program reads
    LoadedWithMessage,  // read in part: what was not read would be lost
};

// Remembers the condition of the file for the run, with its identity as it is now. reason says
// why an Unreadable or NothingRead file is what it is.
void RememberDataFile(const std::string& path, DataFileCondition condition,
                      std::string reason = {});

// Why replacing the file needs the user's consent ("it could not be read (Permission denied)",
// "it changed since it was read", ...); none when it may be replaced. A file that was never read
// needs no consent.
std::optional<std::string> ReplacementConcern(const std::string& path);

// Asks the user, for each of the files whose replacement needs consent, whether to replace it
// (Yes/No, default No). All questions come before anything is written: when one is refused, the
// user is told that none of the files was saved and the answer is false.
bool ConsentToReplace(std::initializer_list<std::string> paths);

// After a successful save: the file holds what the program wrote.
void RememberDataFileSaved(const std::string& path);

// Forgets every remembered file (a new run, for tests).
void ForgetDataFiles();
