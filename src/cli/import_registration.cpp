#include <CLI/CLI.hpp>

#include <memory>

#include "cli/command_registration.h"
#include "cli/command_registry.h"
#include "cli/import_command.h"

void RegisterImportCommand(CLI::App& app, CommandRegistry& registry) {
    auto options = std::make_shared<ImportOptions>();
    CLI::App* import = app.add_subcommand(
        "import",
        "Add a key for each button of a remote in a LIRC configuration file (lircd.conf)");
    import->add_option("FILE", options->file, "The LIRC configuration file")->required();
    registry.NamesFile(options->file);
    import->add_option("--remote", options->remote,
                       "The remote to import when the file holds several");
    import
        ->add_option("--index", options->index,
                     "The N-th remote of that name (of the file without --remote), from 1")
        ->check(CLI::PositiveNumber);
    import->add_option("--only", options->only, "Import only these buttons (NAME,NAME...)")
        ->delimiter(',');
    import->add_flag("--dry-run", options->dryRun, "List what would be added, change nothing");
    registry.Handle(*import, [options] { return ImportRemote(*options); });
}
