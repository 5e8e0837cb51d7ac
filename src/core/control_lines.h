#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The control interface's local channel, where no session bus carries it (a user-only socket of
// the session): a connection carries one call and its answer, each one line of UTF-8 ending in
// "\n". A call is the method's name and then its arguments; an answer is "ok" and then the value
// (nothing for a method without one), or "error" and then the reason. The fields of a line are
// separated by tabs; in a field a backslash, a tab and a line break are written \\, \t and \n.
// A list is its number of items, then the items.
//
//   NextGroup                      ok
//   SelectGroup<TAB>Media          ok<TAB>           (the reason why not, empty when done)
//   ActiveGroup                    ok<TAB>2
//   CommandLine<TAB>2<TAB>zorvane<TAB>--dry-run<TAB>2<TAB>/data<TAB>the configured port

inline constexpr std::size_t kLongestControlLine = 64 * 1024;

// The line of these fields, its "\n" included.
std::string ControlLine(const std::vector<std::string>& fields);

// The fields of a line without its "\n"; none when an escape is broken.
std::optional<std::vector<std::string>> ControlFields(std::string_view line);

// A list as fields, appended: its number of items, then the items.
void AppendControlList(std::vector<std::string>& fields, const std::vector<std::string>& items);

// The list that starts at fields[position], position moving past it; none when the fields hold
// no whole list there.
std::optional<std::vector<std::string>> TakeControlList(const std::vector<std::string>& fields,
                                                        std::size_t& position);

// The answer lines.
std::string ControlAnswerLine(const std::optional<std::string>& value);
std::string ControlProblemLine(const std::string& reason);

// An answer line read: the value (empty for a method without one), or false with the reason.
bool ReadControlAnswer(std::string_view line, std::string& value, std::string& problem);
