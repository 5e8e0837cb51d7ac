#pragma once

// The requests to stop that a headless command handles itself: after this call they no longer end
// the process; each one calls onRequest with the POSIX signal number it stands for (SIGINT, 2:
// Ctrl+C; SIGTERM, 15: kill, logout, shutdown, and on Windows the console window closed), so that
// the command ends cleanly with the shell's code for it (130, 143). onRequest may run on a thread
// of its own or as a signal handler: it only sets an atomic flag.
void CatchStopRequests(void (*onRequest)(int signal));
