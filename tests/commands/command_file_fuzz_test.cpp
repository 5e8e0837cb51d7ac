// Arbitrary bytes and damaged copies of a valid file, fed to the loader: it never crashes, never
// addresses a slot outside the table (AddressSanitizer watches the table's bounds), stores only
// into rows of groups it reported, and shows at most one message.

#include <gtest/gtest.h>

#include <random>

#include "commands/binary_archive.h"
#include "commands/command_entry.h"
#include "commands/command_file.h"
#include "commands/command_table.h"
#include "commands/recording_views.h"
#include "core/message_host.h"
#include "support/recording_host.h"

namespace {

template <typename T, std::size_t N>
T Pick(std::mt19937& random, const T (&choices)[N]) {
    return choices[random() % N];
}

// A file written value by value with few names, indices near the table's edges, flags that are
// not only 0 and 1, and a count that need not match the records that follow.
std::string RandomRecordFile(std::mt19937& random) {
    static const std::uint32_t kIndices[] = {0, 1, 2, 29, 30, 99, 100, 0xFFFFFFFF};
    static const std::uint32_t kFlags[] = {0, 1, 1, 2};
    static const char* const kNames[] = {"", "A", "B", "TV"};
    ArchiveWriter out;
    out.WriteUint32(Pick(random, kIndices));
    const std::uint32_t count = random() % 40;
    out.WriteUint32(random() % 8 == 0 ? count + 1 : count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const bool outside = random() % 16 == 0;
        out.WriteUint32(outside ? Pick(random, kIndices) : random() % kGroupCount);
        out.WriteUint32(outside ? Pick(random, kIndices) : random() % kSlotCount);
        out.WriteString(Pick(random, kNames));
        out.WriteString(Pick(random, kNames));
        out.WriteString(std::string(random() % 4 == 0 ? 300 : 2, 'k'));  // 300: the long prefix
        for (int code = 0; code < kKeyCodeCount; ++code)
            out.WriteUint32(random());
        out.WriteString("C");
        out.WriteUint32(random() % 4);
        out.WriteString("");
        out.WriteString("T");
        out.WriteUint32(Pick(random, kFlags));
        out.WriteUint32(Pick(random, kFlags));
        out.WriteByte(static_cast<std::uint8_t>(random()));
        out.WriteUint32(Pick(random, kFlags));
        out.WriteUint32(Pick(random, kFlags));
        out.WriteString("/bin/true");
        out.WriteUint32(Pick(random, kFlags));
    }
    return out.TakeBytes();
}

// Mostly zeros and the values the format gives meaning to, so that lengths and indices stay
// small and whole records parse.
char RandomByte(std::mt19937& random) {
    static const char kTelling[] = {1, 2, 3, 29, 30, 99, 100, '\xFE', '\xFF'};
    const unsigned choice = random() % 20;
    if (choice < 12)
        return 0;
    if (choice < 17)
        return kTelling[random() % sizeof kTelling];
    return static_cast<char>(random());
}

std::string RandomBytes(std::mt19937& random) {
    std::string bytes(random() % 400, '\0');
    for (char& byte : bytes)
        byte = RandomByte(random);
    return bytes;
}

std::string Damaged(std::string bytes, std::mt19937& random) {
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes && !bytes.empty(); ++i) {
        const std::size_t at = random() % bytes.size();
        switch (random() % 4) {
            case 0:
                bytes[at] = RandomByte(random);
                break;
            case 1:
                bytes.resize(at);
                break;
            case 2:
                bytes.insert(bytes.begin() + at, RandomByte(random));
                break;
            case 3:
                bytes.erase(at, 1);
                break;
        }
    }
    return bytes;
}

void ExpectSafeLoad(const std::string& bytes) {
    HostFixture host;
    RecordingViews views;
    const CommandFileLoad result = LoadCommandTable(bytes, &views);

    ASSERT_TRUE(result == CommandFileLoad::Loaded || result == CommandFileLoad::Corrupted);
    const std::size_t messages = host.messages.Texts().size();
    ASSERT_EQ(messages, result == CommandFileLoad::Corrupted ? 1u : 0u);
    ASSERT_LE(views.groupCount, kGroupCount);
    ASSERT_GE(g_nActiveGroup.load(), 0);
    ASSERT_LT(g_nActiveGroup.load(), kGroupCount);
    for (const RecordingViews::Slot& mapping : views.mappings)
        ASSERT_TRUE(IsTableSlot(mapping.group, mapping.slot));
    for (int group = views.groupCount; group < kGroupCount; ++group)
        for (const CommandEntry& entry : g_commandTable[group])
            ASSERT_EQ(entry, CommandEntry{});
}

}  // namespace

TEST(CommandFileFuzz, ArbitraryBytesLoadSafely) {
    std::mt19937 random(20240611);
    for (int i = 0; i < 2000; ++i) {
        const std::string bytes = RandomBytes(random);
        ExpectSafeLoad(bytes);
        if (HasFatalFailure()) {
            ADD_FAILURE() << "loading " << testing::PrintToString(bytes);
            return;
        }
    }
}

TEST(CommandFileFuzz, RandomRecordsWholeAndDamagedLoadSafely) {
    std::mt19937 random(7);
    for (int i = 0; i < 2000; ++i) {
        std::string bytes = RandomRecordFile(random);
        if (i % 2 == 1)
            bytes = Damaged(bytes, random);
        ExpectSafeLoad(bytes);
        if (HasFatalFailure()) {
            ADD_FAILURE() << "loading " << testing::PrintToString(bytes);
            return;
        }
    }
}
