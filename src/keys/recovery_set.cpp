#include "keys/recovery_set.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "commands/command_additions_file.h"
#include "commands/command_file.h"
#include "commands/command_table.h"
#include "core/data_file_io.h"
#include "core/file_store.h"
#include "core/files_together.h"
#include "core/host.h"
#include "core/library_lock.h"
#include "core/message_host.h"
#include "keys/key_file.h"
#include "keys/learned_presses.h"

namespace {

constexpr std::string_view kMarkerHeader = "# Zorvane recovery 1";
constexpr const char* kMarkerName = "Zorvane.recovery";
constexpr const char* kKeysName = "Remote.dat";
constexpr const char* kTableName = "Zorvane.bin";

std::string RecoveryPath(const std::string& dataName) {
    return DataFilePath(dataName + ".recovery");
}

// The version of a data file as the set records it. The device number is left out: it may
// change from one boot to the next, and the data folder does not move.
std::optional<FileIdentity> VersionOf(std::optional<FileIdentity> identity) {
    if (identity)
        identity->device = 0;
    return identity;
}

std::optional<FileIdentity> VersionNow(const char* dataName) {
    return VersionOf(GetHost().files->Identify(DataFilePath(dataName)));
}

// What the set records of the data files: each as the run last read or saved it.
struct DataFileVersions {
    std::optional<FileIdentity> keys;
    std::optional<FileIdentity> table;
    bool operator==(const DataFileVersions&) const = default;
};

DataFileVersions VersionsOnRecord() {
    return {VersionOf(RememberedIdentity(DataFilePath(kKeysName))),
            VersionOf(RememberedIdentity(DataFilePath(kTableName)))};
}

struct Marker {
    std::int64_t written = 0;
    DataFileVersions versions;
    bool presses = false;
};

std::string VersionText(const std::optional<FileIdentity>& version) {
    if (!version)
        return "missing";
    return std::to_string(version->inode) + " " + std::to_string(version->size) + " " +
           std::to_string(version->modifiedNanoseconds);
}

std::string MarkerText(const Marker& marker) {
    return std::string(kMarkerHeader) + "\r\nwritten " + std::to_string(marker.written) + "\r\n" +
           kKeysName + " " + VersionText(marker.versions.keys) + "\r\n" + kTableName + " " +
           VersionText(marker.versions.table) + "\r\npresses " + (marker.presses ? "yes" : "no") +
           "\r\n";
}

// The lines of a text file with CR LF or LF line ends.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(line);
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    for (std::size_t end; !line.empty(); line.remove_prefix(std::min(end + 1, line.size()))) {
        end = std::min(line.find(' '), line.size());
        words.push_back(line.substr(0, end));
    }
    return words;
}

template <typename Number>
bool ReadNumber(std::string_view text, Number& number) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
}

// "NAME missing" or "NAME inode size nanoseconds".
bool ReadVersion(std::string_view line, std::string_view name,
                 std::optional<FileIdentity>& version) {
    const std::vector<std::string_view> words = Words(line);
    if (words.size() == 2 && words[0] == name && words[1] == "missing") {
        version.reset();
        return true;
    }
    FileIdentity identity;
    if (words.size() != 4 || words[0] != name || !ReadNumber(words[1], identity.inode) ||
        !ReadNumber(words[2], identity.size) || !ReadNumber(words[3], identity.modifiedNanoseconds))
        return false;
    version = identity;
    return true;
}

bool ReadWord(std::string_view line, std::string_view key, std::string_view& value) {
    const std::vector<std::string_view> words = Words(line);
    if (words.size() != 2 || words[0] != key)
        return false;
    value = words[1];
    return true;
}

// The marker as MarkerText writes it; none for anything else.
std::optional<Marker> ParseMarker(std::string_view text) {
    const std::vector<std::string_view> lines = Lines(text);
    Marker marker;
    std::string_view written, presses;
    if (lines.size() != 5 || lines[0] != kMarkerHeader || !ReadWord(lines[1], "written", written) ||
        !ReadNumber(written, marker.written) ||
        !ReadVersion(lines[2], kKeysName, marker.versions.keys) ||
        !ReadVersion(lines[3], kTableName, marker.versions.table) ||
        !ReadWord(lines[4], "presses", presses) || (presses != "yes" && presses != "no"))
        return std::nullopt;
    marker.presses = presses == "yes";
    return marker;
}

// What the set on disk holds: the presses only when they are part of it.
struct SetOnDisk {
    DataFileBytes bytes;
    DataFileVersions versions;
    bool operator==(const SetOnDisk&) const = default;
};

// The desktop program's set, on the user-interface thread only.
struct Keeping {
    bool active = false;
    DataFileBytes base;            // what the data files hold, as far as this run knows
    std::optional<SetOnDisk> set;  // what the set on disk holds; none when there is none
    bool failureTold = false;      // a failed write was told; told again after a success
};
Keeping g_keeping;

// A file of the set, with the data file whose permissions it gets when it is made.
struct SetFile {
    std::string path;
    std::string permissionsOf;
    std::string bytes;
};

std::vector<SetFile> FilesOf(const SetOnDisk& set) {
    const std::string keys = DataFilePath(kKeysName);
    std::vector<SetFile> files{
        {RecoveryPath(kKeysName), keys, set.bytes.keys},
        {RecoveryPath(kTableName), DataFilePath(kTableName), set.bytes.table}};
    if (set.bytes.presses)
        files.push_back({RecoveryPath(kLearnedPressesFile), DataFilePath(kLearnedPressesFile),
                         *set.bytes.presses});
    // Always part of the set (empty without additions): no file of an earlier set can pass for it.
    files.push_back(
        {RecoveryPath(kCommandAdditionsFile), DataFilePath(kTableName), set.bytes.extra});
    const Marker marker{static_cast<std::int64_t>(std::time(nullptr)), set.versions,
                        set.bytes.presses.has_value()};
    files.push_back({DataFilePath(kMarkerName), keys, MarkerText(marker)});
    return files;
}

// The file itself where it exists, else either data file that exists; none for the system's
// default permissions (an installation without data files yet).
std::string PermissionsSource(FileStore& store, const std::string& dataFile) {
    for (const std::string& path : {dataFile, DataFilePath(kKeysName), DataFilePath(kTableName)})
        if (store.Identify(path))
            return path;
    return {};
}

// All the files of the set together. A file the set does not have yet is made first, empty, with
// the permissions of its data file: the transaction then only replaces files, and a replaced
// file keeps its permissions, so the set is never more widely readable than the data files. An
// empty marker is no set.
std::optional<FailedFile> WriteSet(const SetOnDisk& set) {
    FileStore* store = GetHost().files;
    if (!store)
        return FailedFile{DataFilePath(kMarkerName), "no file store"};
    std::vector<FileReplacement> replacements;
    for (const SetFile& file : FilesOf(set)) {
        if (std::optional<std::string> oversize = OversizeReason(file.bytes))
            return FailedFile{file.path, *oversize};
        std::string reason;
        if (!store->Identify(file.path) &&
            !store->ReplaceWhole(file.path, {}, reason,
                                 PermissionsSource(*store, file.permissionsOf)))
            return FailedFile{file.path, reason};
        replacements.push_back({file.path, file.bytes});
    }
    return ReplaceFilesTogether(g_strWorkDir, replacements);
}

// The marker first: without it the rest is no set. What cannot be removed stays (a folder made
// read-only meanwhile); the next start offers it again, which loses nothing.
void RemoveSetFiles() {
    g_keeping.set.reset();
    FileStore* store = GetHost().files;
    if (!store)
        return;
    std::string ignored;
    for (const std::string& path :
         {DataFilePath(kMarkerName), RecoveryPath(kKeysName), RecoveryPath(kTableName),
          RecoveryPath(kLearnedPressesFile), RecoveryPath(kCommandAdditionsFile)})
        store->RemoveFile(path, ignored);
}

void TellWriteFailure(const FailedFile& failed) {
    if (g_keeping.failureTold)
        return;
    g_keeping.failureTold = true;
    InformMessage(WithReason("Unable to write " + failed.path, failed.reason) +
                      "\nThe changes made since the last save are not kept beside the data "
                      "files: save them to keep them.",
                  MessageIcon::Warning);
}

std::string ClockTime(std::int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    char text[16] = "--:--";
    if (const std::tm* local = std::localtime(&time))
        std::strftime(text, sizeof text, "%H:%M", local);
    return text;
}

// The data files whose version is not the one the set recorded.
std::vector<std::string> ChangedSince(const DataFileVersions& versions) {
    std::vector<std::string> changed;
    if (VersionNow(kKeysName) != versions.keys)
        changed.push_back(kKeysName);
    if (VersionNow(kTableName) != versions.table)
        changed.push_back(kTableName);
    return changed;
}

std::string RecoveryQuestion(const Marker& marker, const std::vector<std::string>& changed) {
    std::string question = "Zorvane ended without saving; restore the changes made until " +
                           ClockTime(marker.written) + "?";
    if (changed.empty())
        return question;
    const std::string names = changed.size() == 1 ? changed[0] : changed[0] + " and " + changed[1];
    return question + "\n" + names +
           " changed since then (zorvane-cli?); restoring keeps both: the files as they are are "
           "kept as the next .unsaved set.";
}

// The set's files as the next .unsaved set: the presses too when they are part of it. Whatever
// else the set's names hold goes.
bool KeepSetAsUnsaved(bool withPresses) {
    FileStore& store = *GetHost().files;
    const std::string suffix = NextUnsavedSuffix();
    for (const char* name : kUnsavedSetFiles) {
        const std::string from = RecoveryPath(name);
        const std::optional<FileIdentity> file = store.Identify(from);
        const std::string_view dataName = name;
        if ((dataName == kLearnedPressesFile && !withPresses) || !file ||
            (dataName == kCommandAdditionsFile && file->size == 0))
            continue;
        std::string reason;
        if (!store.RenameOver(from, DataFilePath(name) + suffix, reason)) {
            ShowMessage(WithReason("Unable to keep " + from + " as " + DataFilePath(name) + suffix,
                                   reason) +
                        "\nThe changes that Zorvane kept stay there; the changes made now are kept "
                        "only when they are saved.");
            return false;
        }
    }
    RemoveSetFiles();
    return true;
}

// The data files as they are, as the next .unsaved set. One that cannot be read stays where it
// is (a save asks before it replaces it).
bool KeepDataFilesAsUnsaved() {
    const std::string suffix = NextUnsavedSuffix();
    for (const char* name : kUnsavedSetFiles) {
        const FileRead file = ReadDataFile(DataFilePath(name));
        if (file.status != FileRead::Status::Read)
            continue;
        std::string reason;
        if (!WriteBesideDataFile(name, suffix, file.bytes, reason)) {
            ShowMessage(WithReason("Unable to write " + DataFilePath(name) + suffix, reason) +
                        "\nThe changes were not restored; they are kept as the next .unsaved set.");
            return false;
        }
    }
    return true;
}

// The set's files; none, the user told, when one cannot be read.
std::optional<DataFileBytes> ReadSet(const Marker& marker) {
    DataFileBytes bytes;
    auto read = [](const char* name, std::string& into) {
        FileRead file = ReadDataFile(RecoveryPath(name));
        if (file.status == FileRead::Status::Read) {
            into = std::move(file.bytes);
            return true;
        }
        const std::string reason =
            file.status == FileRead::Status::Missing ? "it is missing" : file.reason;
        ShowMessage(WithReason("Unable to read " + RecoveryPath(name), reason) +
                    "\nThe changes were not restored; what is left of them is kept as the next "
                    ".unsaved set.");
        return false;
    };
    if (!read(kKeysName, bytes.keys) || !read(kTableName, bytes.table))
        return std::nullopt;
    if (marker.presses && !read(kLearnedPressesFile, bytes.presses.emplace()))
        return std::nullopt;
    // A set of a run before the additions has none.
    if (GetHost().files->Identify(RecoveryPath(kCommandAdditionsFile)) &&
        !read(kCommandAdditionsFile, bytes.extra))
        return std::nullopt;
    return bytes;
}

// The data files are read as at every start, so that each is remembered as what it is (a file
// that could not be read is still replaced only with consent); then the set's changes take
// their place.
void LoadInPlaceOfDataFiles(const DataFileBytes& kept, CommandTableViews* views) {
    LoadDataFiles(nullptr);
    g_keeping.base = DataFileBytesNow();
    if (kept.presses)
        LoadLearnedPresses(*kept.presses);
    LoadKeyFileBytes(kept.keys);
    {
        std::unique_lock lock(g_libraryLock);
        CreateCommandTable();
    }
    LoadCommandTable(kept.table, views);
    LoadCommandAdditions(kept.extra);
    g_bModified = 1;
}

bool RestoreSet(const Marker& marker, CommandTableViews* views) {
    const std::optional<DataFileBytes> kept = ReadSet(marker);
    if (!kept)
        return false;
    {
        std::string reason;
        std::unique_ptr<FolderLock> lock = LockDataFolder(reason);
        if (!lock) {
            ShowMessage(WithReason("The changes were not restored", reason) +
                        "\nThey are kept as the next .unsaved set.");
            return false;
        }
        if (!ChangedSince(marker.versions).empty() && !KeepDataFilesAsUnsaved())
            return false;
    }
    LoadInPlaceOfDataFiles(*kept, views);
    g_keeping.set = SetOnDisk{*kept, marker.versions};
    return true;
}

}  // namespace

void StartKeepingRecoverySet() {
    g_keeping.active = true;
    g_keeping.failureTold = false;
    if (!g_keeping.set)  // a restored set has measured the data files already
        g_keeping.base = DataFileBytesNow();
}

void UpdateRecoverySet() {
    if (!g_keeping.active || !g_bModified)
        return;
    SetOnDisk wanted{DataFileBytesNow(), VersionsOnRecord()};
    if (wanted.bytes == g_keeping.base) {
        if (g_keeping.set)
            RemoveSetFiles();
        return;
    }
    if (wanted.bytes.presses == g_keeping.base.presses)
        wanted.bytes.presses.reset();
    if (wanted == g_keeping.set)
        return;
    if (std::optional<FailedFile> failed = WriteSet(wanted)) {
        TellWriteFailure(*failed);
        return;
    }
    std::string ignored;
    if (!wanted.bytes.presses)  // a file of an earlier write, or one that a kill left
        GetHost().files->RemoveFile(RecoveryPath(kLearnedPressesFile), ignored);
    g_keeping.set = wanted;
    g_keeping.failureTold = false;
}

void RecoverySetAfterSave(const DataFileBytes& saved, bool tableSaved) {
    if (!g_keeping.active)
        return;
    g_keeping.base.keys = saved.keys;
    if (saved.presses)
        g_keeping.base.presses = saved.presses;
    if (!tableSaved)
        return UpdateRecoverySet();
    g_keeping.base.table = saved.table;
    g_keeping.base.extra = saved.extra;
    RemoveSetFiles();
}

void RecoverySetKeptElsewhere() {
    if (g_keeping.active)
        RemoveSetFiles();
}

void DiscardRecoverySet() {
    if (g_keeping.active)
        RemoveSetFiles();
    g_keeping.active = false;
}

RecoveryOffer OfferRecoverySet(CommandTableViews* views) {
    if (!GetHost().files)
        return RecoveryOffer::Unavailable;
    const FileRead markerFile = ReadDataFile(DataFilePath(kMarkerName));
    // No marker, or the empty one that a kill before the first transaction left: no set, and what
    // its names hold is left over from a set that was dealt with, or empty.
    if (markerFile.status == FileRead::Status::Missing ||
        (markerFile.status == FileRead::Status::Read && markerFile.bytes.empty())) {
        RemoveSetFiles();
        return RecoveryOffer::NoSet;
    }
    const std::optional<Marker> marker =
        markerFile.status == FileRead::Status::Read ? ParseMarker(markerFile.bytes) : std::nullopt;
    if (!marker)
        return KeepSetAsUnsaved(true) ? RecoveryOffer::Declined : RecoveryOffer::Unavailable;
    std::vector<std::string> changed;
    {
        std::string reason;
        std::unique_ptr<FolderLock> lock = LockDataFolder(reason);
        if (!lock) {
            ShowMessage(WithReason("Zorvane ended without saving, and the data files cannot be "
                                   "looked at now",
                                   reason) +
                        "\nThe changes it kept stay beside them until the next start; the changes "
                        "made now are kept only when they are saved.");
            return RecoveryOffer::Unavailable;
        }
        changed = ChangedSince(marker->versions);
    }
    if (ShowMessage(RecoveryQuestion(*marker, changed), MessageButtons::YesNoYesFirst,
                    MessageIcon::Question) == MessageAnswer::Yes &&
        RestoreSet(*marker, views))
        return RecoveryOffer::Restored;
    return KeepSetAsUnsaved(marker->presses) ? RecoveryOffer::Declined : RecoveryOffer::Unavailable;
}

void ResetRecoverySet() {
    g_keeping = Keeping{};
}
