#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The presses keys were learned from, when a press held more than the key keeps (the repeats of
// a held button): the key file keeps only what one tap sends, so how the button repeats is kept
// beside it, in Zorvane.presses in the data folder, a text file of ours with CR LF line ends:
//
//   # Zorvane presses 1
//   Play 9000 4500 560 ... 560 40000 9000 2250 560
//
// one line per key: its name and the durations of the press. A line applies to the key of that
// name whose durations begin the press, so a key file changed elsewhere (or copied from another
// system, where this file does not travel) only loses what the line would have told.

inline constexpr const char* kLearnedPressesFile = "Zorvane.presses";

// The press on record for a key of this name, when there is one. The caller holds
// g_libraryLock (shared at least).
std::optional<std::span<const std::uint32_t>> LearnedPressFor(const std::string& name);

// Puts the press on record for the name, in place of any earlier one. The caller holds
// g_libraryLock exclusively.
void RecordLearnedPress(const std::string& name, std::span<const std::uint32_t> press);

// Reads the data folder's file, in place of every press on record. A file that is missing
// gives none; one that cannot be read, or holds a line this program does not write, gives the
// lines it could read and is never written over in this run.
void ReadLearnedPresses();

// The presses of a file in this format kept elsewhere (the recovery set), in place of every press
// on record; whether the data folder's file may be written over stays as it was found.
void LoadLearnedPresses(std::string_view bytes);

// The presses of a file in this format, by key name, without touching those on record.
std::map<std::string, std::vector<std::uint32_t>, std::less<>> PressesOfFileBytes(
    std::string_view bytes);

// The file for the keys of the library that have a press on record; none when it need not be
// written (no key has one and there is no file, or the file must not be written over). Takes
// g_libraryLock shared.
std::optional<std::string> LearnedPressesText();

// The file was written with LearnedPressesText().
void LearnedPressesSaved();

// Nothing on record; the file may be written.
void ResetLearnedPresses();
