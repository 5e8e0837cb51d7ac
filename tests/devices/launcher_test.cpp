/*
 * Launches real programs, scripts and documents through SystemLauncher and checks both the outcome
 * it returns and what the started process saw. Started scripts and a stub xdg-open leave files in
 * a temporary folder, which the tests wait for and read back. The pid among them shows through
 * /proc whether the launcher collected its child. The fixture changes PATH for the whole process,
 * so a test must choose its opener before it launches. Permission failures are checked as an
 * unprivileged user where the rights of the running one could hide them.
 */
#include "platform/linux/devices/launcher.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/devices/thread_priority.h"
#include "support/as_nobody.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Octal, by the leading zero: all rights for the owner, read and execute for the others. Scripts
// need both, since their interpreter has to read them.
constexpr auto kExecutable = fs::perms(0755);
// Long enough that a stub opener always finishes within it, however busy the machine is.
constexpr std::chrono::seconds kPatientWait(30);

// A missing file gives an empty text, so a test fails at its comparison.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// The line break at the end of the file adds no empty line, and a missing file gives no lines.
Lines ReadLines(const std::string& path) {
    std::ifstream in(path);
    Lines lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Waits at most ten seconds for a file that a child creates.
bool WaitForFile(const std::string& path) {
    for (int i = 0; i < 1000; ++i) {
        // Tells that the name exists, not that the writing is finished. A caller that reads the
        // content needs a file that appears under its name only when complete.
        if (fs::exists(path))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Waits at most ten seconds for the process to end and be collected: a zombie keeps /proc/PID.
bool Reaped(const std::string& pid) {
    for (int i = 0; i < 1000; ++i) {
        if (!fs::exists("/proc/" + pid))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Changes the working directory for one test.
class WorkingFolder {
  public:
    // The old folder is saved by the initializer, before the change. The destructor restores it
    // even when a failed ASSERT leaves the test early.
    explicit WorkingFolder(const fs::path& folder) : previous_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~WorkingFolder() { fs::current_path(previous_); }

  private:
    fs::path previous_;
};

// Puts an empty folder first on PATH, where a test can place its own xdg-open. The system folders
// stay behind it for the commands that the stubs call, such as sleep.
class Launcher : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(folder.Path().empty());
        const char* path = getenv("PATH");
        savedPath_ = path ? path : "";
        bin_ = folder.Path() / "bin";
        fs::create_directories(bin_);
        setenv("PATH", (bin_.string() + ":/usr/bin:/bin").c_str(), 1);
    }
    void TearDown() override { setenv("PATH", savedPath_.c_str(), 1); }

    // Puts an xdg-open first on PATH that records its pid and arguments, then runs `ending`.
    void UseOpener(const std::string& ending) {
        // The shell cuts the last part off the script's own path, so /t/bin/xdg-open gives /t/bin.
        // The records land beside the stub whatever the working directory is.
        std::string dir = "${0%/*}";
        // The argument count is written before the arguments, so "1" followed by the path proves
        // that the path was not split. `ending` runs last: once the stub has exited, its records
        // are complete.
        folder.Write("bin/xdg-open",
                     "#!/bin/sh\n"
                     "echo $$ > \"" +
                         dir +
                         "/opener-pid\"\n"
                         "printf '%s\\n' \"$#\" \"$@\" > \"" +
                         dir + "/opener-args\"\n" + ending + "\n",
                     kExecutable);
        // Without this, a stub that never ran would pass with the arguments of the launch before.
        fs::remove(bin_ / "opener-args");
    }
    std::string OpenerFile(const char* name) const { return (bin_ / name).string(); }
    bool OpenerReaped() const {
        // A missing or empty pid file counts as not reaped, so an opener that did not start fails
        // this check too.
        Lines pid = ReadLines(OpenerFile("opener-pid"));
        return pid.size() == 1 && Reaped(pid[0]);
    }
    // Leaves only the empty stub folder on PATH: no xdg-open can be found.
    void UseNoOpener() const { setenv("PATH", bin_.c_str(), 1); }

    TempFolder folder;

  private:
    std::string savedPath_;
    fs::path bin_;
};

TEST_F(Launcher, StartsAProgramWithItsPathAsTheOnlyArgument) {
    // In a shell command the second name would break apart at its quotes and semicolon and run
    // `echo`. As a plain argument it is just a file name.
    for (std::string name : {"plain.sh", "odd name 'single' \"double\"; echo injected.sh"}) {
        SCOPED_TRACE(name);
        // The script writes to a temporary name and renames it, so the `.ran` file is complete as
        // soon as it can be seen. Its lines are the pid, the argument count and the script's path.
        std::string script = folder.Write(name,
                                          "#!/bin/sh\nprintf '%s\\n' \"$$\" \"$#\" \"$0\" > "
                                          "\"$0.tmp\" && mv \"$0.tmp\" \"$0.ran\"\n",
                                          kExecutable);
        EXPECT_EQ(SystemLauncher().OpenFile(script), LaunchOutcome::Opened);
        ASSERT_TRUE(WaitForFile(script + ".ran"));
        Lines ran = ReadLines(script + ".ran");
        ASSERT_EQ(ran.size(), 3u);
        // The count leaves out the program's own path, so 0 means that nothing was added after it.
        EXPECT_EQ(ran[1], "0");
        EXPECT_EQ(ran[2], script);
        EXPECT_TRUE(Reaped(ran[0]));
    }
}

// The fields of /proc/PID/stat after the command name, so that field n is fields[n - 3].
Lines StatFields(const std::string& stat) {
    // The command name stands in parentheses and may itself hold spaces and parentheses, so the
    // last `)` is the one to cut at. From `12 (a b) S 1` the fields are S and 1, and S is field 3.
    // Without a `)` the position wraps to 0 and the whole text is split.
    std::istringstream rest(stat.substr(stat.rfind(')') + 1));
    Lines fields;
    for (std::string field; rest >> field;)
        fields.push_back(field);
    return fields;
}

std::string StatusValue(const std::string& status, const std::string& name) {
    std::istringstream lines(status);
    for (std::string line; std::getline(lines, line);) {
        // The colon keeps a longer name with the same beginning from matching. For `SigBlk:` the
        // search for the value starts at index 7, past the colon, and skips the tab. A name that
        // is not there gives an empty text.
        if (line.starts_with(name + ":"))
            return line.substr(line.find_first_not_of(" \t", name.size() + 1));
    }
    return "";
}

TEST_F(Launcher, ChildRunsNormallyInItsOwnSessionWithCleanSignalsAndNoDevices) {
    // A copy of the reporting program, started by the path of the copy.
    const std::string reporter = (folder.Path() / "reporter").string();
    fs::copy_file(CHILD_REPORTER, reporter);
    // A device the program opens (close-on-exec, as all of its own) and a stray one without it.
    int terminal = open("/dev/ptmx", O_RDWR | O_NOCTTY | O_CLOEXEC);
    // Without O_CLOEXEC this one would stay open across exec, so the launcher has to keep it from
    // the child.
    int stray = open("/dev/zero", O_RDONLY);
    ASSERT_GE(terminal, 0);
    ASSERT_GE(stray, 0);
    // The targets are compared, since a descriptor number may stand for something else in the
    // child. They can be read only while the descriptors are open.
    const std::string terminalTarget =
        fs::read_symlink("/proc/self/fd/" + std::to_string(terminal));
    const std::string strayTarget = fs::read_symlink("/proc/self/fd/" + std::to_string(stray));

    struct sigaction ignore {};
    struct sigaction previousPipe {};
    // An ignored signal stays ignored across exec, unlike one with a handler, so the child would
    // inherit this unless the launcher resets it.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previousPipe);

    LaunchOutcome result = LaunchOutcome::OtherFailure;
    bool launchedFromRealTime = false;
    {
        WorkingFolder working(folder.Path());
        // Priority and signal mask belong to a thread and pass to the children it starts. A worker
        // of its own keeps both away from the thread that runs the other tests.
        std::thread worker([&] {
            RaiseCurrentThreadPriority();
            int policy = 0;
            sched_param param{};
            // Raising the priority needs a permission the machine may not give, so the policy is
            // read back to learn whether it took effect.
            pthread_getschedparam(pthread_self(), &policy, &param);
            launchedFromRealTime = policy == SCHED_FIFO;
            sigset_t blocked;
            sigemptyset(&blocked);
            sigaddset(&blocked, SIGUSR1);
            pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
            result = SystemLauncher().OpenFile(reporter);
        });
        // The join comes before `result` is read and before the working folder is restored, so the
        // launch has been made from the right folder.
        worker.join();
    }
    sigaction(SIGPIPE, &previousPipe, nullptr);
    close(terminal);
    close(stray);
    if (!launchedFromRealTime)
        std::cout << "note: real-time scheduling is not permitted here; launched normally\n";

    EXPECT_EQ(result, LaunchOutcome::Opened);
    const std::string out = reporter + ".report";
    ASSERT_TRUE(WaitForFile(out + ".done"));

    Lines targets = ReadLines(out + ".fd");
    // An empty list would let the loop below pass without comparing anything.
    EXPECT_FALSE(targets.empty());
    for (const std::string& target : targets) {
        EXPECT_NE(target, terminalTarget);
        EXPECT_NE(target, strayTarget);
    }

    const std::string stat = ReadFile(out + ".stat");
    const std::string pid = stat.substr(0, stat.find(' '));
    Lines fields = StatFields(stat);
    // The highest field used is 41, at index 38, so at least 39 are needed.
    ASSERT_GE(fields.size(), 39u);
    // A process that leads its own group and its own session has its pid as the id of both.
    EXPECT_EQ(fields[5 - 3], pid) << "process group";
    EXPECT_EQ(fields[6 - 3], pid) << "session";
    EXPECT_EQ(fields[40 - 3], "0") << "real-time priority";
    EXPECT_EQ(fields[41 - 3], "0") << "scheduling policy";

    const std::string status = ReadFile(out + ".status");
    // One bit for each of 64 signals. If the worker's mask reached the child, the bit of SIGUSR1
    // would be set here.
    EXPECT_EQ(StatusValue(status, "SigBlk"), "0000000000000000");
    // glibc's posix_spawn leaves its two internal signals (32 and 33, below SIGRTMIN) ignored in
    // every child; programs that use them install their handlers at start. Nothing else may stay.
    const std::uint64_t glibcInternal = (1ull << 31) | (1ull << 32);
    // Signal n is bit n - 1, so the ignored SIGPIPE, signal 13, would show as 0x1000 and is not
    // covered by the two bits masked out.
    EXPECT_EQ(std::stoull(StatusValue(status, "SigIgn"), nullptr, 16) & ~glibcInternal, 0u);
    EXPECT_EQ(ReadLines(out + ".cwd"), Lines{folder.Path().string()});
    EXPECT_TRUE(Reaped(pid));
}

TEST_F(Launcher, FailuresGiveTheirResults) {
    // With no xdg-open to be found, a file taken for a document ends in NoAssociation and no
    // desktop program opens on the machine.
    UseNoOpener();
    const std::string notAFolder = folder.Write("plain.txt", "text");
    // If this script ran after all, it would leave a `.ran` file, which the end of the test looks
    // for.
    const std::string unmarkedScript =
        folder.Write("no-permission.sh", "#!/bin/sh\n: > \"$0.ran\"\n", fs::perms(0644));
    const std::string unmarkedProgram = (folder.Path() / "no-permission-program").string();
    fs::copy_file("/bin/true", unmarkedProgram);
    // Set after the copy, because copy_file may carry over the execute bits of the source.
    fs::permissions(unmarkedProgram, fs::perms(0644));

    // Content counts as well as permission: data.xyz may be executed but is neither script nor
    // program, so it goes the way of a document. A missing interpreter makes exec report a missing
    // file although the script is there, and BadFormat keeps the two apart.
    const struct {
        const char* what;
        std::string path;
        LaunchOutcome result;
    } cases[] = {
        {"empty path", "", LaunchOutcome::FileNotFound},
        {"missing file", (folder.Path() / "missing.txt").string(), LaunchOutcome::FileNotFound},
        {"missing folder", (folder.Path() / "no-such-folder" / "file.txt").string(),
         LaunchOutcome::PathNotFound},
        {"file used as a folder", notAFolder + "/file.txt", LaunchOutcome::PathNotFound},
        {"script without execute permission", unmarkedScript, LaunchOutcome::AccessDenied},
        {"program without execute permission", unmarkedProgram, LaunchOutcome::AccessDenied},
        {"script whose interpreter is missing",
         folder.Write("lost.sh", "#!/no/such/interpreter\n", kExecutable),
         LaunchOutcome::BadFormat},
        {"document without an opener", folder.Write("data.xyz", "\x01\x02\x03", kExecutable),
         LaunchOutcome::NoAssociation},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SystemLauncher().OpenFile(c.path), c.result);
    }
    EXPECT_FALSE(fs::exists(unmarkedScript + ".ran"));
}

TEST_F(Launcher, UnreadableFileIsDenied) {
    const std::string secret = folder.Write("secret.txt", "text", fs::perms::owner_write);
    // Root may read a file whatever its permission bits say, so the launch has to run as another
    // user. The outcome is compared as an int because that is what the function given to
    // RunAsNobody returns.
    EXPECT_EQ(RunAsNobody([&] { return int(SystemLauncher().OpenFile(secret)); }),
              int(LaunchOutcome::AccessDenied));
}

TEST_F(Launcher, DocumentsAndFoldersGoToXdgOpenAsOneArgument) {
    UseOpener("exit 0");
    const std::string document = folder.Write("my notes 'draft' \"v2\"; rm -rf x.txt", "text");
    for (const std::string& path : {document, folder.Path().string()}) {
        SCOPED_TRACE(path);
        // The long wait lets the stub finish first, so its exit code decides the outcome and its
        // records can be read at once.
        EXPECT_EQ(SystemLauncher(kPatientWait).OpenFile(path), LaunchOutcome::Opened);
        EXPECT_EQ(ReadLines(OpenerFile("opener-args")), (Lines{"1", path}));
        EXPECT_TRUE(OpenerReaped());
    }
}

TEST_F(Launcher, OpenerOutcomesMapToResults) {
    const std::string document = folder.Write("report.odt", "text");
    // Exit code 0 is Opened and 2 is FileNotFound; the other codes here and death by a signal are
    // NoAssociation. The document exists, so FileNotFound can come only from the opener's code.
    const struct {
        const char* ending;
        LaunchOutcome result;
    } cases[] = {
        {"exit 0", LaunchOutcome::Opened},        {"exit 1", LaunchOutcome::NoAssociation},
        {"exit 2", LaunchOutcome::FileNotFound},  {"exit 3", LaunchOutcome::NoAssociation},
        {"exit 4", LaunchOutcome::NoAssociation}, {"kill -KILL $$", LaunchOutcome::NoAssociation},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ending);
        UseOpener(c.ending);
        EXPECT_EQ(SystemLauncher(kPatientWait).OpenFile(document), c.result);
        EXPECT_EQ(ReadLines(OpenerFile("opener-args")), (Lines{"1", document}));
        EXPECT_TRUE(OpenerReaped());
    }
}

// A relative path reaches xdg-open as a path: never as an option, never as a URL.
TEST_F(Launcher, RelativePathIsReadNeitherAsAnOptionNorAsAUrl) {
    UseOpener("exit 0");
    WorkingFolder working(folder.Path());
    // Given as they are, `-n.txt` would look like an option and the names with a colon like URLs.
    // The leading `./` rules out both readings, and the plain name gets it too.
    for (const std::string name :
         {"-n.txt", "mailto:x@example.com", "https:notes.txt", "file:notes.txt", "notes.txt"}) {
        SCOPED_TRACE(name);
        folder.Write(name, "text");
        EXPECT_EQ(SystemLauncher(kPatientWait).OpenFile(name), LaunchOutcome::Opened);
        EXPECT_EQ(ReadLines(OpenerFile("opener-args")), (Lines{"1", "./" + name}));
        EXPECT_TRUE(OpenerReaped());
    }
}

TEST_F(Launcher, OpenerStillRunningAfterTheWaitCountsAsOpenedAndIsReapedLater) {
    // The stub waits for the file `release`, at most 300 times 0.1 seconds, so it ends by itself
    // even if the test stops early. Its exit code 3 would give NoAssociation if the launcher still
    // waited for it, so Opened shows that the wait ran out first.
    UseOpener(
        "i=0\n"
        "while [ ! -e \"${0%/*}/release\" ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i+1)); done\n"
        "exit 3");
    const std::string document = folder.Write("slow.txt", "text");
    EXPECT_EQ(SystemLauncher(std::chrono::milliseconds(100)).OpenFile(document),
              LaunchOutcome::Opened);
    // After so short a wait the stub may not have written anything yet. It writes its pid before
    // its arguments, so once this file exists the pid can be read.
    ASSERT_TRUE(WaitForFile(OpenerFile("opener-args")));
    folder.Write("bin/release", "");
    EXPECT_TRUE(OpenerReaped());
}

}  // namespace
