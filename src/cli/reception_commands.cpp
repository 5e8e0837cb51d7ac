#include "cli/reception_commands.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <thread>

#include "capture/edge_capture.h"
#include "capture/installation_start.h"
#include "capture/learning.h"
#include "capture/recognition_thread.h"
#include "capture/recording_format.h"
#include "capture/recording_source.h"
#include "cli/interrupts.h"
#include "cli/lircd_serving.h"
#include "cli/run_control.h"
#include "cli/run_front_window.h"
#include "cli/terminal_host.h"
#include "cli/terminal_text.h"
#include "commands/command_entry.h"
#include "commands/command_table.h"
#include "commands/command_table_views.h"
#include "core/data_file_io.h"
#include "core/debug_trace.h"
#include "core/file_store.h"
#include "core/host.h"
#include "core/library_lock.h"
#include "core/main_window_host.h"
#include "core/message_host.h"
#include "core/text_rules.h"
#include "keys/key_file.h"
#include "keys/key_library.h"
#include "platform/lircd_socket_server.h"
#include "platform/system_host.h"
#include "platform/terminal.h"
#include "recognition/key_matcher.h"
#include "recognition/look_alikes.h"
#include "recognition/recognition_worker.h"
#include "settings/settings_in_force.h"
#include "shared/dry_run_actions.h"
#include "shared/output_lines.h"

namespace {

using namespace std::chrono_literals;

// The second line below a port message: the device and the system's reason.
void PrintOpenFailureReason() {
    if (std::string reason = GetHost().receivers->LastFailure(); !reason.empty())
        PrintProblem(EscapeControls(reason));
}

void ReportOpenFailure(const std::string& name) {
    ShowMessage("Unable to open port " + name);
    PrintOpenFailureReason();
}

// Counts the groups a load reports, for the start-up rule on the active group.
class GroupCounter : public CommandTableViews {
  public:
    void AppendGroup(const std::string&) override { ++groups; }
    void AppendEntry(const std::string&) override {}
    void AppendPortMapping(int, int, const CommandEntry&) override {}
    int groups = 0;
};

void ReadInstallation() {
    GroupCounter counter;
    OpenInstallation({.settings = true, .dataFiles = true, .views = &counter});
    if (g_nActiveGroup < 0 || g_nActiveGroup >= counter.groups)
        if (counter.groups > 0)
            g_nActiveGroup = 0;
}

// A fast replay recognises every duration on the capture thread before it reads the next edge;
// the repeat delay then runs on the recording's clock, so it decides as in real time.
RecordingSource::ClockHook FastPacing(RepeatDelayTimer& timer) {
    return [&timer](std::uint64_t recordingMicros) { timer.AdvanceTo(recordingMicros); };
}

bool OpenReceiver(const ReceiverOptions& options, RecordingSource::ClockHook hook,
                  bool withRecognition) {
    if (options.replay) {
        auto playback =
            options.fast ? RecordingSource::Playback::Fast : RecordingSource::Playback::RealTime;
        auto source = RecordingSource::Open(*options.replay, playback, std::move(hook));
        if (!source) {
            PrintProblem("Unable to open recording " + EscapeControls(*options.replay) + ": " +
                         std::strerror(errno));
            return false;
        }
        Recognition recognition = !withRecognition ? Recognition::NotStarted
                                  : options.fast   ? Recognition::OnCaptureThread
                                                   : Recognition::Worker;
        StartCapture(std::move(source), recognition);
        return true;
    }
    if (!options.device && !g_strReceiverProblem.empty())
        return false;  // the configured receiver is not known: the settings reader said why
    std::string port = options.device.value_or(g_strPortName);
    if (withRecognition) {
        OpenCapturePort(port);
        if (!g_hCommPort)
            PrintOpenFailureReason();
        return g_hCommPort != nullptr;
    }
    std::unique_ptr<EdgeSource> source = GetHost().receivers->OpenPort(port, g_dwCommMask);
    if (!source) {
        ReportOpenFailure(port);
        return false;
    }
    StartCapture(std::move(source), Recognition::NotStarted);
    return true;
}

// Debug mode with its trace; false, after saying why, when the trace cannot be written.
bool OpenDebugTrace() {
    const std::string name = "Zorvane_Debug.txt";
    std::string reason;
    if (!g_debugFile.Open(name, &reason)) {
        PrintProblem("the debug trace cannot be written: " + name + ": " + reason);
        return false;
    }
    g_bDebugMode = 1;
    return true;
}

// Waits until capture ends by itself, the user interrupts or the info lines cannot be written
// any more.
void WaitForEndOrInterrupt() {
    while (!Interrupted() && !OutputFailed() && !WaitForCaptureThreadEnd(100ms)) {
    }
}

}  // namespace

bool RefuseToReplace(const std::string& path) {
    std::optional<std::string> concern = ReplacementConcern(path);
    if (concern)
        PrintProblem(EscapeControls(path) + " left alone: " + *concern);
    return concern.has_value();
}

int RunCommands(const ReceiverOptions& receiver, bool dryRun, bool debugTrace, bool verbose,
                const std::optional<LircdSocketSetting>& lircdSocket) {
    CatchInterrupts();
    ReadInstallation();
    if (debugTrace && !OpenDebugTrace())
        return 1;
    bool fastReplay = receiver.replay && receiver.fast;
    FlushEachLine(!fastReplay || StandardOutputIsTerminal());
    RepeatDelayTimer timer(fastReplay);
    TerminalMainWindow mainWindow(timer, verbose);
    g_pMainDialog = &mainWindow;

    DryRunActions dryRunActions;
    std::unique_ptr<SystemActions> systemActions;
    Host host = GetHost();
    if (dryRun) {
        host.keyboard = &dryRunActions;
        host.windows = &dryRunActions;
        host.launcher = &dryRunActions;
        host.parallelPort = &dryRunActions;
    } else {
        systemActions = std::make_unique<SystemActions>();
        for (const std::string& problem : systemActions->Problems())
            std::fprintf(stderr, "zorvane-cli: %s\n", problem.c_str());
        systemActions->PutInto(host);
    }
    LircdSocketServer lircd;
    if (!StartLircdServing(lircdSocket, lircd))
        return 1;
    host.presses = &lircd;
    SetHost(host);

    RecordingSource::ClockHook hook;
    if (fastReplay)
        hook = FastPacing(timer);
    if (!OpenReceiver(receiver, hook, true))
        return 1;
    // A receiver is listened to without a word otherwise; a recording is the user's own file.
    if (!receiver.replay || StandardErrorIsTerminal())
        PrintProblem("listening to " + EscapeControls(g_hCommPort->Name()));
    // A fast replay runs ahead of the clock and is over at once: nothing steers it. Where the
    // interface is another's, a recording's run says so as it says what it listens to.
    std::unique_ptr<ControlPublication> control;
    if (!fastReplay)
        control = PublishRunControl(!receiver.replay || StandardErrorIsTerminal());
    std::unique_ptr<RunFrontWindowGroups> following;
    if (!fastReplay)
        following = FollowFrontWindowInRun();

    WaitForEndOrInterrupt();
    following.reset();
    control.reset();
    bool endedByItself = CaptureThreadEnded() && !Interrupted();
    WaitUntilProcessed(QueuedDurationCount());
    StopCapture();
    CloseCapturePort();
    g_debugFile.Close();
    g_pMainDialog = nullptr;
    host.presses = nullptr;
    SetHost(host);
    if (Interrupted())
        return InterruptedExitCode();
    // A recording ends; a device that stops by itself has failed.
    return CaptureFailed() || (endedByItself && !receiver.replay) ? 1 : 0;
}

namespace {

// Waits while learning collects the burst: until a recording's clock says it is over, half a
// second of quiet after it from a device, the time is up, a signal or the end of the capture.
void CollectBurst(const ReceiverOptions& receiver, int seconds,
                  const std::atomic<bool>& burstOver) {
    auto start = std::chrono::steady_clock::now();
    auto lastChange = start;
    std::size_t collected = 0;
    while (!Interrupted() && !burstOver && !CaptureThreadEnded()) {
        std::this_thread::sleep_for(20ms);
        auto now = std::chrono::steady_clock::now();
        std::size_t size;
        {
            std::lock_guard lock(g_csLearn);
            size = g_learnQueue.size();
        }
        if (size != collected) {
            collected = size;
            lastChange = now;
        }
        bool quietAfterBurst = !receiver.replay && collected > 1 && now - lastChange >= 500ms;
        if (quietAfterBurst || now - start >= std::chrono::seconds(seconds))
            break;
    }
}

}  // namespace

int LearnKey(const std::string& name, const ReceiverOptions& receiver, int seconds) {
    CatchInterrupts();
    OpenInstallation({.settings = true});
    const std::string keyFile = DataFilePath("Remote.dat");
    ReadKeyFile(keyFile);
    if (RefuseToReplace(keyFile))
        return 1;

    // A recording ends the burst at its first pause of half a second, on its own clock.
    std::atomic<bool> burstOver{false};
    std::uint64_t lastEdge = 0;
    bool firstEdge = true;
    RecordingSource::ClockHook hook = [&](std::uint64_t now) {
        if (!firstEdge && now - lastEdge >= 500000 && g_nEdgeCount > 1) {
            burstOver = true;
            while (g_bCaptureRunning)
                std::this_thread::sleep_for(1ms);
        }
        firstEdge = false;
        lastEdge = now;
    };
    OnNewKey();
    if (!OpenReceiver(receiver, hook, false))
        return 1;
    if (!receiver.replay && StandardErrorIsTerminal())
        std::fprintf(stderr, "Press the button on the remote now (%d s)\n", seconds);

    CollectBurst(receiver, seconds, burstOver);
    StopCapture();
    CloseCapturePort();
    if (Interrupted())
        return InterruptedExitCode();
    if (CaptureFailed())
        return 1;  // a burst cut by a failure is no key

    // Another program may have changed the key file while the burst was collected: add the key
    // to the file as it is now, under the installation's lock.
    std::unique_ptr<FolderLock> lock;
    if (std::optional<int> exitCode = TakeDataFolderLock(lock))
        return *exitCode;
    ReadKeyFile(keyFile);
    if (RefuseToReplace(keyFile))
        return 1;
    // The name as the key file keeps names: an existing key's bytes when it reads the same.
    std::vector<std::string> names;
    for (const std::string& existing : g_keyNames)
        names.push_back(TrimSpaces(existing));
    const std::optional<std::string> kept = NameForFiles(TrimSpaces(name), names);
    if (!kept) {
        PrintProblem("\"" + EscapeControls(name) + "\" cannot be kept in the key file: it holds " +
                     "names in Windows-1252, which has no place for some of its characters");
        return 1;
    }
    if (!OnAddKey(*kept) || !WriteKeyFile(keyFile))
        return 1;
    std::shared_lock libraryLock(g_libraryLock);
    std::printf("learned key %d \"%s\" with %u durations\n", g_nKeyCount - 1,
                EscapeControls(name).c_str(), g_keySampleCounts.back());
    if (std::string note = ToggleTwinNote(g_nKeyCount - 1); !note.empty())
        std::printf("recognised as %s\n", note.c_str());
    if (std::string note = LookAlikeNote(g_nKeyCount - 1, g_nErrorTolerance); !note.empty())
        std::fprintf(stderr, "%s\n", EscapeControls(note).c_str());
    return 0;
}

int RecordEdges(const ReceiverOptions& receiver, int seconds) {
    CatchInterrupts();
    OpenInstallation({.settings = true});
    if (!receiver.device && !g_strReceiverProblem.empty())
        return 1;  // the configured receiver is not known: the settings reader said why
    std::string port = receiver.device.value_or(g_strPortName);
    std::unique_ptr<EdgeSource> source = GetHost().receivers->OpenPort(port, g_dwCommMask);
    if (!source) {
        ReportOpenFailure(port);
        return 1;
    }
    if (!source->Start()) {
        ShowMessage("Unable to set mask");
        return 1;
    }
    std::atomic<bool> done{false};
    std::thread stopper([&] {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done && !Interrupted() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(20ms);
        while (!done) {  // a release can be lost between two waits: repeat it
            source->Release();
            std::this_thread::sleep_for(20ms);
        }
    });
    std::uint32_t previous = ReadMicroseconds();
    int exitCode = 0;
    for (std::uint64_t index = 0;; ++index) {
        Edge edge = source->WaitForEdge();
        if (edge.kind == Edge::Kind::Failed) {
            ShowMessage(source->FailureMessage());
            exitCode = 1;
        }
        if (edge.kind != Edge::Kind::Change)
            break;
        std::uint32_t micros = edge.elapsed.value_or(0);
        if (!edge.elapsed) {
            std::uint32_t now = ReadMicroseconds();
            micros = now - previous;
            previous = now;
        }
        std::printf("%s\n", FormatRecordingLine(index, micros).c_str());
        FinishOutputLine();
        if (OutputFailed())
            break;  // nobody reads the recording any more
    }
    done = true;
    stopper.join();
    return Interrupted() ? InterruptedExitCode() : exitCode;
}
