#include "cli/run_control.h"

#include <mutex>
#include <optional>

#include "cli/terminal_text.h"
#include "commands/command_groups.h"
#include "commands/command_table.h"
#include "commands/group_choice.h"
#include "core/data_file_io.h"
#include "core/library_lock.h"
#include "core/main_window_host.h"

namespace {

// The control thread's changes of the active group, under g_libraryLock like every change the
// recognition worker may see, and said as an entry's group action says it once the lock is
// released (the run's terminal host, g_pMainDialog, outlives the interface).
void MakeActive(int group, std::unique_lock<LibraryLock>& lock) {
    ChooseGroupByHand(group);
    const std::string name = TrimSpaces(GroupName(group));
    lock.unlock();
    g_pMainDialog->GroupSelected(group, name);
}

void Step(GroupStep step) {
    std::unique_lock lock(g_libraryLock);
    const int group = GroupAfterStep(step, g_nActiveGroup, GroupCount());
    if (group >= 0)
        MakeActive(group, lock);
}

std::string Select(const std::string& name) {
    std::unique_lock lock(g_libraryLock);
    std::string problem;
    std::optional<int> group = GroupNamedByUser(name, problem);
    if (!group)
        return problem;
    MakeActive(*group, lock);
    return {};
}

ControlMethods RunMethods() {
    ControlMethods methods;
    methods.nextGroup = [] { Step(GroupStep::Next); };
    methods.previousGroup = [] { Step(GroupStep::Previous); };
    methods.activeGroup = [] { return g_nActiveGroup.load(); };
    methods.selectGroup = Select;
    methods.dataFolder = [folder = g_strWorkDir] { return folder; };
    methods.commandLine = [](const std::vector<std::string>&, const std::vector<std::string>&) {
        return std::string(
            "zorvane-cli run already runs in this session; end it first to "
            "start the window");
    };
    return methods;
}

}  // namespace

std::unique_ptr<ControlPublication> PublishRunControl(bool sayWhenTaken) {
    ControlPublishing publishing = PublishSessionControl(RunMethods());
    if (publishing.takenByAnother && sayWhenTaken)
        PrintProblem(
            "Zorvane already runs in this session: zorvane --next-group and "
            "zorvane-cli group steer that one, not this run");
    else if (!publishing.problem.empty())
        PrintProblem("the control interface: " + EscapeControls(publishing.problem));
    return std::move(publishing.publication);
}
