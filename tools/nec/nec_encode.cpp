// nec-encode: writes a recording of NEC remote-control presses, one "pulse N" / "space N" line
// per edge, for zorvane-cli's --replay and for tests.
//
//   nec-encode [--address A] [--jitter PERCENT] [--gap MICROSECONDS] [--seed N] COMMAND...
//
// Each COMMAND is a command byte (decimal or 0x hex) for one press; "repeat" sends a repeat code.

#include <CLI/CLI.hpp>
#include <cstdio>

#include "capture/recording_format.h"
#include "core/text_rules.h"
#include "nec/nec_encoder.h"

int main(int argc, char** argv) {
    CLI::App app{"Writes a recording of NEC remote-control presses"};
    std::string address = "0x20";
    double jitter = 0;
    unsigned gap = 200000;
    unsigned seed = 1;
    std::vector<std::string> presses;
    app.add_option("--address", address, "The remote's address byte (default 0x20)");
    app.add_option("--jitter", jitter, "Vary every duration by up to this many percent")
        ->check(CLI::Range(0.0, 50.0));
    app.add_option("--gap", gap, "Microseconds of silence before each press (default 200000)");
    app.add_option("--seed", seed, "Seed of the jitter");
    app.add_option("COMMAND", presses, "Command bytes, one per press, or 'repeat'")->required();
    CLI11_PARSE(app, argc, argv);

    std::mt19937 random(seed);
    std::uint64_t edge = 0;
    auto addressByte = static_cast<std::uint8_t>(ParseHexNumber(address));
    for (const std::string& press : presses) {
        std::vector<std::uint32_t> train =
            press == "repeat"
                ? NecRepeat()
                : NecFrame(addressByte, static_cast<std::uint8_t>(press.rfind("0x", 0) == 0
                                                                      ? ParseHexNumber(press)
                                                                      : ParseDecimalInt(press)));
        train = Jitter(train, jitter, random);
        std::printf("%s\n", FormatRecordingLine(edge++, gap).c_str());
        for (std::uint32_t duration : train)
            std::printf("%s\n", FormatRecordingLine(edge++, duration).c_str());
    }
    return 0;
}
