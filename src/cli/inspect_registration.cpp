/*
 * Declares the commands that show or rewrite data files to CLI11 and ties each to the function
 * that carries it out. Registration happens before parsing: options are bound to variables on the
 * heap, CLI11 fills them from the command line, and the handler given to the registry reads them
 * when its command runs. Each handler of a command with options holds a shared pointer to them,
 * which keeps the variables alive in between. The handlers' return values are the exit codes.
 */
#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <string>

#include "cli/command_registration.h"
#include "cli/command_registry.h"
#include "cli/edit_commands.h"
#include "cli/inspect_commands.h"
#include "cli/lircd_serving.h"
#include "cli/settings_command.h"
#include "core/data_file_io.h"

namespace {

// The options of the commands that read one data file: the file and --json.
struct InspectionOptions {
    std::string file;  // empty: the data file of the working directory
    bool json = false;

    // Meant for the handlers, which run after parsing; before that, file is empty whatever the
    // user typed.
    std::string FileOr(const char* dataFile) const {
        return file.empty() ? DataFilePath(dataFile) : file;
    }
};

// Adds what the commands for one data file have in common. CLI11 keeps references to file and json
// and writes to them while parsing, so options has to outlive this call. defaultFile goes only
// into the help text; the handler must pass the same name to FileOr for the help to be true.
CLI::App* AddInspection(CLI::App& app, CommandRegistry& registry, InspectionOptions& options,
                        const char* name, const char* help, const char* defaultFile) {
    CLI::App* command = app.add_subcommand(name, help);
    command->add_option("FILE", options.file,
                        std::string("The file to read (default: ") + defaultFile +
                            " in the working directory)");
    command->add_flag("--json", options.json, "One JSON document for scripts");
    registry.NamesFile(options.file);
    return command;
}

void RegisterKeys(CLI::App& app, CommandRegistry& registry) {
    struct KeysOptions : InspectionOptions {
        bool lookAlikes = false;
        std::string svgFolder;
    };
    // The handler's copy of this pointer keeps the options alive after the function returns.
    auto options = std::make_shared<KeysOptions>();
    CLI::App* keys = AddInspection(app, registry, *options, "keys",
                                   "Show the learned keys of a key file", "Remote.dat");
    keys->add_flag("--conflicts", options->lookAlikes,
                   "List the pairs of keys that the error tolerance in force cannot tell apart, "
                   "and the largest tolerance that tells every key apart");
    keys->add_option("--svg", options->svgFolder,
                     "Also draw each key's pulse train into the folder DIR (made when missing), "
                     "one SVG file per key named by its index: 00.svg, 01.svg, ...")
        ->option_text("DIR");
    registry.NamesFile(options->svgFolder);
    registry.Handle(*keys, [options] {
        const std::string file = options->FileOr("Remote.dat");
        // --conflicts takes precedence: when it is given, no pictures are drawn even if --svg
        // names a folder.
        return options->lookAlikes ? ShowLookAlikes(file, options->json)
                                   : ShowKeys(file, options->json, options->svgFolder);
    });
}

void RegisterCommands(CLI::App& app, CommandRegistry& registry) {
    auto options = std::make_shared<InspectionOptions>();
    CLI::App* commands =
        AddInspection(app, registry, *options, "commands",
                      "Show the active group and every record of a command file", "Zorvane.bin");
    registry.Handle(*commands, [options] {
        return ShowCommands(options->FileOr("Zorvane.bin"), options->json);
    });
}

struct SettingsOptions : InspectionOptions {
    SettingsChanges changes;
    std::string lircdSocket;
    // Kept to ask whether the option was given, because an empty lircdSocket could mean either
    // that it was absent or that an empty text was typed.
    CLI::Option* lircdSocketOption = nullptr;
};

// Without changes it shows the settings; --lircd-socket is saved before the page's values.
int SettingsCommand(const SettingsOptions& options) {
    if (options.lircdSocketOption->count() > 0) {
        std::optional<LircdSocketSetting> choice =
            LircdSocketChoice(options.lircdSocket, "--lircd-socket");
        // A text that names no setting gives exit code 2, and LircdSocketChoice has already said
        // why. Nothing has been saved at that point.
        const int exitCode = choice ? LircdSocketCommand(*choice) : 2;
        // The page's values are changed only after the socket setting was saved. With
        // --lircd-socket off and no other change the command ends here, without showing the
        // settings.
        if (exitCode != 0 || !options.changes.Any())
            return exitCode;
    }
    // Changing takes the place of showing, so --json has no effect together with a change.
    if (options.changes.Any())
        return ChangeSettings(options.FileOr("Zorvane.ini"), options.changes);
    return ShowSettings(options.FileOr("Zorvane.ini"), options.json);
}

void RegisterSettings(CLI::App& app, CommandRegistry& registry) {
    auto options = std::make_shared<SettingsOptions>();
    CLI::App* settings = AddInspection(
        app, registry, *options, "settings",
        "Show the settings in force and the Settings page values, or change them", "Zorvane.ini");
    AddSettingsOptions(*settings, options->changes);
    // Has to be set before the handler runs, since SettingsCommand uses the pointer without
    // testing it. CLI11 owns the option, so nothing here frees it.
    options->lircdSocketOption =
        settings
            ->add_option("--lircd-socket", options->lircdSocket,
                         "Serve the keys to LIRC programs on this socket whenever Zorvane runs: "
                         "on (the default, $XDG_RUNTIME_DIR/lirc/lircd), off or an absolute "
                         "path; kept in Zorvane.extra, saved with Zorvane.bin")
            ->type_name("on|off|PATH");
    registry.Handle(*settings, [options] { return SettingsCommand(*options); });
}

// A command that lists what this machine or the program knows, with --json.
void AddListing(CLI::App& app, CommandRegistry& registry, const char* name, const char* help,
                int (*show)(bool json)) {
    // CLI11 writes the flag while parsing, long after this function has returned, so it cannot be
    // a plain local variable.
    auto json = std::make_shared<bool>(false);
    CLI::App* command = app.add_subcommand(name, help);
    command->add_flag("--json", *json, "One JSON document for scripts");
    // The handler copies the pointer to the flag and the function pointer, and reads the flag only
    // when the command runs.
    registry.Handle(*command, [json, show] { return show(*json); });
}

}  // namespace

void RegisterInspectCommands(CLI::App& app, CommandRegistry& registry) {
    RegisterKeys(app, registry);
    RegisterCommands(app, registry);
    RegisterSettings(app, registry);
    AddListing(app, registry, "receivers",
               "List the receivers this machine has (kernel infrared receivers, serial ports, USB "
               "serial adapters), the configured one marked with *",
               ShowReceivers);
    AddListing(app, registry, "key-names",
               "List every key name --keys accepts: the name the window writes, then its other "
               "names",
               ShowKeyNames);
    CLI::App* rewrite = app.add_subcommand(
        "rewrite", "Read the three data files and write back those that loaded without a message");
    // Without options there is nothing to keep alive, so the handler captures nothing.
    registry.Handle(*rewrite, [] { return RewriteDataFiles(); });
}
