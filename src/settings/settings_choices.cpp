/*
 * Translates between the index of a port or signal line and its name or comm mask, by position in
 * two constant tables. A failed lookup gives -1, which the index functions accept and answer with
 * "" or 0.
 */
#include "settings/settings_choices.h"

#include "core/text_rules.h"

namespace {

// Raising kPortChoiceCount without adding a name would leave a null pointer here for
// PortIndexForName to compare.
constexpr const char* kPortNames[kPortChoiceCount] = {"COM1", "COM2", "COM3", "COM4"};

struct SignalChoice {
    const char* name;
    std::uint32_t commMask;
};

// The masks are the comm events of the lines: EV_RLSD, EV_DSR, EV_CTS.
constexpr SignalChoice kSignals[kSignalChoiceCount] = {{"DCD", 0x20}, {"DSR", 0x10}, {"CTS", 0x08}};

}  // namespace

const char* PortNameForIndex(int index) {
    return index >= 0 && index < kPortChoiceCount ? kPortNames[index] : "";
}

const char* SignalNameForIndex(int index) {
    return index >= 0 && index < kSignalChoiceCount ? kSignals[index].name : "";
}

std::uint32_t CommMaskForIndex(int index) {
    return index >= 0 && index < kSignalChoiceCount ? kSignals[index].commMask : 0;
}

int PortIndexForName(std::string_view name) {
    for (int i = 0; i < kPortChoiceCount; ++i)
        if (EqualsIgnoreCase(name, kPortNames[i]))
            return i;
    return -1;
}

int SignalIndexForName(std::string_view name) {
    for (int i = 0; i < kSignalChoiceCount; ++i)
        if (EqualsIgnoreCase(name, kSignals[i].name))
            return i;
    return -1;
}

// The whole mask must equal one row's: 0x10 gives 1, but 0x30, two lines combined, gives -1.
int SignalIndexForMask(std::uint32_t mask) {
    for (int i = 0; i < kSignalChoiceCount; ++i)
        if (kSignals[i].commMask == mask)
            return i;
    return -1;
}
