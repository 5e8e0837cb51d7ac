// zorvane-cli settings with options that change the settings file, as the Settings page's Save
// does, run in a fresh installation folder.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "core/data_file_io.h"
#include "settings/receiver_file.h"
#include "settings/settings_save.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

// Runs the zorvane-cli program against a temporary folder and checks what it prints, its exit code
// and the files it leaves. GoogleTest builds a new fixture for each test, so each starts with its
// own folder. Within a test the commands share that folder, so what one save writes is what the
// next command reads, and the order of the calls matters. Two files carry the state: Zorvane.ini,
// and beside it the receiver file, which can name a device in place of the COM port.
class SettingsOptionsTest : public testing::Test {
  protected:
    ProgramRun Settings(std::vector<std::string> options) {
        options.insert(options.begin(), {ZORVANE_CLI, "settings"});
        return RunProgram(options, folder.Path());
    }
    std::string File() { return ReadWholeFile(folder.Path() / "Zorvane.ini"); }
    // A plain substring search: the \r\n in the wanted text pins the end of the line, but nothing
    // pins its start.
    bool FileHas(const std::string& line) { return File().find(line) != std::string::npos; }

    ProgramRun Run() { return RunProgram({ZORVANE_CLI, "run", "--dry-run"}, folder.Path()); }
    std::filesystem::path ReceiverFile() const { return folder.Path() / kReceiverFileName; }

    TempFolder folder;
};

// The page's own messages; nothing is written.
TEST_F(SettingsOptionsTest, ValuesThePageRefusesAreRefusedWithItsMessages) {
    struct Case {
        std::vector<std::string> options;
        const char* message;
    };
    // The last case has two wrong values, 500 and x, and expects the tolerance message alone, so
    // one refusal is reported, not a list.
    const Case cases[] = {
        {{"--error-tolerance", "150"}, kToleranceOutOfRange},
        {{"--error-tolerance", "-1"}, kToleranceOutOfRange},
        {{"--error-tolerance", "35%"}, kNotAnInteger},
        {{"--repeat-delay", ""}, kNotAnInteger},
        {{"--error-tolerance", "500", "--repeat-delay", "x"}, kToleranceOutOfRange},
    };
    for (const Case& c : cases) {
        // Needs at least two options in each case, the option and its value.
        SCOPED_TRACE(c.options.front() + " " + c.options[1]);
        ProgramRun run = Settings(c.options);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, std::string(c.message) + "\n");
        // No case may save, so the file must still be missing after each one, not just after the
        // first.
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / "Zorvane.ini"));
    }
}

// Three saves build on each other in one folder. The notice depends on what differs from the
// stored settings, not on which options the settings hold.
TEST_F(SettingsOptionsTest, RestartNoticeWhenThePortOrTheLineChanged) {
    // The port is given in lower case and must be stored in upper case.
    ProgramRun run = Settings({"--port", "com2"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, std::string(kSettingsSavedRestart) + "\n");
    EXPECT_TRUE(FileHas("PORT = COM2\r\n"));

    run = Settings({"--error-tolerance", "40"});  // COM2 is what the file says now
    EXPECT_EQ(run.err, std::string(kSettingsSaved) + "\n");
    EXPECT_TRUE(FileHas("PORT = COM2\r\n"));
    EXPECT_TRUE(FileHas("ERROR_TOLERANCE  = 40\r\n"));

    // The port stays COM2 here; the changed line alone brings the restart notice.
    run = Settings({"--signal", "CTS"});
    EXPECT_EQ(run.err, std::string(kSettingsSavedRestart) + "\n");
    EXPECT_TRUE(FileHas("SIGNAL = CTS\r\n"));
}

// The expected lines include the file's exact spacing, such as the blank after YES and NO, so a
// change in how the file is laid out fails here too.
TEST_F(SettingsOptionsTest, EveryValueReachesTheFile) {
    // Parallel port access is set to no because yes has to open the port, which would tie the
    // result to the machine. Both yes and YES are given, and both must be stored as YES.
    ProgramRun run = Settings({"--parallel-port-address", "278", "--repeat-delay", "750",
                               "--allow-system-key", "yes", "--minimize-to-tray", "YES",
                               "--title-class-editing", "yes", "--parallel-port-access", "no"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const char* line :
         {"PARALLEL_PORT_ADDRESS   = 278\r\n", "REPEAT_DELAY   = 750\r\n",
          "ALLOW_TO_ENTER_SYSTEM_KEY = YES \r\n", "MINIMIZE_TO_SYSTEM_TRAY = YES \r\n",
          "ENABLE_TITLE_CLASS_STRING_EDITING = YES \r\n", "ENABLE_PARALLEL_PORT_ACCESS = NO \r\n"})
        EXPECT_TRUE(FileHas(line)) << line;

    run = Settings({"--minimize-to-tray", "no"});  // the rest stays as it was
    EXPECT_TRUE(FileHas("MINIMIZE_TO_SYSTEM_TRAY = NO \r\n"));
    EXPECT_TRUE(FileHas("ALLOW_TO_ENTER_SYSTEM_KEY = YES \r\n"));
    EXPECT_TRUE(FileHas("PARALLEL_PORT_ADDRESS   = 278\r\n"));
}

// The two values together must act as ordinary settings: they are stored, and the save creates no
// Zorvane_Debug.txt. The help text points to run --debug-trace for that purpose.
TEST_F(SettingsOptionsTest, DebugTriggerPairIsSavedAsItStands) {
    ProgramRun run = Settings({"--error-tolerance", "77", "--repeat-delay", "31415926"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, std::string(kSettingsSaved) + "\n");
    EXPECT_TRUE(FileHas("ERROR_TOLERANCE  = 77\r\n"));
    EXPECT_TRUE(FileHas("REPEAT_DELAY   = 31415926\r\n"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "Zorvane_Debug.txt"));
    EXPECT_NE(Settings({"--help"}).out.find("run --debug-trace"), std::string::npos);
}

// The note is on the third line, hence line no 3 in the error. Saving after a partial read could
// lose the lines that were not understood, so the file must stay the same byte for byte.
TEST_F(SettingsOptionsTest, FileReadOnlyInPartIsLeftAlone) {
    const std::string before = "[STARTUP]\r\nVERSION = 1.0\r\n# a note\r\n";
    folder.Write("Zorvane.ini", before);
    ProgramRun run = Settings({"--error-tolerance", "40"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("ini file has error at line no 3"), std::string::npos);
    EXPECT_NE(run.err.find("Nothing was saved: Zorvane.ini left as it is."), std::string::npos);
    EXPECT_EQ(File(), before);
}

TEST_F(SettingsOptionsTest, AccessSwitchedOnWithoutAParallelPortSavesNothing) {
    // With this device present the port might open and the save succeed, so the expected failure
    // cannot be relied on.
    if (std::filesystem::exists("/dev/parport0"))
        GTEST_SKIP() << "this machine has a parallel port";
    // The tolerance is valid by itself; giving it along with the failing option shows that a save
    // is all or nothing.
    ProgramRun run = Settings({"--parallel-port-access", "yes", "--error-tolerance", "40"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Unable to open Parallel-Port\n");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "Zorvane.ini"));
}

// A device the settings file cannot name is kept beside it; the file keeps its COM port, so a
// copy of the folder elsewhere still reads it. --port goes back to a COM port: the file beside
// it says so.
TEST_F(SettingsOptionsTest, AReceiverDeviceIsKeptBesideTheSettingsFile) {
    // Saved first so that there is a Zorvane.ini to compare with once the device is chosen.
    ASSERT_EQ(Settings({"--port", "COM3"}).exitCode, 0);
    const std::string withCom3 = File();

    ProgramRun run = Settings({"--receiver", "/dev/lirc7"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, std::string(kSettingsSavedRestart) + "\n");
    EXPECT_EQ(ReadWholeFile(folder.Path() / "Zorvane.receiver"), "/dev/lirc7\n");
    EXPECT_EQ(File(), withCom3);
    run = Settings({"--json"});
    // The port shown is the receiver in use, the device, although Zorvane.ini still says COM3.
    EXPECT_NE(run.out.find("\"port\": \"/dev/lirc7\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"receiverDevice\": \"/dev/lirc7\""), std::string::npos);

    run = Settings({"--error-tolerance", "40"});  // the device stays
    EXPECT_EQ(run.err, std::string(kSettingsSaved) + "\n");
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "Zorvane.receiver"));

    // Zorvane.ini already says COM3, yet a restart is due: the receiver changes from /dev/lirc7 to
    // the COM port.
    run = Settings({"--port", "COM3"});
    EXPECT_EQ(run.err, std::string(kSettingsSavedRestart) + "\n");
    EXPECT_EQ(ReadWholeFile(ReceiverFile()), "COM port of Zorvane.ini\n");
    EXPECT_TRUE(FileHas("PORT = COM3\r\n"));

    // The first is no full device path, the second names two receivers at once. The vector type is
    // spelled out because a range-for cannot deduce it from nested braces.
    for (std::vector<std::string> wrong :
         {std::vector<std::string>{"--receiver", "lirc0"},
          std::vector<std::string>{"--receiver", "/dev/lirc0", "--port", "COM1"}}) {
        EXPECT_EQ(Settings(wrong).exitCode, 2) << wrong[1];
        EXPECT_EQ(ReadWholeFile(ReceiverFile()), "COM port of Zorvane.ini\n");
    }
}

// A receiver file left from an earlier choice (here written by hand) is rewritten by the save
// that chooses a COM port: the port chosen is the receiver from then on.
TEST_F(SettingsOptionsTest, AStaleReceiverFileNoLongerOverridesAComPortChosenLater) {
    folder.Write(kReceiverFileName, "/dev/lirc7\n");
    // No Zorvane.ini exists yet, so this save has to create it as well as rewrite the receiver
    // file.
    ProgramRun run = Settings({"--port", "COM2", "--error-tolerance", "40"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, std::string(kSettingsSavedRestart) + "\n");
    EXPECT_EQ(ReadWholeFile(ReceiverFile()), "COM port of Zorvane.ini\n");
    run = Settings({"--json"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\"port\": \"COM2\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"receiverDevice\": \"\""), std::string::npos) << run.out;
}

// A receiver file that is there but was not read cleanly: the settings say so and exit 1, run
// listens to nothing in its place (not the settings file's COM1) and exits 1, and a save that
// would replace the file is refused.
TEST_F(SettingsOptionsTest, AReceiverFileNotReadCleanlyIsSaidAndNeverReplaced) {
    namespace fs = std::filesystem;
    const std::string file = ReceiverFile().string();
    // Returns an action to run later, when the case's turn comes. The bytes are captured by copy,
    // since the parameter is gone by then.
    auto write = [&](std::string bytes) {
        return [this, bytes] { folder.Write(kReceiverFileName, bytes); };
    };
    const std::string notARegularFile = "it could not be read (not a regular file)";
    const std::string garbage = "it holds something other than one line naming a receiver";
    struct Case {
        const char* name;
        std::function<void()> make;
        std::string concern;
    };
    // The garbage case passes its length, 10, because its zero bytes would otherwise end the
    // string early. In the two lines case each line could name a device; having two is what is
    // wrong.
    const Case cases[] = {
        {"empty", write(""), "it names no receiver"},
        {"FIFO", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0644), 0); }, notARegularFile},
        {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file); }, notARegularFile},
        {"oversized",
         [&] {
             folder.Write(kReceiverFileName, "/dev/lirc0\n");
             // One byte over the limit. Growing the file pads it with zero bytes, yet the size
             // must be the concern given, not the content.
             fs::resize_file(file, kMaxDataFileBytes + 1);
         },
         "it could not be read (larger than 16 MiB)"},
        {"garbage", write(std::string("\177ELF\2\1\1\0\0\n", 10)), garbage},
        {"two lines", write("/dev/lirc0\n/dev/ttyUSB0\n"), garbage},
        {"link to itself", [&] { fs::create_symlink(kReceiverFileName, file); },
         "it could not be read (Too many levels of symbolic links)"},
    };
    // What the file is, without reading a FIFO or a device.
    auto state = [&] {
        // Looks at the link itself, not its target, so a link replaced by a regular file shows up
        // as a change of type.
        const fs::file_status status = fs::symlink_status(file);
        // Joins type, size and the first 64 bytes: the two lines case gives its type number, a
        // colon, 24 and then the text. The cut keeps the oversized file out of failure messages.
        return std::to_string(static_cast<int>(status.type())) + ":" +
               (fs::is_regular_file(status)
                    ? std::to_string(fs::file_size(file)) + ReadWholeFile(file).substr(0, 64)
                    : std::string());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's file has to go first: mkfifo and create_symlink fail on a path that
        // exists, and writing through a leftover link or FIFO would not make a new file.
        fs::remove(file);
        fs::remove(folder.Path() / "Zorvane.ini");
        c.make();
        const std::string message =
            file + ": " + c.concern + ".\n" + std::string(kReceiverUnknown) + "\n";
        // Taken before the first command and compared after the last, so it covers showing,
        // running, recording and saving alike.
        const std::string before = state();

        ProgramRun shown = Settings({});
        EXPECT_EQ(shown.exitCode, 1);
        EXPECT_EQ(shown.err, message);
        EXPECT_EQ(Settings({"--json"}).exitCode, 1);

        // The message may stand among other output here, so it is searched for. The three texts
        // that must be absent would each show a fallback to a serial port; ttyS0 is Linux's name
        // for the first one.
        for (const char* command : {"run", "record"}) {
            ProgramRun run = RunProgram({ZORVANE_CLI, command}, folder.Path());
            EXPECT_EQ(run.exitCode, 1) << command;
            EXPECT_NE(run.err.find(message), std::string::npos) << command << ": " << run.err;
            EXPECT_EQ(run.err.find("listening"), std::string::npos) << run.err;
            EXPECT_EQ(run.err.find("Unable to open port"), std::string::npos) << run.err;
            EXPECT_EQ(run.err.find("ttyS0"), std::string::npos) << run.err;
        }

        // COM2 is a valid choice, so the unread receiver file is the sole ground for refusing.
        // Zorvane.ini must not appear either: the two files are saved together or not at all.
        ProgramRun save = Settings({"--port", "COM2"});
        EXPECT_EQ(save.exitCode, 1);
        EXPECT_NE(save.err.find("Nothing was saved: Zorvane.receiver left as it is."),
                  std::string::npos)
            << save.err;
        EXPECT_EQ(state(), before);
        EXPECT_FALSE(fs::exists(folder.Path() / "Zorvane.ini"));
    }
    // The loop clears up before each case, not after it, so the last link is still there.
    fs::remove(file);
}

}  // namespace
