#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What lircd's clients (irw, irexec, Kodi, scripts of lirc_client) read from its socket, for the
// recognised presses: one remote named "Zorvane" whose buttons are the learned keys. Pure text;
// the socket itself is platform code (platform/lircd_socket_server.h).

inline constexpr std::string_view kLircdRemoteName = "Zorvane";

// A key's name as a button name: lircd's lines are split at white space, so every space or
// control character becomes '_'; an empty name is "_".
std::string LircdButtonName(const std::string& keyName);

// A button's code, the 16 hex digits of the lines: the 64-bit FNV-1a hash of its button name,
// so a key keeps its code while its name stays, whatever other keys are learned or deleted.
std::uint64_t LircdButtonCode(const std::string& buttonName);

// The line sent to every client for one frame of a press: code, repeat count (two hex digits at
// least), button, remote, newline.
std::string LircdPressLine(const std::string& keyName, unsigned repeat);

// The reply packet, framed as lircd frames it (BEGIN, the command, SUCCESS or ERROR, DATA with
// its line count and lines, END), to one command line received without its newline: VERSION,
// LIST, LIST Zorvane, LIST Zorvane BUTTON (commands, remote and button in any case, as lircd 0.10
// reads them); every other command is refused with lircd's ERROR packet. keyNames: the key
// library's names, in order.
std::string LircdReply(std::string_view commandLine, const std::vector<std::string>& keyNames);
