#pragma once

#include <string>
#include <string_view>

// Text from the data files and the user, made safe for a terminal: control characters, DEL and
// the C1 controls (U+0080..U+009F in UTF-8, or the bytes 0x80..0x9F on their own) become \n,
// \r, \t or \xNN; everything else (UTF-8 included) stays as it is.
std::string EscapeControls(std::string_view text);

// Writes "zorvane-cli: " and the text as one line to standard error.
void PrintProblem(const std::string& text);

// Whether each line of standard output is flushed as it is complete (live output, the default)
// or left to the buffer (a fast replay into a file or a pipe); main flushes at the end anyway.
void FlushEachLine(bool on);

// Flushes standard output when lines are flushed as they are complete.
void FinishOutputLine();
