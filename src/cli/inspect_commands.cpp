/*
 * Loads an installation's data files and prints them, as text or as one JSON document, or writes
 * them back. The commands for keys, look-alikes and command entries read a file into the program's
 * global tables, copy what they show into JSON values under g_libraryLock, and print from those
 * copies with the lock released. Problems go through PrintProblem and turn the exit code to 1,
 * while whatever could be read is still shown. The helpers KeyCount, KeyJson and GroupWindowsJson
 * take the lock themselves, so their callers hold none when they call them.
 */
#include "cli/inspect_commands.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <shared_mutex>

#include "capture/edge_source.h"
#include "capture/installation_start.h"
#include "cli/group_window_command.h"
#include "cli/interrupts.h"
#include "cli/terminal_text.h"
#include "commands/command_entry.h"
#include "commands/command_additions_file.h"
#include "commands/command_file.h"
#include "commands/command_groups.h"
#include "commands/command_table.h"
#include "commands/key_names.h"
#include "core/data_file_io.h"
#include "core/file_store.h"
#include "core/host.h"
#include "core/library_lock.h"
#include "core/path_names.h"
#include "core/text_rules.h"
#include "keys/key_file.h"
#include "keys/key_library.h"
#include "keys/signal_svg.h"
#include "recognition/key_matcher.h"
#include "recognition/look_alikes.h"
#include "settings/settings_choices.h"
#include "settings/settings_file.h"
#include "settings/settings_in_force.h"

using json = nlohmann::ordered_json;

namespace {

// With its default handler dump throws on a string that is not valid UTF-8. This one writes the
// replacement character instead, so an oddly encoded file name does not end the command.
constexpr json::error_handler_t kReplace = json::error_handler_t::replace;

// ordered_json keeps fields in the order they were inserted, so the order of the initialiser lists
// further down is the order in the output.
void PrintJson(const json& document) {
    std::cout << document.dump(2, ' ', false, json::error_handler_t::replace) << "\n";
}

// Returns the exit code itself, so that a caller can report the problem and leave in one
// statement.
int MissingFile(const std::string& path) {
    PrintProblem(EscapeControls(path) + ": no such file");
    return 1;
}

// Says on standard error why the file read as it did, when it was not read cleanly; returns
// whether it was.
bool ReportReadProblem(const std::string& path) {
    // The callers try to read the file first and ask here afterwards.
    std::optional<std::string> concern = ReplacementConcern(path);
    if (concern)
        PrintProblem(EscapeControls(path) + ": " + *concern);
    return !concern;
}

// The kind is a raw number from the entry, so a value outside the three cases still needs a name.
// EntryJson writes the number next to the name, so an unknown kind stays recognisable.
const char* ActionKindName(std::uint32_t kind) {
    switch (kind) {
        case TopWindow:
            return "Top Window";
        case SpecificWindow:
            return "Specific Window";
        case LaunchApplication:
            return "Launch Application";
        default:
            return "unknown";
    }
}

// Builds the record that both the JSON output and PrintEntry use; PrintEntry looks up group, slot,
// actionKind and actionKindName by these names. Texts go through FileTextAsUtf8 because JSON
// strings have to be UTF-8. The caller holds g_libraryLock, since e refers into g_commandTable.
json EntryJson(int group, int slot, const CommandEntry& e) {
    json record = {{"group", group},
                   {"slot", slot},
                   {"groupName", FileTextAsUtf8(e.groupName)},
                   {"entryName", FileTextAsUtf8(e.entryName)},
                   {"keyName", FileTextAsUtf8(e.keyName)},
                   {"keyCodes", e.keyCodes},
                   {"commandText", FileTextAsUtf8(e.commandText)},
                   {"actionKind", e.actionKind},
                   {"actionKindName", ActionKindName(e.actionKind)},
                   {"targetClass", FileTextAsUtf8(e.targetClass)},
                   {"targetTitle", FileTextAsUtf8(e.targetTitle)},
                   {"matchByClass", e.matchByClass},
                   {"matchByTitle", e.matchByTitle},
                   {"portData", e.portData},
                   {"portInUse", e.portInUse},
                   {"commandInUse", e.commandInUse},
                   {"applicationPath", FileTextAsUtf8(e.applicationPath)},
                   {"repeatDelayEnabled", e.repeatDelayEnabled}};
    // Kept in Zorvane.extra; Zorvane.bin holds a top-window entry without keys.
    if (e.groupAction.kind != GroupAction::Kind::NoChange)
        record["groupAction"] = FileTextAsUtf8(GroupActionText(e.groupAction));
    return record;
}

// What key k's learned durations were read as (RC-5, RC-6); null for other keys.
json RemoteCodeJson(int k) {
    // The list of twins may be shorter than the list of keys, and a place in it may be empty. The
    // size is tested first, so the index stays inside the list.
    if (k >= static_cast<int>(g_keyTwins.size()) || !g_keyTwins[k])
        return nullptr;
    const RemoteCode& code = g_keyTwins[k]->learned;
    json document = {{"protocol", code.protocol}};
    // A code without a customer value gets no such field, while an absent toggle is written as
    // null. A script therefore finds toggle in every code object, as 0, 1 or null.
    if (code.customer)
        document["customer"] = *code.customer;
    document["address"] = code.address;
    document["command"] = code.command;
    document["toggle"] = code.toggle ? json(*code.toggle ? 1 : 0) : json(nullptr);
    return document;
}

void PrintEntry(const json& record) {
    std::printf("group %d slot %d\n", record["group"].get<int>(), record["slot"].get<int>());
    for (const auto& [field, value] : record.items()) {
        // The group and slot are in the heading already, and the kind's name is joined to its
        // number below, so none of the three gets a line of its own.
        if (field == "group" || field == "slot" || field == "actionKindName")
            continue;
        // Dumping the value lets one format string serve every type: texts come out in quotes,
        // lists in brackets and numbers bare.
        std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
        if (field == "actionKind")
            text += std::string(" (") + record["actionKindName"].get<std::string>() + ")";
        std::printf("  %-19s %s\n", field.c_str(), text.c_str());
    }
}

// "07.svg": files are named by the key's index, never by its name.
std::string PictureFileName(int k) {
    // Room for any int with its sign, the extension and the closing null. Two digits are a
    // minimum, not a limit: 7 gives 07.svg and 123 gives 123.svg.
    char name[24];
    std::snprintf(name, sizeof name, "%02d.svg", k);
    return name;
}

// Takes the lock for the one read and gives back a copy, so it is called without the lock held.
int KeyCount() {
    std::shared_lock lock(g_libraryLock);
    return g_nKeyCount;
}

// Draws every key of the library into the folder; says what failed and returns false.
bool WriteKeyPictures(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(PathFromText(folder), error);
    // create_directories also returns false for a folder that exists already, so the error code
    // and not the return value tells a failure.
    if (error) {
        PrintProblem(EscapeControls(folder) + ": " + error.message());
        return false;
    }
    // One picture at a time: together they are far larger than the keys.
    for (int k = 0; k < KeyCount(); ++k) {
        const std::string path = TextOfPath(PathFromText(folder) / PictureFileName(k));
        std::string svg;
        {
            // The lock covers the drawing alone. It is released before the file is written, so a
            // slow disk does not hold up a thread that wants to change the library.
            std::shared_lock lock(g_libraryLock);
            svg = SignalSvg(g_keyNames[k], KeySamples(k), ToggleTwinNote(k));
        }
        std::string reason;
        // The first failure ends the drawing; pictures written before it stay in the folder.
        if (!WriteWholeFile(path, svg, &reason)) {
            PrintProblem(EscapeControls(path) + ": " + reason);
            return false;
        }
    }
    return true;
}

// Copies all that is shown of one key while the lock is held, so that the result can be printed
// without it. RemoteCodeJson takes no lock of its own and relies on this one. k has to be a valid
// index, below KeyCount().
json KeyJson(int k) {
    std::shared_lock lock(g_libraryLock);
    auto samples = KeySamples(k);
    return {{"index", k},
            {"name", FileTextAsUtf8(g_keyNames[k])},
            {"sampleCount", samples.size()},
            {"durations", std::vector<std::uint32_t>(samples.begin(), samples.end())},
            {"code", RemoteCodeJson(k)},
            {"twin", ToggleTwinInUse(k)},
            {"note", ToggleTwinNote(k)}};
}

// A key's JSON as an element of the document's "keys" array: every line indented by four.
std::string Indented(const std::string& text) {
    // No line break comes before the first line, so its indent is set here, and the later lines
    // get theirs after each break. The dumped text does not end in a break, so no stray indent is
    // left behind.
    std::string out = "    ";
    for (char c : text) {
        out += c;
        if (c == '\n')
            out += "    ";
    }
    return out;
}

// Prints what KeyJson built, without the code and the twin flag, which appear only in the JSON. A
// note goes on a second line; a key without one takes a single line.
void PrintKey(const json& key) {
    std::printf("%3d  %-20s %4zu samples:", key["index"].get<int>(),
                EscapeControls(key["name"].get<std::string>()).c_str(),
                key["sampleCount"].get<std::size_t>());
    for (const json& duration : key["durations"])
        std::printf(" %u", duration.get<std::uint32_t>());
    std::printf("\n");
    if (std::string note = key["note"].get<std::string>(); !note.empty())
        std::printf("     %s\n", EscapeControls(note).c_str());
}

// Reads the key file to show it. exitCode is 0, or 1 when it was not read cleanly (said on
// standard error); false when there is nothing to show.
bool ReadKeysToShow(const std::string& file, int& exitCode) {
    const KeyFileRead read = ReadKeyFile(file);
    if (read == KeyFileRead::Missing) {
        exitCode = MissingFile(file);
        return false;
    }
    // The concern is reported before the unreadable case is decided, so that case can be explained
    // too. A file read in part is shown all the same, with exit code 1.
    exitCode = ReportReadProblem(file) ? 0 : 1;
    return read != KeyFileRead::Unreadable;
}

}  // namespace

int ShowKeys(const std::string& file, bool asJson, const std::string& svgFolder) {
    int exitCode = 0;
    if (!ReadKeysToShow(file, exitCode))
        return exitCode;
    // A failed drawing sets the exit code, but the keys are still listed.
    if (!svgFolder.empty() && !WriteKeyPictures(svgFolder))
        exitCode = 1;
    const int count = KeyCount();
    // The outer object is written by hand in the layout PrintJson would give it: file and keys are
    // indented by two, and each key by four through Indented.
    if (asJson)
        std::cout << "{\n  \"file\": " << json(file).dump(-1, ' ', false, kReplace)
                  << ",\n  \"keys\": [";
    else
        std::printf("%d keys in %s\n", count, EscapeControls(file).c_str());
    // One key at a time: the durations of a whole file are never held twice.
    for (int k = 0; k < count; ++k) {
        const json key = KeyJson(k);
        // The separator goes before each key, a plain line break for the first and a comma with a
        // break for the others, so no comma follows the last one.
        if (asJson)
            std::cout << (k == 0 ? "\n" : ",\n") << Indented(key.dump(2, ' ', false, kReplace));
        else
            PrintKey(key);
    }
    // Without keys the bracket closes directly after the opening one and the array reads [].
    if (asJson)
        std::cout << (count == 0 ? "]" : "\n  ]") << "\n}\n";
    return exitCode;
}

int ShowLookAlikes(const std::string& file, bool asJson) {
    // The tolerance comes from the settings, so they are opened before it is read below.
    OpenInstallation({.settings = true});
    int exitCode = 0;
    if (!ReadKeysToShow(file, exitCode))
        return exitCode;
    // Copied once, so that the search, the JSON and the printed percentages all speak of the same
    // tolerance.
    const int tolerance = g_nErrorTolerance;
    json pairs = json::array();
    std::optional<int> allApart;
    {
        // The pairs, their names and the limit are taken under one lock, so the indices match the
        // names beside them. Everything after this block works on copies.
        std::shared_lock lock(g_libraryLock);
        for (const LookAlike& pair : LookAlikesAt(tolerance))
            pairs.push_back(
                {{"keys", {pair.key, pair.other}},
                 {"names",
                  {FileTextAsUtf8(g_keyNames[pair.key]), FileTextAsUtf8(g_keyNames[pair.other])}},
                 {"apartUpTo", pair.apartUpTo}});
        allApart = ToleranceTellingAllApart();
    }
    if (asJson) {
        PrintJson({{"file", file},
                   {"tolerance", tolerance},
                   {"lookAlikes", pairs},
                   {"allApartUpTo", allApart ? json(*allApart) : json(nullptr)}});
        return exitCode;
    }
    if (pairs.empty())
        std::printf("No two keys look alike at %d %%.\n", tolerance);
    else
        std::printf("Keys that look alike at %d %%:\n", tolerance);
    for (const json& pair : pairs)
        std::printf("  %d \"%s\" and %d \"%s\": %s\n", pair["keys"][0].get<int>(),
                    EscapeControls(pair["names"][0].get<std::string>()).c_str(),
                    pair["keys"][1].get<int>(),
                    EscapeControls(pair["names"][1].get<std::string>()).c_str(),
                    ApartText(pair["apartUpTo"].get<int>()).c_str());
    // The limit is the largest tolerance that still separates all keys. 100 or more covers the
    // whole range, 24 is printed as below 25 %, and 0 leaves no usable tolerance. When there is no
    // limit, nothing is said here and the JSON has null.
    if (allApart && *allApart >= 100)
        std::printf("Every key is told apart at every tolerance.\n");
    else if (allApart && *allApart > 0)
        std::printf("Every key is told apart below %d %%.\n", *allApart + 1);
    else if (allApart)
        std::printf("No tolerance tells every key apart.\n");
    return exitCode;
}

// The windows the groups follow, from the Zorvane.extra beside the file; read after the table,
// whose groups it names.
json GroupWindowsJson(const std::string& file) {
    // The path backup/Zorvane.bin leads to the additions file in backup. A bare Zorvane.bin has an
    // empty parent path, which leaves the file's name alone and so means the working directory.
    const std::filesystem::path beside =
        PathFromText(file).parent_path() / PathFromText(kCommandAdditionsFile);
    std::error_code error;
    // The form of exists that takes an error code does not throw, so a folder that cannot be
    // searched counts as one without the file.
    if (!std::filesystem::exists(beside, error))
        return json::array();
    ReadCommandAdditionsFile(TextOfPath(beside));
    json windows = json::array();
    std::shared_lock lock(g_libraryLock);
    for (int g = 0; g < GroupCount(); ++g) {
        const GroupWindow window = GroupWindowOf(g);
        // A group whose window equals a default-built GroupWindow gets no element. The list can
        // therefore be shorter than the number of groups, and the group field tells which one an
        // element belongs to.
        if (window != GroupWindow{})
            windows.push_back({{"group", g},
                               {"name", GroupName(g)},
                               {"windowClass", window.windowClass},
                               {"windowTitle", window.windowTitle}});
    }
    return windows;
}

int ShowCommands(const std::string& file, bool asJson) {
    CommandFileLoad load = ReadCommandTableFile(file, nullptr);
    // Three results end the command with exit code 1 and no listing. Any other is listed, and
    // unless it is Loaded the document says complete: false and the exit code is 1 as well.
    if (load == CommandFileLoad::Missing)
        return MissingFile(file);
    if (load == CommandFileLoad::Unopenable) {
        ReportReadProblem(file);
        return 1;
    }
    if (load == CommandFileLoad::Unreadable)
        return 1;  // it said why
    // The additions first: the entries' group actions are among them.
    const json groupWindows = GroupWindowsJson(file);
    json records = json::array();
    int activeGroup = g_nActiveGroup;
    {
        std::shared_lock lock(g_libraryLock);
        for (int g = 0; g < kGroupCount; ++g)
            for (int k = 0; k < kSlotCount; ++k) {
                const CommandEntry& entry = g_commandTable[g][k];
                // An entry is listed when either flag is exactly 1, so the slot numbers in the
                // output can have gaps.
                if (entry.commandInUse == 1 || entry.portInUse == 1)
                    records.push_back(EntryJson(g, k, entry));
            }
    }
    if (asJson) {
        PrintJson({{"file", file},
                   {"complete", load == CommandFileLoad::Loaded},
                   {"activeGroup", activeGroup},
                   {"records", records},
                   {"groupWindows", groupWindows}});
    } else {
        std::printf("active group %d, %zu records in %s\n", activeGroup, records.size(),
                    EscapeControls(file).c_str());
        for (const json& record : records)
            PrintEntry(record);
        for (const json& followed : groupWindows)
            std::printf("group %d \"%s\" follows %s\n", followed["group"].get<int>(),
                        EscapeControls(followed["name"].get<std::string>()).c_str(),
                        GroupWindowText({followed["windowClass"], followed["windowTitle"]}).c_str());
    }
    return load == CommandFileLoad::Loaded ? 0 : 1;
}

int ShowSettings(const std::string& file, bool asJson) {
    // Opening the installation with this file fills the globals read below; when the file could
    // not be read they hold the defaults.
    const SettingsFileRead read =
        *OpenInstallation({.settings = true, .settingsFile = file}).settings;
    // A missing file is no failure: the defaults are shown and the exit code stays 0 unless there
    // is a receiver problem. The test for it comes first below, so ReportReadProblem is asked only
    // about a file that was found.
    const bool found = read != SettingsFileRead::Missing;
    // A receiver file that was not read cleanly the reader has told.
    const bool readCleanly = (!found || ReportReadProblem(file)) && g_strReceiverProblem.empty();
    const int exitCode = readCleanly ? 0 : 1;
    const SettingsPageValues& page = g_settingsPage;
    // The signal in force is held as a mask, so its index is worked out here to get at the name.
    int signalIndex = SignalIndexForMask(g_dwCommMask);
    // The values in force and those of the Settings page live in separate variables and are shown
    // as two objects. load() takes a plain number out of the shared variable for JSON to hold.
    json inForce = {{"port", g_strPortName},
                    {"signal", SignalNameForIndex(signalIndex)},
                    {"commMask", g_dwCommMask.load()},
                    {"errorTolerance", g_nErrorTolerance.load()},
                    {"parallelPortAddress", g_wParallelPortAddress.load()},
                    {"repeatDelay", g_nRepeatDelay.load()}};
    json pageValues = {{"portIndex", page.m_nPortIndex},
                       {"receiverDevice", page.m_strReceiverDevice},
                       {"signalIndex", page.m_nSignalIndex},
                       {"errorTolerance", page.m_nErrorTolerance},
                       {"portAddressText", page.m_strPortAddress},
                       {"repeatDelay", page.m_nRepeatDelay},
                       {"allowSystemKey", page.m_chkAllowSystemKey},
                       {"minimizeToTray", page.m_chkMinimizeToTray},
                       {"parallelPortAccess", page.m_bParallelPortAccess.load() != 0},
                       {"titleClassEditing", page.m_bTitleClassEditing != 0}};
    if (asJson) {
        PrintJson({{"file", file},
                   {"found", found},
                   {"read", read == SettingsFileRead::Read},
                   {"inForce", inForce},
                   {"page", pageValues}});
        return exitCode;
    }
    if (read != SettingsFileRead::Read)
        std::printf("%s %s: the defaults are in force\n", EscapeControls(file).c_str(),
                    found ? "was not read" : "not found");
    std::printf("In force\n");
    std::printf("  port                  %s\n", g_strPortName.c_str());
    std::printf("  signal                %s (mask 0x%X)\n", SignalNameForIndex(signalIndex),
                g_dwCommMask.load());
    std::printf("  error tolerance       %d %%\n", g_nErrorTolerance.load());
    std::printf("  parallel port address 0x%X\n", g_wParallelPortAddress.load());
    std::printf("  repeat delay          %d ms\n", g_nRepeatDelay.load());
    std::printf("Settings page\n");
    // The column is 21 wide to line up with the longest label above, parallel port address.
    for (const auto& [name, value] : pageValues.items())
        std::printf(
            "  %-21s %s\n", name.c_str(),
            EscapeControls(value.dump(-1, ' ', false, json::error_handler_t::replace)).c_str());
    return exitCode;
}

int ShowReceivers(bool asJson) {
    OpenInstallation({.settings = true});
    std::vector<ReceiverDevice> devices;
    // A host may come without a receiver list. The devices then stay empty and the command ends
    // normally.
    if (GetHost().receivers)
        devices = GetHost().receivers->ListReceivers();
    const SettingsPageValues& page = g_settingsPage;
    // A device path in the settings decides alone; the port index counts only while that path is
    // empty. With no path and port index 0, the device whose comIndex is 0 is the configured one.
    auto configured = [&](const ReceiverDevice& device) {
        return page.m_strReceiverDevice.empty() ? device.comIndex == page.m_nPortIndex
                                                : device.path == page.m_strReceiverDevice;
    };
    bool configuredListed = false;
    json list = json::array();
    for (const ReceiverDevice& device : devices) {
        // Noted for the closing message: it stays false when no listed device matches the
        // settings.
        configuredListed = configuredListed || configured(device);
        list.push_back({{"path", device.path},
                        {"description", device.description},
                        {"port", device.comIndex >= 0 ? PortNameForIndex(device.comIndex) : ""},
                        {"configured", configured(device)}});
    }
    if (asJson) {
        PrintJson({{"configured", g_strPortName}, {"receivers", list}});
        return 0;
    }
    for (const ReceiverDevice& device : devices) {
        std::string what = device.description;
        // A negative comIndex stands for a device without a numbered port. Its port name is left
        // out here and is an empty text in the JSON.
        if (device.comIndex >= 0)
            what += std::string(", ") + PortNameForIndex(device.comIndex);
        std::printf("%s %-14s %s\n", configured(device) ? "*" : " ",
                    EscapeControls(device.path).c_str(), EscapeControls(what).c_str());
    }
    if (devices.empty())
        std::printf(
            "No receiver found: no kernel infrared receiver, serial port or USB serial "
            "adapter.\n");
    // With no devices at all this line follows the one above, since nothing could match.
    if (!configuredListed)
        std::printf("The configured receiver %s is not present.\n",
                    EscapeControls(g_strPortName).c_str());
    return 0;
}

int ShowKeyNames(bool asJson) {
    if (asJson) {
        json keys = json::array();
        for (const KeyNameEntry& key : KeyNames())
            keys.push_back(
                {{"name", key.name}, {"virtualKey", key.virtualKey}, {"aliases", key.aliases}});
        PrintJson(keys);
        return 0;
    }
    // The name in a column wide enough for every name, the aliases after it.
    std::size_t width = 0;
    // The names are walked once for the width, which has to be known before the first line is
    // printed.
    for (const KeyNameEntry& key : KeyNames())
        width = std::max(width, key.name.size());
    for (const KeyNameEntry& key : KeyNames()) {
        std::string aliases;
        for (const std::string& alias : key.aliases)
            aliases += (aliases.empty() ? "" : ", ") + alias;
        // A name without aliases is printed without padding, so its line does not end in blanks.
        if (aliases.empty())
            std::printf("%s\n", key.name.c_str());
        else
            std::printf("%-*s  %s\n", static_cast<int>(width), key.name.c_str(), aliases.c_str());
    }
    return 0;
}

int RewriteDataFiles() {
    // Taken before the first read and held until the function returns, so that another process
    // using the same lock cannot change a file between its read and its write here.
    std::unique_ptr<FolderLock> lock;
    if (std::optional<int> exitCode = TakeDataFolderLock(lock))
        return *exitCode;
    // A file that fails does not undo or skip the ones before it; it sets this to 1, and a later
    // success does not set it back.
    int exitCode = 0;
    // Writes the file back when it was read cleanly; otherwise says why it is left alone.
    auto rewrite = [&](const std::string& path, bool missing, bool (*write)(const std::string&)) {
        // Missing is treated as a concern of its own, so write is not called and no new file
        // appears.
        std::optional<std::string> concern =
            missing ? std::optional<std::string>("missing") : ReplacementConcern(path);
        if (concern) {
            PrintProblem(EscapeControls(path) + " left alone: " + *concern);
            exitCode = 1;
        } else if (!write(path)) {
            exitCode = 1;
        }
    };

    const std::string settingsPath = DataFilePath("Zorvane.ini");
    // What is written back comes from what was loaded, so each file is read before rewrite is
    // called for it.
    const InstallationOpened opened =
        OpenInstallation({.settings = true, .settingsFile = settingsPath});
    rewrite(settingsPath, opened.settings == SettingsFileRead::Missing, WriteSettingsFile);

    const std::string keysPath = DataFilePath("Remote.dat");
    // The argument is evaluated before the body of rewrite runs, so the key file has been read by
    // the time its concern is asked for.
    rewrite(keysPath, ReadKeyFile(keysPath) == KeyFileRead::Missing, WriteKeyFile);

    const std::string commandsPath = DataFilePath("Zorvane.bin");
    // The result is kept until the additions have been read too, since a single write saves both
    // files.
    const bool tableMissing =
        ReadCommandTableFile(commandsPath, nullptr) == CommandFileLoad::Missing;
    // Zorvane.extra is written with Zorvane.bin, so both must have been read cleanly.
    const std::string additionsPath = DataFilePath(kCommandAdditionsFile);
    ReadCommandAdditionsFile(additionsPath);
    // A concern about the additions ends the function before the table is written. The settings
    // and the keys have been dealt with by then, and what was written of them stays.
    if (std::optional<std::string> concern = ReplacementConcern(additionsPath)) {
        PrintProblem(EscapeControls(additionsPath) + " and Zorvane.bin left alone: " + *concern);
        return 1;
    }
    rewrite(commandsPath, tableMissing, WriteCommandTableFile);
    return exitCode;
}
