// nec-encode: writes a recording of NEC remote-control presses, one "pulse N" / "space N" line
// per edge, for zorvane-cli's --replay and for tests.
//
//   nec-encode [--address A] [--jitter PERCENT] [--gap MICROSECONDS] [--seed N] COMMAND...
//
// Each COMMAND is a command byte (decimal or 0x hex) for one press; "repeat" sends a repeat code.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <optional>

#include "capture/recording_format.h"
#include "nec/nec_encoder.h"

namespace {

// A byte written as 0-255 in decimal or as 0x followed by one or two hex digits.
std::optional<std::uint8_t> ParseByte(const std::string& text) {
    const bool hex = text.size() > 2 && (text.starts_with("0x") || text.starts_with("0X"));
    const std::string digits = hex ? text.substr(2) : text;
    const char* allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
    if (digits.empty() || digits.size() > 3 || digits.find_first_not_of(allowed) != digits.npos)
        return std::nullopt;
    unsigned long value = std::stoul(digits, nullptr, hex ? 16 : 10);
    if (value > 255)
        return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

// Accepts a byte, and "repeat" when asked to.
CLI::Validator ByteValidator(bool orRepeat) {
    return CLI::Validator(
        [orRepeat](std::string& text) -> std::string {
            if (ParseByte(text) || (orRepeat && text == "repeat"))
                return {};
            return "'" + text + "' is not a byte (0-255, decimal or 0x hex)";
        },
        "BYTE");
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Writes a recording of NEC remote-control presses"};
    std::string address = "0x20";
    double jitter = 0;
    unsigned gap = 200000;
    unsigned seed = 1;
    std::vector<std::string> presses;
    app.add_option("--address", address, "The remote's address byte (default 0x20)")
        ->check(ByteValidator(false));
    app.add_option("--jitter", jitter, "Vary every duration by up to this many percent")
        ->check(CLI::Range(0.0, 50.0));
    app.add_option("--gap", gap, "Microseconds of silence before each press (default 200000)");
    app.add_option("--seed", seed, "Seed of the jitter");
    app.add_option("COMMAND", presses, "Command bytes, one per press, or 'repeat'")
        ->required()
        ->check(ByteValidator(true));
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::ParseError& error) {
        app.exit(error);
        return 2;
    }

    std::mt19937 random(seed);
    std::uint64_t edge = 0;
    const std::uint8_t addressByte = *ParseByte(address);
    for (const std::string& press : presses) {
        std::vector<std::uint32_t> train =
            press == "repeat" ? NecRepeat() : NecFrame(addressByte, *ParseByte(press));
        train = Jitter(train, jitter, random);
        std::printf("%s\n", FormatRecordingLine(edge++, gap).c_str());
        for (std::uint32_t duration : train)
            std::printf("%s\n", FormatRecordingLine(edge++, duration).c_str());
    }
    return 0;
}
