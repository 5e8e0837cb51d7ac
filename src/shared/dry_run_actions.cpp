/*
 * Stands in for real keyboard, window, launch and port actions by printing a text line and
 * reporting success. The printed text goes through PrintLine, which ends the line and leaves the
 * choice of flushing to FinishOutputLine. The only state is data_, which WriteData sets and
 * ReadData returns without printing.
 */
#include "shared/dry_run_actions.h"

#include <cstdio>
#include <string>

#include "commands/key_names.h"
#include "core/text_rules.h"
#include "shared/output_lines.h"

namespace {

void PrintLine(const std::string& line) {
    std::printf("%s\n", line.c_str());
    FinishOutputLine();
}

std::string Hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

}  // namespace

void DryRunActions::SendKeyEvent(std::uint32_t virtualKey, bool release) {
    PrintLine(std::string("keys ") + (release ? "release " : "press ") +
              std::to_string(virtualKey) + " " + KeyName(virtualKey, false));
}

WindowId DryRunActions::FindTopWindow(const std::string* windowClass, const std::string* title) {
    // A null pointer means the criterion was not given and prints as any; an empty string prints
    // as a pair of quotes.
    PrintLine(
        "window find class=" + (windowClass ? "\"" + EscapeControls(*windowClass) + "\"" : "any") +
        " title=" + (title ? "\"" + EscapeControls(*title) + "\"" : "any"));
    // ActivateWindow ignores its argument, so one fixed id serves for every search.
    return 1;
}

bool DryRunActions::ActivateWindow(WindowId) {
    PrintLine("window activate");
    return true;
}

LaunchOutcome DryRunActions::OpenFile(const std::string& path) {
    PrintLine("launch " + EscapeControls(path));
    return LaunchOutcome::Opened;
}

bool DryRunActions::Load(std::uint16_t baseAddress) {
    PrintLine("port open " + Hex(baseAddress));
    return true;
}

std::uint8_t DryRunActions::ReadData(std::uint16_t) {
    return data_;
}

void DryRunActions::WriteData(std::uint16_t address, std::uint8_t value) {
    // The address is not kept: a read from any port address returns the last byte written.
    data_ = value;
    PrintLine("port write " + Hex(address) + " " + Hex(value));
}
