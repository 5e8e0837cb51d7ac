// zorvane-cli run serving lircd's socket, with LIRC's own clients: irw prints the presses and
// their repeats, irexec runs its lircrc's command, both at once; a client that stops reading
// holds nothing up. The presses come through standard input as a live recording does.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "lircd/lircd_protocol.h"
#include "nec/nec_encoder.h"
#include "support/eventually.h"
#include "support/press_recording.h"
#include "support/run_program.h"
#include "support/socket_connections.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Durations = std::vector<std::uint32_t>;
using Lines = std::vector<std::string>;

namespace {

const Durations kPlay = NecFrame(0x20, 0x32);
const Durations kStop = NecFrame(0x20, 0x33);

// A program started in the background, its output in files of the folder; ended at the end.
class Background {
  public:
    Background(const std::vector<std::string>& arguments, const fs::path& folder,
               const std::string& name, bool withInput = false,
               const std::vector<std::string>& environment = {})
        : out_(folder / (name + ".out")), err_(folder / (name + ".err")) {
        int input[2] = {-1, -1};
        if (withInput && pipe2(input, O_CLOEXEC) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(folder.c_str()) != 0)
                _exit(127);
            int in = withInput ? input[0] : open("/dev/null", O_RDONLY);
            dup2(in, 0);
            dup2(open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
            dup2(open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
            if (withInput)
                close(input[1]);
            for (const std::string& variable : environment)
                putenv(const_cast<char*>(variable.c_str()));
            ExecProgram(arguments);
        }
        if (withInput) {
            close(input[0]);
            input_ = input[1];
        }
    }
    ~Background() {
        CloseInput();
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

    void Write(const std::string& text) {
        for (std::size_t at = 0; at < text.size();) {
            ssize_t written = write(input_, text.data() + at, text.size() - at);
            ASSERT_GT(written, 0);
            at += static_cast<std::size_t>(written);
        }
    }
    void CloseInput() {
        if (input_ >= 0)
            close(input_);
        input_ = -1;
    }
    // The exit code once it ended by itself; -1 otherwise.
    int Wait() {
        int status = 0;
        exited_ = waitpid(pid_, &status, 0) == pid_;
        return exited_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Out() const { return ReadWholeFile(out_); }
    std::string Err() const { return ReadWholeFile(err_); }

  private:
    fs::path out_, err_;
    pid_t pid_ = -1;
    int input_ = -1;
    bool exited_ = false;
};

std::string ReadAll(int fd) {
    std::string text;
    char buffer[65536];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

Lines SplitLines(const std::string& text) {
    Lines lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// A button held: its frame, then `repeats` NEC repeat frames 108 ms apart.
Press Held(const std::string& key, const Durations& frame, int repeats) {
    Press press{key, frame};
    for (int r = 0; r < repeats; ++r) {
        press.durations.push_back(r == 0 ? 40000 : 96200);
        for (std::uint32_t duration : NecRepeat())
            press.durations.push_back(duration);
    }
    return press;
}

// What lircd sends for a press of the key and its repeats.
Lines Sent(const std::string& key, int repeats) {
    Lines lines;
    for (int r = 0; r <= repeats; ++r) {
        std::string line = LircdPressLine(key, static_cast<unsigned>(r));
        lines.push_back(line.substr(0, line.size() - 1));
    }
    return lines;
}

Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class LircdSocketTest : public testing::Test {
  protected:
    void SetUp() override {
        Learn("Play", kPlay);
        Learn("Stop", kStop);  // no entry: sent all the same
        ASSERT_EQ(Cli({"entry", "add", "G", "Playing", "Play", "--keys", "P"}).exitCode, 0);
    }
    ProgramRun Cli(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), ZORVANE_CLI);
        return RunProgram(arguments, folder_.Path());
    }
    void Learn(const std::string& name, const Durations& frame) {
        folder_.Write("learn.rec", Recording({{name, frame}}));
        ASSERT_EQ(Cli({"learn", name, "--replay", "learn.rec", "--fast"}).exitCode, 0);
    }
    // zorvane-cli run of the presses written to its standard input, serving the socket.
    std::unique_ptr<Background> Run(std::vector<std::string> options = {}) {
        std::vector<std::string> arguments = {ZORVANE_CLI, "run",    "--replay",
                                              "-",         "--fast", "--dry-run"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return std::make_unique<Background>(
            arguments, folder_.Path(), "run", true,
            std::vector<std::string>{"XDG_RUNTIME_DIR=" + runtime_.Path().string()});
    }
    std::unique_ptr<Background> Serve() {
        auto run = Run({"--lircd-socket", socket_.string()});
        EXPECT_TRUE(Eventually([&] { return Answers(); })) << run->Err();
        // The connection of that probe closed on the server's side too.
        EXPECT_TRUE(Eventually([&] { return AcceptedConnections(socket_) == 0; }));
        return run;
    }
    bool Answers() {
        int fd = ConnectToSocket(socket_);
        if (fd >= 0)
            close(fd);
        return fd >= 0;
    }

    TempFolder folder_;
    TempFolder runtime_;
    const fs::path socket_ = folder_.Path() / "lircd";
};

}  // namespace

// irw prints each press with its count rising while the button is held, a key without an entry
// too; irexec runs its command once per press (its lircrc asks for no repeats); both at once.
TEST_F(LircdSocketTest, IrwAndIrexecGetThePressesAndRepeats) {
    const fs::path ran = folder_.Path() / "ran.txt";
    folder_.Write("lircrc", "begin\n  prog = irexec\n  button = Play\n  config = echo Play >> " +
                                ran.string() + "\nend\n");
    auto run = Serve();
    Background irw({"stdbuf", "-oL", "irw", socket_.string()}, folder_.Path(), "irw");
    Background irexec({"irexec", "lircrc"}, folder_.Path(), "irexec", false,
                      {"LIRC_SOCKET_PATH=" + socket_.string()});
    ASSERT_TRUE(Eventually([&] { return AcceptedConnections(socket_) == 2; }));
    // The socket is the user's alone.
    struct stat facts {};
    ASSERT_EQ(lstat(socket_.c_str(), &facts), 0);
    EXPECT_TRUE(S_ISSOCK(facts.st_mode));
    EXPECT_EQ(facts.st_mode & 0777, 0600u);

    // The silence after the last repeat frame tells that no frame begins with it.
    run->Write(Recording({{"Play", kPlay}, {"Stop", kStop}, Held("Play", kPlay, 5)}) +
               "space 300000\n");
    const Lines expected = Sent("Play", 0) + Sent("Stop", 0) + Sent("Play", 5);
    EXPECT_TRUE(Eventually([&] { return SplitLines(irw.Out()) == expected; }))
        << irw.Out() << irw.Err();
    EXPECT_TRUE(Eventually([&] { return ReadWholeFile(ran) == "Play\nPlay\n"; }))
        << ReadWholeFile(ran) << irexec.Err();
    run->CloseInput();
    EXPECT_EQ(run->Wait(), 0) << run->Err();
    EXPECT_NE(run->Err().find("serving the keys to LIRC programs on " + socket_.string()),
              std::string::npos)
        << run->Err();
    EXPECT_FALSE(fs::exists(fs::symlink_status(socket_)));  // removed at the end
    // The entries ran as ever: Play's at the tap and at the press held.
    EXPECT_EQ(RecognisedKeys(run->Out()).front(), "Play");
}

// VERSION and LIST as lircd answers them, on one connection, in order.
TEST_F(LircdSocketTest, AnswersVersionAndList) {
    auto run = Serve();
    int client = ConnectToSocket(socket_);
    ASSERT_GE(client, 0);
    const std::string commands = "VERSION\nLIST\nLIST Zorvane\nSEND_ONCE Zorvane Play\n";
    ASSERT_EQ(write(client, commands.data(), commands.size()),
              static_cast<ssize_t>(commands.size()));
    auto code = [](const std::string& key) { return LircdPressLine(key, 0).substr(0, 16); };
    const std::string expected =
        "BEGIN\nVERSION\nSUCCESS\nDATA\n1\nZorvane " ZORVANE_VERSION
        "\nEND\n"
        "BEGIN\nLIST\nSUCCESS\nDATA\n1\nZorvane\nEND\n"
        "BEGIN\nLIST Zorvane\nSUCCESS\nDATA\n2\n" +
        code("Play") + " Play\n" + code("Stop") +
        " Stop\nEND\n"
        "BEGIN\nSEND_ONCE Zorvane Play\nERROR\nDATA\n1\nhardware does not support sending\n"
        "END\n";
    std::string replies;
    char buffer[4096];
    for (ssize_t got = 1; got > 0 && replies.size() < expected.size();)
        if ((got = read(client, buffer, sizeof buffer)) > 0)
            replies.append(buffer, static_cast<std::size_t>(got));
    EXPECT_EQ(replies, expected);
    run->CloseInput();
    EXPECT_EQ(run->Wait(), 0) << run->Err();
    close(client);
}

// A client that never reads while a long recording goes through: every press still runs as
// without it, a client that reads gets every line, and the one that does not is dropped.
TEST_F(LircdSocketTest, AClientThatStopsReadingHoldsNothingUp) {
    std::vector<Press> presses;
    Lines expected;
    for (int i = 0; i < 400; ++i) {
        presses.push_back(Held("Play", kPlay, 120));
        presses.push_back({"Stop", kStop});
        expected = expected + Sent("Play", 120) + Sent("Stop", 0);
    }
    const std::string recording = Recording(presses);
    folder_.Write("long.rec", recording);
    const ProgramRun alone = Cli({"run", "--replay", "long.rec", "--fast", "--dry-run"});
    ASSERT_EQ(alone.exitCode, 0) << alone.err;

    auto run = Serve();
    int stuck = ConnectToSocket(socket_);
    ASSERT_GE(stuck, 0);
    int reader = ConnectToSocket(socket_);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(Eventually([&] { return AcceptedConnections(socket_) == 2; }));
    std::string read;
    std::thread reading([&] { read = ReadAll(reader); });
    run->Write(recording);
    run->CloseInput();
    EXPECT_EQ(run->Wait(), 0) << run->Err();
    reading.join();
    EXPECT_EQ(run->Out(), alone.out);
    EXPECT_EQ(SplitLines(read), expected);
    const std::string unread = ReadAll(stuck);
    EXPECT_LT(unread.size(), read.size());  // dropped on the way
    close(stuck);
    close(reader);
}

// The path: something that is no socket is left alone, a socket that lircd serves is left to it,
// one left behind is replaced; "on" is the runtime folder's lirc/lircd, its folder made for
// the user alone; the setting serves without the option, which overrides it.
TEST_F(LircdSocketTest, ThePathIsTakenOnlyWhenFree) {
    folder_.Write("lircd", "not a socket\n");
    auto file = Run({"--lircd-socket", socket_.string()});
    file->CloseInput();
    EXPECT_EQ(file->Wait(), 1);
    EXPECT_NE(file->Err().find(socket_.string() + " is not a socket: it is left alone"),
              std::string::npos)
        << file->Err();
    EXPECT_EQ(ReadWholeFile(socket_), "not a socket\n");
    fs::remove(socket_);

    {
        // LIRC's own lircd on the path, reading nothing.
        folder_.Write("remote.conf",
                      "begin remote\n  name tv\n  bits 8\n  one 560 1690\n  zero 560 560\n"
                      "  gap 100000\n  begin codes\n    KEY_A 0x01\n  end codes\nend remote\n");
        const std::string in = folder_.Path().string();
        Background lircd({"lircd", "--nodaemon", "--driver=file", "--device=/dev/null",
                          "--output=" + socket_.string(), "--pidfile=" + in + "/lircd.pid",
                          "--logfile=" + in + "/lircd.log", "remote.conf"},
                         folder_.Path(), "lircd");
        ASSERT_TRUE(Eventually([&] { return Answers(); })) << lircd.Err();
        auto taken = Run({"--lircd-socket", socket_.string()});
        taken->CloseInput();
        EXPECT_EQ(taken->Wait(), 1);
        EXPECT_NE(taken->Err().find("already serves " + socket_.string()), std::string::npos)
            << taken->Err();
        EXPECT_TRUE(Answers());  // still lircd's
    }
    // A socket left behind by a program that ended.
    int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    fs::remove(socket_);
    sockaddr_un address = SocketAddressOf(socket_);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(listener);
    auto stale = Serve();
    stale->CloseInput();
    EXPECT_EQ(stale->Wait(), 0) << stale->Err();

    const fs::path runtimeSocket = runtime_.Path() / "lirc" / "lircd";
    auto byDefault = Run({"--lircd-socket", "on"});
    EXPECT_TRUE(Eventually([&] { return fs::is_socket(runtimeSocket); })) << byDefault->Err();
    EXPECT_EQ(fs::status(runtime_.Path() / "lirc").permissions(), fs::perms::owner_all);
    byDefault->CloseInput();
    EXPECT_EQ(byDefault->Wait(), 0) << byDefault->Err();

    ProgramRun set = Cli({"settings", "--lircd-socket", socket_.string()});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    auto bySetting = Run();
    EXPECT_TRUE(Eventually([&] { return fs::is_socket(socket_); })) << bySetting->Err();
    bySetting->CloseInput();
    EXPECT_EQ(bySetting->Wait(), 0) << bySetting->Err();
    auto overridden = Run({"--lircd-socket", "off"});
    overridden->CloseInput();
    EXPECT_EQ(overridden->Wait(), 0) << overridden->Err();
    EXPECT_EQ(overridden->Err().find("LIRC"), std::string::npos) << overridden->Err();
    EXPECT_EQ(Cli({"settings", "--lircd-socket", "relative/path"}).exitCode, 2);
}
