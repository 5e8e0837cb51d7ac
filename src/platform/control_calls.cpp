#include "platform/control_calls.h"

#include <optional>
#include <vector>

#include "core/control_lines.h"

namespace {

std::string Carry(const ControlMethods& methods, const std::vector<std::string>& fields) {
    const std::string& method = fields.front();
    const std::size_t arguments = fields.size() - 1;
    if (method == "NextGroup" && arguments == 0) {
        methods.nextGroup();
        return ControlAnswerLine(std::nullopt);
    }
    if (method == "PreviousGroup" && arguments == 0) {
        methods.previousGroup();
        return ControlAnswerLine(std::nullopt);
    }
    if (method == "ActiveGroup" && arguments == 0)
        return ControlAnswerLine(std::to_string(methods.activeGroup()));
    if (method == "SelectGroup" && arguments == 1)
        return ControlAnswerLine(methods.selectGroup(fields[1]));
    if (method == "DataFolder" && arguments == 0)
        return ControlAnswerLine(methods.dataFolder());
    if (method == "CommandLine") {
        std::size_t position = 1;
        std::optional<std::vector<std::string>> commandLine = TakeControlList(fields, position);
        std::optional<std::vector<std::string>> runOptions = TakeControlList(fields, position);
        if (commandLine && runOptions && position == fields.size())
            return ControlAnswerLine(methods.commandLine(*commandLine, *runOptions));
    }
    return ControlProblemLine("Zorvane has no method " + method + " with these arguments");
}

}  // namespace

std::string AnswerControlCall(const ControlMethods& methods, std::string_view line) {
    std::optional<std::vector<std::string>> fields = ControlFields(line);
    return fields ? Carry(methods, *fields) : ControlProblemLine("the call could not be read");
}
