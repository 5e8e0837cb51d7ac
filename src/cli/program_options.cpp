#include "cli/program_options.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "cli/terminal_text.h"
#include "core/data_file_io.h"
#include "core/path_names.h"
#include "platform/system_host.h"
#include "platform/user_data_folder.h"

ProgramOptions::ProgramOptions(CLI::App& app) {
    app.set_version_flag("--version", std::string("zorvane-cli ") + ZORVANE_VERSION);
    dataDirOption_ =
        app.add_option("--data-dir", dataDir_,
                       "Use this existing folder as the data directory (it becomes the working "
                       "directory)");
    app.add_flag("--user-data", userData_,
                 "Use the per-user data folder " + UserDataFolderDescription() +
                     ", created when it is not there")
        ->excludes(dataDirOption_);
    app.add_flag_callback(
           "--diagnose",
           [] {
               std::fputs(DescribeSessionBackends().c_str(), stdout);
               throw CLI::Success();
           },
           "Print the backend chosen for typing and for windows in this session, and why")
        ->trigger_on_parse();
}

bool ProgramOptions::MovesWorkingDirectory() const {
    return dataDirOption_->count() > 0 || userData_;
}

std::optional<int> ProgramOptions::EnterDataFolder() {
    if (userData_) {
        std::string problem;
        dataDir_ = UserDataFolder(problem);
        if (dataDir_.empty()) {
            PrintProblem("the per-user data folder cannot be used: " + problem);
            return 1;
        }
    }
    if (dataDirOption_->count() > 0 && dataDir_.empty()) {
        PrintProblem("--data-dir: an empty name is no folder (use --data-dir . for this one)");
        return 2;
    }
    if (!dataDir_.empty()) {
        std::error_code error;
        if (!std::filesystem::is_directory(PathFromText(dataDir_), error)) {
            PrintProblem("--data-dir: " + EscapeControls(dataDir_) + " is not a folder");
            return 2;
        }
        std::filesystem::current_path(PathFromText(dataDir_), error);
        if (error) {
            PrintProblem("--data-dir: " + EscapeControls(dataDir_) + ": " + error.message());
            return 1;
        }
    }
    std::error_code noWorkDir;
    g_strWorkDir = TextOfPath(std::filesystem::current_path(noWorkDir));
    if (noWorkDir) {
        PrintProblem("the working directory cannot be used: " + noWorkDir.message());
        return 1;
    }
    return std::nullopt;
}
