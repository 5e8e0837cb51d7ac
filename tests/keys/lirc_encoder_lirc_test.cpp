// A press of every button of configurations written for the tests, one per encoding, is what
// LIRC's irsimsend sends for it: an encoder written by others agrees with ours on every
// duration.

#include "keys/lirc_encoder.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/lirc_remotes.h"
#include "support/temp_folder.h"

namespace {

std::string Hex(std::uint64_t value) {
    std::ostringstream text;
    text << "0x" << std::hex << value;
    return text.str();
}

std::string Config(const std::string& fields, const std::string& codes) {
    return "begin remote\n  name test\n" + fields + "\n  begin codes\n" + codes +
           "\n  end codes\nend remote\n";
}

std::vector<std::string> Configs() {
    const std::string sony =
        "  flags SPACE_ENC|CONST_LENGTH\n  header 2400 600\n"
        "  one 1200 600\n  zero 600 600\n  gap 45000\n  min_repeat 2\n";
    const std::string rc6 =
        "  flags RC6|CONST_LENGTH\n  header 2664 888\n  one 444 444\n"
        "  zero 444 444\n  gap 106000\n";
    std::string rc6Mode0Codes, rc6Mode6ACodes;
    for (std::uint32_t payload : {0x040Cu, 0x0422u, 0xFFFFu, 0x0000u})
        rc6Mode0Codes += "  M0_" + std::to_string(payload) + " " +
                         Hex(LircRemote::Rc6Code(0, false, payload)) + "\n";
    for (std::uint32_t payload : {0x800F040Cu, 0x800F0422u, 0x800F7FFFu})
        rc6Mode6ACodes += "  M6_" + std::to_string(payload) + " " +
                          Hex(LircRemote::Rc6Code(6, false, payload)) + "\n";
    return {
        // NEC and its repeat code: a press is the frame and one repeat code.
        Config("  bits 16\n  flags SPACE_ENC|CONST_LENGTH\n  eps 30\n  aeps 100\n"
               "  header 9000 4500\n  one 560 1690\n  zero 560 560\n  ptrail 560\n"
               "  repeat 9000 2250\n  pre_data_bits 16\n  pre_data 0x20DF\n  gap 108000\n"
               "  min_repeat 1\n  frequency 38000",
               "  POWER 0x10EF\n  MUTE 0x906F\n  ZERO 0x0\n  ONES 0xFFFF"),
        // Sony 12, 15 and 20 bits, each press three frames of a constant length.
        Config("  bits 12\n" + sony, "  S12_A 0xA90\n  S12_B 0x290\n  S12_C 0x000"),
        Config("  bits 15\n" + sony, "  S15_A 0x4A90\n  S15_B 0x7FFF"),
        Config("  bits 12\n  post_data_bits 8\n  post_data 0x3A\n" + sony,
               "  S20_A 0x0A9\n  S20_B 0xFFF"),
        // Panasonic: 48 bits, 24 of them pre_data.
        Config("  bits 24\n  flags SPACE_ENC\n  header 3456 1728\n  one 432 1296\n"
               "  zero 432 432\n  ptrail 432\n  pre_data_bits 24\n  pre_data 0x400401\n"
               "  gap 74000",
               "  P_POWER 0x00BCBD\n  P_UP 0x002021\n  P_OK 0x009293"),
        // RC-5 with a toggle bit: the first press sets it.
        Config("  bits 13\n  flags RC5|CONST_LENGTH\n  one 889 889\n  zero 889 889\n"
               "  plead 889\n  gap 113792\n  toggle_bit_mask 0x800",
               "  R5_A " + Hex(LircRemote::Rc5Code(0, 12, false)) + "\n  R5_B " +
                   Hex(LircRemote::Rc5Code(5, 33, true)) + "\n  R5_C " +
                   Hex(LircRemote::Rc5Code(31, 70, false))),
        // RC-6 mode 0 and mode 6A, with their double-width trailer bits.
        Config("  bits 21\n  rc6_mask 0x10000\n" + rc6, rc6Mode0Codes),
        Config("  bits 37\n  rc6_mask 0x100000000\n  toggle_bit_mask 0x8000\n" + rc6,
               rc6Mode6ACodes),
        // Raw codes of a constant length, repeated once.
        "begin remote\n  name raw\n  flags RAW_CODES|CONST_LENGTH\n  gap 50000\n"
        "  min_repeat 1\n  begin raw_codes\n    name RAW_A\n      900 450 900\n      450 900\n"
        "    name RAW_B\n      100 200 300 400 500\n  end raw_codes\nend remote\n",
        // Codes of two and three frames, sent back to back after short gaps.
        Config("  bits 8\n  flags SPACE_ENC\n  header 2000 1000\n  one 500 1500\n"
               "  zero 500 500\n  ptrail 500\n  gap 8000",
               "  TWO 0x12 0x34\n  THREE 0x01 0x02 0x03\n  ONE 0xAB"),
        // Everything around the data: lead, pre and post pairs and data, foot,
        // repeats without head and foot, a repeat mask and a toggle mask.
        Config("  bits 8\n  flags SPACE_ENC|NO_HEAD_REP|NO_FOOT_REP|CONST_LENGTH\n"
               "  header 3000 1000\n  plead 300\n  one 400 1200\n  zero 400 400\n"
               "  pre_data_bits 4\n  pre_data 0xA\n  pre 700 900\n  post 800 600\n"
               "  post_data_bits 4\n  post_data 0x5\n  ptrail 600\n  foot 1500 2500\n"
               "  repeat_mask 0x0F0\n  toggle_mask 0x00F\n  gap 60000\n  min_repeat 2",
               "  ODD_A 0x5A\n  ODD_B 0x00"),
        // Least significant bit first, several toggle bits, a repeat code with the header and
        // a gap of its own.
        Config("  bits 16\n  flags SPACE_ENC|REVERSE|REPEAT_HEADER\n  header 4000 4000\n"
               "  one 500 1500\n  zero 500 500\n  ptrail 500\n  repeat 600 3000\n"
               "  repeat_gap 30000\n  toggle_bit_mask 0x0300\n  gap 40000\n  min_repeat 2",
               "  REV_A 0x1234\n  REV_B 0x8001"),
    };
}

}  // namespace

TEST(LircEncoderAgainstLirc, EveryPressIsWhatIrsimsendSends) {
    TempFolder folder;
    for (const std::string& text : Configs()) {
        LircConfig config = ParseLircConfig(text);
        ASSERT_EQ(config.problem, "") << text;
        ASSERT_EQ(config.remotes.size(), 1u);
        const LircRemoteConfig& remote = config.remotes.front();
        for (const LircCode& code : remote.codes) {
            auto [lirc, exitCode] = SendKeyWithIrsimsend(folder.Path(), text, code.name,
                                                         1 + static_cast<int>(remote.minRepeat));
            ASSERT_EQ(exitCode, 0) << "irsimsend (Debian package lirc) must be installed\n"
                                   << text << code.name;
            ASSERT_FALSE(lirc.empty()) << text;
            LircPress press = EncodeLircPress(remote, code);
            ASSERT_EQ(press.problem, "");
            ASSERT_EQ(press.durations.size(), lirc.size()) << text << code.name;
            for (std::size_t i = 0; i < lirc.size(); ++i)
                ASSERT_LE(
                    std::max(press.durations[i], lirc[i]) - std::min(press.durations[i], lirc[i]),
                    1u)
                    << text << code.name << " duration " << i;
        }
    }
}
