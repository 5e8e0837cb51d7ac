#include "commands/command_table.h"

#include <gtest/gtest.h>

#include "commands/command_entry.h"
#include "support/recording_host.h"

namespace {

CommandEntry Command(const std::string& entryName) {
    CommandEntry entry;
    entry.groupName = "TV";
    entry.entryName = entryName;
    entry.commandInUse = 1;
    return entry;
}

// Gives every string, code and flag a non-empty value, so that a field forgotten in copying or
// clearing makes the comparison fail.
CommandEntry EveryFieldSet() {
    CommandEntry entry;
    entry.groupName = "G";
    entry.entryName = "E";
    entry.keyName = "K";
    entry.keyCodes = {1, 2, 3, 4, 5};
    entry.commandText = "C";
    entry.actionKind = SpecificWindow;
    entry.targetClass = "Class";
    entry.targetTitle = "Title";
    entry.matchByClass = 1;
    entry.matchByTitle = 1;
    entry.portData = 0xA5;
    entry.portInUse = 1;
    entry.commandInUse = 1;
    entry.applicationPath = "/bin/true";
    entry.repeatDelayEnabled = 1;
    return entry;
}

}  // namespace

TEST(CommandTable, CreateEmptiesEverySlot) {
    HostFixture host;
    StoreEntry(0, 0, EveryFieldSet());
    // Row 29, slot 99 is the far corner of the table, so clearing that stops early is noticed.
    StoreEntry(29, 99, EveryFieldSet());
    CreateCommandTable();
    for (const CommandGroup& group : g_commandTable)
        for (const CommandEntry& entry : group)
            ASSERT_EQ(entry, CommandEntry{});
}

TEST(CommandTable, StoreCopiesAllFieldsAndRefusesSlotsOutsideTheTable) {
    HostFixture host;
    StoreEntry(29, 99, EveryFieldSet());
    EXPECT_EQ(g_commandTable[29][99], EveryFieldSet());

    // The four stores below miss the table by one on each side. Comparing the whole table also
    // reveals a write that strayed into a neighbouring slot.
    const CommandTable before = g_commandTable;
    StoreEntry(30, 0, EveryFieldSet());
    StoreEntry(0, 100, EveryFieldSet());
    StoreEntry(-1, 0, EveryFieldSet());
    StoreEntry(0, -1, EveryFieldSet());
    EXPECT_EQ(g_commandTable, before);
}

// Slot 1 has the right name but only a port mapping, so it is passed over; of slots 7 and 9 the
// lower one wins. Case and trailing spaces count, and a group outside the table finds nothing.
TEST(CommandTable, FindEntryByNameGivesTheLowestSlotInUseWithTheExactName) {
    HostFixture host;
    CommandEntry portOnly = Command("Play");
    portOnly.commandInUse = 0;
    portOnly.portInUse = 1;
    StoreEntry(3, 1, portOnly);
    StoreEntry(3, 7, Command("Play"));
    StoreEntry(3, 9, Command("Play"));
    StoreEntry(4, 2, Command("Stop"));

    EXPECT_EQ(FindEntryByName(3, "Play"), 7);
    EXPECT_EQ(FindEntryByName(3, "play"), std::nullopt);
    EXPECT_EQ(FindEntryByName(3, "Play "), std::nullopt);
    EXPECT_EQ(FindEntryByName(3, "Stop"), std::nullopt);
    EXPECT_EQ(FindEntryByName(4, "Stop"), 2);
    EXPECT_EQ(FindEntryByName(30, "Play"), std::nullopt);
    EXPECT_EQ(FindEntryByName(-1, "Play"), std::nullopt);
}
