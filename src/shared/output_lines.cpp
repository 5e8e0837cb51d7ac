#include "shared/output_lines.h"

#include <cstdio>

namespace {

bool g_flushEachLine = true;  // set once by the program before it prints

}  // namespace

void FlushEachLine(bool on) {
    g_flushEachLine = on;
}

void FinishOutputLine() {
    if (g_flushEachLine)
        std::fflush(stdout);
}
