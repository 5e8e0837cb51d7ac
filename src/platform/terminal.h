#pragma once

// Whether the program's standard output or standard error goes to a terminal (rather than a file
// or a pipe): a person is watching it line by line.
bool StandardOutputIsTerminal();
bool StandardErrorIsTerminal();
