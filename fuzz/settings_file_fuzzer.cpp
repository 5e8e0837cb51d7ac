// Reads any bytes as a settings file (Zorvane.ini). Checks that the values in force are within
// their choice tables and agree with the Settings page values, and that a file read without a
// message, written back and read again, gives the same values.

#include <cstdint>
#include <sstream>
#include <string>

#include "core/text_rules.h"
#include "fuzz_support.h"
#include "settings/settings_choices.h"
#include "settings/settings_file.h"
#include "support/settings_values.h"

namespace {

void CheckSettings(const SettingsValues& v) {
    Require(v.portIndex >= 0 && v.portIndex < kPortChoiceCount, "the port is one of the choices");
    Require(v.portName == PortNameForIndex(v.portIndex), "the port in force is the page's port");
    Require(v.signalIndex >= 0 && v.signalIndex < kSignalChoiceCount,
            "the line is one of the choices");
    Require(v.commMask == CommMaskForIndex(v.signalIndex), "the mask in force is the page's line");
    Require(v.tolerance == v.pageTolerance, "the tolerance in force is the page's");
    Require(v.repeatDelay == v.pageRepeatDelay, "the repeat delay in force is the page's");
    Require(!v.addressText.empty() &&
                v.address == static_cast<std::uint16_t>(ParseHexNumber(v.addressText)),
            "the address in force is the page's address text");
    Require((v.parallelPortAccess == 0 || v.parallelPortAccess == 1) &&
                (v.titleClassEditing == 0 || v.titleClassEditing == 1),
            "the switches are 0 or 1");
}

// Reads the text as start-up does, from the values ResetProgramState gives: the page starts from
// the values in force.
SettingsFileRead Read(std::string text) {
    static const SettingsValues startUp = CurrentSettingsValues();
    PutSettingsValues(startUp);
    InitSettingsPageValues();
    std::istringstream in(std::move(text));
    return ReadSettingsFile(in);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MessageLog& messages = StartRun();
    const SettingsFileRead result = Read(std::string(AsText(data, size)));
    const SettingsValues read = CurrentSettingsValues();
    CheckSettings(read);
    Require(messages.texts.empty() == (result != SettingsFileRead::FormatError),
            "a message is shown for a format error only");
    Require(messages.texts.size() <= 1, "at most one message");
    if (!messages.texts.empty())
        return 0;

    const std::string text = SettingsFileText();
    StartRun();
    Require(Read(text) == SettingsFileRead::Read, "the written file has the settings");
    Require(messages.texts.empty(), "the written file reads without a message");
    // Reading trims the spaces at the ends of a line before it removes the tabs, so spaces that
    // only tabs kept at the end of the address text are lost once it is written without tabs.
    SettingsValues written = read;
    written.addressText = TrimSpaces(read.addressText);
    Require(CurrentSettingsValues() == written, "the written file reads back to the same settings");
    return 0;
}
