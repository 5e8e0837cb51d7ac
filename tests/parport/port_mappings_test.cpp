/*
 * Checks how bytes for the port are assigned to keys within groups and taken away again. Text is
 * parsed to a byte, key and group are checked, and the byte is put in a slot of the command table
 * that an entry may share. The tests compare three traces of each step: the messages, the lines
 * sent to the recording views and the table itself. Table, key library and modified flag are
 * globals that the fixture prepares.
 */
#include "parport/port_mappings.h"

#include <gtest/gtest.h>

#include "commands/command_entry.h"
#include "commands/command_table.h"
#include "commands/entry_editing.h"
#include "commands/recording_views.h"
#include "core/message_host.h"
#include "keys/key_library.h"
#include "support/recording_host.h"

using Texts = std::vector<std::string>;

namespace {

// Starts with keys K0 to K2 and two groups. K2 has no entry, so a byte on it has a slot to itself.
class PortMappingsTest : public testing::Test {
  protected:
    PortMappingsTest() {
        SetCommandTableViews(&views);
        for (int k = 0; k < 3; ++k) {
            std::vector<std::uint32_t> durations{1000u + k, 500};
            AppendKey("K" + std::to_string(k), durations);
        }
        // Groups TV (an entry on K0) and Radio (an entry on K1).
        Entry("TV", "Play", 0);
        Entry("Radio", "Tune", 1);
        // Building the groups leaves traces of its own; they are cleared so that a test sees only
        // what it causes, the modified flag included.
        views.lines.clear();
        host.messages.Clear();
        g_bModified = 0;
    }
    ~PortMappingsTest() override { SetCommandTableViews(nullptr); }

    // A function of its own because ASSERT_TRUE returns on failure, which does not compile in a
    // constructor.
    static void Entry(const std::string& group, const std::string& entry, int key) {
        EntryRequest request;
        request.groupName = group;
        request.entryName = entry;
        request.key = key;
        request.commandText = "A";
        request.keyCodes = {65, 0, 0, 0, 0};
        ASSERT_TRUE(AddEntry(request, g_keyNames));
    }
    // Takes the messages away as it returns them, so each check covers only what came since the
    // one before.
    Texts Messages() { return host.messages.TakeTexts(); }

    HostFixture host;
    RecordingViews views;
};

}  // namespace

// The text is hexadecimal with or without 0x, in either case. "100" is 256 and so one too many,
// and "100FF" is refused whole, not cut to its first digits.
TEST_F(PortMappingsTest, DataTextsAsThePageReadsThem) {
    const struct {
        const char* text;
        int value;  // -1: refused with the range message
    } cases[] = {{"ff", 255},
                 {"FF", 255},
                 {"0xff", 255},
                 {"0XFF", 255},
                 {"7", 7},
                 {"100", -1},
                 {"10000", -1},
                 {"100FF", -1},
                 {"-1", -1},
                 // No hexadecimal digit: refused, never the byte 0x0.
                 {"", -1},
                 {"zz", -1},
                 {"ZZ", -1},
                 {"0x", -1}};
    for (const auto& c : cases) {
        std::optional<std::uint8_t> value = ParseDataByte(c.text);
        // A byte widened to int is never negative, so -1 can stand for a refusal.
        EXPECT_EQ(value ? *value : -1, c.value) << c.text;
        EXPECT_EQ(Messages(), c.value < 0 ? Texts{"Invalid Value, Value should be between 0 and "
                                                  "0xFF "}
                                          : Texts{})
            << c.text;
    }
}

// The data is checked first, then the key, then the group, and the first fault alone is reported:
// "100" with neither key nor group gives just the range message. Key 3 is refused because the
// library ends at 2.
TEST_F(PortMappingsTest, AddChecksInTheirOrder) {
    EXPECT_FALSE(AddPortMapping("100", -1, -1));
    EXPECT_FALSE(AddPortMapping("ff", -1, -1));
    EXPECT_FALSE(AddPortMapping("ff", 3, 0));
    EXPECT_FALSE(AddPortMapping("ff", 1, -1));
    EXPECT_FALSE(AddPortMapping("ff", 1, 2));  // two groups only
    EXPECT_EQ(Messages(), (Texts{"Invalid Value, Value should be between 0 and 0xFF ",
                                 "Error : No key specified ", "Error : No key specified ",
                                 "Error : No Group specified ", "Error : No Group specified "}));

    EXPECT_TRUE(AddPortMapping("0x0d", 1, 0));
    EXPECT_FALSE(AddPortMapping("0x0d", 1, 0));  // the same byte again
    EXPECT_EQ(Messages(), Texts{"Data for key \"K1\" is already assigned "});
    EXPECT_TRUE(AddPortMapping("0x0d", 1, 1));  // the same key in another group
    // The pair is group and key, though AddPortMapping takes the key first; 0x0d is shown as 13.
    EXPECT_EQ(views.lines, (Texts{"insert port 0/1 TV K1 13", "insert port 1/1 Radio K1 13"}));
    // The slot that has Radio's entry keeps it.
    EXPECT_EQ(g_commandTable[1][1].entryName, "Tune");
    EXPECT_EQ(g_commandTable[1][1].commandInUse, 1u);
    EXPECT_EQ(g_bModified, 1);
}

// The library is filled until a key with the index kSlotCount exists. The key check then passes,
// and it is the size of the table that refuses it.
TEST_F(PortMappingsTest, KeysBeyondTheTableHaveNoSlot) {
    while (g_nKeyCount <= kSlotCount)
        AppendKey("K" + std::to_string(g_nKeyCount), std::vector<std::uint32_t>{9, 9});
    EXPECT_FALSE(AddPortMapping("1", kSlotCount, 0));
    EXPECT_EQ(Messages(), Texts{"MAX 100 Keys supported"});
}

// DeletePortMapping takes the group first and then the key, the reverse of AddPortMapping.
TEST_F(PortMappingsTest, DeleteKeepsTheCommandAndAGroupWithoutEntriesLeaves) {
    ASSERT_TRUE(AddPortMapping("1", 1, 1));  // beside Radio's entry on K1
    ASSERT_TRUE(AddPortMapping("2", 2, 1));
    views.lines.clear();
    EXPECT_FALSE(DeletePortMapping(-1, -1));  // no row selected
    EXPECT_FALSE(DeletePortMapping(0, 1));    // no byte there
    EXPECT_EQ(Messages(), Texts(2, "Unable to delete selected item"));

    EXPECT_TRUE(DeletePortMapping(1, 1));
    EXPECT_EQ(g_commandTable[1][1].entryName, "Tune");
    EXPECT_EQ(g_commandTable[1][1].portInUse, 0u);
    EXPECT_EQ(g_commandTable[1][1].portData, 0);

    // Radio with only a byte left: its entry goes, the group stays; the byte goes, it leaves.
    ASSERT_TRUE(DeleteEntry("Tune", ShownEntry{1, 1, "Tune"}));
    // K2 held the last thing in Radio, so the row of the byte is removed first and the group after
    // it.
    EXPECT_TRUE(DeletePortMapping(1, 2));
    EXPECT_EQ(views.lines, (Texts{"remove port 1/1", "remove entry 1 Tune", "remove port 1/2",
                                  "remove group 1"}));
}

// The new row goes behind the first unbroken run of its group: {0, 1, 0} gives 1 for group 0, and
// the later 0 does not count. A group without rows goes to the end, so {1, 2} gives 2 and an empty
// list 0.
TEST(FindInsertRow, AfterTheRunOfItsGroup) {
    const struct {
        std::vector<int> rows;
        int group;
        int row;
    } cases[] = {
        {{0, 0, 1}, 0, 2}, {{0, 0, 1, 2}, 0, 2}, {{1, 2}, 0, 2},
        {{}, 0, 0},        {{0, 1, 0}, 0, 1},    {{1, 0, 0}, 0, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindInsertRow(c.rows, c.group), c.row);
}
