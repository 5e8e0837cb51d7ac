/*
 * Turns the buttons of a remote from a LIRC configuration file into keys of the library. A caller
 * reads the file into remotes, picks one of them and imports it; the picked remote is a pointer
 * into the vector that was read, so that vector must outlive its use. An import selects the
 * buttons, gives them key names, checks the room and encodes the presses into a local result, and
 * touches the library only after all of that has succeeded. Failures are told through ShowMessage
 * and come back as null, none or an empty list.
 */
#include "keys/lirc_import.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <shared_mutex>

#include "commands/command_table.h"
#include "core/file_store.h"
#include "core/host.h"
#include "core/library_lock.h"
#include "core/message_host.h"
#include "keys/key_file.h"
#include "keys/key_library.h"
#include "keys/key_names.h"
#include "keys/key_views.h"
#include "keys/lirc_encoder.h"

namespace {

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The remotes named `name` in the order of the file; every remote when `name` is empty.
std::vector<const LircRemoteConfig*> RemotesNamed(const std::vector<LircRemoteConfig>& remotes,
                                                  const std::string& name) {
    // The pointers refer to elements of `remotes`, so they hold only while that vector lives and
    // is not resized.
    std::vector<const LircRemoteConfig*> named;
    for (const LircRemoteConfig& remote : remotes)
        if (name.empty() || remote.name == name)
            named.push_back(&remote);
    return named;
}

std::string RemoteNames(const std::vector<LircRemoteConfig>& remotes) {
    std::string names;
    for (const LircRemoteConfig& remote : remotes)
        names += (names.empty() ? "" : ", ") + Quoted(remote.name);
    return names;
}

// The index-th of the candidates (from 1), or null with a message when there are fewer.
const LircRemoteConfig* NumberedRemote(const std::vector<const LircRemoteConfig*>& candidates,
                                       const std::string& name, int index) {
    // The caller must pass an index of at least 1: 0 would pass this test and read before the
    // first candidate. With two candidates, index 2 gives candidates[1] and index 3 gets the
    // message.
    if (static_cast<std::size_t>(index) <= candidates.size())
        return candidates[index - 1];
    const std::string count = std::to_string(candidates.size());
    ShowMessage(name.empty() ? "No remote number " + std::to_string(index) +
                                   " in the file (it holds " + count + ")"
                             : "No remote " + Quoted(name) + " number " + std::to_string(index) +
                                   " in the file (it holds " + count + " of that name)");
    return nullptr;
}

// The buttons to import, in the order of the file; none, with a message, when `only` names a
// button the remote does not have.
std::optional<std::vector<const LircCode*>> SelectButtons(const LircRemoteConfig& remote,
                                                          const std::vector<std::string>& only) {
    std::vector<const LircCode*> buttons;
    // Every requested name is checked before a button is taken, so one unknown name refuses the
    // whole selection.
    for (const std::string& name : only) {
        auto has = [&](const LircCode& code) { return code.name == name; };
        if (std::none_of(remote.codes.begin(), remote.codes.end(), has)) {
            ShowMessage("Remote " + Quoted(remote.name) + " has no button " + Quoted(name));
            return std::nullopt;
        }
    }
    // Walking the remote's codes rather than `only` keeps the order of the file, and a name given
    // twice in `only` still selects its button once.
    for (const LircCode& code : remote.codes)
        if (only.empty() || std::find(only.begin(), only.end(), code.name) != only.end())
            buttons.push_back(&code);
    return buttons;
}

std::string Unable(const LircRemoteConfig& remote) {
    return "Unable to import remote " + Quoted(remote.name) + ": ";
}

// The code pointer refers into the remote's codes, so the remote must outlive the list.
struct NewKey {
    const LircCode* code;
    std::string name;
};

// The buttons that become keys, in the order of the file, with their key names; the names of
// the others, already present, go to `present`. None, with a message, when a button's name is
// longer than the key file takes.
std::optional<std::vector<NewKey>> NewKeys(const LircRemoteConfig& remote,
                                           const std::vector<const LircCode*>& buttons,
                                           std::vector<std::string>& present) {
    std::vector<NewKey> fresh;
    // Names given out in this import, which the library does not know yet. Two buttons can reach
    // one key name: "A B" and "A_B" both become "A_B", and the second is then listed as present.
    std::set<std::string> taken;
    for (const LircCode* code : buttons) {
        std::string name = KeyNameForLircButton(code->name);
        // The length is measured on the finished key name, because the '_' added after a reserved
        // word makes it one byte longer.
        if (name.size() > kMaxKeyNameBytes) {
            ShowMessage(Unable(remote) + "line " + std::to_string(code->line) +
                        ": a button name longer than " + std::to_string(kMaxKeyNameBytes) +
                        " bytes");
            return std::nullopt;
        }
        if (taken.contains(name) || NameAlreadyPresent(name)) {
            present.push_back(std::move(name));
            continue;
        }
        // The insertion copies the name and has to come before the next line, which moves it away.
        taken.insert(name);
        fresh.push_back({code, std::move(name)});
    }
    return fresh;
}

// Takes the library lock itself, so it must not be called by a thread that already holds it.
int KeyCount() {
    std::shared_lock lock(g_libraryLock);
    return g_nKeyCount;
}

void AppendKeys(const LircImport& import) {
    {
        // The exclusive hold spans the whole loop, so a reader that takes the lock sees none or
        // all of the new keys. The block releases it before the views are called.
        std::unique_lock lock(g_libraryLock);
        for (const LircImport::Key& key : import.added)
            AppendKey(key.keyName, key.durations);
    }
    if (KeyViews* views = GetKeyViews())
        for (const LircImport::Key& key : import.added)
            views->AppendKey(key.keyName, static_cast<std::uint32_t>(key.durations.size() + 1));
    // An import that found only names already present leaves the modified flag as it was.
    if (!import.added.empty())
        g_bModified = 1;
}

}  // namespace

std::vector<LircRemoteConfig> ReadLircConfigFile(const std::string& path) {
    const Host& host = GetHost();
    if (!host.files) {
        ShowMessage("Unable to import " + path);
        return {};
    }
    FileRead file = host.files->ReadFile(path, kMaxLircConfigBytes);
    if (file.status != FileRead::Status::Read) {
        std::string reason =
            file.status == FileRead::Status::Missing ? "no such file" : file.reason;
        ShowMessage("Unable to import " + path + ": " + reason);
        return {};
    }
    LircConfig config = ParseLircConfig(file.bytes);
    if (!config.problem.empty())
        ShowMessage("Unable to import " + path + ": " + config.problem);
    // A problem in the text does not clear the remotes here: what returns then is what
    // ParseLircConfig left in them. The explicit move is needed because a member of a local object
    // would otherwise be copied.
    return std::move(config.remotes);
}

const LircRemoteConfig* ChooseLircRemote(const std::vector<LircRemoteConfig>& remotes,
                                         const std::string& name, int index) {
    std::vector<const LircRemoteConfig*> candidates = RemotesNamed(remotes, name);
    // An index of 0 or less counts as not given. When no remote has the name, the index is passed
    // over too, so that the last message can list the names the file does hold.
    if (index > 0 && !candidates.empty())
        return NumberedRemote(candidates, name, index);
    if (name.empty() && remotes.size() == 1)
        return &remotes.front();
    // Without a name the candidates are all the remotes, so taking the first here would choose
    // silently among several.
    if (!name.empty() && !candidates.empty())
        return candidates.front();
    const std::string names = RemoteNames(remotes);
    ShowMessage(name.empty()
                    ? "The file holds several remotes: " + names + "; choose one"
                    : "No remote " + Quoted(name) + " in the file (it holds " + names + ")");
    return nullptr;
}

std::string KeyNameForLircButton(const std::string& buttonName) {
    std::string name = buttonName;
    std::replace_if(name.begin(), name.end(), IsKeyNameSeparator, '_');
    // Tested after the replacement, since the replaced text is what the key file would carry.
    if (IsKeyFileKeyword(name))
        name += '_';
    return name;
}

std::optional<LircImport> ImportLircRemote(const LircRemoteConfig& remote,
                                           const std::vector<std::string>& only, bool dryRun) {
    std::optional<std::vector<const LircCode*>> buttons = SelectButtons(remote, only);
    if (!buttons)
        return std::nullopt;
    LircImport import;
    std::optional<std::vector<NewKey>> fresh = NewKeys(remote, *buttons, import.alreadyPresent);
    if (!fresh)
        return std::nullopt;
    // The room is known before any press is encoded.
    const int room = std::max(0, kMaxKeys - KeyCount());
    // Only new names count against the room, and an exact fit passes: with room for 5, five new
    // buttons go in and six are refused. A full library still accepts an import whose buttons are
    // all present.
    if (static_cast<int>(fresh->size()) > room) {
        ShowMessage("MAX 100 Keys supported: remote " + Quoted(remote.name) + " has " +
                    std::to_string(fresh->size()) + " new buttons and " + std::to_string(room) +
                    " more keys fit; nothing was added");
        return std::nullopt;
    }
    // Presses collect in the local result, so a failure at the last button discards the earlier
    // ones with the library unchanged.
    for (NewKey& key : *fresh) {
        LircPress press = EncodeLircPress(remote, *key.code);
        if (!press.problem.empty()) {
            ShowMessage(Unable(remote) + press.problem);
            return std::nullopt;
        }
        import.added.push_back({key.code->name, std::move(key.name), std::move(press.durations)});
    }
    // A dry run has passed the same checks and shown the same messages by this point; only the
    // append is left out.
    if (!dryRun)
        AppendKeys(import);
    return import;
}

std::vector<std::string> DescribeLircImport(const LircImport& import) {
    std::vector<std::string> lines;
    for (const LircImport::Key& key : import.added) {
        std::string line =
            key.keyName + " (" + std::to_string(key.durations.size()) + " durations)";
        // A button "A B" with 67 durations reads: A_B (67 durations), renamed from "A B".
        if (key.keyName != key.codeName)
            line += ", renamed from " + Quoted(key.codeName);
        lines.push_back(line);
    }
    if (!import.alreadyPresent.empty()) {
        std::string line = "Already Present, skipped:";
        for (const std::string& name : import.alreadyPresent)
            line += " " + name;
        lines.push_back(line);
    }
    return lines;
}
