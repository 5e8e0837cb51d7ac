#include "cli/import_command.h"

#include <cstdio>

#include "cli/interrupts.h"
#include "cli/reception_commands.h"
#include "cli/terminal_text.h"
#include "core/data_file_io.h"
#include "keys/key_file.h"
#include "keys/lirc_import.h"

int ImportRemote(const ImportOptions& options) {
    std::vector<LircRemoteConfig> remotes = ReadLircConfigFile(options.file);
    if (remotes.empty())
        return 1;
    const LircRemoteConfig* remote = ChooseLircRemote(remotes, options.remote, options.index);
    if (!remote) {
        if (options.remote.empty() && options.index == 0)
            PrintProblem("name the remote to import with --remote NAME");
        return 1;
    }

    std::unique_ptr<FolderLock> lock;
    if (std::optional<int> exitCode = TakeDataFolderLock(lock))
        return *exitCode;
    const std::string keyFile = DataFilePath("Remote.dat");
    ReadKeyFile(keyFile);
    if (!options.dryRun && RefuseToReplace(keyFile))
        return 1;
    std::optional<LircImport> import = ImportLircRemote(*remote, options.only, options.dryRun);
    if (!import)
        return 1;
    if (!options.dryRun && !import->added.empty() && !WriteKeyFile(keyFile))
        return 1;
    std::printf("%s %zu key%s from remote \"%s\"\n", options.dryRun ? "would add" : "added",
                import->added.size(), import->added.size() == 1 ? "" : "s",
                EscapeControls(remote->name).c_str());
    for (const std::string& line : DescribeLircImport(*import))
        std::printf("  %s\n", EscapeControls(line).c_str());
    return 0;
}
