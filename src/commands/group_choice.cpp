#include "commands/group_choice.h"

#include <vector>

#include "commands/command_groups.h"
#include "commands/command_table.h"
#include "core/named_index.h"
#include "core/text_rules.h"

int GroupAfterStep(GroupStep step, int selection, int count) {
    if (count <= 0)
        return -1;
    if (selection < 0)
        return 0;
    if (step == GroupStep::Next)
        return selection + 1 >= count ? 0 : selection + 1;
    return selection == 0 ? count - 1 : selection - 1;
}

std::optional<int> GroupNamedByUser(const std::string& text, std::string& problem) {
    std::vector<std::string> names;
    for (int g = 0; g < GroupCount(); ++g)
        names.push_back(GroupName(g));
    std::optional<int> group = IndexNamed(text, names, "group", problem);
    if (group)
        return group;
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : ", ") + FileTextAsUtf8(TrimSpaces(name));
    problem += names.empty() ? "; there are no groups" : "; the groups are " + list;
    return std::nullopt;
}

void ChooseGroupByHand(int group) {
    g_nActiveGroup = group;
}
