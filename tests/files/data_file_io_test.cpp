// What the data files were found to be when read, and the consent their replacement needs.

#include "core/data_file_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <shared_mutex>

#include "commands/command_entry.h"
#include "commands/command_table.h"
#include "core/host.h"
#include "core/library_lock.h"
#include "core/message_host.h"
#include "keys/data_files.h"
#include "keys/key_library.h"
#include "settings/settings_file.h"
#include "support/recording_host.h"
#ifndef _WIN32
#include <unistd.h>

#include "support/as_nobody.h"
#endif
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the `\r\n` line ends as they are on every platform. A missing file reads as
// empty.
std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Changes the library in memory only, so that a save has something new to write. The lock is held
// just for the append and is free again before a test calls SaveDataFiles.
void AddPlayKey() {
    const std::vector<std::uint32_t> durations{900, 450};
    std::unique_lock lock(g_libraryLock);
    AppendKey("Play", durations);
}

class DataFiles : public testing::Test {
  protected:
    // The members are built before this body runs, so the folder exists although it is declared
    // further down. From here on the data file paths lead into it.
    DataFiles() { g_strWorkDir = folder.Path().string(); }

    std::string keys() const { return DataFilePath("Remote.dat"); }
    std::string commands() const { return DataFilePath("Zorvane.bin"); }

    HostFixture host;
    TempFolder folder;
};

TEST_F(DataFiles, ConcernPerCondition) {
    const std::string noBlock = folder.Write("noblock.dat", "a\rb\rREMOTE_BEGINS\r");
    // An empty key block is still a key block, so replacing this file raises no concern, unlike
    // the text above.
    const std::string emptyBlock = folder.Write("empty.dat", "REMOTE_BEGINS\r\nREMOTE_ENDS\r\n");
    const std::string otherIni = folder.Write("other.ini", "[STARTUP]\r\nVERSION = 2.0\r\n");
    const std::string badIni = folder.Write("bad.ini", "[STARTUP]\r\nVERSION = 1.0\r\nPORT\r\n");
    // The length is given because the text begins with a zero byte and would otherwise end there,
    // as an empty string.
    const std::string cutTable = folder.Write("cut.bin", std::string("\0\0\0\0\1\0\0\0", 8));
    const std::string missing = (folder.Path() / "missing.dat").string();
    // The reads must come first: ReplacementConcern answers from what they found. Reading the
    // missing file counts too, since its absence is remembered.
    ReadKeyFile(noBlock);
    ReadKeyFile(emptyBlock);
    ReadKeyFile(missing);
    ReadSettingsFile(otherIni);
    ReadSettingsFile(badIni);
    ReadCommandTableFile(cutTable, nullptr);
    EXPECT_EQ(ReplacementConcern(noBlock), "it holds no key block");
    EXPECT_EQ(ReplacementConcern(emptyBlock), std::nullopt);
    EXPECT_EQ(ReplacementConcern(missing), std::nullopt);
    EXPECT_EQ(ReplacementConcern(otherIni), "it holds no [STARTUP] section with VERSION = 1.0");
    EXPECT_EQ(ReplacementConcern(badIni), "it was read only in part");
    EXPECT_EQ(ReplacementConcern(cutTable), "it was read only in part");
    // The file exists but was never read, so nothing is known against replacing it.
    EXPECT_EQ(ReplacementConcern(folder.Write("never-read.dat", "")), std::nullopt);

    // Files that changed or appeared since they were read.
    std::ofstream(emptyBlock, std::ios::app) << "\r\n";
    // Reading this path found no file, so one that turns up afterwards was put there by something
    // else and must not be replaced unasked.
    folder.Write("missing.dat", "REMOTE_BEGINS\r\n");
    EXPECT_EQ(ReplacementConcern(emptyBlock), "it changed since it was read");
    EXPECT_EQ(ReplacementConcern(missing), "it was created since the data files were read");
}

TEST_F(DataFiles, RefusingOneFileOfASaveWritesNeither) {
    const std::string unreadable = "not a key file";
    folder.Write("Remote.dat", unreadable);
    const std::string oldTable = folder.Write("Zorvane.bin", std::string(8, '\0'));
    // Loading records that Remote.dat holds no key block, which is what makes the save ask. The
    // eight zero bytes of the table raise no question.
    LoadDataFiles(nullptr);
    AddPlayKey();
    CommandEntry entry;
    entry.groupName = "TV";
    entry.entryName = "On";
    entry.commandInUse = 1;
    // Gives the command table content of its own, so a save that really writes it can be told from
    // the eight zero bytes.
    StoreEntry(0, 0, entry);

    host.messages.ScriptAnswers({MessageAnswer::No});
    EXPECT_FALSE(SaveDataFiles());
    // Two messages: the question, then the notice of what the refusal meant.
    EXPECT_EQ(host.messages.Texts(),
              (std::vector<std::string>{
                  keys() + ": it holds no key block.\nReplace it with what Zorvane holds now?",
                  "Nothing was saved: Remote.dat left as it is."}));
    EXPECT_EQ(ReadAll(keys()), unreadable);
    // No question was asked about the table, yet it stays as it was, so consent for both files is
    // settled before either is written.
    EXPECT_EQ(ReadAll(commands()), std::string(8, '\0'));

    host.messages.Clear();
    host.messages.ScriptAnswers({MessageAnswer::Yes});
    EXPECT_TRUE(SaveDataFiles());
    // One text, the question: a save that succeeds reports nothing more.
    EXPECT_EQ(host.messages.Texts().size(), 1u);
    EXPECT_NE(ReadAll(keys()).find("KEY_NAME Play"), std::string::npos);
    EXPECT_NE(ReadAll(commands()), std::string(8, '\0'));

    // Once saved, the files are what the program wrote: no more questions.
    host.messages.Clear();
    EXPECT_TRUE(SaveDataFiles());
    EXPECT_TRUE(host.messages.Texts().empty());
}

#ifndef _WIN32  // permission bits, and a user they stop
TEST_F(DataFiles, UnreadableFileIsRememberedWithTheSystemsReason) {
    const std::string path = folder.Write("Remote.dat", "REMOTE_BEGINS\r\n", fs::perms::none);
    // Changing the owner needs root. Only the folder is handed over, so the other user can get
    // into it but still meets a file without any permission bits.
    ASSERT_EQ(chown(folder.Path().c_str(), 65534, 65534), 0);
    // The function gives back only a number, so the checks are folded into one: 0 when all hold, 1
    // otherwise. They run in order, because the concern and the question depend on the read before
    // them.
    EXPECT_EQ(RunAsNobody([&] {
                  HostFixture childHost;
                  childHost.messages.ScriptAnswers({MessageAnswer::No});
                  return ReadKeyFile(path) == KeyFileRead::Unreadable &&
                                 ReplacementConcern(path) ==
                                     "it could not be read (Permission denied)" &&
                                 !ConsentToReplace({path})
                             ? 0
                             : 1;
              }),
              0);
}

TEST_F(DataFiles, AFileThatCannotBeWrittenLeavesBothAsTheyWere) {
    // Read-only for everyone, its owner included, so the write fails for want of permission even
    // after the change of owner below.
    const std::string lockedTable = folder.Write("Zorvane.bin", "old", fs::perms(0444));
    const std::string oldKeys = folder.Write("Remote.dat", "REMOTE_BEGINS\r\nREMOTE_ENDS\r\n");
    // With folder and files all belonging to the other user, the mode of the table is the one
    // thing that stands in the way of the save.
    ASSERT_EQ(chown(folder.Path().c_str(), 65534, 65534), 0);
    ASSERT_EQ(chown(lockedTable.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chown(oldKeys.c_str(), 65534, 65534), 0);
    EXPECT_EQ(RunAsNobody([&] {
                  HostFixture childHost;
                  g_strWorkDir = folder.Path().string();
                  AddPlayKey();
                  // Nothing was loaded here, so there is no concern to ask about and the error is
                  // the only message expected.
                  const bool saved = SaveDataFiles();
                  const bool told = childHost.messages.Texts() ==
                                    std::vector<std::string>{
                                        "Unable to write Zorvane.bin file\nPermission "
                                        "denied\nNeither Zorvane.bin nor Remote.dat was "
                                        "changed."};
                  return !saved && told ? 0 : 1;
              }),
              0);
    EXPECT_EQ(ReadAll(lockedTable), "old");
    // Remote.dat could have been written by its owner, so finding it unchanged shows that the
    // failure of one file holds back the other.
    EXPECT_EQ(ReadAll(oldKeys), "REMOTE_BEGINS\r\nREMOTE_ENDS\r\n");
}
#endif

TEST_F(DataFiles, WritersRefuseWhatTheirReadersWouldRefuse) {
    // One byte over the limit, the smallest size that must be refused.
    const std::string oversize(kMaxDataFileBytes + 1, 'x');
    std::string reason;
    EXPECT_FALSE(WriteWholeFile(keys(), oversize, &reason));
    EXPECT_EQ(reason, "it would be larger than 16 MiB, more than Zorvane reads");
    // The size is checked before the file is created, so a refusal leaves nothing behind.
    EXPECT_FALSE(fs::exists(keys()));
}

TEST_F(DataFiles, AFileThatChangesWhileTheUserIsAskedIsAskedAboutAgain) {
    folder.Write("Remote.dat", "not a key file");
    LoadDataFiles(nullptr);
    AddPlayKey();
    // The first Yes is given while another program replaces the file: the version agreed to is
    // gone, so the question comes again before anything is written.
    class ChangingAnswers : public MessageHost {
      public:
        explicit ChangingAnswers(std::string path) : path_(std::move(path)) {}
        MessageAnswer ShowMessage(const std::string& text, MessageButtons, MessageIcon) override {
            texts.push_back(text);
            // The text was added just above, so a size of 1 means the first question. The new
            // content has another length than the old one, which lets the change be noticed.
            if (texts.size() == 1)
                std::ofstream(path_, std::ios::binary) << "written meanwhile, longer";
            // Two questions are expected. A third gets a No, so a save that kept asking would end
            // with a failed test and not run forever.
            return texts.size() <= 2 ? MessageAnswer::Yes : MessageAnswer::No;
        }
        std::vector<std::string> texts;

      private:
        std::string path_;
    } answers(keys());
    // Takes the current host and replaces only its messages, so everything else the fixture set up
    // stays in use.
    Host h = GetHost();
    h.messages = &answers;
    SetHost(h);
    EXPECT_TRUE(SaveDataFiles());
    // The same question twice: the new content holds no key block either, so the concern reads the
    // same for both versions.
    EXPECT_EQ(answers.texts,
              std::vector<std::string>(
                  2, keys() + ": it holds no key block.\nReplace it with what Zorvane holds now?"));
    // The second Yes was given for the version then on disk, so the save went through and the key
    // is in the file.
    EXPECT_NE(ReadAll(keys()).find("KEY_NAME Play"), std::string::npos);
}

}  // namespace
