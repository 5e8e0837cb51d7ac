/*
 * Runs the window finder against two real client windows on a live compositor. The fixture starts
 * both windows and waits for each to be shown before a test looks them up, lists them, activates
 * them or closes one. What the finder reports is checked against the ids and titles given at the
 * start, and the focus is read separately through FocusedAppId. An id of 0 stands for no window.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>

#include "platform/linux/wayland/wayland_window_finder.h"
#include "sway_tree.h"
#include "wayland_test_support.h"

namespace {

class WaylandWindows : public ::testing::Test {
  protected:
    // The order counts: the second window is shown last and so has the focus when a test begins,
    // which ActivatesTheRightWindow checks first.
    void SetUp() override {
        first_ = StartTestWindow("zorvane.test.first", "First Window");
        ASSERT_TRUE(first_);
        second_ = StartTestWindow("zorvane.test.second", "Second Window");
        ASSERT_TRUE(second_);
    }

    std::unique_ptr<TestProcess> first_;
    std::unique_ptr<TestProcess> second_;
    WaylandWindowFinder finder_;
};

// A null argument leaves that property out of the search. The wrong values are near misses: "First
// window" differs in the case of one letter, and "zorvane.test" is only the beginning of both app
// ids.
TEST_F(WaylandWindows, FindsByAppIdAndTitleExactly) {
    std::string firstId = "zorvane.test.first", secondId = "zorvane.test.second";
    std::string firstTitle = "First Window", secondTitle = "Second Window";
    std::string wrongTitle = "First window", wrongId = "zorvane.test";
    WindowId first = finder_.FindTopWindow(&firstId, &firstTitle);
    WindowId second = finder_.FindTopWindow(&secondId, nullptr);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(finder_.FindTopWindow(nullptr, &secondTitle), second);
    EXPECT_EQ(finder_.FindTopWindow(&firstId, &wrongTitle), 0u);
    EXPECT_EQ(finder_.FindTopWindow(&wrongId, nullptr), 0u);
}

TEST_F(WaylandWindows, ListsAppIdsAndTitles) {
    // The comparison below is of whole sets, so a listed window other than these two fails the
    // test as well.
    std::optional<std::vector<ListedWindow>> listed = finder_.ListWindows();
    ASSERT_TRUE(listed);
    std::set<std::pair<std::string, std::string>> seen;  // in the order the compositor chose
    for (const ListedWindow& window : *listed)
        seen.emplace(window.windowClass, window.title);
    EXPECT_EQ(seen, (std::set<std::pair<std::string, std::string>>{
                        {"zorvane.test.first", "First Window"},
                        {"zorvane.test.second", "Second Window"}}));
}

TEST_F(WaylandWindows, ActivatesTheRightWindow) {
    ASSERT_EQ(FocusedAppId(), "zorvane.test.second");
    std::string firstTitle = "First Window";
    WindowId first = finder_.FindTopWindow(nullptr, &firstTitle);
    ASSERT_NE(first, 0u);
    // The first window lacks the focus at this point, so the activation has to move it; the second
    // half moves it back.
    EXPECT_TRUE(finder_.ActivateWindow(first));
    EXPECT_EQ(FocusedAppId(), "zorvane.test.first");
    std::string secondTitle = "Second Window";
    EXPECT_TRUE(finder_.ActivateWindow(finder_.FindTopWindow(nullptr, &secondTitle)));
    EXPECT_EQ(FocusedAppId(), "zorvane.test.second");
}

TEST_F(WaylandWindows, AClosedWindowIsNoLongerFound) {
    std::string firstTitle = "First Window";
    WindowId first = finder_.FindTopWindow(nullptr, &firstTitle);
    ASSERT_NE(first, 0u);
    first_->Stop();
    // The compositor reports the closing some time after the process has ended, so the lookup is
    // repeated, up to 50 times, before the result is judged.
    for (int tries = 0; tries < 50 && finder_.FindTopWindow(nullptr, &firstTitle) != 0; ++tries)
        ;
    EXPECT_EQ(finder_.FindTopWindow(nullptr, &firstTitle), 0u);
    // The id was valid before the window closed; activating it now must report failure.
    EXPECT_FALSE(finder_.ActivateWindow(first));
}

}  // namespace
