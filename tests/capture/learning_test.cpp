/*
 * Drives learning by hand: a test calls OnNewKey, queues line-change durations through Changes,
 * and calls OnAddKey to turn the queue into a named key. Results are read from the library
 * globals, the rows the key views recorded and the messages the host caught. The first change
 * after OnNewKey holds the idle time before the press and does not reach the sample pool. OnNewKey
 * has to come before Changes, because it empties the queues.
 */
#include "capture/learning.h"
#include "capture/recognition_thread.h"
#include "commands/command_table.h"
#include "core/library_lock.h"
#include "core/message_host.h"

#include <gtest/gtest.h>

#include "keys/key_library.h"
#include "keys/key_views.h"
#include "support/recording_host.h"
#include "support/recording_key_views.h"

using Durations = std::vector<std::uint32_t>;
using Texts = std::vector<std::string>;

namespace {

class LearningTest : public testing::Test {
  protected:
    LearningTest() { SetKeyViews(&views); }
    // The registration is global but the views are a member, so it is withdrawn here, before the
    // member is destroyed.
    ~LearningTest() override { SetKeyViews(nullptr); }

    // What capture does for each line change while learning.
    void Changes(const Durations& durations) {
        for (std::uint32_t duration : durations) {
            {
                std::lock_guard lock(g_csLearn);
                g_learnQueue.push_back(duration);
            }
            ++g_nEdgeCount;
        }
    }

    HostFixture host;
    RecordingKeyViews views;
};

}  // namespace

TEST_F(LearningTest, NeedsTwoChanges) {
    EXPECT_FALSE(OnAddKey("Play"));  // Add before any New
    OnNewKey();
    Changes({90000});
    EXPECT_FALSE(OnAddKey("Play"));
    EXPECT_EQ(host.messages.Texts(), Texts(2, "No samples received, unable to add this key !"));
    // The refused Add kept the queued 90000, so this single change makes two and the next Add
    // succeeds without another New.
    Changes({900});
    EXPECT_TRUE(OnAddKey("Play"));
    EXPECT_EQ(g_keySampleCounts, Durations{1});
    EXPECT_EQ(g_samplePool, Durations{900});
    EXPECT_EQ(views.rows, Texts{"Play 2"});
    EXPECT_EQ(g_bLearning, 0);
    EXPECT_EQ(g_bModified, 1);
}

TEST_F(LearningTest, ElevenChangesGiveTenDurationsAndNamesAreTrimmed) {
    OnNewKey();
    Changes({90000, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    EXPECT_TRUE(OnAddKey("  Vol+  "));
    EXPECT_EQ(g_keyNames, Texts{"Vol+"});
    EXPECT_EQ(g_samplePool, (Durations{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(views.rows, Texts{"Vol+ 11"});
    // The offsets hold one entry more than there are keys: key 0 owns the pool from 0 up to 10.
    EXPECT_EQ(g_keySampleOffsets, (Durations{0, 10}));
}

TEST_F(LearningTest, NameChecksInOrder) {
    OnNewKey();
    Changes({90000, 560});
    ASSERT_TRUE(OnAddKey("Mute"));
    struct Case {
        std::string name;
        const char* message;
    } cases[] = {
        {"Mute", "\"Mute\" Already Present "},
        {"   ", "Key Name not specified"},
        {"", "Key Name not specified"},  // a second Add after the edit was cleared
        {"Vol Up", "Key Name cannot contain spaces"},
        // The key file splits at line ends; the CLI's lines at tabs.
        {"Vol\nUp", "Key Name cannot contain spaces"},
        {"Vol\rUp", "Key Name cannot contain spaces"},
        {"Vol\tUp", "Key Name cannot contain spaces"},
        {std::string("Vol\0Up", 6), "Key Name cannot contain spaces"},
        {"Vol\x1FUp", "Key Name cannot contain spaces"},
        {"Vol\x7FUp", "Key Name cannot contain spaces"},
        {"KEY_NAME", "Key Name is a reserved word"},
        {"END_OF_FILE_ENCOUNTERED_PLEASE_TERMINATE_READ", "Key Name is a reserved word"},
        // The key file reader takes no longer name.
        {std::string(256, 'n'), "Key Name cannot be longer than 255 bytes"},
    };
    for (const Case& c : cases) {
        host.messages.Clear();
        EXPECT_FALSE(OnAddKey(c.name)) << c.name;
        EXPECT_EQ(host.messages.Texts(), Texts{c.message});
    }
    OnNewKey();
    Changes({90000, 900});
    EXPECT_TRUE(OnAddKey("mute"));  // another letter case is another key
    OnNewKey();
    Changes({90000, 1500});
    EXPECT_TRUE(OnAddKey("Lautst\xC3\xA4rke"));  // UTF-8 names stay allowed
    OnNewKey();
    Changes({90000, 6000});
    EXPECT_TRUE(OnAddKey(std::string(255, 'n')));
    // Mute, mute, the UTF-8 name and the 255-byte name; no refused name was stored.
    EXPECT_EQ(g_nKeyCount, 4);
}

TEST_F(LearningTest, HundredAndFirstKeyIsRefused) {
    {
        std::unique_lock lock(g_libraryLock);
        for (int k = 0; k < kMaxKeys; ++k)
            AppendKey("K" + std::to_string(k), Durations{1});
    }
    OnNewKey();
    // Two changes are enough for a key, so the refusal can come from the key limit alone.
    Changes({1, 2});
    EXPECT_FALSE(OnAddKey("Extra"));
    EXPECT_EQ(host.messages.Texts(), Texts{"MAX 100 Keys supported"});
    EXPECT_EQ(g_nKeyCount, kMaxKeys);
}

TEST_F(LearningTest, NewClearsBothQueuesAndTwoBurstsMakeOneKey) {
    {
        std::lock_guard lock(g_csRecog);
        g_recogQueue.push_back(5);
    }
    OnNewKey();
    EXPECT_TRUE(g_recogQueue.empty());
    Changes({90000, 900, 450});
    Changes({40000, 900, 450});
    EXPECT_TRUE(OnAddKey("Twice"));
    // The 90000 before the first burst is dropped, but the 40000 between the bursts is kept as an
    // ordinary duration: six changes give five durations.
    EXPECT_EQ(g_samplePool, (Durations{900, 450, 40000, 900, 450}));
}
