#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "core/message_host.h"
#include "platform/linux/portal/portal_facts.h"
#include "platform/linux/portal/portal_keyboard_injector.h"
#include "platform/linux/session/system_backends.h"
#include "portal_mock.h"
#include "support/recording_host.h"
#include "support/temp_folder.h"

namespace {

using nlohmann::json;

// evdev codes of the US keyboard's keys
constexpr int kLeftCtrl = 29;
constexpr int kS = 31;

// Typing through the portal mock, with the data folder as the working directory and the US
// keymap (no compositor: the keymap comes from XKB_DEFAULT_LAYOUT).
class RemoteDesktopTyping : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("XKB_DEFAULT_LAYOUT", "us", 1);
        unsetenv("WAYLAND_DISPLAY");
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(data_.Path());
    }
    void TearDown() override {
        backends_.reset();
        mock_.reset();
        std::filesystem::current_path(previous_);
        unsetenv("XKB_DEFAULT_LAYOUT");
    }

    void StartMock(json parameters) {
        mock_ = std::make_unique<PortalMock>(data_.Path(), parameters);
        ASSERT_TRUE(mock_->Started());
    }

    // Starts typing as the programs do, for a portal of this version; the injector once the
    // desktop answered.
    PortalKeyboardInjector* StartTyping(unsigned version) {
        BackendChoice choice;
        choice.typing = TypingBackend::PortalRemoteDesktop;
        choice.remoteDesktopVersion = version;
        backends_ = std::make_unique<SystemBackends>(choice);
        auto* injector = dynamic_cast<PortalKeyboardInjector*>(backends_->Keyboard());
        EXPECT_NE(injector, nullptr);
        if (injector) {
            EXPECT_TRUE(WaitFor([injector] { return injector->Running() || injector->Ended(); }));
        }
        return injector;
    }

    // As the engine types an entry: every press in order, then every release in the same order.
    void TypeEntry(const std::vector<std::uint32_t>& codes) {
        for (std::uint32_t code : codes)
            backends_->Keyboard()->SendKeyEvent(code, false);
        for (std::uint32_t code : codes)
            backends_->Keyboard()->SendKeyEvent(code, true);
    }

    std::string TokenFile() const { return (data_.Path() / "RemoteDesktop.token").string(); }

    HostFixture host_;
    TempFolder data_;
    std::filesystem::path previous_;
    std::unique_ptr<PortalMock> mock_;
    std::unique_ptr<SystemBackends> backends_;
};

std::vector<std::string> Methods(const std::vector<json>& calls) {
    std::vector<std::string> methods;
    for (const json& call : calls)
        methods.push_back(call["method"]);
    return methods;
}

// [keycode, state] of each key event sent
std::vector<std::pair<int, int>> KeyEvents(const std::vector<json>& calls) {
    std::vector<std::pair<int, int>> events;
    for (const json& call : calls)
        events.emplace_back(call["args"][2], call["args"][3]);
    return events;
}

std::string FileText(const std::string& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), {}};
}

TEST_F(RemoteDesktopTyping, AsksForAKeyboardKeepsTheConsentAndTypesKeyCodesInOrder) {
    StartMock({{"remote_desktop_version", 2}});
    PortalKeyboardInjector* injector = StartTyping(2);
    ASSERT_TRUE(injector && injector->Running());

    std::vector<json> calls = mock_->Calls();
    ASSERT_EQ(Methods(calls),
              (std::vector<std::string>{"CreateSession", "SelectDevices", "Start"}));
    json create = calls[0]["args"][0];
    EXPECT_TRUE(create.contains("handle_token"));
    EXPECT_TRUE(create.contains("session_handle_token"));
    std::string session = calls[1]["args"][0];
    EXPECT_NE(session.find(create["session_handle_token"].get<std::string>()), std::string::npos);
    EXPECT_EQ(calls[1]["args"][1]["types"], 1);
    EXPECT_EQ(calls[1]["args"][1]["persist_mode"], 2);
    EXPECT_FALSE(calls[1]["args"][1].contains("restore_token"));
    EXPECT_EQ(calls[2]["args"][0], session);
    EXPECT_TRUE(calls[2]["args"][2].contains("handle_token"));

    struct stat status {};
    ASSERT_EQ(stat(TokenFile().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(FileText(TokenFile()), "restore-1\n");

    TypeEntry({17, 'S'});
    ASSERT_TRUE(WaitFor([this] { return mock_->Calls("NotifyKeyboardKeycode").size() == 4; }));
    std::vector<json> keys = mock_->Calls("NotifyKeyboardKeycode");
    EXPECT_EQ(KeyEvents(keys),
              (std::vector<std::pair<int, int>>{{kLeftCtrl, 1}, {kS, 1}, {kLeftCtrl, 0}, {kS, 0}}));
    EXPECT_EQ(keys[0]["args"][0], session);
    EXPECT_TRUE(mock_->Calls("NotifyKeyboardKeysym").empty());

    // The session is closed at the end; the next start passes the kept consent back and keeps
    // the new token.
    backends_.reset();
    EXPECT_EQ(mock_->Calls().back(), (json{{"interface", "org.freedesktop.portal.Session"},
                                           {"method", "Close"},
                                           {"args", {session}}}));
    injector = StartTyping(2);
    ASSERT_TRUE(injector && injector->Running());
    std::vector<json> selects = mock_->Calls("SelectDevices");
    ASSERT_EQ(selects.size(), 2u);
    EXPECT_EQ(selects[1]["args"][1]["restore_token"], "restore-1");
    EXPECT_EQ(FileText(TokenFile()), "restore-2\n");
    ASSERT_EQ(stat(TokenFile().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_TRUE(host_.messages.Texts().empty());
}

// Select (virtual key 41) has no key on a US keyboard: it goes as its keysym, between keys sent
// by code.
TEST_F(RemoteDesktopTyping, AKeyTheKeymapLacksGoesAsItsKeysym) {
    constexpr int kSelectKeysym = 0xff60;
    StartMock({{"remote_desktop_version", 2}});
    PortalKeyboardInjector* injector = StartTyping(2);
    ASSERT_TRUE(injector && injector->Running());
    TypeEntry({17, 41});
    ASSERT_TRUE(WaitFor([this] { return mock_->Calls().size() == 3 + 4; }));
    std::vector<json> calls = mock_->Calls();
    std::vector<json> keys(calls.begin() + 3, calls.end());
    EXPECT_EQ(Methods(keys),
              (std::vector<std::string>{"NotifyKeyboardKeycode", "NotifyKeyboardKeysym",
                                        "NotifyKeyboardKeycode", "NotifyKeyboardKeysym"}));
    EXPECT_EQ(KeyEvents(keys),
              (std::vector<std::pair<int, int>>{
                  {kLeftCtrl, 1}, {kSelectKeysym, 1}, {kLeftCtrl, 0}, {kSelectKeysym, 0}}));
}

// xdg-desktop-portal 1.16 (Debian 12) knows no persistence: nothing of it is sent, even with a
// token left by a newer portal, and no token is kept.
TEST_F(RemoteDesktopTyping, VersionOneAsksAtEveryStartWithoutPersistOptions) {
    data_.Write("RemoteDesktop.token", "left-over\n", std::filesystem::perms(0600));
    StartMock({{"remote_desktop_version", 1}});
    PortalKeyboardInjector* injector = StartTyping(1);
    ASSERT_TRUE(injector && injector->Running());
    std::vector<json> selects = mock_->Calls("SelectDevices");
    ASSERT_EQ(selects.size(), 1u);
    EXPECT_EQ(selects[0]["args"][1],
              (json{{"handle_token", selects[0]["args"][1]["handle_token"]}, {"types", 1}}));
    EXPECT_EQ(FileText(TokenFile()), "left-over\n");
}

TEST_F(RemoteDesktopTyping, RefusedConsentTellsOnceAndTypesNothing) {
    StartMock({{"remote_desktop_version", 2}, {"start_response", 1}});
    PortalKeyboardInjector* injector = StartTyping(2);
    ASSERT_TRUE(injector && injector->Ended());
    TypeEntry({17, 'S'});
    TypeEntry({17, 'S'});
    EXPECT_EQ(host_.messages.Texts(),
              std::vector<std::string>{"Keys cannot be typed in this session: typing was not "
                                       "allowed on the desktop (the request was refused)"});
    EXPECT_TRUE(mock_->Calls("NotifyKeyboardKeycode").empty());
    EXPECT_FALSE(std::filesystem::exists(TokenFile()));
}

TEST_F(RemoteDesktopTyping, SessionClosedByTheDesktopTellsOnceAndTypesNothingMore) {
    StartMock({{"remote_desktop_version", 2}});
    PortalKeyboardInjector* injector = StartTyping(2);
    ASSERT_TRUE(injector && injector->Running());
    mock_->Control("CloseSessions");
    ASSERT_TRUE(WaitFor([injector] { return injector->Ended(); }));
    TypeEntry({17, 'S'});
    TypeEntry({17, 'S'});
    EXPECT_EQ(host_.messages.Texts(),
              std::vector<std::string>{
                  "Keys cannot be typed in this session: the desktop ended the typing session"});
    EXPECT_TRUE(mock_->Calls("NotifyKeyboardKeycode").empty());
}

// xdg-desktop-portal 1.19 and later: each connection that talks to the portal, the shared one
// that reads its facts and each typing session's own, names the desktop entry before anything
// else (the mock refuses a late or second Register, as the portal does).
TEST_F(RemoteDesktopTyping, EachConnectionRegistersTheApplicationFirst) {
    StartMock({{"remote_desktop_version", 2}, {"registry_version", 1}});
    EXPECT_EQ(ReadPortalFacts().remoteDesktopVersion, 2u);
    for (int start = 0; start < 2; ++start) {
        PortalKeyboardInjector* injector = StartTyping(2);
        ASSERT_TRUE(injector && injector->Running());
        TypeEntry({17, 'S'});
        backends_.reset();
    }
    std::vector<json> registers = mock_->Calls("Register");
    ASSERT_EQ(registers.size(), 3u);
    std::set<std::string> registered;
    for (const json& call : registers) {
        EXPECT_EQ(call["args"], (json{"net.zorvane.Zorvane", json::object()}));
        registered.insert(call["sender"].get<std::string>());
    }
    EXPECT_EQ(registered.size(), 3u);
    std::set<std::string> seen;
    for (const json& call : mock_->Calls()) {
        if (!call.contains("sender") || !seen.insert(call["sender"].get<std::string>()).second)
            continue;
        EXPECT_EQ(call["method"], "Register") << "first call of " << call["sender"];
    }
    EXPECT_EQ(mock_->Calls("NotifyKeyboardKeycode").size(), 8u);
}

// Debian 12's portal (1.16) has no registry: nothing is registered and typing works as before.
TEST_F(RemoteDesktopTyping, APortalWithoutTheRegistryIsLeftAlone) {
    StartMock({{"remote_desktop_version", 1}});
    PortalKeyboardInjector* injector = StartTyping(1);
    ASSERT_TRUE(injector && injector->Running());
    TypeEntry({17, 'S'});
    ASSERT_TRUE(WaitFor([this] { return mock_->Calls("NotifyKeyboardKeycode").size() == 4; }));
    EXPECT_TRUE(mock_->Calls("Register").empty());
    EXPECT_EQ(Methods(mock_->Calls()).front(), "CreateSession");
}

}  // namespace
