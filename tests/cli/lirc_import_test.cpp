// zorvane-cli import end to end: remotes imported from LIRC configurations, then presses made by
// LIRC's irsimsend replayed with jitter run each key's command. Also irsimsend's own files, learned
// from and replayed as they are.

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <random>
#include <shared_mutex>

#include "commands/command_entry.h"
#include "commands/command_file.h"
#include "commands/command_table.h"
#include "core/library_lock.h"
#include "nec/nec_encoder.h"
#include "support/lirc_remotes.h"
#include "support/press_recording.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using Durations = std::vector<std::uint32_t>;

namespace {

// A button sends 16 pre_data bits and 16 code bits. With a header pair, 32 pulse-space pairs and
// the ptrail pulse, that is 2 + 64 + 1 = 67 durations, the count the import is expected to print.
// The button KEY_NAME is there because key lines in Remote.dat start with that same word, which
// makes the import rename it to KEY_NAME_.
const char* const kNec = R"(begin remote
  name  nec
  bits           16
  flags SPACE_ENC|CONST_LENGTH
  header       9000  4500
  one           560  1690
  zero          560   560
  ptrail        560
  repeat       9000  2250
  pre_data_bits   16
  pre_data       0x20DF
  gap          108000
  begin codes
    POWER 0x10EF
    MUTE 0x906F
    VOL+ 0x40BF
    VOL- 0xC03F
    KEY_NAME 0x00FF
  end codes
end remote
)";

// There is no ptrail, so the space of the last bit runs into the gap and one frame has 2 + 24 - 1
// = 25 durations. min_repeat 2 asks for two more frames after the first: 3 * 25 durations and the
// 2 gaps between them give the 77 that the tests expect for each of these keys.
const char* const kSony = R"(begin remote
  name  sony
  bits           12
  flags SPACE_ENC|CONST_LENGTH
  header       2400  600
  one          1200  600
  zero          600  600
  gap          45000
  min_repeat   2
  begin codes
    S_POWER 0xA90
    S_MUTE 0x290
    S_UP 0x490
    S_DOWN 0xC90
  end codes
end remote
)";

// The Entry Name and Key Name columns of every line run printed.
std::vector<std::string> ExecutedEntries(const std::string& out) {
    std::vector<std::string> entries;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::size_t tab = line.find('\t');
        // Lines without a tab are messages, not entries, and are dropped. The cut is at the second
        // tab, so "E_POWER\tPOWER\tmore" gives "E_POWER\tPOWER"; with no second tab, find returns
        // npos and substr keeps the whole line.
        if (tab != std::string::npos)
            entries.push_back(line.substr(0, line.find('\t', tab + 1)));
    }
    return entries;
}

// Zorvane.bin with one entry per key in group 0: entry "E_KEY" launches /opt/KEY.
std::string CommandFile(const std::vector<std::string>& keys) {
    // Held until the function returns, so that filling the shared table, setting the active group
    // and serialising happen as one step.
    std::unique_lock lock(g_libraryLock);
    for (std::size_t k = 0; k < keys.size(); ++k) {
        CommandEntry entry;
        entry.groupName = "Remotes";
        entry.entryName = "E_" + keys[k];
        entry.keyName = keys[k];
        entry.actionKind = LaunchApplication;
        entry.applicationPath = "/opt/" + keys[k];
        entry.commandInUse = 1;
        StoreEntry(0, static_cast<int>(k), entry);
    }
    g_nActiveGroup = 0;
    return SerializeCommandTable();
}

// googletest builds a new fixture for each test, so every test starts with its own folders and
// with the random sequence at its beginning. The fixed seed makes a failing replay repeatable.
class LircImportCliTest : public testing::Test {
  protected:
    // The program runs in folder_, so tests can pass bare file names such as "remotes.conf" and
    // find the Remote.dat it writes there.
    ProgramRun Cli(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), ZORVANE_CLI);
        return RunProgram(arguments, folder_.Path());
    }

    TempFolder folder_;
    // irsimsend works in a folder of its own, which keeps its files away from the ones the program
    // under test reads and writes.
    TempFolder lircFolder_;
    std::mt19937 random_{23};
};

}  // namespace

TEST_F(LircImportCliTest, ImportedKeysRunTheirCommands) {
    LircRemote rc5{LircRemote::Protocol::Rc5, 889, true, {}};
    // Command 70 is past 63, the largest value the six command bits of plain RC-5 can hold, so the
    // list covers the extended range too.
    for (int command : {1, 2, 12, 33, 70})
        rc5.codes.push_back(
            {"R5_" + std::to_string(command), LircRemote::Rc5Code(0, command, false)});
    folder_.Write("remotes.conf", std::string(kNec) + "\n# the second remote\n" + kSony);
    folder_.Write("rc5.conf", rc5.Config());

    // Without --remote the choice between two remotes is ambiguous, so the import must list the
    // names and fail rather than take the first.
    ProgramRun several = Cli({"import", "remotes.conf"});
    EXPECT_EQ(several.exitCode, 1);
    EXPECT_EQ(several.err,
              "The file holds several remotes: \"nec\", \"sony\"; choose one\n"
              "zorvane-cli: name the remote to import with --remote NAME\n");
    ProgramRun dry = Cli({"import", "remotes.conf", "--remote", "nec", "--dry-run"});
    EXPECT_EQ(dry.exitCode, 0) << dry.err;
    EXPECT_NE(dry.out.find("would add 5 keys from remote \"nec\"\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder_.Path() / "Remote.dat"));

    ProgramRun nec = Cli({"import", "remotes.conf", "--remote", "nec"});
    ASSERT_EQ(nec.exitCode, 0) << nec.err;
    EXPECT_EQ(nec.out,
              "added 5 keys from remote \"nec\"\n"
              "  POWER (67 durations)\n  MUTE (67 durations)\n  VOL+ (67 durations)\n"
              "  VOL- (67 durations)\n  KEY_NAME_ (67 durations), renamed from \"KEY_NAME\"\n");
    // Imports three of the four Sony keys and leaves S_MUTE out, so that the next import of the
    // same remote meets both present and missing keys. The skipped names are then expected in the
    // order of the configuration, not in the order given to --only.
    ProgramRun sony =
        Cli({"import", "remotes.conf", "--remote", "sony", "--only", "S_UP,S_POWER,S_DOWN"});
    ASSERT_EQ(sony.exitCode, 0) << sony.err;
    ProgramRun again = Cli({"import", "remotes.conf", "--remote", "sony"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.out,
              "added 1 key from remote \"sony\"\n  S_MUTE (77 durations)\n"
              "  Already Present, skipped: S_POWER S_UP S_DOWN\n");
    // This file holds a single remote, so no --remote is needed.
    ASSERT_EQ(Cli({"import", "rc5.conf"}).exitCode, 0);

    // The order matters: the random picks below use indexes 0 to 8 for the NEC and Sony keys and 9
    // to 13 for the RC-5 keys. A key added to either part means changing the 9 and the 5 there as
    // well.
    const std::vector<std::string> keys = {"POWER",   "MUTE",  "VOL+",   "VOL-",   "KEY_NAME_",
                                           "S_POWER", "S_UP",  "S_DOWN", "S_MUTE", "R5_1",
                                           "R5_2",    "R5_12", "R5_33",  "R5_70"};
    std::string bytes = CommandFile(keys);
    folder_.Write("Zorvane.bin", bytes);

    // Presses of the NEC and Sony buttons, each as irsimsend sends one (with its repeats), then
    // presses of the RC-5 buttons, whose toggle bit flips at every press.
    std::map<std::string, Durations> sent;
    // The button is the name in the LIRC configuration, the key is the name after import; they
    // differ only for KEY_NAME. ASSERT_EQ returns without a value, so this lambda has to return
    // void.
    auto send = [&](const char* config, const std::string& button, const std::string& key,
                    int count) {
        auto [durations, exitCode] =
            SendKeyWithIrsimsend(lircFolder_.Path(), config, button, count);
        ASSERT_EQ(exitCode, 0) << "irsimsend (Debian package lirc) must be installed";
        sent[key] = durations;
    };
    for (const char* button : {"POWER", "MUTE", "VOL+", "VOL-"})
        send(kNec, button, button, 1);
    send(kNec, "KEY_NAME", "KEY_NAME_", 1);
    for (const char* button : {"S_POWER", "S_UP", "S_DOWN", "S_MUTE"})
        send(kSony, button, button, 3);
    std::vector<Press> presses;
    std::vector<std::string> expected;
    // The presses and the expected lines grow in step. The same key may be drawn twice running,
    // and then two executions are expected, so the recording has to keep neighbouring presses
    // apart.
    for (int i = 0; i < 40; ++i) {
        const std::string& key = keys[random_() % 9];
        presses.push_back({key, Jitter(sent[key], 10, random_)});
        expected.push_back("E_" + key + "\t" + key);
    }
    std::vector<std::string> rc5Sent;
    for (int i = 0; i < 40; ++i)
        rc5Sent.push_back(keys[9 + random_() % 5]);
    // All 40 presses go through one call, in order, and are cut apart afterwards. Sending each
    // button once and reusing the result, as done above, would repeat the same toggle bit.
    auto [rc5Durations, exitCode] = SendWithIrsimsend(lircFolder_.Path(), rc5, rc5Sent);
    ASSERT_EQ(exitCode, 0);
    std::vector<Durations> rc5Presses = SplitPresses(rc5Durations);
    // Guards the loop below, which pairs the two lists by index.
    ASSERT_EQ(rc5Presses.size(), rc5Sent.size());
    for (std::size_t i = 0; i < rc5Sent.size(); ++i) {
        presses.push_back({rc5Sent[i], Jitter(rc5Presses[i], 10, random_)});
        expected.push_back("E_" + rc5Sent[i] + "\t" + rc5Sent[i]);
    }

    folder_.Write("presses.rec", Recording(presses));
    ProgramRun run = Cli({"run", "--replay", "presses.rec", "--fast", "--dry-run"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Compares whole lists, so a missed press, an extra execution and a wrong order all fail.
    EXPECT_EQ(ExecutedEntries(run.out), expected);
}

// --index picks the N-th remote of a name (or of the file without --remote), so a second remote
// of the same name can be imported; a number past the last is refused and adds nothing.
TEST_F(LircImportCliTest, IndexChoosesAmongRemotesOfOneName) {
    // The Sony remote under the name "nec". The file then holds nec with NEC keys, nec with Sony
    // keys, and sony, so the first key and its duration count (POWER with 67 or S_POWER with 77)
    // show which remote was picked.
    std::string secondNec = kSony;
    secondNec.replace(secondNec.find("sony"), 4, "nec");
    folder_.Write("three.conf", std::string(kNec) + secondNec + kSony);
    const std::string necKeys = "would add 5 keys from remote \"nec\"\n  POWER (67 durations)\n";
    // The %s is filled in by the lambda below with a plain text replace, not by printf.
    const std::string sonyKeys = " 4 keys from remote \"%s\"\n  S_POWER (77 durations)\n";
    auto sony = [&](const char* verb, const char* name) {
        std::string text = verb + sonyKeys;
        return text.replace(text.find("%s"), 2, name);
    };
    struct Case {
        std::vector<std::string> options;
        int exitCode;
        std::string start;  // of standard output, or all of standard error when it fails
    } cases[] = {
        {{"--remote", "nec"}, 0, necKeys},
        {{"--remote", "nec", "--index", "1"}, 0, necKeys},
        {{"--remote", "nec", "--index", "2"}, 0, sony("would add", "nec")},
        {{"--index", "1"}, 0, necKeys},
        {{"--index", "3"}, 0, sony("would add", "sony")},
        {{"--remote", "sony", "--index", "1"}, 0, sony("would add", "sony")},
        {{"--remote", "nec", "--index", "3"},
         1,
         "No remote \"nec\" number 3 in the file (it holds 2 of that name)\n"},
        {{"--remote", "sony", "--index", "2"},
         1,
         "No remote \"sony\" number 2 in the file (it holds 1 of that name)\n"},
        {{"--index", "4"}, 1, "No remote number 4 in the file (it holds 3)\n"},
        {{"--remote", "tv", "--index", "1"},
         1,
         "No remote \"tv\" in the file (it holds \"nec\", \"nec\", \"sony\")\n"},
    };
    // With --remote the index counts only remotes of that name, so nec 2 is the second in the
    // file; without it the index counts all of them, so 3 is sony. An unknown name is reported as
    // such, whatever the index.
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"import", "three.conf", "--dry-run"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        ProgramRun run = Cli(arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.options.back() << run.err;
        if (c.exitCode == 0)
            EXPECT_EQ(run.out.substr(0, c.start.size()), c.start) << c.options.back();
        else
            EXPECT_EQ(run.err, c.start);
    }
    // A value that is not a positive number is a usage error with exit code 2, unlike a
    // well-formed number past the last remote, which gives 1.
    for (const char* wrong : {"0", "-1", "two"})
        EXPECT_EQ(Cli({"import", "three.conf", "--index", wrong}).exitCode, 2) << wrong;
    EXPECT_FALSE(fs::exists(folder_.Path() / "Remote.dat"));

    ProgramRun second = Cli({"import", "three.conf", "--remote", "nec", "--index", "2"});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.out.substr(0, sony("added", "nec").size()), sony("added", "nec"));
    const std::string keyFile = ReadWholeFile(folder_.Path() / "Remote.dat");
    EXPECT_NE(keyFile.find("KEY_NAME S_MUTE\r\n"), std::string::npos);
    // The space before POWER is part of the search, so the line of S_POWER does not match. Finding
    // it would mean the first nec had been imported.
    EXPECT_EQ(keyFile.find("KEY_NAME POWER\r\n"), std::string::npos);
}

// A file that cannot be imported, or a key file that was not read cleanly, leaves Remote.dat
// exactly as it was.
TEST_F(LircImportCliTest, NothingIsAddedOnBadInput) {
    folder_.Write("nec.conf", kNec);
    // Puts one key in Remote.dat, so that the later checks compare against a file with real
    // content.
    ASSERT_EQ(Cli({"import", "nec.conf", "--only", "POWER"}).exitCode, 0);
    const std::string keyFile = ReadWholeFile(folder_.Path() / "Remote.dat");
    struct Case {
        std::vector<std::string> arguments;
        std::string err;
    } cases[] = {
        {{"import", "none.conf"}, "Unable to import none.conf: no such file\n"},
        {{"import", folder_.Write("bad.conf", std::string(kNec).substr(0, 200))},
         "Unable to import " + (folder_.Path() / "bad.conf").string() +
             ": line 9: the file ends inside remote \"nec\" (no \"end remote\")\n"},
        {{"import", "nec.conf", "--only", "MUTE,EJECT"},
         "Remote \"nec\" has no button \"EJECT\"\n"},
        {{"import", "nec.conf", "--remote", "tv"},
         "No remote \"tv\" in the file (it holds \"nec\")\n"},
    };
    for (const Case& c : cases) {
        ProgramRun run = Cli(c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(ReadWholeFile(folder_.Path() / "Remote.dat"), keyFile);
    }

    // A key file without its block, and one past the reader's bounds (keys 1001 and on are
    // never read), say why and stay as they are.
    std::string tooManyKeys = "REMOTE_BEGINS\n";
    for (int k = 1; k <= 1001; ++k)
        tooManyKeys += "KEY_NAME K" + std::to_string(k) + " 560\n";
    const std::string pastBounds =
        "it could not be read (key 1001, line 1002: more than 1000 keys)";
    // The first element names its pair type because a bare braced list has no type to deduce; the
    // second element then converts to it.
    for (const auto& [bytes, why] : {std::pair<std::string, std::string>{
                                         "a key file without its block\n", "it holds no key block"},
                                     {tooManyKeys, pastBounds}}) {
        folder_.Write("Remote.dat", bytes);
        ProgramRun refused = Cli({"import", "nec.conf"});
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_NE(refused.err.find("Remote.dat left alone: " + why + "\n"), std::string::npos)
            << refused.err;
        EXPECT_EQ(ReadWholeFile(folder_.Path() / "Remote.dat"), bytes);
    }
    // Remote.dat still holds the 1001 keys from the last pass of the loop. The first 1000 are
    // within bounds, yet none of them may be listed.
    ProgramRun shown = Cli({"keys"});
    EXPECT_EQ(shown.exitCode, 1);
    EXPECT_EQ(shown.out, "");
    EXPECT_NE(shown.err.find("Remote.dat: " + pastBounds + "\n"), std::string::npos) << shown.err;
}

// irsimsend's own files start with a pulse line: learned from them as they are, the keys are
// those learned from the same presses after a silence, and a file of taps (irsimsend's files one
// after another, as `irsimsend -l` sends them) has every one recognised, the first one included.
TEST_F(LircImportCliTest, IrsimsendFilesAreLearnedAndReplayedAsTheyAre) {
    const std::vector<std::string> buttons = {"POWER", "MUTE", "VOL+", "VOL-"};
    std::map<std::string, std::string> files;
    TempFolder afterSilence;
    for (const std::string& button : buttons) {
        ASSERT_EQ(SendKeyWithIrsimsend(lircFolder_.Path(), kNec, button).second, 0)
            << "irsimsend (Debian package lirc) must be installed";
        // The output has the same name for every button, so it is copied before the next send.
        files[button] = ReadWholeFile(lircFolder_.Path() / "simsend.out");
        ASSERT_TRUE(files[button].starts_with("pulse 9000\n")) << files[button];
        folder_.Write("press.rec", files[button]);
        afterSilence.Write("press.rec", "space 300000\n" + files[button]);
        // Both folders learn the same buttons in the same order, which the comparison of the two
        // key files byte for byte depends on.
        for (const fs::path& folder : {folder_.Path(), afterSilence.Path()}) {
            ProgramRun learned = RunProgram(
                {ZORVANE_CLI, "learn", button, "--replay", "press.rec", "--fast"}, folder);
            ASSERT_EQ(learned.exitCode, 0) << learned.err;
        }
    }
    EXPECT_EQ(ReadWholeFile(folder_.Path() / "Remote.dat"),
              ReadWholeFile(afterSilence.Path() / "Remote.dat"));

    folder_.Write("Zorvane.bin", CommandFile(buttons));
    // No button twice in a row: a frame after the same frame is a held button.
    std::string taps;
    std::vector<std::string> expected;
    // Declaring button as std::string converts the literals, which the "E_" + button below needs.
    for (std::string button :
         {"VOL+", "MUTE", "POWER", "VOL-", "MUTE", "VOL+", "POWER", "MUTE", "VOL-", "POWER"}) {
        // Nothing is put between the files, so the replay must find where one tap ends and the
        // next begins from irsimsend's output alone.
        taps += files[button];
        expected.push_back("E_" + button + "\t" + button);
    }
    folder_.Write("taps.rec", taps);
    ProgramRun run = Cli({"run", "--replay", "taps.rec", "--fast", "--dry-run"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ExecutedEntries(run.out), expected);
}
