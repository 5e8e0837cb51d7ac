// Command lines and desktop entries as the launcher starts them: what each text starts (the
// argument vector and working directory a recording program writes) or why it starts nothing,
// and that the check before an entry is added agrees without starting anything.

#include <stdlib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/devices/launcher.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Arguments = std::vector<std::string>;

constexpr auto kExecutable = fs::perms(0755);

// Each test works in a temporary folder that is also the working directory, with a copy of the
// recording program as `recorder` first on PATH. Working directory and environment belong to the
// whole process, so TearDown puts them back for the tests that follow.
class CommandLines : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(folder.Path().empty());
        savedFolder_ = fs::current_path();
        fs::current_path(folder.Path());
        const char* path = getenv("PATH");
        // getenv gives null for an unset variable, which a std::string cannot be built from, so an
        // unset PATH is kept as empty text. The copy is needed because the setenv below may
        // invalidate the pointer.
        savedPath_ = path ? path : "";
        bin_ = folder.Path() / "bin";
        fs::create_directories(bin_);
        fs::copy_file(ARGUMENT_RECORDER, bin_ / "recorder");
        setenv("PATH", (bin_.string() + ":/usr/bin:/bin").c_str(), 1);
        record_ = folder.Path() / "record";
        // The launched recorder inherits this variable and so knows where to write. The path
        // starts from the test folder, so the record lands there even when an entry's Path makes
        // the recorder run somewhere else.
        setenv("ARGUMENT_RECORD", record_.c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", savedPath_.c_str(), 1);
        unsetenv("ARGUMENT_RECORD");
        // The member `folder` is destroyed after TearDown, so the process has left the folder by
        // then.
        fs::current_path(savedFolder_);
    }

    // The arguments the recorder was started with and its working directory last; nothing when
    // it did not write them within ten seconds. The record is taken away.
    Arguments Started() {
        // A launched program runs on by itself after OpenFile returns, so its record has to be
        // waited for.
        for (int i = 0; i < 1000 && !fs::exists(record_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(record_, std::ios::binary);
        Arguments written;
        // The parts end in zero bytes, so spaces, line breaks and empty arguments survive: the
        // bytes of `a`, zero, zero, `b`, zero are read as "a", "" and "b". A missing record gives
        // an empty list.
        for (std::string part; std::getline(in, part, '\0');)
            written.push_back(part);
        // A record left here would make the next NothingStarted fail and the next Started return
        // old arguments. Removing a file that does not exist is no error.
        fs::remove(record_);
        return written;
    }
    // Looks once, without waiting. It tells something only when earlier records were taken away,
    // which Started does after each launch that opened.
    bool NothingStarted() const { return !fs::exists(record_); }

    // Checks the text, then launches it: it starts `started` (the working directory last), or
    // nothing when the outcome is a failure.
    void ExpectLaunch(const std::string& text, LaunchOutcome outcome, const Arguments& started) {
        // The check has to come before the launch: afterwards a record could come from either of
        // them.
        EXPECT_EQ(CheckLaunchTarget(text), outcome);
        EXPECT_TRUE(NothingStarted()) << "the check starts nothing";
        EXPECT_EQ(SystemLauncher().OpenFile(text), outcome);
        if (outcome == LaunchOutcome::Opened)
            EXPECT_EQ(Started(), started);
        else
            EXPECT_TRUE(NothingStarted());
    }

    // The working directory expected last in a record, unless an entry's Path names another one.
    std::string Here() const { return folder.Path().string(); }
    std::string Bin() const { return bin_.string(); }

    TempFolder folder;

  private:
    fs::path savedFolder_;
    std::string savedPath_;
    fs::path bin_;
    fs::path record_;
};

TEST_F(CommandLines, TextsThatAreNoFileStartTheirArgumentVector) {
    // The whole text names an existing file, so it must be tried as a path before it is split.
    // Split at its spaces, it would look for a program ending in `/my`.
    const std::string spaced = folder.Path() / "my programs" / "recorder one";
    fs::create_directories(fs::path(spaced).parent_path());
    fs::copy_file(ARGUMENT_RECORDER, spaced);
    // The name is found in the PATH folder but has no execute bits, which must give AccessDenied
    // and not FileNotFound.
    folder.Write("bin/not-executable", "#!/bin/sh\n", fs::perms(0644));

    // Only double quotes group words, so 'single' keeps its quotes. Inside them a backslash is
    // dropped before a quote, backtick, dollar or backslash, while `\n` stays two characters.
    // Field codes vanish: `%f` and `%U` leave no argument at all, `--file=%u` leaves `--file=`,
    // `100%%` becomes `100%`, and the lone percent sign of `+5%` stays.
    const struct {
        const char* what;
        std::string text;
        // For a missing program given by path the folder decides: /missing in the existing test
        // folder is FileNotFound, while /no/such/folder/program is PathNotFound. A text with
        // nothing left once its field codes are gone counts as FileNotFound.
        LaunchOutcome outcome;
        // The first element is the program as it was typed, such as `bin/recorder`, and not the
        // path it was resolved to.
        Arguments started;  // the working directory last
    } cases[] = {
        {"words",
         "recorder plain  words",
         LaunchOutcome::Opened,
         {"recorder", "plain", "words", Here()}},
        {"quotes and escapes",
         R"(recorder "two words" "" 'single' "\" \` \$ \\ \n")",
         LaunchOutcome::Opened,
         {"recorder", "two words", "", "'single'", R"(" ` $ \ \n)", Here()}},
        {"no shell",
         "recorder $HOME * ;echo |cat",
         LaunchOutcome::Opened,
         {"recorder", "$HOME", "*", ";echo", "|cat", Here()}},
        {"field codes and percent signs",
         "recorder %f %U --file=%u 100%% +5%",
         LaunchOutcome::Opened,
         {"recorder", "--file=", "100%", "+5%", Here()}},
        {"absolute program",
         Bin() + "/recorder absolute",
         LaunchOutcome::Opened,
         {Bin() + "/recorder", "absolute", Here()}},
        {"relative program",
         "bin/recorder relative",
         LaunchOutcome::Opened,
         {"bin/recorder", "relative", Here()}},
        {"existing path with spaces, started as today",
         spaced,
         LaunchOutcome::Opened,
         {spaced, Here()}},
        {"program not on PATH", "no-such-program --help", LaunchOutcome::FileNotFound, {}},
        {"missing program in an existing folder",
         Here() + "/missing --help",
         LaunchOutcome::FileNotFound,
         {}},
        {"missing folder", "/no/such/folder/program --help", LaunchOutcome::PathNotFound, {}},
        {"only field codes", "%f %U", LaunchOutcome::FileNotFound, {}},
        {"found without execute permission", "not-executable x", LaunchOutcome::AccessDenied, {}},
        {"unclosed quote", R"(recorder "never closed)", LaunchOutcome::UnclosedQuote, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectLaunch(c.text, c.outcome, c.started);
    }
}

TEST_F(CommandLines, DesktopEntriesRunTheirExecLine) {
    // The space shows that Path is taken whole to the end of its line and is not split like Exec.
    const std::string work = Here() + "/work dir";
    fs::create_directories(work);
    // Puts the keys between a comment and a second group. Reading on into that group would find
    // `Exec=other`, which would replace the real command and give the entry without an Exec line
    // one to run.
    auto entry = [&](const std::string& name, const std::string& keys) {
        return folder.Write("applications/" + name + ".desktop",
                            "# a comment\n[Desktop Entry]\nName=Recorder\n" + keys +
                                "\n[Desktop Action Other]\nExec=other\n");
    };
    // The first row is unescaped twice. The file holds `\\"arg\\"`; the rules for values turn each
    // `\\` into one backslash, and the quoting rules then turn `\"` into a plain quote. Likewise
    // `%k\sx` first becomes `%k x`, then `%k` is dropped and `x` is left as an argument of its
    // own.
    const struct {
        const char* what;
        std::string path;
        LaunchOutcome outcome;
        Arguments started;
    } cases[] = {
        {"field codes, escapes and Path",
         entry("codes",
               "Type=Application\nExec=recorder --open %U \"quoted \\\\\"arg\\\\\"\" "
               "100%% %k\\sx\nPath=" +
                   work),
         LaunchOutcome::Opened,
         {"recorder", "--open", "quoted \"arg\"", "100%", "x", work}},
        {"not an application",
         entry("link", "Type=Link\nURL=https://example.com/"),
         LaunchOutcome::BadFormat,
         {}},
        {"no Exec line", entry("no-exec", "Type=Application"), LaunchOutcome::BadFormat, {}},
        {"missing Path",
         entry("lost", "Type=Application\nExec=recorder\nPath=" + Here() + "/gone"),
         LaunchOutcome::PathNotFound,
         {}},
        {"missing program",
         entry("missing", "Type=Application\nExec=no-such-program %f"),
         LaunchOutcome::FileNotFound,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectLaunch(c.path, c.outcome, c.started);
    }
}

// A relative program path is taken from the entry's Path, where it runs; one found through a
// relative PATH folder is taken from the working directory, where it was found.
TEST_F(CommandLines, RelativeProgramsOfDesktopEntries) {
    // The test folder has a bin/recorder as well, from SetUp, so both the working directory and
    // the entry's Path could supply the program.
    const std::string work = Here() + "/work";
    fs::create_directories(work + "/bin");
    fs::copy_file(ARGUMENT_RECORDER, work + "/bin/recorder");
    const std::string fromPath =
        folder.Write("applications/from-path.desktop",
                     "[Desktop Entry]\nType=Application\nExec=bin/recorder here\nPath=" + work);
    ExpectLaunch(fromPath, LaunchOutcome::Opened, {"bin/recorder", "here", work});
    // The copy in the working directory is still there, so FileNotFound proves that it is not used
    // in place of the one missing below Path.
    fs::remove(work + "/bin/recorder");
    ExpectLaunch(fromPath, LaunchOutcome::FileNotFound, {});

    // With this PATH the recorder is found as bin/recorder below the working directory, but it
    // runs in `work`, whose bin is empty by now. The found path must therefore be tied to the
    // working directory before the change to Path.
    setenv("PATH", "bin", 1);
    const std::string onPath =
        folder.Write("applications/on-path.desktop",
                     "[Desktop Entry]\nType=Application\nExec=recorder there\nPath=" + work);
    ExpectLaunch(onPath, LaunchOutcome::Opened, {"recorder", "there", work});
}

TEST_F(CommandLines, TerminalEntriesRunInTheTerminalEmulatorWhenThereIsOne) {
    const std::string path =
        folder.Write("applications/top.desktop",
                     "[Desktop Entry]\nType=Application\nName=Top\nTerminal=true\n"
                     "Exec=recorder --batch %F\n");
    // PATH holds nothing but the stub folder, so a terminal emulator installed on the machine
    // cannot be found. The recorder itself is there, which leaves the terminal as the only thing
    // missing.
    setenv("PATH", Bin().c_str(), 1);
    ExpectLaunch(path, LaunchOutcome::NoTerminal, {});
    // The recorder under the terminal's name writes down what the terminal is given: `-e`, then
    // the program and its arguments as separate words, with `%F` gone. The same entry now opens,
    // so the terminal is looked up at each launch.
    fs::copy_file(ARGUMENT_RECORDER, Bin() + "/x-terminal-emulator");
    ExpectLaunch(path, LaunchOutcome::Opened,
                 {"x-terminal-emulator", "-e", "recorder", "--batch", Here()});
}

}  // namespace
