// zorvane-cli's commands that change the data files, end to end in a fresh installation folder.

#include <gtest/gtest.h>

#include <sstream>

#include "nec/nec_encoder.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

namespace {

class EditCommandsTest : public testing::Test {
  protected:
    ProgramRun Cli(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), ZORVANE_CLI);
        return RunProgram(arguments, folder_.Path());
    }
    void CopyDemo() {
        for (const char* name : {"Zorvane.ini", "Remote.dat", "Zorvane.bin"})
            fs::copy_file(fs::path(DEMO_FOLDER) / name, File(name));
    }
    fs::path File(const std::string& name) const { return folder_.Path() / name; }
    std::string Read(const std::string& name) const { return ReadWholeFile(File(name)); }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(File(name), std::ios::binary) << text;
    }
    // A recording of presses of the demo remote (address 0x20), 600 ms apart.
    void Presses(const std::vector<std::uint8_t>& commands, const std::string& name) const {
        std::string text;
        for (std::uint8_t command : commands) {
            text += "space 600000\n";
            Texts kinds{"pulse ", "space "};
            std::vector<std::uint32_t> frame = NecFrame(0x20, command);
            for (std::size_t i = 0; i < frame.size(); ++i)
                text += kinds[i % 2] + std::to_string(frame[i]) + "\n";
        }
        Write(name, text);
    }
    // The Entry Name column of every entry a dry run of the recording executed.
    Texts EntriesRun(const std::string& recording) {
        ProgramRun run = Cli({"run", "--replay", recording, "--fast", "--dry-run"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        Texts entries;
        std::istringstream lines(run.out);
        for (std::string line; std::getline(lines, line);)
            if (line.find('\t') != std::string::npos)
                entries.push_back(line.substr(0, line.find('\t')));
        return entries;
    }

    TempFolder folder_;
};

}  // namespace

TEST_F(EditCommandsTest, DeleteKeyTakesItsCommandsAndTheLaterKeysKeepTheirs) {
    CopyDemo();  // Play, VolumeUp, VolumeDown, Mute, ... are the buttons 0x10, 0x11, 0x12, 0x13
    Presses({0x11, 0x12, 0x13}, "three.rec");
    ASSERT_EQ(EntriesRun("three.rec"), (Texts{"Louder", "Softer", "Silence"}));

    ProgramRun deleted = Cli({"delete-key", "VolumeUp"});
    ASSERT_EQ(deleted.exitCode, 0) << deleted.err;
    EXPECT_EQ(deleted.out, "deleted key 1 \"VolumeUp\" with its entries and port bytes\n");
    EXPECT_EQ(Read("Remote.dat").find("KEY_NAME VolumeUp"), std::string::npos);
    EXPECT_EQ(EntriesRun("three.rec"), (Texts{"Softer", "Silence"}));

    ASSERT_EQ(Cli({"delete-key", "#0"}).exitCode, 0);  // Play, by its index
    EXPECT_EQ(EntriesRun("three.rec"), (Texts{"Softer", "Silence"}));
    EXPECT_EQ(Read("Remote.dat").find("KEY_NAME Play"), std::string::npos);
}

TEST_F(EditCommandsTest, DeleteKeyRefusesWhatItCannotDoAndChangesNothing) {
    CopyDemo();
    const std::string keys = Read("Remote.dat"), commands = Read("Zorvane.bin");
    const struct {
        Texts arguments;
        std::string err;
    } refusals[] = {
        {{"delete-key", "Nothing"}, "zorvane-cli: no key named \"Nothing\"\n"},
        {{"delete-key", "#7"}, "zorvane-cli: no key #7: they are #0 to #6\n"},
    };
    for (const auto& refusal : refusals) {
        ProgramRun run = Cli(refusal.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, refusal.err);
    }
    EXPECT_EQ(Cli({"delete-key"}).exitCode, 2);

    // A command file that loaded only in part is never replaced.
    Write("Zorvane.bin", commands.substr(0, commands.size() / 2));
    ProgramRun damaged = Cli({"delete-key", "Play"});
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_NE(damaged.err.find("Zorvane.bin left alone"), std::string::npos) << damaged.err;
    EXPECT_EQ(Read("Zorvane.bin"), commands.substr(0, commands.size() / 2));
    EXPECT_EQ(Read("Remote.dat"), keys);
}

TEST_F(EditCommandsTest, AnAmbiguousNameListsItsKeys) {
    Write("Remote.dat",
          "REMOTE_BEGINS\r\nKEY_NAME A\r\n1 2\r\nKEY_NAME B\r\n3 4\r\nKEY_NAME A\r\n"
          "5 6\r\nREMOTE_ENDS\r\n");
    ProgramRun ambiguous = Cli({"delete-key", "A"});
    EXPECT_EQ(ambiguous.exitCode, 1);
    EXPECT_EQ(ambiguous.err,
              "zorvane-cli: the key name \"A\" is ambiguous: #0, #2 have it; give "
              "one by its index\n");
    ASSERT_EQ(Cli({"delete-key", "#2"}).exitCode, 0);
    ProgramRun keys = Cli({"keys"});
    EXPECT_NE(keys.out.find("  0  A "), std::string::npos) << keys.out;
    EXPECT_NE(keys.out.find("  1  B "), std::string::npos) << keys.out;
    EXPECT_NE(keys.out.find("2 keys in"), std::string::npos) << keys.out;
}
