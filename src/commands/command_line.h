#pragma once

#include <string>
#include <vector>

// A launch entry's command line, split into the argument vector of the program it starts, by the
// quoting rules of a desktop entry's Exec key: arguments are separated by spaces, tabs or line
// ends; a double-quoted part may hold them, and inside it a backslash escapes '"', '`', '$' and
// '\' (before any other character it stays). Nothing else is special: no variables, no globbing,
// no single quotes, and a backslash outside double quotes is an ordinary character.
// Field codes are dropped (%f %F %u %U %i %c %k and the deprecated %d %D %n %N %v %m), an
// argument that was nothing but field codes with it; "%%" is one '%'; a '%' before anything else
// stays as it is, so "+5%" is an argument of its own.
struct CommandLine {
    std::vector<std::string> arguments;  // the program first; none for a blank line
    bool unclosedQuote = false;          // a double quote was opened and never closed
};

CommandLine SplitCommandLine(const std::string& text);
