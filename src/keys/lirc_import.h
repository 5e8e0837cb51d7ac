#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "keys/lirc_config.h"

// Keys without learning: each button of a remote described by a LIRC configuration file becomes
// a key whose durations are one press of the button, appended to the library with the checks of
// learning. Every failure shows its message through the host and adds nothing.

// The remotes of the file (a regular file of at most kMaxLircConfigBytes). When the file cannot
// be read or holds anything this reader does not take, shows "Unable to import PATH: ..." with
// the line and the field, and returns no remote.
std::vector<LircRemoteConfig> ReadLircConfigFile(const std::string& path);

// The remote named `name` (the first of that name), or the only one when `name` is empty. With
// an index (from 1): the index-th remote of that name, or of the file when `name` is empty.
// Shows a message and returns null when there is no such remote, or several and no name.
const LircRemoteConfig* ChooseLircRemote(const std::vector<LircRemoteConfig>& remotes,
                                         const std::string& name, int index = 0);

struct LircImport {
    struct Key {
        std::string codeName;  // as the file names the button
        std::string keyName;   // as the library names the key: codeName made fit for the key file
        std::vector<std::uint32_t> durations;
    };
    std::vector<Key> added;                   // in the order of the file
    std::vector<std::string> alreadyPresent;  // key names skipped: a key has that name already
};

// A name the key file can carry: every space or control character becomes '_', and '_' follows
// a word the key file reserves.
std::string KeyNameForLircButton(const std::string& buttonName);

// Appends a key for each button of the remote (only those named in `only`, when it is not
// empty), in the order of the file, under one hold of g_libraryLock; updates the key views and
// sets g_bModified. Names already present are skipped and listed. Nothing is added, with a
// message, when a button of `only` is not in the remote, when a press cannot be sent, or when
// the keys would pass MAX 100: all or nothing. With dryRun the library stays as it is and the
// result says what would be added.
std::optional<LircImport> ImportLircRemote(const LircRemoteConfig& remote,
                                           const std::vector<std::string>& only,
                                           bool dryRun = false);

// One line per key added ("POWER (67 durations)", saying when its name differs from the
// button's) and one that lists the names skipped as already present.
std::vector<std::string> DescribeLircImport(const LircImport& import);
