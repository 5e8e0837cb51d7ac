/*
 * Prints problems on standard error and flushes them at once.
 */
#include "cli/terminal_text.h"

#include <cstdio>

void PrintProblem(const std::string& text) {
    std::fprintf(stderr, "zorvane-cli: %s\n", text.c_str());
    std::fflush(stderr);
}
