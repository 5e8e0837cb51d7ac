#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "cli/command_registration.h"
#include "cli/command_registry.h"
#include "cli/lircd_serving.h"
#include "cli/reception_commands.h"
#include "core/text_rules.h"
#include "keys/key_library.h"
#include "recognition/key_matcher.h"

namespace {

void AddReceiverOptions(CLI::App& command, CommandRegistry& registry, ReceiverOptions& options,
                        bool withReplay) {
    CLI::Option* device = command.add_option(
        "--device", options.device,
        "Receive from this device (a LIRC device such as /dev/lirc0 or a serial line) instead of "
        "the configured port");
    registry.NamesFile(options.device);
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
    registry.NamesFile(options.replay);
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

// --exact: the matching rules without the program's additions.
void UseExactMatching() {
    g_bToggleTwins = 0;
    g_bBestOfAgreeingKeys = 0;
    g_bPresses = 0;
}

void RegisterRun(CLI::App& app, CommandRegistry& registry) {
    struct RunOptions {
        ReceiverOptions receiver;
        bool dryRun = false, debugTrace = false, exact = false, verbose = false;
        std::string lircdSocket;
        CLI::Option* lircdSocketOption = nullptr;
    };
    auto options = std::make_shared<RunOptions>();
    CLI::App* run = app.add_subcommand(
        "run", "Receive and run the active group's command of every recognised key");
    AddReceiverOptions(*run, registry, options->receiver, true);
    run->add_flag("--dry-run", options->dryRun, "Print each action instead of doing it");
    run->add_flag("--debug-trace", options->debugTrace,
                  "Write Zorvane_Debug.txt in the working directory");
    run->add_flag("--exact", options->exact,
                  "The matching rules exactly: where several keys agree, the first in key order "
                  "wins, RC-5 and RC-6 keys answer only the toggle state they were learned in, "
                  "and keys answer their whole learned bursts, one action per recognition");
    run->add_flag("--verbose", options->verbose,
                  "Also tell, on standard error, every burst that matched no key: its durations "
                  "and how long it lasted");
    options->lircdSocketOption =
        run->add_option("--lircd-socket", options->lircdSocket,
                        "Serve every recognised press and repeat to LIRC programs (irw, irexec, "
                        "Kodi) as lircd does, on this socket: on (the default, "
                        "$XDG_RUNTIME_DIR/lirc/lircd), off or an absolute path; instead of the "
                        "setting (settings --lircd-socket)")
            ->type_name("on|off|PATH");
    registry.Handle(*run, [options] {
        if (options->exact)
            UseExactMatching();
        std::optional<LircdSocketSetting> lircdSocket;
        if (options->lircdSocketOption->count() > 0 &&
            !(lircdSocket = LircdSocketChoice(options->lircdSocket, "--lircd-socket")))
            return 2;
        return RunCommands(options->receiver, options->dryRun, options->debugTrace,
                           options->verbose, lircdSocket);
    });
}

void RegisterLearn(CLI::App& app, CommandRegistry& registry) {
    struct LearnOptions {
        std::string name;
        ReceiverOptions receiver;
        int seconds = 10;
        bool exact = false;
    };
    auto options = std::make_shared<LearnOptions>();
    CLI::App* learn =
        app.add_subcommand("learn", "Learn one burst as a new key and save Remote.dat");
    learn->add_option("NAME", options->name, "The key's name (no spaces)")->required();
    AddReceiverOptions(*learn, registry, options->receiver, true);
    learn->add_option("--seconds", options->seconds, "Collect for at most this long (default 10)")
        ->check(kPositiveWholeNumber);
    learn->add_flag("--exact", options->exact,
                    "Keep the whole burst as the key, repeats and second presses included");
    registry.Handle(*learn, [options] {
        if (options->exact)
            UseExactMatching();
        return LearnKey(options->name, options->receiver, options->seconds);
    });
}

void RegisterRecord(CLI::App& app, CommandRegistry& registry) {
    struct RecordOptions {
        ReceiverOptions receiver;
        int seconds = 0;  // 0: until Ctrl+C
    };
    auto options = std::make_shared<RecordOptions>();
    CLI::App* record = app.add_subcommand(
        "record", "Print what the receiver delivers as a recording, until Ctrl+C or --seconds");
    AddReceiverOptions(*record, registry, options->receiver, false);
    record->add_option("--seconds", options->seconds, "Stop after this many seconds")
        ->check(kPositiveWholeNumber);
    registry.Handle(*record, [options] {
        return RecordEdges(options->receiver, options->seconds > 0 ? options->seconds : 1 << 30);
    });
}

}  // namespace

void RegisterReceptionCommands(CLI::App& app, CommandRegistry& registry) {
    RegisterRun(app, registry);
    RegisterLearn(app, registry);
    RegisterRecord(app, registry);
}
