// zorvane: the desktop program. A skinned window with five pages, an info panel that shows what
// every recognised key did, a tray icon and two hot-keys that step through the command groups.

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/path_names.h"
#include "gui/app/control_interface.h"
#include "gui/app/program_options.h"
#include "gui/app/remote_app.h"
#include "platform/session_choice.h"
#include "platform/system_host.h"
#include "platform/user_data_folder.h"

namespace {

// --diagnose: the backend of each capability and why, the group hot-keys included.
void PrintDiagnosis() {
    std::printf("%s\n", SessionChoice().Diagnosis().c_str());
}

// --next-group, --previous-group, --group: the running program's method; the exit code.
int CallRunningZorvane(const ProgramOptions& options) {
    QVariantList arguments;
    for (const std::string& argument : options.controlArguments)
        arguments << QString::fromStdString(argument);
    QString problem;
    QVariant answer;
    // SelectGroup answers why it could not select the group, empty when it did.
    if (CallRunningProgram(QString::fromStdString(options.controlCall), arguments, problem,
                           &answer))
        problem = answer.toString();
    if (problem.isEmpty())
        return 0;
    std::fprintf(stderr, "zorvane: %s\n", problem.toUtf8().constData());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    PrepareProcess();
    QStringList arguments;
    for (const std::string& argument : ProgramArguments(argc, argv))
        arguments << QString::fromStdString(argument);
    ParsedCommandLine commandLine =
        ParseCommandLine(arguments, [] { return QString::fromStdString(GroupHotKeysHelpText()); });
    if (commandLine.exitCode)
        return *commandLine.exitCode;
    if (commandLine.options.diagnose) {
        PrintDiagnosis();
        return 0;
    }
    if (!commandLine.options.controlCall.empty()) {
        QCoreApplication application(argc, argv);
        return CallRunningZorvane(commandLine.options);
    }
    // The receiver options name files from the folder the program started in, also when
    // --data-dir or --user-data then changes the working directory.
    const bool changesFolder = commandLine.options.dataDir || commandLine.options.userData;
    for (std::optional<std::string>* path :
         {&commandLine.options.replay, &commandLine.options.device}) {
        if (!changesFolder)
            break;
        std::error_code error;
        if (*path && !(*path)->empty() && !PathFromText(**path).is_absolute())
            if (std::filesystem::path absolute =
                    std::filesystem::absolute(PathFromText(**path), error);
                !error)
                **path = TextOfPath(absolute);
    }
    if (commandLine.options.userData) {
        std::string problem;
        std::string folder = UserDataFolder(problem);
        if (folder.empty()) {
            std::fprintf(stderr, "zorvane: the per-user data folder cannot be used: %s\n",
                         problem.c_str());
            return 1;
        }
        commandLine.options.dataDir = folder;
    }
    if (commandLine.options.dataDir) {
        // A folder that is not there is a wrong option, never created by accident.
        std::error_code error;
        const std::filesystem::path dataDir = PathFromText(*commandLine.options.dataDir);
        if (!std::filesystem::is_directory(dataDir, error)) {
            std::fprintf(stderr, "zorvane: --data-dir: %s is not a folder\n",
                         commandLine.options.dataDir->c_str());
            return 2;
        }
        std::filesystem::current_path(dataDir, error);
        if (error) {
            std::fprintf(stderr, "zorvane: cannot use %s as the data directory: %s\n",
                         commandLine.options.dataDir->c_str(), error.message().c_str());
            return 1;
        }
    }
    if (const std::string problem = WindowlessSessionProblem(); !problem.empty()) {
        std::fprintf(stderr, "zorvane: %s\n", problem.c_str());
        return 1;
    }
    CRemoteApp app(argc, argv, commandLine.options);
    return app.InitInstance();
}
