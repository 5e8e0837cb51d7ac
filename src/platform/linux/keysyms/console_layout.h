#pragma once

#include <xkbcommon/xkbcommon.h>

#include <string>
#include <string_view>

// The system's keyboard layout as the console and the display servers of a Debian system take it
// from /etc/default/keyboard: XKBMODEL, XKBLAYOUT, XKBVARIANT and XKBOPTIONS.
struct ConsoleLayout {
    std::string model;
    std::string layout;
    std::string variant;
    std::string options;
};

// Reads the file's shell assignments (NAME="value", NAME='value' or NAME=value; comments and other
// lines are skipped); names the text does not give stay empty.
ConsoleLayout ParseConsoleLayout(std::string_view text);

// The keymap of the layout in the file at path; what the file does not give (or all of it, when
// the file cannot be read) comes from XKB_DEFAULT_MODEL and friends, else the defaults of
// xkbcommon. Null when the names describe no keymap.
xkb_keymap* ConsoleKeymap(xkb_context* context, const char* path = "/etc/default/keyboard");
