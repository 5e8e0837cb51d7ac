// zorvane-cli end to end: the program is run in a fresh installation folder, as a user runs it.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// What one shell command left behind. The exit code stays -1 unless the shell ended by itself.
struct Result {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Binary mode keeps the CR LF line ends that the tests compare. A file that cannot be opened reads
// as an empty string, so a test that cares about the difference has to check for existence itself.
std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Replaces what the file held. The temporary stream is closed at the end of the statement, so the
// bytes are in place before the next program starts.
void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class CliTest : public testing::Test {
  protected:
    // The folder is named after the test, so tests running side by side do not share one. Removing
    // it first clears what a run that was cut short may have left.
    CliTest() {
        folder_ = fs::path(testing::TempDir()) /
                  ("zorvane_cli_" +
                   std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    ~CliTest() override { fs::remove_all(folder_); }

    // Runs the arguments as shell text inside the test folder. The braces put one redirection
    // round the whole text, and it is opened after the cd, so out.txt and err.txt land in the
    // folder and are overwritten by the next Run. A redirection inside the arguments takes
    // precedence over the outer one.
    Result Run(const std::string& arguments) {
        std::string command =
            "cd '" + folder_.string() + "' && { " + arguments + "; } >out.txt 2>err.txt";
        int status = std::system(command.c_str());
        Result result;
        // WEXITSTATUS means something only for a normal exit, so a shell ended by a signal is
        // reported as -1.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = ReadFile(folder_ / "out.txt");
        result.err = ReadFile(folder_ / "err.txt");
        return result;
    }
    // The arguments reach the shell unquoted, so a test can add its own quotes and redirections
    // but must quote names with special characters.
    Result Cli(const std::string& arguments) {
        return Run(std::string(ZORVANE_CLI) + " " + arguments);
    }
    // Makes a recording from the encoder's standard output. It is copied out of out.txt at once
    // because the next Run overwrites that file. A failed assertion returns from this helper only;
    // the calling test goes on without the recording.
    void Encode(const std::string& arguments, const std::string& file) {
        ASSERT_EQ(Run(std::string(NEC_ENCODE) + " " + arguments).exitCode, 0);
        fs::copy_file(folder_ / "out.txt", folder_ / file, fs::copy_options::overwrite_existing);
    }
    // The copy refuses to overwrite and throws if a name is already there, so this needs a folder
    // that does not yet hold these files.
    void CopyDemo() {
        for (const char* name : {"Zorvane.ini", "Remote.dat", "Zorvane.bin"})
            fs::copy_file(fs::path(DEMO_FOLDER) / name, folder_ / name);
    }
    // The Entry Name column of each executed entry.
    static std::vector<std::string> Entries(const std::string& out) {
        // An executed entry is a line with a tab, and its name is the text before the first one.
        // Lines without a tab are passed over, while a line that starts with a tab gives an empty
        // name, as the port mapping in FastReplayDecidesLikeRealTime does.
        std::vector<std::string> entries;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);)
            if (line.find('\t') != std::string::npos)
                entries.push_back(line.substr(0, line.find('\t')));
        return entries;
    }

    // The command as the unprivileged user 65534, owner of the folder: permission bits do not
    // stop root.
    std::string AsNobody(const std::string& command) {
        // An ordinary user is already held back by permission bits, so the command is returned
        // unchanged.
        if (geteuid() != 0)
            return command;
        fs::permissions(folder_, fs::perms(0777));
        // Hands over the entries that exist now, without going into subfolders, so it must run
        // after the test has put its files in place. lchown changes a link itself and not what it
        // points to.
        for (const auto& entry : fs::directory_iterator(folder_))
            lchown(entry.path().c_str(), 65534, 65534);
        chown(folder_.c_str(), 65534, 65534);
        // The prefix covers one simple command; anything after a semicolon or && would still run
        // as root. The output files are opened by the outer shell before the user changes.
        return "setpriv --reuid=65534 --regid=65534 --clear-groups " + command;
    }

    fs::path folder_;
};

}  // namespace

TEST_F(CliTest, LearnsKeysThenRecognisesJitteredPressesInOrder) {
    CopyDemo();  // seven keys; the two learned here get slots 7 and 8, without commands
    Encode("--jitter 3 0x40", "press.rec");
    // The demo keys take slots 0 to 6, so the first learned one is key 7. An NEC frame has 67
    // durations: 2 for the leader, 2 for each of its 32 bits and 1 closing pulse.
    Result learned = Cli("learn Power --replay press.rec --fast");
    ASSERT_EQ(learned.exitCode, 0) << learned.err;
    EXPECT_EQ(learned.out, "learned key 7 \"Power\" with 67 durations\n");
    // The second recording replaces press.rec; Encode allows that overwrite.
    Encode("--jitter 3 --seed 2 0x41", "press.rec");
    ASSERT_EQ(Cli("learn Input --replay press.rec --fast").exitCode, 0);
    EXPECT_NE(ReadFile(folder_ / "Remote.dat").find("\r\nKEY_NAME Input\r\n"), std::string::npos);

    // Ten presses, of which the third, sixth and eighth are the learned keys 0x40, 0x41 and 0x40.
    // They have no entry, so seven names are expected on standard output and three notes on
    // standard error, both in the order of the presses. The jitter and seed differ from the
    // learning runs, so the match cannot rest on equal durations.
    Encode("--jitter 10 --seed 9 --gap 600000 0x11 0x12 0x40 0x13 0x11 0x41 0x12 0x40 0x13 0x11",
           "ten.rec");
    Result run = Cli("run --replay ten.rec --fast --dry-run");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> expected = {"Louder", "Softer",  "Silence", "Louder",
                                         "Softer", "Silence", "Louder"};
    EXPECT_EQ(Entries(run.out), expected);
    EXPECT_EQ(run.err,
              "Power: no entry in group Media\nInput: no entry in group Media\n"
              "Power: no entry in group Media\n");
}

TEST_F(CliTest, LearningRefusalsExitWithOne) {
    Encode("0x40", "press.rec");
    // There are no demo files here: learning into an empty folder has to create the key file, and
    // the second learn then finds the name in it.
    ASSERT_EQ(Cli("learn Power --replay press.rec --fast").exitCode, 0);
    Result duplicate = Cli("learn Power --replay press.rec --fast");
    EXPECT_EQ(duplicate.exitCode, 1);
    EXPECT_EQ(duplicate.err, "\"Power\" Already Present \n");
    // One line is a single change, the idle time alone, which leaves no duration to store. The
    // name is new, so the refusal is not about a duplicate.
    WriteFile(folder_ / "one.rec", "space 100000\n");
    Result nothing = Cli("learn Other --replay one.rec --fast");
    EXPECT_EQ(nothing.exitCode, 1);
    EXPECT_EQ(nothing.err, "No samples received, unable to add this key !\n");
}

TEST_F(CliTest, RepeatDelayRunsOnTheRecordingsClock) {
    CopyDemo();  // Play has the repeat delay, 500 ms
    Encode("--gap 300000 0x10 0x10", "quick.rec");
    Encode("--gap 600000 0x10 0x10", "slow.rec");
    // A fast replay does not wait, so the delay has to be measured in recorded time. With a gap of
    // 300 ms the second press falls inside the 500 ms and is dropped; with 600 ms it counts, which
    // gives one entry and then two.
    EXPECT_EQ(Entries(Cli("run --replay quick.rec --fast --dry-run").out).size(), 1u);
    EXPECT_EQ(Entries(Cli("run --replay slow.rec --fast --dry-run").out).size(), 2u);
}

TEST_F(CliTest, FastReplayDecidesLikeRealTime) {
    CopyDemo();
    Encode("--jitter 5 --gap 300000 0x10 0x10 0x11 0x16", "mixed.rec");
    Result fast = Cli("run --replay mixed.rec --fast --dry-run");
    // Without --fast the replay takes as long as the recording, so this test is slower than its
    // neighbours.
    Result realTime = Cli("run --replay mixed.rec --dry-run");
    EXPECT_EQ(fast.out, realTime.out);
    // The second 0x10 comes 300 ms after the first and is held back by the repeat delay, so four
    // presses give three entries. The last one has an empty name column.
    EXPECT_EQ(Entries(fast.out), (std::vector<std::string>{"PlayPause", "Louder", ""}));
    EXPECT_NE(fast.out.find("port write 0x378 0x1F"), std::string::npos);
}

TEST_F(CliTest, ReplayFromStandardInputAndDebugTrace) {
    CopyDemo();
    Encode("0x13", "mute.rec");
    // The dash makes the program read the recording from standard input, which the shell connects
    // to mute.rec. The trace is written to the folder the program runs in.
    Result run = Cli("run --replay - --dry-run --debug-trace <mute.rec");
    EXPECT_EQ(Entries(run.out), std::vector<std::string>{"Silence"});
    std::string trace = ReadFile(folder_ / "Zorvane_Debug.txt");
    EXPECT_NE(trace.find("*** Checking for key = Mute ****\r\n"), std::string::npos);
    EXPECT_NE(trace.find("############## NEW KEY ############# \r\n"), std::string::npos);
}

TEST_F(CliTest, RewriteKeepsWriterFilesAndLeavesDamagedOnesAlone) {
    CopyDemo();
    // Intact files must come back byte for byte, so this also guards the line ends and the layout
    // of the binary command file.
    Result clean = Cli("rewrite");
    EXPECT_EQ(clean.exitCode, 0) << clean.err;
    for (const char* name : {"Zorvane.ini", "Remote.dat", "Zorvane.bin"})
        EXPECT_EQ(ReadFile(folder_ / name), ReadFile(fs::path(DEMO_FOLDER) / name)) << name;

    // Sets up three faults for a single run: a command file cut in half, a missing key file and a
    // settings file with VERSION 2.0. The run has to name all three and still exit 1, so stopping
    // at the first fault would fail the checks below.
    std::string commands = ReadFile(folder_ / "Zorvane.bin");
    WriteFile(folder_ / "Zorvane.bin", commands.substr(0, commands.size() / 2));
    fs::remove(folder_ / "Remote.dat");
    std::string otherVersion = "[STARTUP]\r\nVERSION = 2.0\r\nPORT = COM2\r\n";
    WriteFile(folder_ / "Zorvane.ini", otherVersion);
    Result damaged = Cli("rewrite");
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_NE(damaged.err.find("Unable to load Zorvane.bin, file is corrupted! \n"),
              std::string::npos);
    EXPECT_NE(damaged.err.find("Zorvane.bin left alone"), std::string::npos);
    EXPECT_NE(damaged.err.find("Remote.dat left alone"), std::string::npos);
    EXPECT_EQ(ReadFile(folder_ / "Zorvane.bin"), commands.substr(0, commands.size() / 2));
    // A missing key file must stay missing; writing one from the empty library would turn a lost
    // file into a valid file without keys.
    EXPECT_FALSE(fs::exists(folder_ / "Remote.dat"));
    EXPECT_NE(damaged.err.find("Zorvane.ini left alone"), std::string::npos);
    EXPECT_EQ(ReadFile(folder_ / "Zorvane.ini"), otherVersion);
}

// Exit code 2 stands for a command line that makes no sense, 1 for a sensible command that could
// not be carried out.
TEST_F(CliTest, UsageAndDeviceErrors) {
    EXPECT_EQ(Cli("").exitCode, 2);
    EXPECT_EQ(Cli("run --fast").exitCode, 2);
    EXPECT_EQ(Cli("frobnicate").exitCode, 2);
    Result help = Cli("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("learn"), std::string::npos);
    Result missing = Cli("run --device /dev/zorvane-missing --dry-run");
    EXPECT_EQ(missing.exitCode, 1);
    // The whole of standard error is compared: the message for the port first, then the system's
    // reason with the device name.
    EXPECT_EQ(missing.err,
              "Unable to open port /dev/zorvane-missing\n"
              "zorvane-cli: /dev/zorvane-missing: No such file or directory\n");
    EXPECT_EQ(Cli("keys").exitCode, 1);  // no Remote.dat here
    EXPECT_EQ(Cli("learn Power --device /dev/zorvane-missing").err,
              "Unable to open port /dev/zorvane-missing\n"
              "zorvane-cli: /dev/zorvane-missing: No such file or directory\n");

    // A terminal without modem lines cannot be watched.
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    // The terminal's other end can be opened only after grantpt and unlockpt, in this order.
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    // The master stays open until the command has ended, since closing it earlier would hang up
    // the terminal and could cause a different error.
    Result terminal = Cli(std::string("record --seconds 1 --device ") + ptsname(master));
    close(master);
    EXPECT_EQ(terminal.exitCode, 1);
    EXPECT_EQ(terminal.err, "Unable to set mask\n");
}

// Each key's picture is named by its index, never by its name, and every text in it escaped.
TEST_F(CliTest, KeysDrawnAsSvgFilesNamedByIndex) {
    // The first name holds characters that are markup in SVG, the second reads like a path that
    // leaves the pictures folder.
    WriteFile(folder_ / "Remote.dat",
              "REMOTE_BEGINS\r\nKEY_NAME a<b&c\r\n9000 4500 560 \r\n\r\n"
              "KEY_NAME ../x\r\n560 \r\n\r\nREMOTE_ENDS\r\n");
    Result keys = Cli("keys --svg pictures");
    ASSERT_EQ(keys.exitCode, 0) << keys.err;
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder_ / "pictures"))
        files.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before the comparison.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"00.svg", "01.svg"}));
    // This is where ../x would lead from the pictures folder if the key's name were used as a file
    // name.
    EXPECT_FALSE(fs::exists(folder_ / "x"));
    const std::string first = ReadFile(folder_ / "pictures" / "00.svg");
    EXPECT_NE(first.find("<title>a&lt;b&amp;c</title>"), std::string::npos) << first;
    EXPECT_EQ(first.find("a<b"), std::string::npos);

    // An ordinary file stands where the folder should be made, so the command has to fail and name
    // it.
    WriteFile(folder_ / "plain", "");
    Result blocked = Cli("keys --svg plain");
    EXPECT_EQ(blocked.exitCode, 1);
    EXPECT_NE(blocked.err.find("plain"), std::string::npos) << blocked.err;
}

TEST_F(CliTest, InspectionAsJson) {
    CopyDemo();
    Result commands = Cli("commands --json");
    ASSERT_EQ(commands.exitCode, 0);
    EXPECT_NE(commands.out.find("\"entryName\": \"SaveInEditor\""), std::string::npos);
    EXPECT_NE(commands.out.find("\"complete\": true"), std::string::npos);
    // Runs from a subfolder, so the relative .. must be resolved against the directory the command
    // was started in.
    Result elsewhere = Run("mkdir -p elsewhere && cd elsewhere && " + std::string(ZORVANE_CLI) +
                           " --data-dir .. keys");
    EXPECT_EQ(elsewhere.exitCode, 0) << elsewhere.err;
    // The output shows the resolved path, so the expected one is made canonical too; the temporary
    // folder may itself be reached through a link.
    EXPECT_NE(elsewhere.out.find("7 keys in " + fs::canonical(folder_).string() + "/Remote.dat"),
              std::string::npos)
        << elsewhere.out;
    // The per-user folder is made on first use and becomes the data directory.
    Result user = Run("XDG_CONFIG_HOME=\"$PWD/config\" " + std::string(ZORVANE_CLI) +
                      " --user-data settings --json");
    EXPECT_EQ(user.exitCode, 0) << user.err;
    EXPECT_TRUE(fs::is_directory(folder_ / "config" / "zorvane"));
    EXPECT_NE(user.out.find((folder_ / "config" / "zorvane" / "Zorvane.ini").string()),
              std::string::npos);
    // The two options name different data folders, so giving both is a usage error.
    EXPECT_EQ(Cli("--user-data --data-dir . keys").exitCode, 2);
    Result settings = Cli("settings --json");
    EXPECT_NE(settings.out.find("\"port\": \"COM1\""), std::string::npos);
    EXPECT_NE(settings.out.find("\"parallelPortAccess\": true"), std::string::npos);
}

// What a user meets when things go wrong: the exit code, the message, and a key file that
// stays exactly as it was.
TEST_F(CliTest, FailuresExitWithTheirCodeAndLeaveTheKeyFile) {
    const std::string cli = ZORVANE_CLI;
    // One row for each failure. An empty prepare leaves the demo files as they are, message is a
    // part of standard error, and a command that starts with NOBODY runs without root's rights.
    const struct {
        const char* what;
        std::function<void(const fs::path&)> prepare;
        std::string command;
        int exitCode;
        std::string message;
    } cases[] = {
        {"write cut by the file size limit",
         {},
         "(ulimit -f 1; " + cli + " learn Extra --replay k.rec --fast)",
         1,
         "Unable to write "},
        {"unreadable key file",
         [](const fs::path& folder) { fs::permissions(folder / "Remote.dat", fs::perms::none); },
         "NOBODY " + cli + " learn Extra --replay k.rec --fast", 1,
         "Remote.dat left alone: it could not be read (Permission denied)"},
        {"key file that is a folder",
         [](const fs::path& folder) {
             // The file has to go first, because a folder cannot be created under a name that is
             // taken.
             fs::remove(folder / "Remote.dat");
             fs::create_directory(folder / "Remote.dat");
         },
         cli + " learn Extra --replay k.rec --fast", 1, "it could not be read (Is a directory)"},
        {"huge sparse key file",
         [](const fs::path& folder) { fs::resize_file(folder / "Remote.dat", 1u << 30); },
         cli + " learn Extra --replay k.rec --fast", 1,
         "it could not be read (larger than 16 MiB)"},
        {"key file linked to /dev/zero",
         [](const fs::path& folder) {
             fs::remove(folder / "Remote.dat");
             fs::create_symlink("/dev/zero", folder / "Remote.dat");
         },
         cli + " learn Extra --replay k.rec --fast", 1,
         "it could not be read (not a regular file)"},
        {"key file with CR line ends",
         [](const fs::path& folder) {
             // A lone CR does not end a line for the key file reader, so the text counts as
             // holding no key block, and learning must not replace it.
             WriteFile(folder / "Remote.dat", "REMOTE_BEGINS\rKEY_NAME A\r1 2\rREMOTE_ENDS\r");
         },
         cli + " learn Extra --replay k.rec --fast", 1, "left alone: it holds no key block"},
        {"rewrite of a key file with CR line ends",
         [](const fs::path& folder) {
             WriteFile(folder / "Remote.dat", "REMOTE_BEGINS\rKEY_NAME A\r1 2\rREMOTE_ENDS\r");
         },
         cli + " rewrite", 1, "Remote.dat left alone: it holds no key block"},
        {"inspection of an unreadable key file",
         [](const fs::path& folder) { fs::permissions(folder / "Remote.dat", fs::perms::none); },
         "NOBODY " + cli + " keys", 1, "it could not be read (Permission denied)"},
        {"recording with a bad line",
         {},
         cli + " learn Extra --replay bad.rec --fast",
         1,
         "Recording line 4 is not a pulse, space or timeout line: bogus"},
        {"name with a line feed",
         {},
         cli + " learn \"$(printf 'Vol\\nUp')\" --replay k.rec --fast",
         1,
         "Key Name cannot contain spaces"},
        {"name with a tab",
         {},
         cli + " learn \"$(printf 'Vol\\tUp')\" --replay k.rec --fast",
         1,
         "Key Name cannot contain spaces"},
        {"replay of a bad recording",
         {},
         cli + " run --replay bad.rec --fast --dry-run",
         1,
         "Recording line 4"},
        {"replay of a missing recording",
         {},
         cli + " run --replay nosuch.rec --dry-run",
         1,
         "zorvane-cli: Unable to open recording nosuch.rec: No such file or directory"},
        {"output that cannot be written",
         {},
         cli + " keys --json >/dev/full",
         1,
         "zorvane-cli: cannot write the output"},
        {"misspelt command", {}, cli + " lern", 2, "zorvane-cli: unknown command 'lern'"},
        {"seconds that are no number",
         {},
         cli + " learn X --seconds abc",
         2,
         "wants a positive whole number of seconds, not 'abc'"},
        {"removed working directory",
         {},
         "mkdir gone && cd gone && rmdir ../gone && " + cli + " keys",
         1,
         "zorvane-cli: the working directory cannot be used: No such file or directory"},
        {"empty data folder name",
         {},
         cli + " --data-dir '' keys",
         2,
         "zorvane-cli: --data-dir: an empty name is no folder"},
        {"lock file that cannot be opened",
         [](const fs::path& folder) {
             // The lock file exists but has no permission bits, so opening it fails for an
             // ordinary user before the key file is changed.
             WriteFile(folder / "Zorvane.lock", "");
             fs::permissions(folder / "Zorvane.lock", fs::perms::none);
         },
         "NOBODY " + cli + " learn Extra --replay k.rec --fast", 1,
         "zorvane-cli: the data files cannot be changed: "},
        {"data folder that does not exist",
         {},
         cli + " --data-dir nowhere keys",
         2,
         "zorvane-cli: --data-dir: nowhere is not a folder"},
        {"version", {}, cli + " --version", 0, ""},
        {"encoder given no byte", {}, std::string(NEC_ENCODE) + " abc", 2, "is not a byte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder for each case, since an earlier one may have left a link, a folder or a
        // locked file in place of the demo files.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        CopyDemo();
        Encode("0x40", "k.rec");
        WriteFile(folder_ / "bad.rec", "space 100\npulse 9000\npulse 4500\nbogus\n");
        if (c.prepare)
            c.prepare(folder_);
        const fs::path keyFile = folder_ / "Remote.dat";
        // Asks about the name itself without following a link, so the cases with a folder or a
        // link skip the comparison of size and content.
        const bool regular = fs::is_regular_file(fs::symlink_status(keyFile));
        const std::uintmax_t sizeBefore = regular ? fs::file_size(keyFile) : 0;
        // The sparse file of 1 GiB is compared by size alone. The same happens when the test
        // itself may not read the file, because ReadFile then returns an empty string.
        const std::string before = regular && sizeBefore < (1u << 20) ? ReadFile(keyFile) : "";
        std::string command = c.command;
        // The ownership is changed at this point, after prepare and Encode have made their files.
        // The marker with its blank is 7 characters long, which substr removes.
        if (command.starts_with("NOBODY "))
            command = AsNobody(command.substr(7));
        Result result = Run(command);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        if (regular) {
            EXPECT_EQ(fs::file_size(keyFile), sizeBefore);
            if (!before.empty()) {
                // Compared inside EXPECT_TRUE, so a failure does not print both files in full.
                EXPECT_TRUE(ReadFile(keyFile) == before);
            }
        }
        // A save that failed must not leave a temporary file behind, recognised here by
        // .Remote.dat. in its name.
        for (const auto& entry : fs::directory_iterator(folder_))
            EXPECT_EQ(entry.path().filename().string().find(".Remote.dat."), std::string::npos);
    }
    EXPECT_EQ(Cli("--version").out, "zorvane-cli 1.0\n");
}

// SIGINT and SIGTERM stop a waiting run cleanly, with the shell's codes.
TEST_F(CliTest, InterruptedRunExitsWithTheSignalsCode) {
    CopyDemo();
    const fs::path fifo = folder_ / "live.rec";
    // A FIFO stands in for the recording, so the run waits for lines that do not come and is still
    // busy when the signal arrives.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (int signal : {SIGINT, SIGTERM}) {
        pid_t child = fork();
        // The child goes straight to exec. If that fails it leaves through _exit, which skips the
        // test's clean-up; otherwise the child would delete the folder the parent is using.
        if (child == 0) {
            chdir(folder_.c_str());
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            execl(ZORVANE_CLI, ZORVANE_CLI, "run", "--replay", "live.rec", "--dry-run", nullptr);
            _exit(127);
        }
        // Opening the writing end waits until the program has opened the recording.
        int writer = open(fifo.c_str(), O_WRONLY);
        ASSERT_GE(writer, 0);
        // The signal is sent while the writing end is still open. Closing it first would give the
        // program an end of file, and it could finish for that reason instead.
        kill(child, signal);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(writer);
        // The program has to catch the signal and exit by itself: 128 + 2 = 130 for SIGINT and 128
        // + 15 = 143 for SIGTERM.
        ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    }
}

TEST_F(CliTest, LearnsStartedTogetherKeepBothKeys) {
    Encode("0x40", "a.rec");
    Encode("0x41", "b.rec");
    const std::string cli = ZORVANE_CLI;
    // The first learn runs in the background while the second runs in front. The second's code is
    // saved before wait returns the first's, so the result is 0 only if both succeeded.
    Result both = Run(cli + " learn A --replay a.rec --fast & " + cli +
                      " learn B --replay b.rec --fast; status=$?; wait $! && exit $status");
    EXPECT_EQ(both.exitCode, 0) << both.err;
    // Both programs read, extend and write back the same file. Without a lock around the whole
    // sequence, the later save could drop the other's key even though both exit with 0.
    const std::string keys = ReadFile(folder_ / "Remote.dat");
    EXPECT_NE(keys.find("KEY_NAME A\r\n"), std::string::npos);
    EXPECT_NE(keys.find("KEY_NAME B\r\n"), std::string::npos);
}

// Names are printed as they are, but for controls: C0, DEL and the C1 controls, which a
// terminal would take as commands (U+009B in UTF-8). A name that is no UTF-8 comes from a file
// written on Windows: it is Windows-1252, printed in UTF-8 (0x9B is a quotation mark there), and
// a byte that stands for nothing there is escaped.
TEST_F(CliTest, PrintedNamesEscapeC1Controls) {
    const struct {
        // The name as it stands in the key file, byte for byte. Some literals are split because a
        // hex escape takes in following hex digits: \xFC followed directly by che would swallow
        // the c.
        std::string name;
        std::string printed;
    } cases[] = {
        {"Lautst\xC3\xA4rke", "Lautst\xC3\xA4rke"},
        {"A\xC2\x9B"
         "B",
         "A\\xC2\\x9BB"},
        {"K\xFC"
         "che",
         "K\xC3\xBC"
         "che"},
        {"C\x9B"
         "D",
         "C\xE2\x80\xBA"
         "D"},
        {"E\x81"
         "F",
         "E\xEF\xBF\xBD"
         "F"},  // a byte that stands for nothing there: U+FFFD
        {std::string("K\xFC") + '\0' + "che",
         "K\xC3\xBC\\x00"
         "che"},  // a control character is escaped in Windows-1252 text too
    };
    CopyDemo();
    std::string file = "REMOTE_BEGINS\r\n";
    for (const auto& c : cases)
        file += "KEY_NAME " + c.name + "\r\n560 1690 560 \r\n\r\n";
    // Replaces the demo key file that CopyDemo put there, so the listing holds just the names of
    // the table.
    WriteFile(folder_ / "Remote.dat", file + "REMOTE_ENDS\r\n");
    Result keys = Cli("keys");
    EXPECT_EQ(keys.exitCode, 0) << keys.err;
    // The blanks on both sides make sure that the whole name is matched, not a part of a longer
    // one.
    for (const auto& c : cases)
        EXPECT_NE(keys.out.find(" " + c.printed + " "), std::string::npos) << c.printed << keys.out;
    // JSON is UTF-8 too; the key file keeps the bytes as they were.
    Result json = Cli("keys --json");
    EXPECT_NE(json.out.find("\"name\": \"K\xC3\xBC"
                            "che\""),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\"name\": \"K\xC3\xBC\\u0000"
                            "che\""),
              std::string::npos)
        << json.out;
    // Converting names for display must not reach the file: after a rewrite the name still holds
    // the single byte FC, not the UTF-8 pair C3 BC.
    ASSERT_EQ(Cli("rewrite").exitCode, 0);
    EXPECT_EQ(ReadFile(folder_ / "Remote.dat")
                      .find("KEY_NAME K\xFC"
                            "che\r\n") != std::string::npos,
              true);

    // Names given on the command line are kept as the files keep them: Windows-1252, found by
    // how they read; a character Windows-1252 has no place for is refused.
    Encode("0x40", "k.rec");
    Result again =
        Cli("learn 'K\xC3\xBC"
            "che' --replay k.rec --fast");
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("Already Present"), std::string::npos) << again.err;
    Result omega = Cli("learn '\xCE\xA9' --replay k.rec --fast");
    EXPECT_EQ(omega.exitCode, 1);
    EXPECT_NE(omega.err.find("Windows-1252"), std::string::npos) << omega.err;
    // Two characters are converted on the way in: C3 BC becomes FC and C3 9F becomes DF, so the
    // stored name is two bytes shorter than the one typed.
    Result grusse =
        Cli("learn 'Gr\xC3\xBC\xC3\x9F"
            "e' --replay k.rec --fast");
    EXPECT_EQ(grusse.exitCode, 0) << grusse.err;
    EXPECT_NE(ReadFile(folder_ / "Remote.dat")
                  .find("KEY_NAME Gr\xFC\xDF"
                        "e\r\n"),
              std::string::npos);
}

// A file planted under a name Zorvane writes in place is not written through: a link is named as
// one and what it points to stays as it was; a command file that is no regular file says what it
// is. Each command exits 1.
TEST_F(CliTest, PlantedFilesAreNamedAndLeftAsTheyAre) {
    const std::string cli = ZORVANE_CLI;
    // It lies inside the test folder, so the clean-up removes it as well.
    const fs::path elsewhere = folder_ / "elsewhere";
    const fs::path secret = elsewhere / "secret.txt";
    // This path does not exist at the start. Writing through a dangling link would create it,
    // which the check after the command would notice.
    const fs::path missing = elsewhere / "missing.txt";
    // The plant functions run later, inside the loop, when the folders have been made again; they
    // hold references to the paths above.
    const struct {
        const char* what;
        std::function<void()> plant;
        std::string command;
        std::string message;
    } cases[] = {
        {"trace linked to another folder's file",
         [&] { fs::create_symlink(secret, folder_ / "Zorvane_Debug.txt"); },
         "run --replay k.rec --fast --dry-run --debug-trace",
         "zorvane-cli: the debug trace cannot be written: Zorvane_Debug.txt: a symbolic link (not "
         "followed)\n"},
        {"trace linked to a missing path",
         [&] { fs::create_symlink(missing, folder_ / "Zorvane_Debug.txt"); },
         "run --replay k.rec --fast --dry-run --debug-trace", "Zorvane_Debug.txt: a symbolic link"},
        {"lock file linked to another folder's file",
         [&] { fs::create_symlink(secret, folder_ / "Zorvane.lock"); }, "group select '#1'",
         "zorvane-cli: the data files cannot be changed: " + (folder_ / "Zorvane.lock").string() +
             ": a symbolic link (not followed)\n"},
        {"lock file linked to a missing path",
         [&] { fs::create_symlink(missing, folder_ / "Zorvane.lock"); }, "group select '#1'",
         "Zorvane.lock: a symbolic link (not followed)"},
        {"command file that is a FIFO",
         [&] {
             fs::remove(folder_ / "Zorvane.bin");
             // Opening a FIFO for reading normally waits for a writer, and none comes here, so the
             // command has to recognise the file type instead of hanging.
             ASSERT_EQ(mkfifo((folder_ / "Zorvane.bin").c_str(), 0644), 0);
         },
         "commands", "Unable to load Zorvane.bin\nnot a regular file\n"},
        {"command file that is a folder",
         [&] {
             fs::remove(folder_ / "Zorvane.bin");
             fs::create_directory(folder_ / "Zorvane.bin");
         },
         "commands", "Unable to load Zorvane.bin\nIs a directory\n"},
        {"command file linked to /dev/zero",
         [&] {
             // Reading /dev/zero would never reach an end, so the file behind the link must be
             // refused by its type.
             fs::remove(folder_ / "Zorvane.bin");
             fs::create_symlink("/dev/zero", folder_ / "Zorvane.bin");
         },
         "group select '#1'", "Zorvane.bin left alone: it could not be read (not a regular file)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder_);
        // Creating the inner folder also creates the test folder that was just removed.
        fs::create_directories(elsewhere);
        CopyDemo();
        Encode("0x40", "k.rec");
        WriteFile(secret, "secret");
        // Planted last: CopyDemo would throw if Zorvane.bin already existed, and some of the cases
        // replace a demo file.
        c.plant();
        Result result = Cli(c.command);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(ReadFile(secret), "secret");
        EXPECT_FALSE(fs::exists(missing));
        // A file that could not be read at all must not be reported as damaged content.
        EXPECT_EQ(result.err.find("file is corrupted"), std::string::npos) << result.err;
    }
}

// Output that cannot be written (a reader that went away, a full disk) makes the command exit 1
// with the reason; what it did stays done.
TEST_F(CliTest, OutputThatCannotBeWrittenIsAFailureAfterTheWork) {
    CopyDemo();
    Encode("0x11", "louder.rec");
    // In the closedPipe text below, descriptor 3 opens the pipe both ways and so does not wait for
    // another end. Descriptor 4 then finds a reader and opens at once, and closing 3 leaves a pipe
    // that can only fail on writing.
    const std::string cli = ZORVANE_CLI;
    // A pipe whose only reader is closed before the command starts, as after `| true`.
    const std::string closedPipe = "rm -f pipe && mkfifo pipe && exec 3<>pipe 4>pipe 3<&- && ";
    const struct {
        const char* what;
        std::string command;
        std::string message;
        // 1 for the cases that select Slides, which must be stored although the output failed; 0
        // for the run, which selects no group.
        int activeGroup;  // after the command
    } cases[] = {
        {"closed pipe", closedPipe + cli + " group select Slides >&4",
         "zorvane-cli: cannot write the output: Broken pipe\n", 1},
        {"full disk", cli + " group select Slides >/dev/full",
         "zorvane-cli: cannot write the output: No space left on device\n", 1},
        {"closed pipe while running", closedPipe + cli + " run --replay louder.rec --dry-run >&4",
         "zorvane-cli: cannot write the output: Broken pipe\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Back to group 0 before each case, so a 1 afterwards can only come from the command under
        // test.
        ASSERT_EQ(Cli("group select '#0'").exitCode, 0);
        Result result = Run(c.command);
        // Writing to a pipe without a reader raises SIGPIPE, which ends a program by default; a
        // plain exit with 1 shows that the write error was handled.
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, c.message);
        // The comma after the number keeps group 1 from matching a group such as 10.
        EXPECT_NE(Cli("commands").out.find("active group " + std::to_string(c.activeGroup) + ","),
                  std::string::npos);
    }
}
