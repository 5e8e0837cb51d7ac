// Groups chosen by hand through the control interface: by name, by "#N", and the answer to a
// name that is no group.

#include "commands/group_choice.h"

#include <gtest/gtest.h>

#include "commands/command_table.h"

namespace {

void MakeGroups(const std::vector<std::string>& names) {
    CreateCommandTable();
    for (int g = 0; g < static_cast<int>(names.size()); ++g) {
        CommandEntry entry;
        entry.groupName = names[g];
        entry.entryName = "Play";
        entry.commandInUse = 1;
        StoreEntry(g, 0, entry);
    }
}

}  // namespace

TEST(GroupChoice, NamesIndicesAndWrongNames) {
    const std::string inWindows1252 = std::string("K\xFC") + "che";  // Küche
    MakeGroups({"Media", inWindows1252, "Slides", "Slides"});
    struct Case {
        std::string text;
        int group;  // -1: refused with the problem
        std::string problem;
    };
    const std::string groups = "; the groups are Media, Küche, Slides, Slides";
    const Case cases[] = {
        {"Media", 0, ""},
        {inWindows1252, 1, ""},  // as the file keeps it
        {"Küche", 1, ""},        // as a UTF-8 terminal types it
        {"#2", 2, ""},
        {"#4", -1, "no group #4: they are #0 to #3" + groups},
        {"media", -1, "no group named \"media\"" + groups},
        {"Slides", -1,
         "the group name \"Slides\" is ambiguous: #2, #3 have it; give one by its index" + groups},
    };
    for (const Case& c : cases) {
        std::string problem;
        std::optional<int> group = GroupNamedByUser(c.text, problem);
        EXPECT_EQ(group.value_or(-1), c.group) << c.text;
        EXPECT_EQ(problem, c.problem) << c.text;
    }
    MakeGroups({});
    std::string problem;
    EXPECT_FALSE(GroupNamedByUser("Media", problem));
    EXPECT_EQ(problem, "no group named \"Media\"; there are no groups");
}
