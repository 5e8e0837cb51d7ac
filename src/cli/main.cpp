// zorvane-cli: the headless program. Inspects the data files of an installation, runs the
// configured commands from a receiver or a recording, learns keys and records what a receiver
// delivers.

#include <CLI/CLI.hpp>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_registration.h"
#include "cli/command_registry.h"
#include "cli/interrupts.h"
#include "cli/program_options.h"
#include "cli/terminal_host.h"
#include "cli/terminal_text.h"
#include "cli/window_note.h"
#include "core/data_file_io.h"
#include "core/files_together.h"
#include "core/host.h"
#include "platform/system_file_store.h"
#include "platform/system_host.h"
#include "shared/output_lines.h"

namespace {

// The first word that is not an option names the command; a word that names none is answered
// here, before the parser would call it an unexpected argument.
std::optional<std::string> UnknownCommand(const CLI::App& app, int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        // Among the options before the command, --data-dir is the one that takes a value. In
        // "--data-dir /srv/z keys" the step skips /srv/z, which would otherwise be taken for the
        // command. The form --data-dir=/srv/z is a single word and is skipped as an option. A new
        // program-wide option with a value needs the same treatment.
        if (word == "--data-dir")
            ++i;  // its value
        if (word.starts_with("-"))
            continue;
        // The empty filter asks CLI11 for every registered subcommand. The overload without an
        // argument lists only the parsed ones, and nothing has been parsed yet.
        for (const CLI::App* command : app.get_subcommands({}))
            if (command->get_name() == word)
                return std::nullopt;
        return word;
    }
    // No command word at all, as with --help alone or an empty command line, is left to the
    // parser.
    return std::nullopt;
}

// Reads the command line; its callbacks choose the command. None when a command is to run;
// otherwise the exit code: 0 after --help, --version or --diagnose, 2 for wrong usage.
std::optional<int> ParseCommandLine(CLI::App& app, std::vector<std::string> arguments) {
    std::vector<char*> argumentPointers;
    for (std::string& argument : arguments)
        argumentPointers.push_back(argument.data());
    const int argc = static_cast<int>(argumentPointers.size());
    char** argv = argumentPointers.data();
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
    return std::nullopt;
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

int main(int argc, char** argv) {
    PrepareProcess();
#ifdef SIGPIPE
    // A reader that went away (`| head`, `| true`) makes the write fail instead of ending the
    // process, possibly in the middle of a command: CheckedOutput reports it.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    CLI::App app{
        "zorvane-cli: the infrared remote-control command keyboard, without windows.\n"
        "Reads Zorvane.ini, Remote.dat and Zorvane.bin from the working directory (or the folder "
        "of --data-dir).\n"
        "Exit codes: 0 success, 1 a runtime failure, 2 wrong usage, 130 and 143 after a clean "
        "stop on SIGINT and SIGTERM."};
    app.require_subcommand(1);
    ProgramOptions options(app);
    CommandRegistry registry;
    RegisterInspectCommands(app, registry);
    RegisterReceptionCommands(app, registry);
    RegisterEditCommands(app, registry);
    RegisterGroupCommands(app, registry);
    RegisterImportCommand(app, registry);
    if (std::optional<int> exitCode = ParseCommandLine(app, ProgramArguments(argc, argv)))
        return *exitCode;

    // Paths given on the command line name files from the folder the command started in, also
    // when --data-dir or --user-data then changes the working directory.
    if (options.MovesWorkingDirectory())
        registry.MakeFileNamesAbsolute();
    if (std::optional<int> exitCode = options.EnterDataFolder())
        return *exitCode;
    TerminalMessages messages;
    SystemServices services;
    services.files.lockWait.interrupted = [] { return Interrupted() != 0; };
    services.files.lockWait.waiting = [](const std::string& lockFile) {
        PrintProblem(EscapeControls(InstallationLock::WaitingText(lockFile)));
    };
    SetHost(services.MakeHost(&messages));

    // A save that a killed program left half done is finished before anything reads the files.
    if (InterruptedSavePending(g_strWorkDir)) {
        CatchInterrupts();
        FinishInterruptedSave(g_strWorkDir);
        if (Interrupted())
            return InterruptedExitCode();
    }
    const int exitCode = registry.RunChosenCommand();
    if (exitCode == 0 && DataFolderWasLocked())
        TellWindowTakesChangeIn();
    return CheckedOutput(exitCode);
}
