/*
 * Checks what the user is told after ShellOpenFile has handed a path to the launcher. The
 * recording host answers with the outcome set in openResult, logs the path it was given and keeps
 * the texts and icons of the messages. The outcome therefore has to be set before the call, and
 * the log and the messages are read after it.
 */
#include "recognition/application_launch.h"

#include <gtest/gtest.h>

#include "core/application_launcher.h"
#include "core/message_host.h"
#include "support/recording_host.h"

TEST(ShellOpenFile, FailureResultsShowTheQuotedPathAndTheirTextWithTheErrorIcon) {
    // Each text brings its own leading space, because it is joined directly to the closing quote
    // of the path. The space at the end of the OutOfMemory text is part of what is compared.
    const std::pair<LaunchOutcome, std::string> cases[] = {
        {LaunchOutcome::OutOfResources, " Operating system is out of memory or resources!"},
        {LaunchOutcome::FileNotFound, " file not found."},
        {LaunchOutcome::PathNotFound, " path not found."},
        {LaunchOutcome::AccessDenied, " Operating system denied access to this file!"},
        {LaunchOutcome::OutOfMemory, " Not enough memory to complete the operation! "},
        {LaunchOutcome::BadFormat, " file has bad format."},
        {LaunchOutcome::SharingViolation, " sharing violation occurred."},
        {LaunchOutcome::NoAssociation, " no application associated with this file extension."},
    };
    for (const auto& [result, text] : cases) {
        SCOPED_TRACE(int(result));
        // A new fixture for each outcome, so that the log and the messages hold one call only.
        HostFixture host;
        host.actions.openResult = result;
        ShellOpenFile("C:\\Tools\\app.exe");
        EXPECT_EQ(host.actions.Log(), std::vector<std::string>{"open C:\\Tools\\app.exe"});
        EXPECT_EQ(host.messages.Texts(), std::vector<std::string>{"\"C:\\Tools\\app.exe\"" + text});
        EXPECT_EQ(host.messages.Icons(), std::vector<MessageIcon>{MessageIcon::Error});
    }
}

TEST(ShellOpenFile, SuccessAndResultsWithoutTextShowNothing) {
    // OtherFailure is a failure too, but it has no text, so the user sees as little of it as of a
    // success.
    for (LaunchOutcome result : {LaunchOutcome::Opened, LaunchOutcome::OtherFailure}) {
        SCOPED_TRACE(int(result));
        HostFixture host;
        host.actions.openResult = result;
        ShellOpenFile("/home/user/notes.txt");
        EXPECT_EQ(host.actions.Log(), std::vector<std::string>{"open /home/user/notes.txt"});
        EXPECT_TRUE(host.messages.Texts().empty());
    }
}

// The path is not checked beforehand: the log has "open " with nothing after it, and the message
// shows a pair of empty quotes.
TEST(ShellOpenFile, EmptyPathIsHandedToTheLauncherWhichDecides) {
    HostFixture host;
    host.actions.openResult = LaunchOutcome::FileNotFound;
    ShellOpenFile("");
    EXPECT_EQ(host.actions.Log(), std::vector<std::string>{"open "});
    EXPECT_EQ(host.messages.Texts(), std::vector<std::string>{"\"\" file not found."});
}
