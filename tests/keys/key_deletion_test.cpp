/*
 * Checks that deleting a key takes its slot out of each group of the command table, moves the
 * later slots along with their keys, and drops groups left with nothing in them. The fixture
 * registers recording views for its lifetime. The tests fill the global library and table, call
 * DeleteKey, then compare the table, as text from Row, with the calls the views received. Library
 * and table are global, so a test that deletes in a loop has to reset them between rounds.
 */
#include "keys/key_deletion.h"

#include <gtest/gtest.h>

#include "capture/program_reset.h"
#include "commands/command_entry.h"
#include "commands/command_table.h"
#include "commands/recording_views.h"
#include "core/message_host.h"
#include "keys/key_library.h"
#include "keys/key_views.h"
#include "support/recording_host.h"

using Texts = std::vector<std::string>;

namespace {

class RemovedKeys : public KeyViews {
  public:
    void ClearKeys() override {}
    void AppendKey(const std::string&, std::uint32_t) override {}
    void RemoveKey(int k) override { removed.push_back(k); }
    std::vector<int> removed;
};

class KeyDeletionTest : public testing::Test {
  protected:
    KeyDeletionTest() {
        SetKeyViews(&keyViews);
        SetCommandTableViews(&views);
    }
    // The registered views are members of this fixture. The destructor body runs before members
    // are destroyed, so no pointer to them is left registered.
    ~KeyDeletionTest() override {
        SetKeyViews(nullptr);
        SetCommandTableViews(nullptr);
    }

    // Keys K0 .. K<count - 1>, each with its own durations.
    static void Keys(int count) {
        for (int k = 0; k < count; ++k) {
            std::vector<std::uint32_t> durations{1000u + k, 500};
            AppendKey("K" + std::to_string(k), durations);
        }
    }
    static void Command(int group, int slot, const std::string& groupName,
                        const std::string& entryName) {
        // Written straight into the table, past the views, so that views.lines holds what
        // DeleteKey causes and nothing from the setup.
        CommandEntry& entry = g_commandTable[group][slot];
        entry.groupName = groupName;
        entry.keyName = "K" + std::to_string(slot);
        entry.entryName = entryName;
        entry.commandText = "Ctrl + S";
        entry.keyCodes = {17, 83, 0, 0, 0};
        entry.commandInUse = 1;
    }
    static void Port(int group, int slot, const std::string& groupName, std::uint8_t data) {
        CommandEntry& entry = g_commandTable[group][slot];
        entry.groupName = groupName;
        entry.keyName = "K" + std::to_string(slot);
        entry.portData = data;
        entry.portInUse = 1;
    }
    // "group/entry" for every slot of the row in use, "-" for an empty one, up to the slot.
    static Texts Row(int group, int slots) {
        Texts texts;
        for (int k = 0; k < slots; ++k) {
            const CommandEntry& entry = g_commandTable[group][k];
            // A slot is empty when it equals a default entry in full, so a single field left
            // behind by a move shows up as text. A slot with just a port mapping has no entry name
            // and reads like "C//K2".
            texts.push_back(entry == CommandEntry{}
                                ? "-"
                                : entry.groupName + "/" + entry.entryName + "/" + entry.keyName);
        }
        return texts;
    }

    HostFixture host;
    RecordingViews views;
    RemovedKeys keyViews;
};

}  // namespace

TEST_F(KeyDeletionTest, LaterKeysKeepTheirCommands) {
    Keys(3);
    for (int k = 0; k < 3; ++k)
        Command(0, k, "TV", "E" + std::to_string(k));
    ASSERT_TRUE(DeleteKey(0));
    EXPECT_EQ(g_keyNames, (Texts{"K1", "K2"}));
    EXPECT_EQ(g_keyTwins.size(), 2u);
    EXPECT_EQ(Row(0, 4), (Texts{"TV/E1/K1", "TV/E2/K2", "-", "-"}));
    // Slots 1 and 2 move down to 0 and 1 without a line of their own; the one line is for the
    // deleted key's entry.
    EXPECT_EQ(views.lines, Texts{"remove entry 0 E0"});
    EXPECT_EQ(keyViews.removed, std::vector<int>{0});
    EXPECT_EQ(g_bModified, 1);
    EXPECT_TRUE(host.messages.Texts().empty());
}

TEST_F(KeyDeletionTest, GroupsLeftEmptyLeaveAndTheActiveGroupFollows) {
    // A: K0 and K1; B: K1 only; C: K1 only; D: K2 (active). B and C leave, highest first.
    Keys(3);
    Command(0, 0, "A", "a0");
    Command(0, 1, "A", "a1");
    Command(1, 1, "B", "b1");
    Command(2, 1, "C", "c1");
    Command(3, 2, "D", "d2");
    g_nActiveGroup = 3;
    ASSERT_TRUE(DeleteKey(1));
    // Removing group 2 before group 1 keeps the lower number valid for the second removal. The
    // active group D goes from 3 to 2 and then to 1, and its entry moves from slot 2 to slot 1 as
    // K2 becomes key 1.
    EXPECT_EQ(views.lines,
              (Texts{"remove entry 0 a1", "remove entry 1 b1", "remove entry 2 c1",
                     "remove group 2", "show group 2", "remove group 1", "show group 1"}));
    EXPECT_EQ(g_nActiveGroup, 1);
    EXPECT_EQ(Row(0, 2), (Texts{"A/a0/K0", "-"}));
    EXPECT_EQ(Row(1, 2), (Texts{"-", "D/d2/K2"}));
    // The rows vacated by the move must be wiped in full, or D would appear twice.
    for (int group = 2; group < kGroupCount; ++group)
        EXPECT_EQ(Row(group, kSlotCount), Texts(kSlotCount, "-")) << group;
}

TEST_F(KeyDeletionTest, TheActiveGroupLeavingMakesTheFirstActive) {
    Keys(2);
    Command(0, 0, "A", "a0");
    Command(1, 1, "B", "b1");
    // The active group itself loses its last entry here, so there is no group to follow and group
    // 0 is shown.
    g_nActiveGroup = 1;
    ASSERT_TRUE(DeleteKey(1));
    EXPECT_EQ(views.lines, (Texts{"remove entry 1 b1", "remove group 1", "show group 0"}));
    EXPECT_EQ(g_nActiveGroup, 0);
}

TEST_F(KeyDeletionTest, PortMappingsGoWithTheKeyAndKeepTheirGroup) {
    // A: a command on K0, a byte on K1. B: a byte on K1 only. C: a byte on K2 only.
    Keys(3);
    Command(0, 0, "A", "a0");
    Port(0, 1, "A", 7);
    Port(1, 1, "B", 8);
    Port(2, 2, "C", 9);
    ASSERT_TRUE(DeleteKey(1));
    EXPECT_EQ(views.lines, (Texts{"remove port 0/1", "remove port 1/1", "remove group 1"}));
    EXPECT_EQ(Row(0, 2), (Texts{"A/a0/K0", "-"}));
    // C, with only a byte, stays a group; it moved up to row 1.
    EXPECT_EQ(Row(1, 2), (Texts{"-", "C//K2"}));
    // The data byte moves with its mapping, from row 2, slot 2 to row 1, slot 1.
    EXPECT_EQ(g_commandTable[1][1].portData, 9);
}

TEST_F(KeyDeletionTest, KeysAtTheEndAndBeyondTheTable) {
    struct Case {
        int keys;
        int deleted;
        Texts firstSlotsAfter;  // slots 0, 1, 98, 99 of group 0
    };
    // With 101 keys the last one, K100, has no slot. Deleting K99 makes it key 99, and slot 99
    // ends up empty because K100 had no command to bring.
    const Case cases[] = {
        {3, 2, {"G/e0/K0", "G/e1/K1", "-", "-"}},                      // the last key
        {101, 99, {"G/e0/K0", "G/e1/K1", "G/e98/K98", "-"}},           // slot 99 emptied
        {101, 100, {"G/e0/K0", "G/e1/K1", "G/e98/K98", "G/e99/K99"}},  // no slot
        {1, 0, {"-", "-", "-", "-"}},                                  // the only key
    };
    for (const Case& c : cases) {
        // Each round needs an empty library and table, or the keys of the round before would be
        // counted too.
        ResetProgramState();
        views.lines.clear();
        Keys(c.keys);
        for (int k = 0; k < std::min(c.keys, kSlotCount); ++k)
            Command(0, k, "G", "e" + std::to_string(k));
        ASSERT_TRUE(DeleteKey(c.deleted));
        Texts row = Row(0, kSlotCount);
        EXPECT_EQ((Texts{row[0], row[1], row[98], row[99]}), c.firstSlotsAfter) << c.keys;
        EXPECT_EQ(g_nKeyCount, c.keys - 1);
        EXPECT_EQ(static_cast<int>(g_keyTwins.size()), c.keys - 1);
    }
    // These two checks see the last round, in which the only key was deleted.
    EXPECT_EQ(g_keySampleOffsets, std::vector<std::uint32_t>{0});
    EXPECT_EQ(views.lines, (Texts{"remove entry 0 e0", "remove group 0"}));
}

TEST_F(KeyDeletionTest, NoSuchKeyChangesNothing) {
    Keys(2);
    Command(0, 1, "G", "e1");
    // With two keys, 2 is the first index past the end and -1 lies below the first.
    EXPECT_FALSE(DeleteKey(2));
    EXPECT_FALSE(DeleteKey(-1));
    EXPECT_EQ(g_nKeyCount, 2);
    EXPECT_EQ(Row(0, 2), (Texts{"-", "G/e1/K1"}));
    EXPECT_EQ(g_bModified, 0);
    EXPECT_TRUE(views.lines.empty());
    EXPECT_TRUE(keyViews.removed.empty());
}
