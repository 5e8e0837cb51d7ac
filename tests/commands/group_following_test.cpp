// Which group is active while groups follow the window in front: sequences of front windows and
// groups chosen by hand, and the active group after each step.

#include <gtest/gtest.h>

#include <variant>
#include <vector>

#include "commands/command_table.h"
#include "commands/group_following.h"

namespace {

struct Hand {
    int group;
};
using Step = std::variant<FrontWindow, Hand>;

struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<int> active;  // after each step
};

// Group 0 "Browser" follows nothing, 1 follows class vlc, 2 the title "Kodi", 3 class mpv with
// the title "Film", 4 is another plain group.
const std::vector<GroupWindow> kGroups = {
    {}, {"vlc", ""}, {"", "Kodi"}, {"mpv", "Film"}, {}};

const FrontWindow kTerminal{1, "xterm", "shell", false};
const FrontWindow kVlc{2, "vlc", "song.mp3", false};
const FrontWindow kVlcNextSong{2, "vlc", "next.mp3", false};
const FrontWindow kSecondVlc{3, "vlc", "other", false};
const FrontWindow kKodi{4, "kodi-bin", "Kodi", false};
const FrontWindow kMpvFilm{5, "mpv", "Film", false};
const FrontWindow kMpvOther{5, "mpv", "Trailer", false};
const FrontWindow kNoWindow{0, "", "", false};
const FrontWindow kEditor{6, "editor", "Kodi notes", false};

const Case kCases[] = {
    {"a named window takes the front and leaves it", {kTerminal, kVlc, kTerminal}, {0, 1, 0}},
    {"the group active when the window came back comes back",
     {Hand{4}, kVlc, kTerminal},
     {4, 1, 4}},
    {"from one named window to another, then back to the group before",
     {kVlc, kKodi, kTerminal},
     {1, 2, 0}},
    {"a hand-chosen group stays while the named window stays in front",
     {kVlc, Hand{4}, kVlcNextSong},
     {1, 4, 4}},
    {"a hand-chosen group ends when the front window changes",
     {kVlc, Hand{4}, kTerminal},
     {1, 4, 0}},
    {"another window of the same class is a change of the front window",
     {kVlc, Hand{4}, kSecondVlc},
     {1, 4, 1}},
    {"a hand-chosen group among windows that name none stays", {kTerminal, Hand{4}, kEditor},
     {0, 4, 4}},
    {"a title that now names the group counts, one that stops naming it too",
     {kMpvOther, kMpvFilm, kMpvOther},
     {0, 3, 0}},
    {"no window in front for a moment changes nothing, the hand's choice stays",
     {kVlc, Hand{4}, kNoWindow, kVlc, kTerminal},
     {1, 4, 4, 4, 0}},
    {"the title alone must equal: a title that contains it is another", {kEditor}, {0}},
};

class GroupFollowing : public ::testing::TestWithParam<Case> {};

TEST_P(GroupFollowing, ActiveGroupAfterEachStep) {
    const Case& c = GetParam();
    GroupFollower follower;
    int active = 0;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        if (const Hand* hand = std::get_if<Hand>(&c.steps[i])) {
            active = hand->group;
        } else {
            const auto& window = std::get<FrontWindow>(c.steps[i]);
            if (std::optional<int> group = follower.FrontWindowChanged(window, active, kGroups))
                active = *group;
        }
        EXPECT_EQ(active, c.active.at(i)) << c.what << ", step " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, GroupFollowing, ::testing::ValuesIn(kCases));

TEST(GroupFollowingRules, ClassKnownOnlyInLowerCaseMatchesAnyCase) {
    const FrontWindow lowered{7, "vlc", "x", true};
    EXPECT_TRUE(WindowFits({"VLC", ""}, lowered));
    EXPECT_FALSE(WindowFits({"VLC", ""}, FrontWindow{7, "vlc", "x", false}));
    EXPECT_FALSE(WindowFits({}, lowered));  // a group that names nothing follows nothing
}

TEST(GroupFollowingRules, TheGroupBeforeThatLeftGivesTheFirstGroup) {
    GroupFollower follower;
    ASSERT_EQ(follower.FrontWindowChanged(kVlc, 4, kGroups), 1);
    EXPECT_EQ(follower.FollowedGroup(), 1);
    EXPECT_EQ(follower.GroupBefore(), 4);
    const std::vector<GroupWindow> fewer(kGroups.begin(), kGroups.begin() + 3);
    EXPECT_EQ(follower.FrontWindowChanged(kTerminal, 1, fewer), 0);
    EXPECT_EQ(follower.FollowedGroup(), std::nullopt);
}

}  // namespace

namespace {

// Saves keep the group chosen without following: the followed group gives way to the one active
// before it, unless another group was chosen by hand since.
TEST(GroupFollowingRules, SavesKeepTheGroupChosenWithoutFollowing) {
    struct Kept {
        int followed, before, active, kept;
    };
    for (const Kept c : {Kept{-1, 0, 3, 3}, Kept{1, 4, 1, 4}, Kept{1, 4, 2, 2}}) {
        ResetCommandState();
        g_nFollowedGroup = c.followed;
        g_nGroupBeforeFollowing = c.before;
        g_nActiveGroup = c.active;
        EXPECT_EQ(ActiveGroupToKeep(), c.kept) << c.followed << " " << c.active;
    }
    ResetCommandState();
}

}  // namespace
