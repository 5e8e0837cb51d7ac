#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/file_store.h"

// Reading and replacing the data files through the host's file store, and what each data file
// was found to be when it was read. A file that could not be read, held nothing this program
// reads or loaded with a message is never replaced without the user's consent.

// The data directory, captured at start-up (user-interface thread) before any worker runs.
extern std::string g_strWorkDir;

// The path of a data file: the data directory joined with the name.
std::string DataFilePath(const std::string& fileName);

// Far above any real data file; a larger file is not read.
inline constexpr std::size_t kMaxDataFileBytes = 16u << 20;

// Reads a data file of at most kMaxDataFileBytes. Without a file store nothing can be read.
FileRead ReadDataFile(const std::string& path);

// Replaces the file atomically with the bytes. False when the file was left as it was; the
// reason, when asked for, says why. More than kMaxDataFileBytes is refused: no writer makes a
// file that its own reader would refuse.
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* reason = nullptr);

// Why bytes cannot be written as a data file; none when they can.
std::optional<std::string> OversizeReason(std::string_view bytes);

// Shows the failure of a write, when there is one; returns whether the write succeeded.
bool ShowWriteFailure(const std::optional<std::string>& failure);

// A message about a file with the system's reason on its second line ("Unable to write
// Zorvane.bin file\nNo space left on device"); the message alone when there is no reason.
std::string WithReason(const std::string& message, const std::string& reason);

// The installation's lock on the data folder; null, with the reason, when it cannot be taken.
// Every save takes it, so the temporary files that killed saves left are removed here.
std::unique_ptr<FolderLock> LockDataFolder(std::string& reason);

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

// The identity the file had when this run last read or saved it; none when it was missing then
// or was never read.
std::optional<FileIdentity> RememberedIdentity(const std::string& path);

// Whether the file is not what this run last read or saved: its identity changed, it appeared or
// it went. False for a file this run never read.
bool ChangedSinceRemembered(const std::string& path);

// Why replacing the file needs the user's consent ("it could not be read (Permission denied)",
// "it changed since it was read", ...); none when it may be replaced. A file that was never read
// needs no consent.
std::optional<std::string> ReplacementConcern(const std::string& path);

// Asks the user, for each of the files whose replacement needs consent, whether to replace it
// (Yes/No, default No). All questions come before anything is written: when one is refused, the
// user is told that none of the files was saved and the answer is false.
bool ConsentToReplace(std::initializer_list<std::string> paths);

// A save of files that may need the user's consent: the questions of ConsentToReplace are asked
// with no lock held; then, under the installation's lock, the files are looked at again (one
// that changed while the user was asked is asked about again) and `write` runs. `write` returns
// the message of its failure, none when everything was written; that message, and
// `failedMessage` with the reason when the lock cannot be taken, are shown after the lock is
// released. Returns whether everything was written.
using LockedWrite = std::function<std::optional<std::string>()>;
bool SaveWithConsent(std::initializer_list<std::string> paths, const std::string& failedMessage,
                     const LockedWrite& write);

// After a successful save: the file holds what the program wrote.
void RememberDataFileSaved(const std::string& path);

// Forgets every remembered file (a new run, for tests).
void ForgetDataFiles();

// Forgets every remembered file and the data directory.
void ResetDataFileState();
