#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The Parallel-port page's Add and Delete, for the page and the command line alike: a key's data
// byte within a group is the port part of slot [group][key]. Every check that fails shows its
// message through the host (OK button) and changes nothing. Each change is made under
// g_libraryLock's exclusive hold and then reported to the command table views.

// The data box's text read as the page reads it: optional sign, optional 0x or 0X, hexadecimal
// digits up to the first other character. "Invalid Value, Value should be between 0 and 0xFF "
// is shown for a value outside 0 to 0xFF, and for a text without hexadecimal digits ("ZZ", "0x",
// nothing), which would otherwise write 0x0 to the port unasked.
std::optional<std::uint8_t> ParseDataByte(const std::string& text);

// Add: the data text, the selected key and the selected group (-1 when none is selected), checked
// in that order; a key beyond the table's 100 slots is refused with "MAX 100 Keys supported", a
// key that already has a byte in the group with "Data for key "NAME" is already assigned ". The
// slot takes the byte, the key's name and the group's name; its command part stays. The new row
// is reported with InsertPortMapping; g_bModified is set.
bool AddPortMapping(const std::string& dataText, int key, int group);

// Delete of the mapping row of slot [group][slot] (the row carries both): the byte goes, the
// names and the command part stay; the group leaves when it carries nothing more. A row that
// names no mapping (none selected: -1) gives "Unable to delete selected item".
bool DeletePortMapping(int group, int slot);

// The row at which a new row for group goes into a mapping list whose rows belong to rowGroups:
// directly after the first run of that group's rows, or at the end when no row is the group's.
int FindInsertRow(std::span<const int> rowGroups, int group);
