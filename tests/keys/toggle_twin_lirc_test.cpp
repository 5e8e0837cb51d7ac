// The twin of a key learned from LIRC's irsimsend is the frame irsimsend sends for the other
// toggle state: an encoder written by others agrees with ours on every duration.

#include <gtest/gtest.h>

#include <tuple>

#include "keys/toggle_twin.h"
#include "support/lirc_remotes.h"
#include "support/temp_folder.h"

using Durations = std::vector<std::uint32_t>;
using Protocol = LircRemote::Protocol;

namespace {

// A remote with one key "A" in toggle state 0 and one key "B", the same frame in state 1.
struct Case {
    Protocol protocol;
    int unit;
    std::uint64_t a, b;
    int rc5Bits = 14;
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (int unit : {889, 930}) {
        for (auto [address, command] : {std::pair{0, 12}, {5, 33}, {31, 70}, {20, 127}, {0, 64}})
            cases.push_back({Protocol::Rc5, unit, LircRemote::Rc5Code(address, command, false),
                             LircRemote::Rc5Code(address, command, true)});
        // Frames of the RC-5 line with 13, 15 and 16 bits; 15 bits at address 35 as PC remotes
        // send them.
        for (auto [bits, address, command] : {std::tuple{15, 35, 1},
                                              {15, 63, 70},
                                              {15, 0, 127},
                                              {13, 19, 0},
                                              {13, 31, 63},
                                              {16, 127, 64},
                                              {16, 0, 12}})
            cases.push_back({Protocol::Rc5, unit,
                             LircRemote::Rc5Code(address, command, false, bits),
                             LircRemote::Rc5Code(address, command, true, bits), bits});
    }
    for (int unit : {444, 460}) {
        for (std::uint32_t payload : {0x000Cu, 0x1F80u, 0xFFFFu, 0x0000u, 0xA55Au})
            cases.push_back({Protocol::Rc6Mode0, unit, LircRemote::Rc6Code(0, false, payload),
                             LircRemote::Rc6Code(0, true, payload)});
        // Media-PC remotes (customer code 0x800F) and other long-form customer codes.
        for (std::uint32_t payload : {0x800F040Cu, 0x800F0422u, 0x800F7FFFu, 0x800F0000u,
                                      0x8046040Cu, 0xA8F07F22u, 0x80000000u, 0xFFFF7FFFu})
            cases.push_back({Protocol::Rc6Mode6A, unit, LircRemote::Rc6Code(6, false, payload),
                             LircRemote::Rc6Code(6, false, payload | 0x8000)});
    }
    return cases;
}

void ExpectWithinOneMicrosecond(const Durations& twin, const Durations& lirc,
                                const std::string& what) {
    ASSERT_EQ(twin.size(), lirc.size()) << what;
    for (std::size_t i = 0; i < twin.size(); ++i)
        ASSERT_LE(std::max(twin[i], lirc[i]) - std::min(twin[i], lirc[i]), 1u)
            << what << " duration " << i;
}

}  // namespace

TEST(ToggleTwinAgainstLirc, TwinIsTheFrameLircSendsForTheOtherToggleState) {
    TempFolder folder;
    for (const Case& c : Cases()) {
        LircRemote remote{c.protocol, c.unit, false, {{"A", c.a}, {"B", c.b}}, c.rc5Bits};
        for (int repeats : {1, 3}) {
            auto [a, aExit] = SendWithIrsimsend(folder.Path(), remote, {"A"}, repeats);
            auto [b, bExit] = SendWithIrsimsend(folder.Path(), remote, {"B"}, repeats);
            ASSERT_EQ(aExit, 0) << "irsimsend (Debian package lirc) must be installed";
            ASSERT_FALSE(a.empty() || b.empty()) << remote.Config();
            std::string what = remote.Config() + " repeats " + std::to_string(repeats);
            std::optional<ToggleTwin> fromA = MakeToggleTwin(a);
            std::optional<ToggleTwin> fromB = MakeToggleTwin(b);
            ASSERT_TRUE(fromA && fromB) << what;
            ExpectWithinOneMicrosecond(fromA->durations, b, what);
            ExpectWithinOneMicrosecond(fromB->durations, a, what);
            EXPECT_EQ(fromA->learned.toggle, false) << what;
            EXPECT_EQ(fromB->learned.toggle, true) << what;
        }
    }
}
