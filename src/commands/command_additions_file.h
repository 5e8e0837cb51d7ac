#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/command_additions.h"
#include "commands/command_entry.h"

#include "core/files_together.h"

// Zorvane.extra, the text file beside Zorvane.bin with what the Windows files cannot hold: the
// group actions of entries, the windows groups follow, the lircd socket setting. Lines, each one
// of:
//   # a comment (also ;), or an empty line
//   [group "NAME"]  or  [group "NAME" N]   the Nth group of that name (N from 2)
//   window class = "CLASS"      window title = "TITLE"          in a group section
//   entry "NAME" = select next group | select previous group | select group "NAME"
//   [lircd socket]   with   enabled = yes|no   and   path = "PATH"
// A quoted text escapes \" \\ \t \n \r and any other byte as \xHH; a value may also be written
// bare (the rest of the line, spaces at both ends removed). Sections of groups or entries that
// the table no longer has are left out, and so is an entry that now carries a command of its own:
// the next save drops them.

inline constexpr const char* kCommandAdditionsFile = "Zorvane.extra";

// The file's text for what the program holds. The caller holds g_libraryLock (shared at least).
std::string CommandAdditionsText();

// Where a text could not be read: its 1-based line and what is wrong there.
struct AdditionsProblem {
    int line = 0;
    std::string what;
};

// The file's text as read, before it meets a table. Groups are named as in the file: the
// occurrence-th group of the name.
struct GroupAdditionsInFile {
    std::string name;
    int occurrence = 1;
    GroupWindow window;
    std::vector<std::pair<std::string, GroupAction>> entries;  // entry name, action
};
struct CommandAdditionsInFile {
    std::vector<GroupAdditionsInFile> groups;
    LircdSocketSetting socket;
};

// Reads the text; none when every line is right, otherwise where the first wrong one is.
std::optional<AdditionsProblem> CommandAdditionsOfText(std::string_view text,
                                                       CommandAdditionsInFile& read);

// "Unable to load Zorvane.extra, line 4: ..."
std::string AdditionsProblemText(const AdditionsProblem& problem);

// Whether the entry may carry a group action: one whose command changed where group actions are
// not known (on Windows) carries a command now and drops it.
bool TakesGroupAction(const CommandEntry& entry);

// Reads the text into the additions of the table as loaded: nothing changes when any line is
// wrong. Takes g_libraryLock exclusively; what it sets does not count as a change to save.
std::optional<AdditionsProblem> LoadCommandAdditions(std::string_view text);

enum class AdditionsLoad { Loaded, Missing, Unreadable, Malformed };

// Reads the file at the path and loads it; a file that cannot be read or is malformed loads
// nothing, says why ("Unable to load Zorvane.extra, line 4: ...") and is remembered so that it
// is replaced only with the user's consent.
AdditionsLoad ReadCommandAdditionsFile(const std::string& path);

// The data folder's Zorvane.extra as a save of Zorvane.bin replaces it: none when there is
// nothing to keep and no such file. A file that held additions, when nothing is left, is kept
// with its comment lines only. The caller holds g_libraryLock (shared at least).
std::optional<FileReplacement> CommandAdditionsReplacement();

// After a save that replaced it.
void CommandAdditionsSaved();
