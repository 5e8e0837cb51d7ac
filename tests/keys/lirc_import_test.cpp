// Reading LIRC remote configurations and importing their buttons as keys.

#include "keys/lirc_import.h"

#include <gtest/gtest.h>

#include "commands/command_table.h"
#include "core/library_lock.h"
#include "core/message_host.h"
#include "keys/key_file.h"
#include "keys/key_library.h"
#include "keys/key_views.h"
#include "keys/lirc_encoder.h"
#include "support/recording_host.h"
#include "support/recording_key_views.h"
#include "support/temp_folder.h"

using Durations = std::vector<std::uint32_t>;
using Texts = std::vector<std::string>;

namespace {

const char* const kTwoRemotes = R"(# written for the tests
#
# brand: none
begin remote
  name  tv
  bits           8
  flags SPACE_ENC|CONST_LENGTH
  eps            30
  driver         default   # fields that change nothing are skipped
  header       9000  4500
  one           560  1690
  zero          560   560
  ptrail        560
  gap          108000
  frequency    36000
  begin codes
      POWER    0x01        # a comment after a code
      MUTE     2
      TWICE    0x03 0x04
  end codes
end remote

begin remote
  name raw_remote
  flags RAW_CODES
  gap 30000
  begin raw_codes
    name PLAY
      900 450
      900
    name STOP
      100 200 300
  end raw_codes
end remote
)";

std::string Remote(const std::string& fields, const std::string& codes) {
    return "begin remote\n  name r\n" + fields + "\n  begin codes\n" + codes +
           "\n  end codes\nend remote\n";
}

// `count` words " value" one after another.
std::string Repeated(const std::string& value, std::size_t count) {
    std::string words;
    for (std::size_t i = 0; i < count; ++i)
        words += " " + value;
    return words;
}

class LircImportTest : public testing::Test {
  protected:
    LircImportTest() { SetKeyViews(&views); }
    // The views are a member of the fixture, so they are unregistered before they are destroyed.
    ~LircImportTest() override { SetKeyViews(nullptr); }

    // For texts meant to be good. A problem fails the test without stopping it, so an empty
    // configuration is returned rather than reading the front of an empty list.
    LircRemoteConfig Parse(const std::string& text) {
        LircConfig config = ParseLircConfig(text);
        EXPECT_EQ(config.problem, "");
        return config.remotes.empty() ? LircRemoteConfig{} : config.remotes.front();
    }
    void AppendExisting(const std::string& name) {
        // The library is changed under its lock, which is released on return, before a test goes
        // on to import.
        std::unique_lock lock(g_libraryLock);
        AppendKey(name, Durations{100});
    }

    HostFixture host;
    RecordingKeyViews views;
    TempFolder folder;
};

}  // namespace

TEST_F(LircImportTest, ReadsEveryRemoteOfAFile) {
    LircConfig config = ParseLircConfig(kTwoRemotes);
    ASSERT_EQ(config.problem, "");
    ASSERT_EQ(config.remotes.size(), 2u);
    const LircRemoteConfig& tv = config.remotes[0];
    EXPECT_EQ(tv.name, "tv");
    EXPECT_EQ(tv.flags, kLircSpaceEnc | kLircConstLength);
    EXPECT_EQ(tv.bits, 8);
    EXPECT_EQ(tv.header.pulse, 9000u);
    EXPECT_EQ(tv.one.space, 1690u);
    EXPECT_EQ(tv.gap, 108000u);
    EXPECT_EQ(tv.frequency, 36000u);
    ASSERT_EQ(tv.codes.size(), 3u);
    // The codes are read in both forms, 0x01 as hexadecimal and 2 as decimal; the comment behind
    // POWER adds no value.
    EXPECT_EQ(tv.codes[0].values, std::vector<std::uint64_t>{1});
    EXPECT_EQ(tv.codes[1].values, std::vector<std::uint64_t>{2});
    EXPECT_EQ(tv.codes[2].values, (std::vector<std::uint64_t>{3, 4}));
    EXPECT_EQ(tv.codes[2].line, 19);
    const LircRemoteConfig& raw = config.remotes[1];
    ASSERT_EQ(raw.codes.size(), 2u);
    EXPECT_EQ(raw.codes[0].name, "PLAY");
    // The durations of PLAY run over two lines of the file and are joined into one list.
    EXPECT_EQ(raw.codes[0].raw, (Durations{900, 450, 900}));
    EXPECT_EQ(raw.codes[1].raw, (Durations{100, 200, 300}));

    // A CR LF file reads the same; toggle_bit counts from the first bit sent.
    std::string crlf = Remote(
        "  bits 13\n  flags RC5\n  one 889 889\n  zero 889 889\n"
        "  toggle_bit 2\n  pre_data_bits 0",
        "    A 0x100C");
    // Inserting the "\r" pushes the "\n" to at + 1, so the search goes on at at + 2; from at + 1
    // it would find the same "\n" forever.
    for (std::size_t at = crlf.find('\n'); at != std::string::npos; at = crlf.find('\n', at + 2))
        crlf.insert(at, "\r");
    LircRemoteConfig rc5 = Parse(crlf);
    EXPECT_EQ(rc5.flags, kLircRc5);
    // With 13 bits the first bit sent is 0x1000, so bit 2 is 0x800.
    EXPECT_EQ(rc5.toggleBitMask, 0x800u);
}

TEST_F(LircImportTest, BadInputNamesTheLineAndTheField) {
    const std::string timing = "  bits 8\n  one 500 1500\n  zero 500 500";  // lines 3 to 5
    // The literal is split after \x7F because the E that follows would be read as another
    // hexadecimal digit. It holds zero bytes, so the case passes its length, without the closing
    // zero, instead of letting the string end at the first one.
    const char kGarbage[] =
        "\x7F"
        "ELF\x02\x01\x01\0\0\xff\xfe begin\n\x01remote end remote";
    struct Case {
        std::string text;
        std::string problem;
    } cases[] = {
        {"", "the file holds no remote (no \"begin remote\" ... \"end remote\")"},
        {std::string(kGarbage, sizeof kGarbage - 1),
         "the file holds no remote (no \"begin remote\" ... \"end remote\")"},
        {Remote(timing, "    A 0x01").substr(0, 60),
         "line 5: the file ends inside remote \"r\" (no \"end remote\")"},
        {Remote(timing + "\n  flags SPACE_ENC|JUMPY", "    A 0x01"),
         "line 6: flags: unknown flag \"JUMPY\""},
        {Remote(timing + "\n  flags XMP", "    A 0x01"),
         "line 6: flags: the encoding XMP is not supported"},
        {Remote(timing + "\n  flags RC5|SPACE_ENC", "    A 0x01"),
         "line 6: flags: more than one encoding"},
        {Remote(timing, "    A 0x1FF"), "line 7: A: the code is wider than bits (8)"},
        {Remote(timing, "    A 0x1 zz"), "line 7: A: \"zz\" is not a code"},
        {Remote(timing, "    A"), "line 7: A: the button has no code"},
        {Remote("  bits 8\n  one 500\n  zero 500 500", "    A 0x01"),
         "line 4: one: wants 2 numbers"},
        {Remote("  bits 8\n  zero 500 500", "    A 0x01"),
         "line 1: one: missing: the codes "
         "cannot be sent"},
        {Remote(timing + "\n  gap 99999999", "    A 0x01"),
         "line 6: gap: \"99999999\" is out "
         "of range"},
        {Remote("  bits 40\n  pre_data_bits 30\n  one 1 1\n  zero 1 1", ""),
         "line 3: bits: pre_data_bits, bits and post_data_bits add up to 70, more than 64"},
        {Remote(timing + "\n  pre_data_bits 4\n  pre_data 0x10", ""),
         "line 7: pre_data: wider than pre_data_bits"},
        {"begin remote\n name r\n begin raw_codes\n name A\n 100 200\n end raw_codes\n"
         "end remote\n",
         "line 4: A: the durations end on a space, not a pulse"},
        {"begin remote\n name r\n begin raw_codes\n 100\n end raw_codes\nend remote\n",
         "line 4: raw_codes: durations before the first \"name\""},
        {"begin remote\n bits 8\nend remote\n", "line 1: name: the remote has no name"},
        {"begin remote\n name r\n begin remote\n", "line 3: \"begin remote\" inside a remote"},
        // What one button may bring: no press holds more durations than the matcher compares.
        {Remote(timing, "    A" + Repeated("1", 5001)), "line 7: A: more than 5000 codes"},
        {"begin remote\n name r\n begin raw_codes\n name A\n" + Repeated("100", 2500) + "\n" +
             Repeated("100", 2501) + "\n end raw_codes\nend remote\n",
         "line 6: A: more than 5000 durations"},
        {Remote(timing + "\n  flags" + Repeated("|", 5001), ""),
         "line 6: flags: more than 5001 words"},
    };
    for (const Case& c : cases) {
        LircConfig config = ParseLircConfig(c.text);
        EXPECT_EQ(config.problem, c.problem) << c.text;
        // A problem leaves no remotes at all, so a caller never gets a part of a file.
        EXPECT_TRUE(config.remotes.empty()) << c.text;
    }
}

// A file holds at most 1000 remotes and 10000 buttons in all; within the bounds it reads.
TEST_F(LircImportTest, BoundsOfAFile) {
    auto remotes = [](int count) {
        std::string text;
        for (int r = 0; r < count; ++r)
            text += "begin remote\n name r\nend remote\n";
        return text;
    };
    auto buttons = [](int count) {
        std::string codes = "  B 1";
        for (int b = 1; b < count; ++b)
            codes += "\n  B 1";
        return Remote("  bits 8\n  one 1 1\n  zero 1 1", codes);
    };
    struct Case {
        std::string text;
        std::size_t remotes;
        std::string problem;
    } cases[] = {
        {remotes(1000), 1000, ""},
        {remotes(1001), 0, "line 3001: more than 1000 remotes in the file"},
        {buttons(5000) + buttons(5000), 2, ""},
        {buttons(5000) + buttons(5001), 0, "line 10015: more than 10000 buttons in the file"},
    };
    for (const Case& c : cases) {
        LircConfig config = ParseLircConfig(c.text);
        EXPECT_EQ(config.problem, c.problem);
        EXPECT_EQ(config.remotes.size(), c.remotes);
    }
}

// The room is known before any press is encoded, and no button costs more than a press of
// RecognitionWindow::kCapacity frames (frames that run together send fewer durations).
TEST_F(LircImportTest, BoundsOfAnImport) {
    // With no spaces between them the pulses of all bits and frames run together, so a button can
    // reach the limit of frames while it yields a single duration. This shows that frames are
    // counted, not durations.
    const std::string together = "  bits 8\n  one 1 0\n  zero 1 0";  // a press is one pulse
    // Each of these buttons would send 50 * 101 = 5050 frames and be refused for that. The
    // expected message is about room for 101 buttons instead, which shows that the room is checked
    // first.
    const std::string tooLong = "  bits 8\n  one 500 1500\n  zero 500 500\n  min_repeat 100";
    std::string manyTooLong;
    for (int i = 0; i < 101; ++i)
        manyTooLong += "  K" + std::to_string(i) + Repeated("1", 50) + "\n";
    // A name of exactly this length is imported; the case with one more "n" is refused.
    const std::string longest(kMaxKeyNameBytes, 'n');
    // A press sends its codes once and then min_repeat times more: 50 codes with min_repeat 99
    // give 50 * 100 = 5000 frames, which is allowed, and min_repeat 100 gives 5050, which is not.
    // The raw button has 4999 durations, an odd number, because a list has to end on a pulse.
    struct Case {
        std::string config;
        std::string message;  // none when the button was imported
    } cases[] = {
        {Remote(together + "\n  min_repeat 99", "  A" + Repeated("1", 50)), ""},
        {Remote(together + "\n  min_repeat 100", "  A" + Repeated("1", 50)),
         "Unable to import remote \"r\": line 8: A: a press sends 5050 frames, more than 5000"},
        {"begin remote\n name r\n begin raw_codes\n name A\n" + Repeated("100", 4999) +
             "\n end raw_codes\nend remote\n",
         ""},
        {Remote(together, "  " + longest + " 1"), ""},
        {Remote(together, "  " + longest + "n 1"),
         "Unable to import remote \"r\": line 7: a button name longer than 255 bytes"},
        {Remote(tooLong, manyTooLong),
         "MAX 100 Keys supported: remote \"r\" has 101 new buttons and 100 more keys fit; "
         "nothing was added"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.empty() ? "imported" : c.message);
        {
            // The library is emptied under its lock, in a scope of its own so that the lock is
            // released before the import. Without this, a key imported in an earlier round would
            // count against the room.
            std::unique_lock lock(g_libraryLock);
            ClearKeyLibrary();
        }
        host.messages.Clear();
        std::optional<LircImport> import = ImportLircRemote(Parse(c.config), {});
        EXPECT_EQ(host.messages.Texts(), c.message.empty() ? Texts{} : Texts{c.message});
        EXPECT_EQ(import.has_value(), c.message.empty());
        EXPECT_EQ(g_nKeyCount, c.message.empty() ? 1 : 0);
    }
}

TEST_F(LircImportTest, FilesThatCannotBeReadAddNothing) {
    // The text begins with two good remotes and goes on as a comment of 10 MiB, so its size is the
    // one reason to refuse it.
    std::string big = std::string(kTwoRemotes) + std::string(10u << 20, '#');
    std::string unsupported = Remote("  bits 8\n  flags RCMM\n  one 1 1\n  zero 1 1", "  A 1");
    struct Case {
        std::string path;
        std::string message;
    } cases[] = {
        {folder.Write("big.conf", big), "larger than 1 MiB"},
        {(folder.Path() / "none.conf").string(), "no such file"},
        {folder.Write("rcmm.conf", unsupported),
         "line 4: flags: the encoding RCMM is not supported"},
    };
    for (const Case& c : cases) {
        host.messages.Clear();
        // A file that cannot be read gives an empty list and exactly one message, which begins
        // with the path.
        EXPECT_TRUE(ReadLircConfigFile(c.path).empty());
        EXPECT_EQ(host.messages.Texts(), Texts{"Unable to import " + c.path + ": " + c.message});
    }
    EXPECT_EQ(g_nKeyCount, 0);
}

TEST_F(LircImportTest, ChoosesTheRemote) {
    std::vector<LircRemoteConfig> remotes =
        ReadLircConfigFile(folder.Write("two.conf", kTwoRemotes));
    ASSERT_EQ(remotes.size(), 2u);
    // Names are matched by case, so "TV" below does not find "tv". Without a name, a file of
    // several remotes is refused with a list to choose from.
    EXPECT_EQ(ChooseLircRemote(remotes, "raw_remote")->name, "raw_remote");
    EXPECT_FALSE(ChooseLircRemote(remotes, ""));
    EXPECT_FALSE(ChooseLircRemote(remotes, "TV"));
    EXPECT_EQ(host.messages.Texts(),
              (Texts{"The file holds several remotes: \"tv\", \"raw_remote\"; choose one",
                     "No remote \"TV\" in the file (it holds \"tv\", \"raw_remote\")"}));
    // A single remote needs no name. The result points into the list it was given, here a
    // temporary, so it is used within the same expression.
    EXPECT_EQ(ChooseLircRemote({remotes[1]}, "")->name, "raw_remote");
    host.messages.Clear();
    // The number counts from 1. With an empty name it counts all remotes of the file, with a name
    // just those of that name, so "tv" number 2 does not exist although the file holds two
    // remotes.
    EXPECT_EQ(ChooseLircRemote(remotes, "", 2), &remotes[1]);
    EXPECT_EQ(ChooseLircRemote(remotes, "tv", 1), &remotes[0]);
    EXPECT_FALSE(ChooseLircRemote(remotes, "tv", 2));
    EXPECT_FALSE(ChooseLircRemote(remotes, "", 3));
    EXPECT_EQ(host.messages.Texts(),
              (Texts{"No remote \"tv\" number 2 in the file (it holds 1 of that name)",
                     "No remote number 3 in the file (it holds 2)"}));
}

// Names the key file cannot carry are changed; names already present are skipped and listed;
// the keys are appended after the library's own.
TEST_F(LircImportTest, AppendsEachButtonWithTheChecksOfLearning) {
    AppendExisting("MUTE");
    // KEY_NAME is a marker of the key file and gets an underscore, while REMOTE_ENDS_ differs from
    // its marker already and stays. The control character in the fourth name becomes "_", which
    // makes it equal to the fifth: the check for names already present sees the changed names,
    // also those of buttons from the same remote.
    LircRemoteConfig remote = Parse(Remote("  bits 8\n  one 500 1500\n  zero 500 500\n  ptrail 500",
                                           "  POWER 1\n  MUTE 2\n  KEY_NAME 3\n  TAB\x01IN 4\n"
                                           "  TAB_IN 5\n  REMOTE_ENDS_ 6"));
    std::optional<LircImport> import = ImportLircRemote(remote, {});
    ASSERT_TRUE(import);
    EXPECT_EQ(g_keyNames, (Texts{"MUTE", "POWER", "KEY_NAME_", "TAB_IN", "REMOTE_ENDS_"}));
    EXPECT_EQ(import->alreadyPresent, (Texts{"MUTE", "TAB_IN"}));
    EXPECT_EQ(views.rows, (Texts{"POWER 18", "KEY_NAME_ 18", "TAB_IN 18", "REMOTE_ENDS_ 18"}));
    EXPECT_EQ(g_bModified, 1);
    // A press has 17 durations: 8 bits of a pulse and a space each, and the trailing pulse.
    EXPECT_EQ(DescribeLircImport(*import),
              (Texts{"POWER (17 durations)", "KEY_NAME_ (17 durations), renamed from \"KEY_NAME\"",
                     "TAB_IN (17 durations), renamed from \"TAB\x01IN\"",
                     "REMOTE_ENDS_ (17 durations)", "Already Present, skipped: MUTE TAB_IN"}));
    // Key 0 is the MUTE that was there before, so POWER is key 1. Its code 1 is sent as seven
    // zeros, 14 durations of 500, then a one, 500 and 1500, and the trailing 500.
    EXPECT_EQ(std::vector<std::uint32_t>(KeySamples(1).begin(), KeySamples(1).end()),
              (Durations{500, 500, 500, 500, 500, 500, 500, 500, 500, 500, 500, 500, 500, 500, 500,
                         1500, 500}));
    EXPECT_TRUE(host.messages.Texts().empty());
}

TEST_F(LircImportTest, AllOrNothing) {
    std::string codes;
    for (int i = 0; i < 120; ++i)
        codes += "  K" + std::to_string(i) + " " + std::to_string(i) + "\n";
    LircRemoteConfig big = Parse(Remote("  bits 8\n  one 500 1500\n  zero 500 500", codes));
    AppendExisting("K0");

    // K0 is present already, so 119 of the 120 buttons are new, and with one key in the library 99
    // more fit. None of them is added, not even the first 99.
    EXPECT_FALSE(ImportLircRemote(big, {}));
    // K1 exists, but the unknown K999 refuses the whole choice.
    EXPECT_FALSE(ImportLircRemote(big, {"K1", "K999"}));
    // Eight ones of 2000 each take far more than the gap of 4000, which with CONST_LENGTH has to
    // hold the whole frame.
    LircRemoteConfig tooLong =
        Parse(Remote("  bits 8\n  one 500 1500\n  zero 500 500\n  gap 4000\n"
                     "  flags CONST_LENGTH\n  min_repeat 1",
                     "  A 0xFF"));
    EXPECT_FALSE(ImportLircRemote(tooLong, {}));
    // Both bits have a pulse of 0, so nothing of the press would be sent as light.
    LircRemoteConfig noPulse = Parse(Remote("  bits 8\n  one 0 1500\n  zero 0 500", "  B 0x01"));
    EXPECT_FALSE(ImportLircRemote(noPulse, {}));
    EXPECT_EQ(host.messages.Texts(),
              (Texts{"MAX 100 Keys supported: remote \"r\" has 119 new buttons and 99 more keys "
                     "fit; nothing was added",
                     "Remote \"r\" has no button \"K999\"",
                     "Unable to import remote \"r\": line 10: A: a frame is longer than the "
                     "remote's gap (CONST_LENGTH)",
                     "Unable to import remote \"r\": line 7: B: the button sends no pulse"}));
    EXPECT_EQ(g_nKeyCount, 1);
    // AppendExisting does not set the flag and neither does a refused import.
    EXPECT_EQ(g_bModified, 0);

    // Narrowed down, it fits; a dry run says what would be added and adds nothing.
    std::vector<std::string> only;
    // K0 is among the 100 names but present already, which is no error: 99 buttons remain, exactly
    // as many as fit.
    for (int i = 0; i < 100; ++i)
        only.push_back("K" + std::to_string(i));
    std::optional<LircImport> dry = ImportLircRemote(big, only, true);
    ASSERT_TRUE(dry);
    EXPECT_EQ(dry->added.size(), 99u);
    EXPECT_EQ(g_nKeyCount, 1);
    // The dry run has left the library as it was, so the same choice still fits and fills it to
    // 100 keys.
    ASSERT_TRUE(ImportLircRemote(big, only));
    EXPECT_EQ(g_nKeyCount, 100);
    EXPECT_EQ(g_keyNames.back(), "K99");
}
