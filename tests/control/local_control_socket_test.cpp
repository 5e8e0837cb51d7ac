// The headless program's side of the session's local channel: calls and answers, and callers
// that break the rules or are another user.

#include "platform/linux/session/local_control_socket.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>

#include "core/control_lines.h"
#include "support/as_nobody.h"
#include "support/temp_folder.h"

namespace {

class LocalControlSocket : public testing::Test {
  protected:
    void SetUp() override {
        ControlMethods methods;
        methods.nextGroup = [this] { ++steps_; };
        methods.activeGroup = [this] { return steps_.load(); };
        methods.selectGroup = [](const std::string& name) {
            return name == "Media" ? std::string() : "no group named \"" + name + "\"";
        };
        std::string problem;
        publication_ = ServeLocalControl(path_, methods, problem);
        ASSERT_TRUE(publication_) << problem;
    }

    bool Call(const std::string& method, const std::vector<std::string>& arguments,
              std::string& answer, std::string& problem) {
        return CallLocalControl(path_, method, arguments, answer, problem);
    }

    // What the channel answers to these bytes from a connection of its own; empty when it
    // closes the connection without a word.
    std::string RawAnswer(const std::string& bytes) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path_.c_str());
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        shutdown(fd, SHUT_WR);
        std::string answer;
        char buffer[256];
        for (ssize_t got; (got = recv(fd, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, static_cast<std::size_t>(got));
        close(fd);
        return answer;
    }

    TempFolder folder_;
    std::string path_ = (folder_.Path() / "zorvane-control-test").string();
    std::atomic<int> steps_{0};
    std::unique_ptr<ControlPublication> publication_;
};

}  // namespace

TEST_F(LocalControlSocket, CallsAreAnsweredOnASocketOfTheUsersOnly) {
    struct stat facts {};
    ASSERT_EQ(stat(path_.c_str(), &facts), 0);
    EXPECT_TRUE(S_ISSOCK(facts.st_mode));
    EXPECT_EQ(facts.st_mode & 0777, 0700u);

    std::string answer, problem;
    EXPECT_TRUE(Call("NextGroup", {}, answer, problem)) << problem;
    EXPECT_TRUE(Call("ActiveGroup", {}, answer, problem)) << problem;
    EXPECT_EQ(answer, "1");
    EXPECT_TRUE(Call("SelectGroup", {"Tab\there\\n\nand"}, answer, problem)) << problem;
    EXPECT_EQ(answer, "no group named \"Tab\there\\n\nand\"");
    EXPECT_FALSE(Call("Reboot", {}, answer, problem));
    EXPECT_EQ(problem, "Zorvane has no method Reboot with these arguments");

    publication_.reset();
    EXPECT_FALSE(Call("NextGroup", {}, answer, problem));
    EXPECT_EQ(problem, "no Zorvane is running in this session");
}

TEST_F(LocalControlSocket, CallersThatBreakTheRulesLeaveTheChannelWorking) {
    EXPECT_EQ(RawAnswer(std::string(kLongestControlLine + 10, 'x')), "");
    EXPECT_EQ(RawAnswer("SelectGroup\tx\\q\n"), "error\tthe call could not be read\n");
    EXPECT_EQ(RawAnswer("ActiveGroup"), "");  // its line never ends
    EXPECT_EQ(RawAnswer("ActiveGroup\n"), "ok\t0\n");
    EXPECT_EQ(steps_, 0);
}

// Even where the socket could be reached, another user's call is not carried out.
TEST_F(LocalControlSocket, AnotherUsersCallIsRefused) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can call as another user";
    ASSERT_EQ(chmod(path_.c_str(), 0777), 0);
    const int exitCode = RunAsNobody([this] {
        std::string answer, problem;
        return Call("NextGroup", {}, answer, problem) ? 0 : 1;
    });
    ASSERT_NE(exitCode, 125) << "the user could not be changed";
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(steps_, 0);
}
