#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/run_program.h"

// LIRC's irsimsend as an independent encoder of RC-5 and RC-6 remotes: remote definitions
// written for the tests, and the pulse trains irsimsend sends for them. irsimsend always writes
// simsend.out in its working directory, so every caller gives it a folder of its own.

struct LircRemote {
    enum class Protocol { Rc5, Rc6Mode0, Rc6Mode6A };
    Protocol protocol = Protocol::Rc5;
    int unit = 889;
    bool togglesAtEveryPress = false;  // irsimsend flips the toggle bit at every key it sends
    std::vector<std::pair<std::string, std::uint64_t>> codes;
    int rc5Bits = 14;  // the frame's bits on the line, start bits included: 13 to 16

    // RC-5 as LIRC numbers it: the bits after the first start bit (sent as the lead pulse), the
    // second start bit being the inverted seventh command bit. Frames of 15 and 16 bits have 6
    // and 7 address bits. A 13-bit frame has one start bit and no lead pulse: all its bits are
    // numbered.
    static std::uint64_t Rc5Code(int address, int command, bool toggle, int bits = 14) {
        const int addressBits = bits == 13 ? 5 : bits - 9;
        const std::uint64_t secondStart = bits == 13 || command < 64;
        return secondStart << (addressBits + 7) | std::uint64_t(toggle) << (addressBits + 6) |
               std::uint64_t(address) << 6 | (command & 0x3F);
    }
    // RC-6 as LIRC numbers it: start bit, mode, trailer and payload, every bit inverted.
    static std::uint64_t Rc6Code(int mode, bool trailer, std::uint32_t payload) {
        int payloadBits = mode == 0 ? 16 : 32;
        std::uint64_t bits = std::uint64_t{1} << (payloadBits + 4) |
                             std::uint64_t(mode) << (payloadBits + 1) |
                             std::uint64_t(trailer) << payloadBits | payload;
        return ~bits & ((std::uint64_t{1} << (payloadBits + 5)) - 1);
    }

    std::string Config() const {
        std::ostringstream text;
        const bool rc5 = protocol == Protocol::Rc5;
        const bool mode0 = protocol == Protocol::Rc6Mode0;
        const int rc5CodeBits = rc5Bits == 13 ? 13 : rc5Bits - 1;
        text << "begin remote\n  name test\n";
        text << "  bits " << (rc5 ? rc5CodeBits : mode0 ? 21 : 37) << "\n";
        text << "  flags " << (rc5 ? "RC5" : "RC6") << "|CONST_LENGTH\n  eps 30\n  aeps 100\n";
        text << "  one " << unit << " " << unit << "\n  zero " << unit << " " << unit << "\n";
        if (rc5 && rc5Bits != 13)
            text << "  plead " << unit << "\n";
        if (rc5)
            text << "  gap 113792\n";
        else
            text << "  header " << 6 * unit << " " << 2 * unit << "\n  gap 106000\n"
                 << "  rc6_mask " << (mode0 ? "0x10000" : "0x100000000") << "\n";
        // RC-5: the bit after the start bits; RC-6: the trailer bit, or payload bit 15 in 6A.
        const std::uint64_t toggle = rc5     ? std::uint64_t{1} << (rc5CodeBits - 2)
                                     : mode0 ? 0x10000
                                             : 0x8000;
        if (togglesAtEveryPress)
            text << "  toggle_bit_mask 0x" << std::hex << toggle << std::dec << "\n";
        text << "  begin codes\n";
        for (const auto& [name, code] : codes)
            text << "    " << name << " 0x" << std::hex << code << std::dec << "\n";
        text << "  end codes\nend remote\n";
        return text.str();
    }
};

// The durations of simsend.out: one per line, the last space (the pause after the last frame)
// left out.
inline std::vector<std::uint32_t> ReadSimsendOutput(const std::filesystem::path& folder) {
    std::istringstream lines(ReadWholeFile(folder / "simsend.out"));
    std::vector<std::uint32_t> durations;
    std::string kind;
    std::uint32_t duration = 0;
    while (lines >> kind >> duration)
        durations.push_back(duration);
    if (!durations.empty())
        durations.pop_back();
    return durations;
}

// irsimsend sends the keys `names` of the remote one after the other (the toggle flipping at
// every key when the remote says so); returns everything sent and irsimsend's exit code.
inline std::pair<std::vector<std::uint32_t>, int> SendWithIrsimsend(
    const std::filesystem::path& folder, const LircRemote& remote,
    const std::vector<std::string>& names, int repeats = 1) {
    std::ofstream(folder / "remote.conf") << remote.Config();
    std::ofstream list(folder / "keys.list");
    for (const std::string& name : names)
        list << name << "\n";
    list.close();
    std::filesystem::remove(folder / "simsend.out");
    ProgramRun run = RunProgram(
        {"irsimsend", "-c", std::to_string(repeats), "-l", "keys.list", "remote.conf"}, folder);
    return {ReadSimsendOutput(folder), run.exitCode};
}

// A burst split into presses at pauses of at least `pause` microseconds (dropped).
inline std::vector<std::vector<std::uint32_t>> SplitPresses(
    const std::vector<std::uint32_t>& durations, std::uint32_t pause = 20000) {
    std::vector<std::vector<std::uint32_t>> presses(1);
    for (std::size_t i = 0; i < durations.size(); ++i) {
        if (i % 2 == 1 && durations[i] >= pause)
            presses.emplace_back();
        else
            presses.back().push_back(durations[i]);
    }
    return presses;
}

// irsimsend sends one key of a configuration `count` times (the first press, then repeats);
// returns everything sent and irsimsend's exit code.
inline std::pair<std::vector<std::uint32_t>, int> SendKeyWithIrsimsend(
    const std::filesystem::path& folder, const std::string& config, const std::string& name,
    int count = 1) {
    std::ofstream(folder / "remote.conf") << config;
    std::filesystem::remove(folder / "simsend.out");
    ProgramRun run =
        RunProgram({"irsimsend", "-c", std::to_string(count), "-k", name, "remote.conf"}, folder);
    return {ReadSimsendOutput(folder), run.exitCode};
}
