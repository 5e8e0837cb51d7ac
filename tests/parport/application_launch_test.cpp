#include "recognition/application_launch.h"

#include <gtest/gtest.h>

#include "support/recording_host.h"

TEST(ShellOpenFile, FailureResultsShowTheQuotedPathAndTheirTextWithTheErrorIcon) {
    const std::pair<int, std::string> cases[] = {
        {0, " Operating system is out of memory or resources!"},
        {2, " file not found."},
        {3, " path not found."},
        {5, " Operating system denied access to this file!"},
        {8, " Not enough memory to complete the operation! "},
        {11, " file has bad format."},
        {26, " sharing violation occurred."},
        {31, " no application associated with this file extension."},
    };
    for (const auto& [result, text] : cases) {
        SCOPED_TRACE(result);
        HostFixture host;
        host.actions.openResult = result;
        ShellOpenFile("C:\\Tools\\app.exe");
        EXPECT_EQ(host.actions.Log(), std::vector<std::string>{"open C:\\Tools\\app.exe"});
        EXPECT_EQ(host.messages.Texts(), std::vector<std::string>{"\"C:\\Tools\\app.exe\"" + text});
        EXPECT_EQ(host.messages.Icons(), std::vector<MessageIcon>{MessageIcon::Error});
    }
}

TEST(ShellOpenFile, SuccessAndResultsWithoutTextShowNothing) {
    for (int result : {1, 4, 30, 32, 33, 42}) {
        SCOPED_TRACE(result);
        HostFixture host;
        host.actions.openResult = result;
        ShellOpenFile("/home/user/notes.txt");
        EXPECT_EQ(host.actions.Log(), std::vector<std::string>{"open /home/user/notes.txt"});
        EXPECT_TRUE(host.messages.Texts().empty());
    }
}

TEST(ShellOpenFile, EmptyPathIsHandedToTheLauncherWhichDecides) {
    HostFixture host;
    host.actions.openResult = 2;
    ShellOpenFile("");
    EXPECT_EQ(host.actions.Log(), std::vector<std::string>{"open "});
    EXPECT_EQ(host.messages.Texts(), std::vector<std::string>{"\"\" file not found."});
}
