// zorvane-cli end to end: the program is run in a fresh installation folder, as a user runs it.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct Result {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class CliTest : public testing::Test {
  protected:
    CliTest() {
        folder_ = fs::path(testing::TempDir()) /
                  ("zorvane_cli_" +
                   std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    ~CliTest() override { fs::remove_all(folder_); }

    Result Run(const std::string& arguments) {
        std::string command =
            "cd '" + folder_.string() + "' && " + arguments + " >out.txt 2>err.txt";
        int status = std::system(command.c_str());
        Result result;
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = ReadFile(folder_ / "out.txt");
        result.err = ReadFile(folder_ / "err.txt");
        return result;
    }
    Result Cli(const std::string& arguments) {
        return Run(std::string(ZORVANE_CLI) + " " + arguments);
    }
    void Encode(const std::string& arguments, const std::string& file) {
        ASSERT_EQ(Run(std::string(NEC_ENCODE) + " " + arguments).exitCode, 0);
        fs::copy_file(folder_ / "out.txt", folder_ / file, fs::copy_options::overwrite_existing);
    }
    void CopyDemo() {
        for (const char* name : {"Zorvane.ini", "Remote.dat", "Zorvane.bin"})
            fs::copy_file(fs::path(DEMO_FOLDER) / name, folder_ / name);
    }
    // The Entry Name column of each executed entry.
    static std::vector<std::string> Entries(const std::string& out) {
        std::vector<std::string> entries;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);)
            if (line.find('\t') != std::string::npos)
                entries.push_back(line.substr(0, line.find('\t')));
        return entries;
    }

    fs::path folder_;
};

}  // namespace

TEST_F(CliTest, LearnsKeysThenRecognisesJitteredPressesInOrder) {
    CopyDemo();  // seven keys; the two learned here get slots 7 and 8, without commands
    Encode("--jitter 3 0x40", "press.rec");
    Result learned = Cli("learn Power --replay press.rec --fast");
    ASSERT_EQ(learned.exitCode, 0) << learned.err;
    EXPECT_EQ(learned.out, "learned key 7 \"Power\" with 67 durations\n");
    Encode("--jitter 3 --seed 2 0x41", "press.rec");
    ASSERT_EQ(Cli("learn Input --replay press.rec --fast").exitCode, 0);
    EXPECT_NE(ReadFile(folder_ / "Remote.dat").find("\r\nKEY_NAME Input\r\n"), std::string::npos);

    Encode("--jitter 10 --seed 9 --gap 600000 0x11 0x12 0x40 0x13 0x11 0x41 0x12 0x40 0x13 0x11",
           "ten.rec");
    Result run = Cli("run --replay ten.rec --fast --dry-run");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> expected = {"Louder", "Softer", "", "Silence", "Louder",
                                         "",       "Softer", "", "Silence", "Louder"};
    EXPECT_EQ(Entries(run.out), expected);
    EXPECT_NE(run.out.find("\tPower\t"), std::string::npos);
    EXPECT_NE(run.out.find("\tInput\t"), std::string::npos);
}

TEST_F(CliTest, LearningRefusalsExitWithOne) {
    Encode("0x40", "press.rec");
    ASSERT_EQ(Cli("learn Power --replay press.rec --fast").exitCode, 0);
    Result duplicate = Cli("learn Power --replay press.rec --fast");
    EXPECT_EQ(duplicate.exitCode, 1);
    EXPECT_EQ(duplicate.err, "\"Power\" Already Present \n");
    WriteFile(folder_ / "one.rec", "space 100000\n");
    Result nothing = Cli("learn Other --replay one.rec --fast");
    EXPECT_EQ(nothing.exitCode, 1);
    EXPECT_EQ(nothing.err, "No samples received, unable to add this key !\n");
}

TEST_F(CliTest, RepeatDelayRunsOnTheRecordingsClock) {
    CopyDemo();  // Play has the repeat delay, 500 ms
    Encode("--gap 300000 0x10 0x10", "quick.rec");
    Encode("--gap 600000 0x10 0x10", "slow.rec");
    EXPECT_EQ(Entries(Cli("run --replay quick.rec --fast --dry-run").out).size(), 1u);
    EXPECT_EQ(Entries(Cli("run --replay slow.rec --fast --dry-run").out).size(), 2u);
}

TEST_F(CliTest, FastReplayDecidesLikeRealTime) {
    CopyDemo();
    Encode("--jitter 5 --gap 300000 0x10 0x10 0x11 0x16", "mixed.rec");
    Result fast = Cli("run --replay mixed.rec --fast --dry-run");
    Result realTime = Cli("run --replay mixed.rec --dry-run");
    EXPECT_EQ(fast.out, realTime.out);
    EXPECT_EQ(Entries(fast.out), (std::vector<std::string>{"PlayPause", "Louder", ""}));
    EXPECT_NE(fast.out.find("port write 0x378 0x1F"), std::string::npos);
}

TEST_F(CliTest, ReplayFromStandardInputAndDebugTrace) {
    CopyDemo();
    Encode("0x13", "mute.rec");
    Result run = Cli("run --replay - --dry-run --debug-trace <mute.rec");
    EXPECT_EQ(Entries(run.out), std::vector<std::string>{"Silence"});
    std::string trace = ReadFile(folder_ / "Zorvane_Debug.txt");
    EXPECT_NE(trace.find("*** Checking for key = Mute ****\r\n"), std::string::npos);
    EXPECT_NE(trace.find("############## NEW KEY ############# \r\n"), std::string::npos);
}

TEST_F(CliTest, RewriteKeepsWriterFilesAndLeavesDamagedOnesAlone) {
    CopyDemo();
    Result clean = Cli("rewrite");
    EXPECT_EQ(clean.exitCode, 0) << clean.err;
    for (const char* name : {"Zorvane.ini", "Remote.dat", "Zorvane.bin"})
        EXPECT_EQ(ReadFile(folder_ / name), ReadFile(fs::path(DEMO_FOLDER) / name)) << name;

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
    EXPECT_FALSE(fs::exists(folder_ / "Remote.dat"));
    EXPECT_NE(damaged.err.find("Zorvane.ini left alone"), std::string::npos);
    EXPECT_EQ(ReadFile(folder_ / "Zorvane.ini"), otherVersion);
}

TEST_F(CliTest, UsageAndDeviceErrors) {
    EXPECT_EQ(Cli("").exitCode, 2);
    EXPECT_EQ(Cli("run --fast").exitCode, 2);
    EXPECT_EQ(Cli("frobnicate").exitCode, 2);
    Result help = Cli("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("learn"), std::string::npos);
    Result missing = Cli("run --device /dev/zorvane-missing --dry-run");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "Unable to open port /dev/zorvane-missing\n"
                           "zorvane-cli: /dev/zorvane-missing: No such file or directory\n");
    EXPECT_EQ(Cli("keys").exitCode, 1);  // no Remote.dat here
    EXPECT_EQ(Cli("learn Power --device /dev/zorvane-missing").err,
              "Unable to open port /dev/zorvane-missing\n"
              "zorvane-cli: /dev/zorvane-missing: No such file or directory\n");

    // A terminal without modem lines cannot be watched.
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    Result terminal = Cli(std::string("record --seconds 1 --device ") + ptsname(master));
    close(master);
    EXPECT_EQ(terminal.exitCode, 1);
    EXPECT_EQ(terminal.err, "Unable to set mask\n");
}

TEST_F(CliTest, InspectionAsJson) {
    CopyDemo();
    Result commands = Cli("commands --json");
    ASSERT_EQ(commands.exitCode, 0);
    EXPECT_NE(commands.out.find("\"entryName\": \"SaveInEditor\""), std::string::npos);
    EXPECT_NE(commands.out.find("\"complete\": true"), std::string::npos);
    Result settings = Cli("settings --json");
    EXPECT_NE(settings.out.find("\"port\": \"COM1\""), std::string::npos);
    EXPECT_NE(settings.out.find("\"parallelPortAccess\": true"), std::string::npos);
}
