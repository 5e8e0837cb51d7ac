#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A LIRC remote configuration (lircd.conf): text with one or more "begin remote" ... "end remote"
// blocks, each giving the timing of the remote's frames and its buttons, either as codes (the
// bits of a frame as a number, usually hexadecimal) or as raw pulse and space durations. Lines
// whose first non-blank character is # are comments, and so is the rest of a line from a word that
// starts with #. Fields that do not change what the remote sends are skipped.

// The flags that change how a frame is sent.
enum LircFlag : std::uint32_t {
    kLircRc5 = 1 << 0,  // bi-phase: a 1 is a space then a pulse, a 0 a pulse then a space
    kLircRc6 = 1 << 1,  // bi-phase like RC5; the bits of rc6_mask are of double width
    kLircSpaceEnc = 1 << 2,
    kLircReverse = 1 << 4,      // least significant bit first
    kLircNoHeadRep = 1 << 5,    // repeated frames are sent without the header
    kLircNoFootRep = 1 << 6,    // repeated frames are sent without the foot
    kLircConstLength = 1 << 7,  // gap is the length of frame and gap together
    kLircRawCodes = 1 << 8,
    kLircRepeatHeader = 1 << 9,  // the repeat code is sent with the header
};

// A pulse followed by a space, in microseconds; a pair with a zero is not sent.
struct LircPair {
    std::uint32_t pulse = 0;
    std::uint32_t space = 0;
    bool Present() const { return pulse > 0 && space > 0; }
};

// One button: the values of its frames in a codes block (more than one for a button that sends
// several frames per press), or its pulse and space durations in a raw_codes block.
struct LircCode {
    std::string name;
    int line = 0;  // where the button is defined
    std::vector<std::uint64_t> values;
    std::vector<std::uint32_t> raw;
    bool IsRaw() const { return values.empty(); }
};

struct LircRemoteConfig {
    std::string name;
    int line = 0;  // of "begin remote"
    std::uint32_t flags = 0;
    int bits = 0;
    int preDataBits = 0;
    int postDataBits = 0;
    std::uint64_t preData = 0;
    std::uint64_t postData = 0;
    LircPair header, one, zero, pre, post, foot, repeat;
    std::uint32_t plead = 0;
    std::uint32_t ptrail = 0;
    std::uint32_t gap = 0;
    std::uint32_t repeatGap = 0;
    std::uint32_t minRepeat = 0;
    std::uint64_t toggleBitMask = 0;  // over pre_data, data and post_data, first bit sent highest
    std::uint64_t toggleMask = 0;
    std::uint64_t repeatMask = 0;
    std::uint64_t rc6Mask = 0;
    std::uint32_t frequency = 38000;
    std::vector<LircCode> codes;

    bool Has(LircFlag flag) const { return (flags & flag) != 0; }
    int FrameBits() const { return preDataBits + bits + postDataBits; }
};

// The remotes of a configuration, or what is wrong with it ("line 12: flags: unknown flag
// FOO"): a configuration is taken whole or not at all.
struct LircConfig {
    std::vector<LircRemoteConfig> remotes;
    std::string problem;
};

LircConfig ParseLircConfig(std::string_view text);

// Far above any remote's configuration; a larger file is refused.
inline constexpr std::size_t kMaxLircConfigBytes = 1u << 20;
