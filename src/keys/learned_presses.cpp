#include "keys/learned_presses.h"

#include <charconv>
#include <map>
#include <mutex>
#include <shared_mutex>

#include "core/data_file_io.h"
#include "core/library_lock.h"
#include "keys/key_library.h"

namespace {

constexpr std::string_view kHeader = "# Zorvane presses 1";

// Written under g_libraryLock exclusively (learning, reading the file, on the user-interface
// thread), read under it shared.
std::map<std::string, std::vector<std::uint32_t>, std::less<>> g_records;
bool g_fileExists = false;
bool g_fileLeftAlone = false;  // it could not be read in full: never written over

// "NAME d d d": false when the line is not such a line.
bool ParseLine(std::string_view line, std::string& name, std::vector<std::uint32_t>& press) {
    const std::size_t space = line.find(' ');
    if (space == 0 || space == std::string_view::npos)
        return false;
    name.assign(line.substr(0, space));
    press.clear();
    std::string_view rest = line.substr(space + 1);
    while (!rest.empty()) {
        std::uint32_t duration = 0;
        auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), duration);
        if (error != std::errc() || (end != rest.data() + rest.size() && *end != ' '))
            return false;
        press.push_back(duration);
        rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
        if (!rest.empty())
            rest.remove_prefix(1);
    }
    return !press.empty();
}

using PressRecords = std::map<std::string, std::vector<std::uint32_t>, std::less<>>;

// The lines of the file's bytes into records; false when one of them is not one this program
// writes.
bool ParseFile(std::string_view bytes, PressRecords& records = g_records) {
    bool whole = true;
    std::string name;
    std::vector<std::uint32_t> press;
    while (!bytes.empty()) {
        std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        if (ParseLine(line, name, press))
            records[name] = press;
        else
            whole = false;
    }
    return whole;
}

}  // namespace

std::optional<std::span<const std::uint32_t>> LearnedPressFor(const std::string& name) {
    auto record = g_records.find(name);
    if (record == g_records.end())
        return std::nullopt;
    return std::span<const std::uint32_t>(record->second);
}

void RecordLearnedPress(const std::string& name, std::span<const std::uint32_t> press) {
    g_records[name].assign(press.begin(), press.end());
}

PressRecords PressesOfFileBytes(std::string_view bytes) {
    PressRecords records;
    ParseFile(bytes, records);
    return records;
}

void ReadLearnedPresses() {
    FileRead file = ReadDataFile(DataFilePath(kLearnedPressesFile));
    // Remembered, so that a change made elsewhere is seen; it is written only together with
    // Remote.dat, whose consent covers it.
    RememberDataFile(DataFilePath(kLearnedPressesFile),
                     file.status == FileRead::Status::Missing ? DataFileCondition::Missing
                     : file.status == FileRead::Status::Read  ? DataFileCondition::Read
                                                              : DataFileCondition::Unreadable,
                     file.reason);
    std::unique_lock lock(g_libraryLock);
    g_records.clear();
    g_fileExists = file.status != FileRead::Status::Missing;
    g_fileLeftAlone = file.status != FileRead::Status::Read && g_fileExists;
    if (file.status == FileRead::Status::Read && !ParseFile(file.bytes))
        g_fileLeftAlone = true;
}

void LoadLearnedPresses(std::string_view bytes) {
    std::unique_lock lock(g_libraryLock);
    g_records.clear();
    ParseFile(bytes);
}

std::optional<std::string> LearnedPressesText() {
    std::shared_lock lock(g_libraryLock);
    if (g_fileLeftAlone)
        return std::nullopt;
    std::string text(kHeader);
    text += "\r\n";
    bool any = false;
    for (int k = 0; k < g_nKeyCount; ++k) {
        if (g_keyLearnedPresses[k].empty())
            continue;
        any = true;
        text += g_keyNames[k];
        for (std::uint32_t duration : g_keyLearnedPresses[k])
            text += ' ' + std::to_string(duration);
        text += "\r\n";
    }
    if (!any && !g_fileExists)
        return std::nullopt;
    return text;
}

void LearnedPressesSaved() {
    RememberDataFileSaved(DataFilePath(kLearnedPressesFile));
    std::unique_lock lock(g_libraryLock);
    g_fileExists = true;
}

void ResetLearnedPresses() {
    std::unique_lock lock(g_libraryLock);
    g_records.clear();
    g_fileExists = false;
    g_fileLeftAlone = false;
}
