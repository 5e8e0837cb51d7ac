#include "gui/app/remote_app.h"

#include <QFont>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "capture/edge_capture.h"
#include "commands/command_table.h"
#include "core/host.h"
#include "core/main_window_host.h"
#include "core/message_host.h"
#include "core/path_names.h"
#include "gui/app/control_interface.h"
#include "gui/app/lircd_service.h"
#include "gui/app/qt_message_host.h"
#include "gui/app/receiver_choice.h"
#include "gui/app/resources.h"
#include "gui/app/stop_requests_watch.h"
#include "gui/main_window/front_window_groups.h"
#include "gui/main_window/group_hot_keys.h"
#include "gui/main_window/info_panel.h"
#include "gui/main_window/main_dialog.h"
#include "gui/main_window/save_data_files.h"
#include "gui/pages/configure_page.h"
#include "keys/key_library.h"
#include "platform/session_choice.h"
#include "platform/system_host.h"
#include "recognition/key_matcher.h"
#include "shared/dry_run_actions.h"

namespace {

// The hosts of the engine for the desktop program.
struct ProgramHosts {
    ProgramHosts(const ProgramOptions& options, const SessionChoice& choice) : receivers(options) {
        Host host = services.MakeHost(&messages, &receivers);
        // A save waits a while for a zorvane-cli that changes the files, never for ever.
        services.files.lockWait.limit = std::chrono::seconds(10);
        services.files.lockWait.waiting = [](const std::string& lockFile) {
            std::fprintf(stderr, "zorvane: %s\n", InstallationLock::WaitingText(lockFile).c_str());
        };
        // Made in a dry run too, to list the windows for choosing one by hand; nothing types.
        system = std::make_unique<SystemActions>(choice.Backends());
        if (options.dryRun) {
            host.keyboard = &dryRun;
            host.windows = &dryRun;
            host.launcher = &dryRun;
            host.parallelPort = &dryRun;
        } else {
            system->PutInto(host);
        }
        // The port message keeps its text; the device and the system's reason go under it.
        messages.SetDetails([this](const std::string& text) {
            return text.starts_with("Unable to open port ") ? receivers.LastFailure() : "";
        });
        host.presses = lircd.Listener();
        SetHost(host);
        g_bToggleTwins = options.exact ? 0 : 1;
        g_bBestOfAgreeingKeys = options.exact ? 0 : 1;
        g_bPresses = options.exact ? 0 : 1;
    }
    ~ProgramHosts() { SetHost(Host{}); }

    QtMessageHost messages;
    SystemServices services;
    ReceiverChoice receivers;
    DryRunActions dryRun;
    std::unique_ptr<SystemActions> system;
    LircdService lircd;
};

QtMessageHost* g_windowMessages = nullptr;  // the running window's, for the exit handler

// Qt ends the process with exit() when its display goes away (the X server died, the session
// was torn down). The changes are saved as at the end of a session and the workers stopped, so
// nothing is lost and the threads are joined; messages go to standard error only, since no box
// can be shown any more. A window that ended in its own order left nothing to do.
void LeaveWithoutADisplay() {
    if (!g_pMainDialog || !g_windowMessages)
        return;
    g_windowMessages->Close();
    if (g_bModified)
        SaveDataFilesAtSessionEnd();  // Qt's exit code is 1 already
    StopCapture();
}

}  // namespace

CRemoteApp::CRemoteApp(int& argc, char** argv, ProgramOptions options)
    : QApplication(argc, argv), options_(std::move(options)) {
    setApplicationName("Zorvane");
    // The desktop entry: the Wayland app id, and how docks and the portal know the program.
    setDesktopFileName("net.zorvane.Zorvane");
    setApplicationVersion(ZORVANE_VERSION);
    setQuitOnLastWindowClosed(false);
    QFont font("DejaVu Sans");
    font.setPointSize(8);
    setFont(font);
    InitResources();
}

int CRemoteApp::InitInstance() {
    // One Zorvane per session: a second one hands its command line to the first and ends.
    std::error_code noFolder;
    const QStringList runOptions = RunOptions(TextOfPath(std::filesystem::current_path(noFolder)),
                                              options_.device, options_.replay);
    ControlName name = TakeControlName();
    if (name == ControlName::OwnedByAnother) {
        QString problem;
        QVariant answer;
        if (CallRunningProgram("CommandLine", {arguments(), runOptions}, problem, &answer))
            problem = answer.toString();
        if (problem.isEmpty())
            return 0;
        std::fprintf(stderr, "zorvane: %s\n", problem.toUtf8().constData());
        return 1;
    }
    SessionChoice choice;
    for (const std::string& problem : choice.Problems())
        std::fprintf(stderr, "zorvane: %s\n", problem.c_str());
    if (options_.dryRun)
        choice.MakeDryRun();
    ProgramHosts hosts(options_, choice);
    std::unique_ptr<HotKeyRegistrar> hotKeys = choice.MakeGroupHotKeys();
    CMainDialog dialog(hotKeys.get(), ReceiverOverride(options_));
    dialog.ShowBackends(choice.Reasons());
    dialog.SetWindowLister(hosts.system->WindowList());
    hosts.messages.SetParentWindow(&dialog);
    hosts.messages.SetNoteLine(
        [&dialog](const std::string& text) { dialog.Info().ShowNote(text); });
    connect(&dialog, &CMainDialog::Destroying, this, [&hosts] { hosts.messages.Close(); });
    connect(&dialog, &CMainDialog::Destroyed, this, &QApplication::quit, Qt::QueuedConnection);

    WatchStopRequests(&dialog, [&dialog] { dialog.EndSession(); });

    ControlService control(&dialog, runOptions);
    if (name == ControlName::Owned)
        control.Publish();

    g_windowMessages = &hosts.messages;
    static const bool exitHandlerSet = std::atexit(LeaveWithoutADisplay) == 0;
    (void)exitHandlerSet;
    if (dialog.OnInitDialog()) {
        hosts.lircd.ApplySetting();
        FrontWindowGroups frontWindowGroups(dialog, choice);
        dialog.SetFrontWindowGroups(&frontWindowGroups);
        dialog.Configure().SetFrontWindowProblem(frontWindowGroups.Problem());
        control.Ready();
        if (!dialog.StartsHidden())
            dialog.show();
        exec();
        dialog.SetFrontWindowGroups(nullptr);
    }
    g_pMainDialog = nullptr;
    g_windowMessages = nullptr;
    return dialog.SaveFailed() ? 1 : 0;
}
