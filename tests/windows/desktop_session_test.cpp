// What the desktop program asks of a Windows session, run under Wine on an X server: the group
// hot-keys, key names, the window under a point, the window list and a notification's icon.

#include <windows.h>

#include <gtest/gtest.h>
#include <shellapi.h>

#include <chrono>
#include <functional>
#include <thread>

#include "core/hot_key_registrar.h"
#include "platform/desktop_notification.h"
#include "platform/native_key_event.h"
#include "platform/session_instance.h"
#include "platform/win32/input/win32_hot_keys.h"
#include "platform/win32/windows/top_window_lister.h"
#include "platform/window_at_point.h"

namespace {

// Runs this thread's message loop until done() or the time has passed.
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    // The steady clock keeps the limit right even if the system time is changed meanwhile.
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is tested before any message is handled, so one that already holds returns
    // true at once and leaves the queue as it was.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        MSG message;
        // PeekMessageW returns when the queue is empty, where GetMessageW would block and the time
        // limit would never be looked at.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Lets what is on its way arrive.
void Pump() {
    // The condition never holds, so this runs for the full half second. Tests that expect nothing
    // to happen need that wait: a check made at once would pass before a wrong event could arrive.
    PumpUntil([] { return false; }, std::chrono::milliseconds(500));
}

// Sends a key combination as one batch: presses in the order given, releases in reverse. Ctrl,
// Alt, F9 become six events: Ctrl, Alt and F9 down, then F9, Alt and Ctrl up. A single SendInput
// call keeps other input from slipping in between, and the releases leave no modifier held for the
// next combination.
void PressTogether(std::initializer_list<WORD> keys) {
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        inputs.push_back(input);
    }
    // Starts one past the last key; the decrement comes before the read below, so the first key is
    // released too and the loop ends there.
    for (auto key = keys.end(); key != keys.begin();) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = *--key;
        input.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

LRESULT CALLBACK PlainWindow(HWND window, UINT message, WPARAM w, LPARAM l) {
    return DefWindowProcW(window, message, w, l);
}

// A shown top-level window of its own class, at a place of the screen.
HWND ShowWindowAt(const wchar_t* windowClass, const wchar_t* title, int x, int y) {
    WNDCLASSW registered{};
    registered.lpfnWndProc = PlainWindow;
    registered.hInstance = GetModuleHandleW(nullptr);
    registered.lpszClassName = windowClass;
    // A window class takes a system colour as its brush in the form of the colour's index plus
    // one.
    registered.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClassW(&registered);
    HWND window = CreateWindowExW(0, windowClass, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y,
                                  300, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    // Paints the window right away instead of waiting for the message loop.
    UpdateWindow(window);
    return window;
}

// Takes the two group hot-keys, presses them and counts the callbacks. The counters are captured
// by reference and declared before the hot-keys object, so they outlive the callbacks it holds.
TEST(GroupHotKeys, PressesOfCtrlAltF9AndF10StepTheGroupsOnTheThreadThatRegistered) {
    int next = 0, previous = 0;
    Win32HotKeys hotKeys;
    ASSERT_TRUE(hotKeys.Register(HOTKEY_NEXT_GROUP, [&] { ++next; }));
    ASSERT_TRUE(hotKeys.Register(HOTKEY_PREV_GROUP, [&] { ++previous; }));
    EXPECT_EQ(hotKeys.Text(HOTKEY_NEXT_GROUP), "Ctrl+Alt+F9");
    EXPECT_EQ(hotKeys.Text(HOTKEY_PREV_GROUP), "Ctrl+Alt+F10");

    // Another holder of the keys is refused while these hold them.
    Win32HotKeys other;
    EXPECT_FALSE(other.Register(HOTKEY_NEXT_GROUP, [] {}));

    PressTogether({VK_CONTROL, VK_MENU, VK_F9});
    // The callback is expected while this thread pumps its messages, so the count is waited for
    // rather than read right after the press.
    EXPECT_TRUE(PumpUntil([&] { return next == 1; }));
    PressTogether({VK_CONTROL, VK_MENU, VK_F10});
    EXPECT_TRUE(PumpUntil([&] { return previous == 1; }));
    PressTogether({VK_CONTROL, VK_F9});  // not the combination
    Pump();
    EXPECT_EQ(next, 1);

    // Stopping must do two things, checked in turn: the callback stays silent on a further press,
    // and the combination is free again. The second is shown by the holder refused above, whose
    // same request now succeeds.
    hotKeys.Stop();
    PressTogether({VK_CONTROL, VK_MENU, VK_F9});
    Pump();
    EXPECT_EQ(next, 1) << "a press after Stop() reached the callback";
    EXPECT_TRUE(other.Register(HOTKEY_NEXT_GROUP, [] {})) << "Stop() kept the keys";
}

TEST(KeyNames, ComeFromTheScanCodeAndTheExtendedFlag) {
    // Qt's native scan code carries the extended-key flag as bit 8. The names are the keyboard
    // layout's (Windows says "Num 7" and "Home", Wine the X keysyms' names); what must hold is
    // that the flag reaches the system, so keys that share a scan code keep apart.
    struct Pair {
        // One scan code shared by two keys, with the virtual key each of them gives.
        std::uint32_t scanCode, plainKey, extendedKey;
    };
    const Pair pairs[] = {
        {0x47, VK_NUMPAD7, VK_HOME},   // Num 7 and Home
        {0x1C, VK_RETURN, VK_RETURN},  // Enter and the keypad's Enter
        {0x35, VK_OEM_2, VK_DIVIDE},   // / and the keypad's /
    };
    for (const Pair& pair : pairs) {
        KeyOfEvent plain = KeyOfNativeEvent("windows", pair.scanCode, pair.plainKey, 0);
        // Setting bit 8 turns 0x47, Num 7, into 0x147, Home.
        KeyOfEvent extended =
            KeyOfNativeEvent("windows", pair.scanCode | 0x100, pair.extendedKey, 0);
        EXPECT_FALSE(plain.name.empty()) << std::hex << pair.scanCode;
        EXPECT_FALSE(extended.name.empty()) << std::hex << pair.scanCode;
        // For Enter and the keypad's Enter both virtual keys are VK_RETURN, so the name is the
        // only thing that tells the two apart.
        EXPECT_NE(plain.name, extended.name) << std::hex << pair.scanCode;
        EXPECT_EQ(plain.virtualKey, pair.plainKey);
        EXPECT_EQ(extended.virtualKey, pair.extendedKey);
    }
    EXPECT_EQ(KeyOfNativeEvent("windows", 0x1E, 'A', 0).name, "A");
}

// Looks up a point inside a child button, then one in the bare part of its parent, then the
// pointer's own place. The check mark in the title shows that text outside ASCII comes through
// intact.
TEST(WindowAtPoint, IsTheInnermostWindowThereWithItsTitleAndClass) {
    HWND window = ShowWindowAt(L"ZorvanePickTarget", L"Pick me ✓", 100, 100);
    HWND button = CreateWindowExW(0, L"BUTTON", L"Inner", WS_CHILD | WS_VISIBLE, 10, 10, 80, 30,
                                  window, nullptr, GetModuleHandleW(nullptr), nullptr);
    Pump();
    // The button is 80 by 30, so 20, 20 in its own coordinates is well inside. The lookup takes
    // screen coordinates, hence the conversion.
    POINT inButton{20, 20};
    ClientToScreen(button, &inButton);
    std::optional<PointedWindow> pointed = WindowAt(inButton.x, inButton.y);
    ASSERT_TRUE(pointed);
    EXPECT_EQ(pointed->window, reinterpret_cast<std::uintptr_t>(button));
    EXPECT_EQ(pointed->title, "Inner");
    // Window class names ignore case: the button was created as "BUTTON", but the system reports
    // the name as the class was registered.
    EXPECT_EQ(pointed->windowClass, "Button");

    // In the parent's coordinates the button covers 10 to 90 across and 10 to 40 down, so this
    // point misses it.
    POINT inWindow{200, 150};
    ClientToScreen(window, &inWindow);
    pointed = WindowAt(inWindow.x, inWindow.y);
    ASSERT_TRUE(pointed);
    EXPECT_EQ(pointed->title, "Pick me ✓");
    EXPECT_EQ(pointed->windowClass, "ZorvanePickTarget");

    SetCursorPos(inButton.x, inButton.y);
    pointed = WindowUnderPointer();
    ASSERT_TRUE(pointed);
    EXPECT_EQ(pointed->title, "Inner");
    // Destroying the parent destroys the button with it.
    DestroyWindow(window);
}

TEST(WindowList, HoldsTheVisibleTitledWindowsTopmostFirst) {
    HWND lower = ShowWindowAt(L"ZorvaneListLower", L"Lower", 50, 50);
    HWND upper = ShowWindowAt(L"ZorvaneListUpper", L"Upper", 80, 80);
    // Uses the class registered for the lower window and leaves out WS_VISIBLE, so being hidden is
    // what must keep it off the list.
    HWND hidden = CreateWindowExW(0, L"ZorvaneListLower", L"Hidden", WS_OVERLAPPEDWINDOW, 0, 0, 100,
                                  100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    // Fixes the stacking order the test relies on; the zero position and size are ignored because
    // of the flags.
    SetWindowPos(upper, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Pump();
    std::optional<std::vector<ListedWindow>> windows = TopWindowLister().ListWindows();
    ASSERT_TRUE(windows);
    // The value -1 means not seen. The list may hold other windows of the session, so only the
    // order of these two is compared: a smaller index is nearer the top.
    int upperAt = -1, lowerAt = -1;
    for (int i = 0; i < static_cast<int>(windows->size()); ++i) {
        const ListedWindow& listed = (*windows)[i];
        EXPECT_NE(listed.title, "Hidden");
        if (listed.title == "Upper" && listed.windowClass == "ZorvaneListUpper")
            upperAt = i;
        if (listed.title == "Lower" && listed.windowClass == "ZorvaneListLower")
            lowerAt = i;
    }
    EXPECT_GE(upperAt, 0);
    EXPECT_GT(lowerAt, upperAt);
    DestroyWindow(hidden);
    DestroyWindow(upper);
    DestroyWindow(lower);
}

TEST(Notification, ShowsAnIconOfItsOwnThatGoesWithTheBalloon) {
    SendDesktopNotification("Zorvane", "Unable to open port COM1");
    // A message-only window is not found among the ordinary top-level windows; HWND_MESSAGE as the
    // parent makes the search look among those.
    HWND owner = FindWindowExW(HWND_MESSAGE, nullptr, L"Zorvane.Notification", nullptr);
    ASSERT_NE(owner, nullptr);
    NOTIFYICONDATAW icon{};
    icon.cbSize = sizeof icon;
    icon.hWnd = owner;
    icon.uID = 1;
    // Used as a question: with no flags set the call changes nothing, and it fails if the owner
    // has no icon with this id.
    EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &icon)) << "no icon is shown";

    // Plays the shell's notice that the balloon timed out. SendMessageW returns only after the
    // window has handled it, so the icon can be checked at once.
    SendMessageW(owner, WM_APP + 1, 1, NIN_BALLOONTIMEOUT);
    EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &icon)) << "the icon stayed after its balloon";
}

// The first claim is still held when the second is made, so even the same process is refused. The
// name must carry the beginning of a Windows security identifier and come out the same on each
// call, or two programs of one user could not meet on it.
TEST(SessionInstance, OneClaimPerSessionAndAChannelNameOfTheUser) {
    EXPECT_TRUE(ClaimSessionInstance());
    EXPECT_FALSE(ClaimSessionInstance()) << "a second claim of the session was granted";
    const std::string name = SessionControlName();
    EXPECT_TRUE(name.starts_with("Zorvane.Control.S-1-5-")) << name;
    EXPECT_EQ(name, SessionControlName());
}

}  // namespace
