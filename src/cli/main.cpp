// zorvane-cli: the headless program. Inspects the data files of an installation, runs the
// configured commands from a receiver or a recording, learns keys and records what a receiver
// delivers.

#include <CLI/CLI.hpp>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/control_commands.h"
#include "cli/edit_commands.h"
#include "cli/group_window_command.h"
#include "cli/import_command.h"
#include "cli/inspect_commands.h"
#include "cli/interrupts.h"
#include "cli/lircd_serving.h"
#include "cli/reception_commands.h"
#include "cli/settings_command.h"
#include "cli/terminal_host.h"
#include "cli/terminal_text.h"
#include "cli/window_note.h"
#include "core/data_file_io.h"
#include "core/files_together.h"
#include "core/host.h"
#include "core/path_names.h"
#include "keys/key_library.h"
#include "platform/system_file_store.h"
#include "platform/system_host.h"
#include "platform/user_data_folder.h"
#include "recognition/key_matcher.h"
#include "shared/output_lines.h"

namespace {

void AddReceiverOptions(CLI::App& command, ReceiverOptions& options, bool withReplay) {
    CLI::Option* device = command.add_option(
        "--device", options.device,
        "Receive from this device (a LIRC device such as /dev/lirc0 or a serial line) instead of "
        "the configured port");
    if (!withReplay)
        return;
    CLI::Option* replay =
        command.add_option("--replay", options.replay,
                           "Receive from a recording (one 'pulse N' or 'space N' line per "
                           "edge); - reads standard input");
    command
        .add_flag("--fast", options.fast,
                  "Replay as fast as the engine takes it, with timers on the recording's clock")
        ->needs(replay);
    device->excludes(replay);
}

// Accepts a whole number of at least 1 that fits an int; says what it wants otherwise.
const CLI::Validator kPositiveWholeNumber(
    [](std::string& text) -> std::string {
        errno = 0;
        char* end = nullptr;
        long value = std::strtol(text.c_str(), &end, 10);
        bool digitsOnly = !text.empty() && text.find_first_not_of("0123456789") == text.npos;
        if (!digitsOnly || errno != 0 || *end != '\0' || value < 1 || value > 1 << 30)
            return "wants a positive whole number of seconds, not '" + EscapeControls(text) + "'";
        return {};
    },
    "SECONDS");

// The first word that is not an option names the command; a word that names none is answered
// here, before the parser would call it an unexpected argument.
std::optional<std::string> UnknownCommand(const CLI::App& app, int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        if (word == "--data-dir")
            ++i;  // its value
        if (word.starts_with("-"))
            continue;
        for (const CLI::App* command : app.get_subcommands({}))
            if (command->get_name() == word)
                return std::nullopt;
        return word;
    }
    return std::nullopt;
}

// A relative path made absolute against the working directory now; empty and "-" (standard
// input) stay as they are.
std::string FromStartFolder(const std::string& path) {
    if (path.empty() || path == "-" || path.front() == '/')
        return path;
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(PathFromText(path), error);
    return error ? path : TextOfPath(absolute);
}

// Output that could not be written is a failure: a listing cut short must not look complete.
// What the command did stays done (a save among it); only the exit code says that the output
// failed.
int CheckedOutput(int exitCode) {
    const std::optional<std::string> failure = FinishOutput();
    if (!failure)
        return exitCode;
    PrintProblem("cannot write the output" + (failure->empty() ? "" : ": " + *failure));
    return exitCode == 0 ? 1 : exitCode;
}

}  // namespace

int main(int systemArgc, char** systemArgv) {
    PrepareProcess();
#ifdef SIGPIPE
    // A reader that went away (`| head`, `| true`) makes the write fail instead of ending the
    // process, possibly in the middle of a command: CheckedOutput reports it.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    std::vector<std::string> arguments = ProgramArguments(systemArgc, systemArgv);
    std::vector<char*> argumentPointers;
    for (std::string& argument : arguments)
        argumentPointers.push_back(argument.data());
    const int argc = static_cast<int>(argumentPointers.size());
    char** argv = argumentPointers.data();
    CLI::App app{
        "zorvane-cli: the infrared remote-control command keyboard, without windows.\n"
        "Reads Zorvane.ini, Remote.dat and Zorvane.bin from the working directory (or the folder "
        "of --data-dir).\n"
        "Exit codes: 0 success, 1 a runtime failure, 2 wrong usage, 130 and 143 after a clean "
        "stop on SIGINT and SIGTERM."};
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string("zorvane-cli ") + ZORVANE_VERSION);
    std::string dataDir;
    CLI::Option* dataDirOption =
        app.add_option("--data-dir", dataDir,
                       "Use this existing folder as the data directory (it becomes the working "
                       "directory)");
    bool userData = false;
    app.add_flag("--user-data", userData,
                 "Use the per-user data folder " + UserDataFolderDescription() +
                     ", created when it is not there")
        ->excludes(dataDirOption);
    app.add_flag_callback(
           "--diagnose",
           [] {
               std::fputs(DescribeSessionBackends().c_str(), stdout);
               throw CLI::Success();
           },
           "Print the backend chosen for typing and for windows in this session, and why")
        ->trigger_on_parse();

    std::string file;
    bool json = false;
    auto addInspection = [&](const char* name, const char* help, const char* defaultFile) {
        CLI::App* command = app.add_subcommand(name, help);
        command->add_option("FILE", file,
                            std::string("The file to read (default: ") + defaultFile +
                                " in the working directory)");
        command->add_flag("--json", json, "One JSON document for scripts");
        return command;
    };
    CLI::App* keys = addInspection("keys", "Show the learned keys of a key file", "Remote.dat");
    std::string svgFolder;
    bool lookAlikes = false;
    keys->add_flag("--conflicts", lookAlikes,
                   "List the pairs of keys that the error tolerance in force cannot tell apart, "
                   "and the largest tolerance that tells every key apart");
    keys->add_option("--svg", svgFolder,
                     "Also draw each key's pulse train into the folder DIR (made when missing), "
                     "one SVG file per key named by its index: 00.svg, 01.svg, ...")
        ->option_text("DIR");
    CLI::App* commands = addInspection(
        "commands", "Show the active group and every record of a command file", "Zorvane.bin");
    CLI::App* settings = addInspection(
        "settings", "Show the settings in force and the Settings page values, or change them",
        "Zorvane.ini");
    SettingsChanges settingsChanges;
    AddSettingsOptions(*settings, settingsChanges);
    std::string settingsLircdSocket;
    CLI::Option* settingsLircdOption =
        settings
            ->add_option("--lircd-socket", settingsLircdSocket,
                         "Serve the keys to LIRC programs on this socket whenever Zorvane runs: "
                         "on (the default, $XDG_RUNTIME_DIR/lirc/lircd), off or an absolute "
                         "path; kept in Zorvane.extra, saved with Zorvane.bin")
            ->type_name("on|off|PATH");
    CLI::App* receiverList = app.add_subcommand(
        "receivers",
        "List the receivers this machine has (kernel infrared receivers, serial ports, USB "
        "serial adapters), the configured one marked with *");
    receiverList->add_flag("--json", json, "One JSON document for scripts");
    CLI::App* keyNames = app.add_subcommand(
        "key-names",
        "List every key name --keys accepts: the name the window writes, then its other names");
    keyNames->add_flag("--json", json, "One JSON document for scripts");
    CLI::App* rewrite = app.add_subcommand(
        "rewrite", "Read the three data files and write back those that loaded without a message");

    ReceiverOptions receiver;
    bool dryRun = false, debugTrace = false, exact = false, verbose = false;
    CLI::App* run = app.add_subcommand(
        "run", "Receive and run the active group's command of every recognised key");
    AddReceiverOptions(*run, receiver, true);
    run->add_flag("--dry-run", dryRun, "Print each action instead of doing it");
    run->add_flag("--debug-trace", debugTrace, "Write Zorvane_Debug.txt in the working directory");
    run->add_flag("--exact", exact,
                  "The matching rules exactly: where several keys agree, the first in key order "
                  "wins, RC-5 and RC-6 keys answer only the toggle state they were learned in, "
                  "and keys answer their whole learned bursts, one action per recognition");
    run->add_flag("--verbose", verbose,
                  "Also tell, on standard error, every burst that matched no key: its durations "
                  "and how long it lasted");
    std::string runLircdSocket;
    CLI::Option* runLircdOption =
        run->add_option("--lircd-socket", runLircdSocket,
                        "Serve every recognised press and repeat to LIRC programs (irw, irexec, "
                        "Kodi) as lircd does, on this socket: on (the default, "
                        "$XDG_RUNTIME_DIR/lirc/lircd), off or an absolute path; instead of the "
                        "setting (settings --lircd-socket)")
            ->type_name("on|off|PATH");

    std::string keyName;
    int seconds = 10;
    CLI::App* learn =
        app.add_subcommand("learn", "Learn one burst as a new key and save Remote.dat");
    learn->add_option("NAME", keyName, "The key's name (no spaces)")->required();
    AddReceiverOptions(*learn, receiver, true);
    learn->add_option("--seconds", seconds, "Collect for at most this long (default 10)")
        ->check(kPositiveWholeNumber);
    learn->add_flag("--exact", exact,
                    "Keep the whole burst as the key, repeats and second presses included");

    CLI::App* record = app.add_subcommand(
        "record", "Print what the receiver delivers as a recording, until Ctrl+C or --seconds");
    AddReceiverOptions(*record, receiver, false);
    int recordSeconds = 0;
    record->add_option("--seconds", recordSeconds, "Stop after this many seconds")
        ->check(kPositiveWholeNumber);

    const char* kKeyHelp = "The key's name, or #INDEX as 'keys' shows it";
    std::string keyChoice;
    CLI::App* deleteKey = app.add_subcommand(
        "delete-key",
        "Delete a key with its entries and port bytes in every group; saves Remote.dat and "
        "Zorvane.bin");
    deleteKey->add_option("KEY", keyChoice, kKeyHelp)->required();

    const char* kGroupHelp = "The group's name, or #INDEX as 'commands' shows it";
    std::string groupChoice, entryName, byteText;
    CLI::App* entry = app.add_subcommand(
        "entry", "Add or delete a command entry of a group, as the Configure page does");
    entry->require_subcommand(1);
    EntryAddOptions entryAdd;
    CLI::App* entryAddCommand = entry->add_subcommand(
        "add", "Add an entry to a group (made when no group has the name); saves Zorvane.bin");
    entryAddCommand->add_option("GROUP", entryAdd.group, kGroupHelp)->required();
    entryAddCommand->add_option("ENTRY", entryAdd.entry, "The entry's name")->required();
    entryAddCommand->add_option("KEY", entryAdd.key, kKeyHelp)->required();
    CLI::Option* keysOption = entryAddCommand->add_option(
        "--keys", entryAdd.keys,
        "The key combination to type, such as \"Ctrl + S\" (key-names lists the names)");
    CLI::Option* classOption = entryAddCommand->add_option(
        "--window-class", entryAdd.windowClass,
        "Type the keys into the window of this class (with --window-title: of both)");
    CLI::Option* titleOption = entryAddCommand->add_option(
        "--window-title", entryAdd.windowTitle, "Type the keys into the window of this title");
    entryAddCommand
        ->add_option("--launch", entryAdd.launch, "Open this program or document, or run this command line, instead")
        ->excludes(keysOption)
        ->excludes(classOption)
        ->excludes(titleOption);
    entryAddCommand
        ->add_option("--select-group", entryAdd.selectGroup,
                     "Make a group active instead: next, previous, or a group's name or #INDEX")
        ->excludes(keysOption)
        ->excludes(classOption)
        ->excludes(titleOption)
        ->excludes("--launch");
    entryAddCommand->add_flag("--repeat-delay", entryAdd.repeatDelay,
                              "Ignore recognised keys for the repeat delay after the entry ran");
    entryAddCommand->add_flag("--replace", entryAdd.replace,
                              "Replace the group's entry of that name instead of refusing");
    CLI::App* entryDelete = entry->add_subcommand(
        "delete", "Delete the entry of that name from a group; saves Zorvane.bin");
    entryDelete->add_option("GROUP", groupChoice, kGroupHelp)->required();
    entryDelete->add_option("ENTRY", entryName, "The entry's name")->required();

    CLI::App* port = app.add_subcommand(
        "port", "Give a key a parallel-port data byte in a group, or take it away");
    port->require_subcommand(1);
    CLI::App* portSet = port->add_subcommand(
        "set",
        "The key writes BYTE to the data lines while the group is active; saves "
        "Zorvane.bin");
    portSet->add_option("GROUP", groupChoice, kGroupHelp)->required();
    portSet->add_option("KEY", keyChoice, kKeyHelp)->required();
    portSet->add_option("BYTE", byteText, "The byte in hexadecimal: ff, 0xFF, 7")->required();
    CLI::App* portDelete =
        port->add_subcommand("delete", "The key writes no byte in the group; saves Zorvane.bin");
    portDelete->add_option("GROUP", groupChoice, kGroupHelp)->required();
    portDelete->add_option("KEY", keyChoice, kKeyHelp)->required();

    CLI::App* group = app.add_subcommand(
        "group", "Choose the active group, of the Zorvane that runs in this session or saved");
    group->require_subcommand(1);
    CLI::App* groupSelect = group->add_subcommand(
        "select",
        "Make the group the active group: of the Zorvane that runs in this session on this data "
        "folder, otherwise the one Zorvane.bin keeps (saves it)");
    groupSelect->add_option("GROUP", groupChoice, kGroupHelp)->required();
    CLI::App* groupNext = group->add_subcommand(
        "next", "Make the Zorvane that runs in this session select the next group");
    CLI::App* groupPrevious = group->add_subcommand(
        "previous", "Make the Zorvane that runs in this session select the previous group");
    CLI::App* groupActive = group->add_subcommand(
        "active", "Print the active group of the Zorvane that runs in this session (0 is the "
                  "first)");
    GroupWindowOptions groupWindowOptions;
    CLI::App* groupWindow = AddGroupWindowCommand(*group, groupWindowOptions, kGroupHelp);

    ImportOptions importOptions;
    CLI::App* import = app.add_subcommand(
        "import",
        "Add a key for each button of a remote in a LIRC configuration file (lircd.conf)");
    import->add_option("FILE", importOptions.file, "The LIRC configuration file")->required();
    import->add_option("--remote", importOptions.remote,
                       "The remote to import when the file holds several");
    import
        ->add_option("--index", importOptions.index,
                     "The N-th remote of that name (of the file without --remote), from 1")
        ->check(CLI::PositiveNumber);
    import->add_option("--only", importOptions.only, "Import only these buttons (NAME,NAME...)")
        ->delimiter(',');
    import->add_flag("--dry-run", importOptions.dryRun, "List what would be added, change nothing");

    if (std::optional<std::string> unknown = UnknownCommand(app, argc, argv)) {
        PrintProblem("unknown command '" + EscapeControls(*unknown) +
                     "' (zorvane-cli --help lists the commands)");
        return 2;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForVersion& version) {
        return app.exit(version);
    } catch (const CLI::Success&) {
        return 0;
    } catch (const CLI::ParseError& error) {
        app.exit(error);
        return 2;
    }

    if (userData) {
        std::string problem;
        dataDir = UserDataFolder(problem);
        if (dataDir.empty()) {
            PrintProblem("the per-user data folder cannot be used: " + problem);
            return 1;
        }
    }
    // Paths given on the command line name files from the folder the command started in, also
    // when --data-dir or --user-data then changes the working directory.
    if (dataDirOption->count() > 0 || userData) {
        for (std::string* path : {&file, &svgFolder, &importOptions.file})
            *path = FromStartFolder(*path);
        for (std::optional<std::string>* path : {&receiver.replay, &receiver.device})
            if (*path)
                **path = FromStartFolder(**path);
    }
    if (dataDirOption->count() > 0 && dataDir.empty()) {
        PrintProblem("--data-dir: an empty name is no folder (use --data-dir . for this one)");
        return 2;
    }
    if (!dataDir.empty()) {
        std::error_code error;
        if (!std::filesystem::is_directory(PathFromText(dataDir), error)) {
            PrintProblem("--data-dir: " + EscapeControls(dataDir) + " is not a folder");
            return 2;
        }
        std::filesystem::current_path(PathFromText(dataDir), error);
        if (error) {
            PrintProblem("--data-dir: " + EscapeControls(dataDir) + ": " + error.message());
            return 1;
        }
    }
    std::error_code noWorkDir;
    g_strWorkDir = TextOfPath(std::filesystem::current_path(noWorkDir));
    if (noWorkDir) {
        PrintProblem("the working directory cannot be used: " + noWorkDir.message());
        return 1;
    }
    TerminalMessages messages;
    SystemServices services;
    services.files.lockWait.interrupted = [] { return Interrupted() != 0; };
    services.files.lockWait.waiting = [](const std::string& lockFile) {
        PrintProblem(EscapeControls(InstallationLock::WaitingText(lockFile)));
    };
    SetHost(services.MakeHost(&messages));
    if (exact) {
        g_bToggleTwins = 0;
        g_bBestOfAgreeingKeys = 0;
        g_bPresses = 0;
    }

    // A save that a killed program left half done is finished before anything reads the files.
    if (InterruptedSavePending(g_strWorkDir)) {
        CatchInterrupts();
        FinishInterruptedSave(g_strWorkDir);
        if (Interrupted())
            return InterruptedExitCode();
    }

    auto fileOr = [&](const char* name) { return file.empty() ? DataFilePath(name) : file; };
    auto dispatch = [&] {
        if (*keys)
            return lookAlikes ? ShowLookAlikes(fileOr("Remote.dat"), json)
                              : ShowKeys(fileOr("Remote.dat"), json, svgFolder);
        if (*commands)
            return ShowCommands(fileOr("Zorvane.bin"), json);
        if (*settings && settingsLircdOption->count() > 0) {
            std::optional<LircdSocketSetting> choice =
                LircdSocketChoice(settingsLircdSocket, "--lircd-socket");
            const int exitCode = choice ? LircdSocketCommand(*choice) : 2;
            if (exitCode != 0 || !settingsChanges.Any())
                return exitCode;
        }
        if (*settings && settingsChanges.Any())
            return ChangeSettings(fileOr("Zorvane.ini"), settingsChanges);
        if (*settings)
            return ShowSettings(fileOr("Zorvane.ini"), json);
        if (*receiverList)
            return ShowReceivers(json);
        if (*keyNames)
            return ShowKeyNames(json);
        if (*rewrite)
            return RewriteDataFiles();
        if (*run) {
            std::optional<LircdSocketSetting> lircdSocket;
            if (runLircdOption->count() > 0 &&
                !(lircdSocket = LircdSocketChoice(runLircdSocket, "--lircd-socket")))
                return 2;
            return RunCommands(receiver, dryRun, debugTrace, verbose, lircdSocket);
        }
        if (*learn)
            return LearnKey(keyName, receiver, seconds);
        if (*deleteKey)
            return DeleteKeyCommand(keyChoice);
        if (*entryAddCommand)
            return EntryAddCommand(entryAdd);
        if (*entryDelete)
            return EntryDeleteCommand(groupChoice, entryName);
        if (*portSet)
            return PortSetCommand(groupChoice, keyChoice, byteText);
        if (*portDelete)
            return PortDeleteCommand(groupChoice, keyChoice);
        if (*groupSelect)
            return SelectGroupCommand(groupChoice);
        if (*groupNext || *groupPrevious)
            return StepRunningGroup(groupNext->parsed());
        if (*groupActive)
            return ShowRunningGroup();
        if (*groupWindow)
            return GroupWindowCommand(groupWindowOptions);
        if (*import)
            return ImportRemote(importOptions);
        return RecordEdges(receiver, recordSeconds > 0 ? recordSeconds : 1 << 30);
    };
    const int exitCode = dispatch();
    if (exitCode == 0 && DataFolderWasLocked())
        TellWindowTakesChangeIn();
    return CheckedOutput(exitCode);
}
