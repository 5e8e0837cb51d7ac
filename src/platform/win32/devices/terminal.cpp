/*
 * Asks the C runtime whether each stream's descriptor is a character device.
 */
#include "platform/terminal.h"

#include <io.h>
#include <stdio.h>

bool StandardOutputIsTerminal() {
    return _isatty(_fileno(stdout)) != 0;
}

bool StandardErrorIsTerminal() {
    return _isatty(_fileno(stderr)) != 0;
}
