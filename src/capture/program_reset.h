#pragma once

// Puts every module's process-wide values back to their start-up values: the settings, the data
// directory and remembered files, debug mode, the key library, the command table, port access,
// recognition, learning, the queues and the receiver. For tests and benchmarks; no worker may be
// running.
void ResetProgramState();
