#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Files that must change together, such as the key library and the command table, whose slots
// are key indices: after any failure, and after a kill at any moment followed by the next start,
// the files on disk are all old or all new.
//
// A save goes through the host's file store in five steps:
//   1. every new file is staged: written in full beside its target and synced; a failure here
//      removes what was staged and changes nothing;
//   2. every target that exists gets a second name beside it (a hard link, or a staged copy
//      where the file system has no links), so that it can be put back;
//   3. the marker "Zorvane.saving" is written atomically in the data folder, naming each
//      target with its staged file, its second name and the size and hash of its new contents;
//      every name is a plain file name of the marker's folder;
//   4. the staged files are renamed over their targets, one by one; when one rename fails,
//      the targets renamed before it are put back from their second names;
//   5. the second names and the marker are removed.
// A kill before step 3 leaves the old files and stray temporary files (removed at a later save);
// a kill after it leaves the marker, and the next start reads from the files as they are, in the
// folder where the marker now lies, whether the save can go forward (every target holds its new
// contents or its staged file is still there) and finishes it, or otherwise puts back the
// targets that hold new contents. A marker that names anything else (a path, a name our writer
// does not make, a symbolic link) changes nothing.
// Files outside the folder (saved elsewhere, or a data file that is a link to another folder)
// cannot be named by the marker: each is replaced whole, before the others.
//
// Saves run under the installation's lock, on one thread.

struct FileReplacement {
    std::string path;
    std::string bytes;
};

struct FailedFile {
    std::string path;
    std::string reason;
};

// Replaces all the files or none. The marker goes into `folder`. None when all were replaced;
// otherwise the file that failed and the system's reason, with every file as it was (or, where
// even putting back failed, the marker left for the next start).
std::optional<FailedFile> ReplaceFilesTogether(const std::string& folder,
                                               const std::vector<FileReplacement>& files);

// At start, before any data file is read: finishes or undoes a save that a killed program left
// half done in `folder`, under the installation's lock (taken when there is such a save), and
// says once what it did. Returns false when the folder still holds a save that could not be
// finished.
bool FinishInterruptedSave(const std::string& folder);

// Whether `folder` holds the marker of an unfinished save (a cheap look without the lock).
bool InterruptedSavePending(const std::string& folder);

// Whether the name is one our writer gives a staged file: ".NAME.zvtmp-XXXXXX", or the same with
// ".old" (the second name of a file being replaced).
bool IsTemporaryOfOurs(std::string_view name);

// Removes the temporary files that a killed save left in `folder` (names of ours only, regular
// files, not links), those older than the call: the caller holds the installation's lock, so no
// live save owns them. Nothing is removed while a marker is there.
void RemoveStaleTemporaries(const std::string& folder);
