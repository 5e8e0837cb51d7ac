#include "cli/control_commands.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "cli/edit_commands.h"
#include "cli/terminal_text.h"
#include "core/data_file_io.h"
#include "core/path_names.h"
#include "platform/session_control.h"

namespace {

// Calls the running program's method; false after saying why it did not answer or refused.
bool CallRunning(const std::string& method, const std::vector<std::string>& arguments,
                 std::string& answer) {
    std::string problem;
    if (CallSessionControl(method, arguments, answer, problem))
        return true;
    PrintProblem(EscapeControls(problem));
    return false;
}

// Whether the session's running Zorvane uses this data folder.
bool RunsHere() {
    std::string folder, problem;
    if (!CallSessionControl("DataFolder", {}, folder, problem))
        return false;
    std::error_code error;
    return std::filesystem::equivalent(PathFromText(folder), PathFromText(g_strWorkDir), error);
}

}  // namespace

int StepRunningGroup(bool next) {
    std::string answer;
    return CallRunning(next ? "NextGroup" : "PreviousGroup", {}, answer) ? 0 : 1;
}

int ShowRunningGroup() {
    std::string answer;
    if (!CallRunning("ActiveGroup", {}, answer))
        return 1;
    std::printf("%s\n", answer.c_str());
    return 0;
}

int SelectGroupCommand(const std::string& group) {
    if (!RunsHere())
        return GroupSelectCommand(group);
    std::string problem;
    if (!CallRunning("SelectGroup", {group}, problem))
        return 1;
    if (problem.empty())
        return 0;
    PrintProblem(EscapeControls(problem));
    return 1;
}
